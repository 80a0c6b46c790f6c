# Entry points: `make demo` makes the demo map, `make test` runs every test.
# Both install the system packages (scripts/setup) and build first when needed.
JOBS ?= $(shell nproc)
BUILD ?= build
BUILD_SAN ?= build-sanitize
BUILD_TSAN ?= build-tsan
BUILD_FUZZ ?= build-fuzz
DEMO_DIR ?= demo-out
# New inputs per fuzz target in the bounded replay (CI); the seeds are always run first.
FUZZ_RUNS ?= 20000

.PHONY: all setup build demo test test-sanitize test-tsan fuzz-build fuzz-replay fuzz bench clean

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

$(BUILD_TSAN)/CMakeCache.txt: | setup
	cmake -S . -B $(BUILD_TSAN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEL_SANITIZE_THREAD=ON -DZEL_BUILD_BENCH=OFF

# The tests under ThreadSanitizer: the worker runner, the document lock, the shared stores.
test-tsan: setup $(BUILD_TSAN)/CMakeCache.txt
	cmake --build $(BUILD_TSAN) -j $(JOBS)
	cd $(BUILD_TSAN) && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ctest --output-on-failure -j $(JOBS)

$(BUILD_FUZZ)/CMakeCache.txt: | setup
	CC=clang CXX=clang++ cmake -S . -B $(BUILD_FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEL_FUZZ=ON \
		-DZEL_BUILD_TESTS=OFF -DZEL_BUILD_BENCH=OFF

fuzz-build: setup $(BUILD_FUZZ)/CMakeCache.txt
	cmake --build $(BUILD_FUZZ) -j $(JOBS) --target fuzz_targets

# Every fuzz target over its seeds and FUZZ_RUNS new inputs (bounded by count: CI).
fuzz-replay: fuzz-build
	bash scripts/fuzz $(BUILD_FUZZ) replay $(FUZZ_RUNS)

# Every fuzz target in parallel until stopped (Ctrl-C); FUZZ_TARGET=map_json for one.
fuzz: fuzz-build
	bash scripts/fuzz $(BUILD_FUZZ) open $(FUZZ_TARGET)

bench: build
	@for b in $(BUILD)/bench/*_bench; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf $(BUILD) $(BUILD_SAN) $(BUILD_TSAN) $(BUILD_FUZZ)
