// The in-memory well database on synthetic fields of 1e3 and 1e4 wells (`--big` adds 1e5):
// the time of `CWellDataManager::Open` and the heap it keeps (held_MB, bytes_per_well:
// malloc's bytes in use after the open less before it, the previous store dropped first),
// and the time of reading every stratum cell of a numeric and of a text column through
// `CWellStratum::GetFieldValue`. `--db PATH` opens that file instead (one run, named 0).
// Each field is written once into the temporary folder and kept there.
#include <benchmark/benchmark.h>

#include "bench/BenchFlags.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <malloc.h>

#include "platform/welldb/DemoField.h"
#include "platform/welldb/WellDataManager.h"

namespace {

std::string g_db;  // --db PATH

// The demo field of about `wells` wells, as the contour benchmark makes it.
std::string FieldPath(int wells) {
    if (!g_db.empty()) return g_db;
    const auto dir = std::filesystem::temp_directory_path() / ("zel_welldb_bench_" + std::to_string(wells));
    const auto db = dir / "field.db", done = dir / "done";
    if (std::filesystem::exists(done)) return db.string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    DEMOFIELDOPTIONS options;
    const int side = static_cast<int>(std::ceil(std::sqrt(wells / 0.7)));  // the outline keeps ~70 %
    options.rows = options.columns = side;
    WriteDemoField(db.string(), options);
    std::ofstream(done) << "1\n";
    return db.string();
}

double HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd);
}

void BM_WellDbOpen(benchmark::State& state) {
    const std::string path = FieldPath(static_cast<int>(state.range(0)));
    CWellDataManager::Instance()->Open(path);  // warms the file cache
    double held = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CWellDataManager::ResetInstance();
        malloc_trim(0);
        const double before = HeapInUse();
        state.ResumeTiming();
        CWellDataManager::Instance()->Open(path);
        state.PauseTiming();
        held = HeapInUse() - before;
        state.ResumeTiming();
    }
    const int wells = CWellDataManager::Instance()->GetWellPosition()->GetRecordCount();
    state.counters["wells"] = wells;
    state.counters["held_MB"] = held / 1e6;
    state.counters["bytes_per_well"] = wells ? held / wells : 0;
}

void BM_WellDbReadStrata(benchmark::State& state) {
    CWellDataManager* db = CWellDataManager::Instance();
    db->Open(FieldPath(static_cast<int>(state.range(0))));
    const int wells = db->GetWellPosition()->GetRecordCount();
    std::size_t cells = 0;
    for (auto _ : state) {
        double sum = 0;
        std::size_t textBytes = 0;
        cells = 0;
        CQWVariant v;
        for (int g = 0; g < welldb::STRATUM_GRADE_COUNT; ++g)
            for (int w = 0; w < wells; ++w) {
                const CWellStratum* s = db->GetWellStratum(g, w);
                if (!s) continue;
                for (int i = 0; i < s->GetStratumCount(); ++i) {
                    if (s->GetFieldValue(i, demofield::POROSITY, &v)) sum += v.GetNumberValue();
                    if (s->GetFieldValue(i, demofield::INTERPRETATION, &v)) textBytes += v.GetStringValue().size();
                    sum += s->GetTopDepth(i) == FLT_MAX ? 0 : 1;
                    cells += 2;
                }
            }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(textBytes);
    }
    state.counters["cells"] = static_cast<double>(cells);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * cells));
}

}  // namespace

int main(int argc, char** argv) {
    const bool big = TakeFlag(argc, argv, "--big");
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--db") == 0 && i + 1 < argc) g_db = argv[++i];
        else argv[kept++] = argv[i];
    }
    argc = kept;
    auto sizes = [&](benchmark::internal::Benchmark* b) {
        if (!g_db.empty()) return b->Arg(0);
        b->Arg(1000)->Arg(10000);
        if (big) b->Arg(100000);
        return b;
    };
    sizes(benchmark::RegisterBenchmark("BM_WellDbOpen", BM_WellDbOpen))->Unit(benchmark::kMillisecond);
    sizes(benchmark::RegisterBenchmark("BM_WellDbReadStrata", BM_WellDbReadStrata))->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
