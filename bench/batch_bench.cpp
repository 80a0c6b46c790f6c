// Batch runs on synthetic fields of about 1e3 and 1e4 wells: one entry of each kind, a list of
// 20 entries of each kind run serially, and the same list split over parallel processes (each
// entry alone, as `zelmap batch --entry K` runs it).
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "host/BatchRun.h"
#include "host/HostProject.h"
#include "model/ScatteredData.h"
#include "platform/config/WorkPath.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/ui/ConsoleServices.h"
#include "platform/welldb/DemoField.h"
#include "platform/welldb/WellDataManager.h"

namespace {

struct Field {
    host::Project project;
    std::string base;                // the map before any entry ran
    CMutiContourParaManager list;    // the demo list: contour, zoning, facies, sand control, one off
    CMutiContourParaManager long80;  // 20 enabled entries of each kind
    int wells = 0;
    std::filesystem::path mapPath;
};

// Grid sides giving about the well count inside the demo boundary.
Field& FieldOf(int wells) {
    static std::map<int, std::unique_ptr<Field>> fields;
    static int open = 0;  // the field whose database is the process-wide one
    auto& slot = fields[wells];
    if (slot) {
        if (open != wells) slot->project = host::OpenProject(slot->mapPath);
        open = wells;
        return *slot;
    }
    open = wells;
    slot = std::make_unique<Field>();
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("zel_batch_bench_" + std::to_string(wells));
    std::filesystem::create_directories(dir);
    AfxSetWorkPath(dir / "work");
    DEMOFIELDOPTIONS options;
    const int side = wells >= 10000 ? 118 : 38;
    options.rows = side;
    options.columns = side;
    options.spacing = 500.0 * 12.0 / side;
    const std::filesystem::path db = dir / "field.db";
    std::filesystem::remove(db);
    const DEMOFIELD field = WriteDemoField(db.string(), options);
    {
        CQWMapFile doc;
        host::AddDemoFieldToMap(field, doc);
        doc.Save((dir / "field.map").string());
    }
    slot->mapPath = dir / "field.map";
    slot->project = host::OpenProject(slot->mapPath);
    slot->wells = static_cast<int>(field.wellNames.size());
    CScatteredData::m_option.strTraceFaciesDataName = std::string("井位数据.") + demofield::FACIES;
    std::string message;
    host::MakeDemoBatchList(slot->project, slot->list, message);
    for (int copy = 0; copy < 20; ++copy)
        for (int k = 0; k < 4; ++k) {
            slot->long80.InsertOnePara(-1);
            *slot->long80.GetOnePara(slot->long80.GetParaCount() - 1) = *slot->list.GetOnePara(k);
        }
    slot->base = slot->project.map->SaveToString();
    return *slot;
}

// The command line's services writing to nowhere: a scripted stand-in would keep a transcript
// of every progress step, which grows over a long list and would be measured with it.
std::shared_ptr<ui::Services> QuietUi() {
    static std::ostream nowhere(nullptr);
    return std::make_shared<ui::ConsoleServices>(nowhere);
}

void BM_BatchEntry(benchmark::State& state) {
    Field& f = FieldOf(static_cast<int>(state.range(1)));
    ui::ScopedServices scope(QuietUi());
    const int entry = static_cast<int>(state.range(0));
    int drawn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.project.map->LoadFromString(f.base);
        state.ResumeTiming();
        const host::BatchRunResult r = host::RunBatchList(f.project, f.list, entry);
        drawn = r.drawn;
    }
    state.counters["wells"] = f.wells;
    state.counters["drawn"] = drawn;
    state.SetLabel(entry == 1 ? "contour" : entry == 2 ? "zoning" : entry == 3 ? "facies" : "sand control");
}

void BM_BatchList80Serial(benchmark::State& state) {
    Field& f = FieldOf(static_cast<int>(state.range(0)));
    ui::ScopedServices scope(QuietUi());
    for (auto _ : state) {
        f.project.map->LoadFromString(f.base);
        const host::BatchRunResult r = host::RunBatchList(f.project, f.long80);
        state.counters["drawn"] = r.drawn;
    }
    state.counters["wells"] = f.wells;
    state.counters["per_entry_s"] = benchmark::Counter(80, benchmark::Counter::kIsIterationInvariantRate |
                                                               benchmark::Counter::kInvert);
}

// Each process runs entries c, c + P, c + 2P, ... alone on its own copy of the map.
void BM_BatchList80Parallel(benchmark::State& state) {
    Field& f = FieldOf(static_cast<int>(state.range(0)));
    const int processes = static_cast<int>(state.range(1));
    for (auto _ : state) {
        std::vector<pid_t> children;
        for (int c = 0; c < processes; ++c) {
            const pid_t pid = fork();
            if (pid == 0) {
                ui::ScopedServices scope(QuietUi());
                int drawn = 0;
                for (int k = c + 1; k <= f.long80.GetParaCount(); k += processes) {
                    f.project.map->LoadFromString(f.base);
                    drawn += host::RunBatchList(f.project, f.long80, k).drawn;
                }
                _exit(drawn > 0 ? 0 : 1);
            }
            children.push_back(pid);
        }
        for (pid_t pid : children) waitpid(pid, nullptr, 0);
    }
    state.counters["wells"] = f.wells;
    state.counters["processes"] = processes;
}

BENCHMARK(BM_BatchEntry)
    ->ArgsProduct({{1, 2, 3, 4}, {1000, 10000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_BatchList80Serial)->Arg(1000)->Arg(10000)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_BatchList80Parallel)
    ->ArgsProduct({{1000, 10000}, {3}})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
