// The facies map on synthetic fields of 1e3 to 1e4 wells (`--big` adds 1e5), and one drag of
// the virtual-well editor on the same field: a press on a well, ten moves and the release,
// whose re-trace redraws the map. A re-trace should cost no more than a fresh run.
#include <benchmark/benchmark.h>

#include "bench/BenchFlags.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>

#include <unistd.h>

#include "host/FaciesRun.h"
#include "host/HostProject.h"
#include "model/ScatteredData.h"
#include "platform/config/WorkPath.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/ui/ConsoleServices.h"
#include "platform/welldb/DemoField.h"
#include "platform/welldb/WellDataManager.h"

namespace {

struct FaciesField {
    std::filesystem::path dir;
    host::Project project;
    DEMOFIELD field;
};

// A field of about `wells` wells: a square grid of the demo's spacing, clipped to its outline.
FaciesField& Field(int wells) {
    static std::map<int, std::unique_ptr<FaciesField>> cache;
    auto& slot = cache[wells];
    if (slot) return *slot;
    slot = std::make_unique<FaciesField>();
    slot->dir = std::filesystem::temp_directory_path() /
                ("zel_facies_bench_" + std::to_string(::getpid()) + "_" + std::to_string(wells));
    std::filesystem::remove_all(slot->dir);
    std::filesystem::create_directories(slot->dir);
    DEMOFIELDOPTIONS options;
    options.rows = options.columns = static_cast<int>(std::ceil(std::sqrt(wells / 0.7)));
    const std::filesystem::path db = slot->dir / "field.db";
    slot->field = WriteDemoField(db.string(), options);
    CQWMapFile doc;
    host::AddDemoFieldToMap(slot->field, doc);
    doc.Save((slot->dir / "field.map").string());
    slot->project = host::OpenProject(slot->dir / "field.map", db);
    host::SetDemoFaciesSettings(*slot->project.map);
    return *slot;
}

void Quiet() {
    static std::ostringstream sink;
    sink.str({});
    ui::SetServices(std::make_shared<ui::ConsoleServices>(sink));
}

void BM_FaciesMap(benchmark::State& state) {
    Quiet();
    FaciesField& f = Field(static_cast<int>(state.range(0)));
    AfxSetWorkPath((f.dir / "work").string());
    CWellDataManager::Instance()->Open((f.dir / "field.db").string());
    for (auto _ : state) {
        CScatteredData data;
        std::string why;
        if (!host::RunFaciesMap(*f.project.map, data, {}, why)) {
            state.SkipWithError(why.c_str());
            return;
        }
    }
    state.counters["wells"] = static_cast<double>(f.field.wellNames.size());
}

// Press on the middle well, ten moves a fifth of the spacing away, release: the release
// saves the virtual well and re-traces the map.
void BM_FaciesDrag(benchmark::State& state) {
    Quiet();
    FaciesField& f = Field(static_cast<int>(state.range(0)));
    AfxSetWorkPath((f.dir / "work").string());
    CWellDataManager::Instance()->Open((f.dir / "field.db").string());
    CScatteredData data;
    std::string why;
    if (!host::RunFaciesMap(*f.project.map, data, {}, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    const DEMOPOINT well = f.field.wellHeads[f.field.wellHeads.size() / 2];
    std::ostringstream script;
    script << std::fixed;
    script.precision(3);
    script << "press " << well.x << " " << well.y << "\n";
    for (int i = 1; i <= 10; ++i) script << "move " << well.x + 10.0 * i << " " << well.y << "\n";
    script << "release " << well.x + 100.0 << " " << well.y << "\n";
    std::vector<host::VirtualWellEvent> events;
    if (!host::ParseVirtualWellScript(script.str(), events, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    std::ostringstream out;
    for (auto _ : state) {
        out.str({});
        host::ReplayVirtualWellScript(data, events, out);
    }
    state.counters["wells"] = static_cast<double>(f.field.wellNames.size());
}

}  // namespace

int main(int argc, char** argv) {
    const bool big = TakeFlag(argc, argv, "--big");
    for (auto* b : {benchmark::RegisterBenchmark("BM_FaciesMap", BM_FaciesMap),
                    benchmark::RegisterBenchmark("BM_FaciesDrag", BM_FaciesDrag)}) {
        b->Arg(1000)->Arg(10000);
        if (big) b->Arg(100000);
        b->Unit(benchmark::kMillisecond)->Iterations(3);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
