// Nearest-data orders and separation answers: queries per second on fields of 1e3 to 3e4
// points, for cache misses, cache hits and the uncached path, with the scratch bytes written
// per query.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "model/PointSearcher.h"
#include "model/ScatteredData.h"

namespace {

void LoadField(CScatteredData& d, int n) {
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> u(0.0, 1000.0);
    d.Initialize(n, 1);
    for (int i = 0; i < n; ++i) {
        d.SetPoint(i, u(rng), u(rng));
        d.SetData(i, 0, u(rng));
    }
}

void Report(benchmark::State& state, const CPointSearcher& s, const CPointSearcher::CacheStats& before) {
    state.SetItemsProcessed(state.iterations());
    state.counters["bytes_per_query"] = benchmark::Counter(
        static_cast<double>(s.GetCacheStats().bytesWritten - before.bytesWritten), benchmark::Counter::kAvgIterations);
}

// Every query at a new position: a full order and one record appended.
void BM_OrderMiss(benchmark::State& state) {
    CScatteredData d;
    LoadField(d, static_cast<int>(state.range(0)));
    CPointSearcher* s = d.GetPointSearcher();
    const auto before = s->GetCacheStats();
    double x = 0.0;
    for (auto _ : state) {
        x += 0.37;
        benchmark::DoNotOptimize(s->GetDataIndex(x, 500.0));
    }
    Report(state, *s, before);
}

// A sweep over 64 positions seen before: one record read back per query.
void BM_OrderHit(benchmark::State& state) {
    CScatteredData d;
    LoadField(d, static_cast<int>(state.range(0)));
    CPointSearcher* s = d.GetPointSearcher();
    for (int k = 0; k < 64; ++k) s->GetDataIndex(k * 10.0, 500.0);
    const auto before = s->GetCacheStats();
    int k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s->GetDataIndex((k++ % 64) * 10.0, 500.0));
    }
    Report(state, *s, before);
}

// The save-index flag off: a full order every time, nothing written.
void BM_OrderUncached(benchmark::State& state) {
    CScatteredData d;
    LoadField(d, static_cast<int>(state.range(0)));
    CPointSearcher* s = d.GetPointSearcher();
    s->SetSaveIndex(0);
    const auto before = s->GetCacheStats();
    double x = 0.0;
    for (auto _ : state) {
        x += 0.37;
        benchmark::DoNotOptimize(s->GetDataIndex(x, 500.0));
    }
    Report(state, *s, before);
}

// Separation of the five nearest points from new positions, behind a zig-zag wall.
void BM_SeparationMiss(benchmark::State& state) {
    CScatteredData d;
    LoadField(d, static_cast<int>(state.range(0)));
    CPointSearcher* s = d.GetPointSearcher();
    std::vector<FLOATPOINT> wall;
    for (int k = 0; k <= 100; ++k) wall.push_back({k * 10.0, 500.0 + (k % 2 ? 20.0 : -20.0)});
    s->AddPolygon(wall.data(), static_cast<int>(wall.size()));
    const auto before = s->GetCacheStats();
    double x = 0.0;
    for (auto _ : state) {
        x += 0.37;
        const SCATTEREDDATAINDEX* order = s->GetDataIndex(x, 480.0);
        for (int k = 0; k < 5; ++k) benchmark::DoNotOptimize(s->IfSeparated(x, 480.0, order[k].index));
    }
    Report(state, *s, before);
}

// The data set's nearest-data interpolation along a line of new positions.
void BM_InterpolateSweep(benchmark::State& state) {
    CScatteredData d;
    LoadField(d, static_cast<int>(state.range(0)));
    const auto before = d.GetPointSearcher()->GetCacheStats();
    double x = 0.0;
    for (auto _ : state) {
        x += 0.37;
        benchmark::DoNotOptimize(d.Interpolate(x, 500.0, 0, 0, 1, 0, 0));
    }
    Report(state, *d.GetPointSearcher(), before);
}

}  // namespace

BENCHMARK(BM_OrderMiss)->Arg(1000)->Arg(10000)->Arg(30000);
BENCHMARK(BM_OrderHit)->Arg(1000)->Arg(10000)->Arg(30000);
BENCHMARK(BM_OrderUncached)->Arg(1000)->Arg(10000)->Arg(30000);
BENCHMARK(BM_SeparationMiss)->Arg(1000)->Arg(10000)->Arg(30000);
BENCHMARK(BM_InterpolateSweep)->Arg(1000)->Arg(30000);
