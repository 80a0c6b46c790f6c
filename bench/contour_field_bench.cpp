// The whole contour map (network, kriging with faults, lines and fills) on synthetic fields of
// 1e3 to 1e4 wells at the demo's rules (grid step a fifth of the mean well spacing); `--big`
// adds 1e5 wells. Each size is one project written once; the map is drawn once per iteration.
// net_s, interp_s and contour_s are the seconds inside the library's three calls; the rest of
// the run is the host's (reading the data, handing the network over, writing the map).
// Peak memory of a size is best read from `/usr/bin/time -v` on a filter of that size alone.
#include <benchmark/benchmark.h>

#include "bench/BenchFlags.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>

#include <unistd.h>

#include "host/ContourRun.h"
#include "host/HostProject.h"
#include "model/ContourConfig.h"
#include "platform/config/WorkPath.h"
#include "platform/framework/Memory.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/meshline/Meshline.h"
#include "platform/ui/ConsoleServices.h"
#include "platform/welldb/DemoField.h"
#include "platform/welldb/WellDataManager.h"

namespace {

struct FieldProject {
    std::filesystem::path dir;
    host::Project project;
    int wells = 0;
};

// A field of about `wells` wells: a square grid of the demo's spacing, clipped to its outline.
// Written once into the temporary folder and kept there: the big field takes minutes to write.
FieldProject& Field(int wells) {
    static std::map<int, std::unique_ptr<FieldProject>> cache;
    auto& slot = cache[wells];
    if (slot) return *slot;
    slot = std::make_unique<FieldProject>();
    slot->dir = std::filesystem::temp_directory_path() / ("zel_field_bench_" + std::to_string(wells));
    const std::filesystem::path db = slot->dir / "field.db", map = slot->dir / "field.map",
                                done = slot->dir / "wells";
    if (std::ifstream kept(done); kept >> slot->wells) {
        slot->project = host::OpenProject(map, db);
        return *slot;
    }
    std::filesystem::remove_all(slot->dir);
    std::filesystem::create_directories(slot->dir);
    DEMOFIELDOPTIONS options;
    // The outline keeps about 70 % of the grid.
    const int side = static_cast<int>(std::ceil(std::sqrt(wells / 0.7)));
    options.rows = options.columns = side;
    DEMOFIELD field = WriteDemoField(db.string(), options);
    slot->wells = static_cast<int>(field.wellNames.size());
    CQWMapFile doc;
    host::AddDemoFieldToMap(field, doc);
    doc.Save(map.string());
    std::ofstream(done) << slot->wells << "\n";
    slot->project = host::OpenProject(map, db);
    return *slot;
}

bool g_verbose = false;  // --verbose: the run's console on stderr

void BM_ContourMap(benchmark::State& state) {
    static std::ostringstream quiet;
    ui::SetServices(std::make_shared<ui::ConsoleServices>(g_verbose ? static_cast<std::ostream&>(std::cerr) : quiet));
    FieldProject& f = Field(static_cast<int>(state.range(0)));
    AfxSetWorkPath((f.dir / "work").string());
    // The project opened its well database; another size's run may have opened its own since.
    // Opening it again would hold two copies at once and add them to the peak memory.
    const std::string db = (f.dir / "field.db").string();
    if (CWellDataManager::Instance()->GetPath() != db) CWellDataManager::Instance()->Open(db);
    std::string message;
    if (!host::SetDemoContourSettings(*f.project.map, demofield::POROSITY, message)) {
        state.SkipWithError(message.c_str());
        return;
    }
    MeshlineStageClock() = {};
    for (auto _ : state) {
        const host::ContourRunResult result = host::RunContourMap(*f.project.map);
        if (!result.done) {
            // With what the run said, which the quiet console kept.
            const std::string said = result.message + ": " + quiet.str().substr(0, 2000);
            state.SkipWithError(said.c_str());
            return;
        }
        quiet.str({});
    }
    const MeshlineStageSeconds& clock = MeshlineStageClock();
    const double runs = static_cast<double>(state.iterations());
    state.counters["net_s"] = clock.network / runs;
    state.counters["interp_s"] = clock.interpolation / runs;
    state.counters["contour_s"] = clock.contour / runs;
    state.counters["wells"] = f.wells;
    state.counters["grid_step"] = CContourConfig::Instance()->dGridStep;
}

}  // namespace

BENCHMARK(BM_ContourMap)->Arg(1000)->Arg(10000)->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char** argv) {
    ReturnLargeBlocksToSystem();
    const bool big = TakeFlag(argc, argv, "--big");
    g_verbose = TakeFlag(argc, argv, "--verbose");
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) MeshlineThreads() = std::atoi(argv[++i]);
        else argv[kept++] = argv[i];
    }
    argc = kept;
    if (big) BENCHMARK(BM_ContourMap)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
