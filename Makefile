# Entry points: `make demo` makes the demo map, `make test` runs every test.
# Both install the system packages (scripts/setup) and build first when needed.
JOBS ?= $(shell nproc)
BUILD ?= build
BUILD_SAN ?= build-sanitize
DEMO_DIR ?= demo-out

.PHONY: all setup build demo test test-sanitize bench clean

all: build

setup:
	@bash scripts/setup

$(BUILD)/CMakeCache.txt: | setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

demo: build
	$(BUILD)/host/zelmap --work-path $(DEMO_DIR)/work demo $(DEMO_DIR)

test: build
	@[ -x $(BUILD)/tests/test_gui ] && echo "desktop tests: on Qt's offscreen display" \
	  || echo "desktop tests: not built (Qt 6 Widgets not installed), skipped"
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

$(BUILD_SAN)/CMakeCache.txt: | setup
	cmake -S . -B $(BUILD_SAN) -DCMAKE_BUILD_TYPE=Debug -DZEL_SANITIZE=ON -DZEL_BUILD_BENCH=OFF

test-sanitize: setup $(BUILD_SAN)/CMakeCache.txt
	cmake --build $(BUILD_SAN) -j $(JOBS)
	cd $(BUILD_SAN) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/*_bench; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf $(BUILD) $(BUILD_SAN)
