// Adding lattice nodes to a data set: each add looks for a duplicate among all points.
#include <benchmark/benchmark.h>

#include "engine/TriAdapter.h"
#include "model/ScatteredData.h"

// Times lattice input of growing size through two classes: nodes added one by one to a
// CScatteredData, and interior points with a square border triangulated by CTriAdapter. Both loops
// create a fresh object in each iteration, and complexity is reported against the point count, not
// the side.
static void BM_AddCellNodePoints(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    for (auto _ : state) {
        CScatteredData d;
        d.Initialize(0, 1);
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j) benchmark::DoNotOptimize(d.AddCellNodePoint(2.05e7 + i * 25.0, 4.3e6 + j * 25.0));
    }
    state.SetItemsProcessed(state.iterations() * side * side);
    state.SetComplexityN(static_cast<int64_t>(side) * side);
}
BENCHMARK(BM_AddCellNodePoints)->Arg(32)->Arg(100)->Arg(316)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();

static void BM_TriAdapterLattice(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    std::vector<REAL_POINT> pts;
    // Starting at 1 leaves (side - 1)^2 points strictly inside the border. The shift in x is at
    // most 3, less than the spacing of 25, so the last column stays inside too.
    for (int i = 1; i < side; ++i)
        for (int j = 1; j < side; ++j) pts.push_back(REAL_POINT{-1, 2.05e7 + i * 25.0 + (j % 7) * 0.5, 4.3e6 + j * 25.0});
    const double w = side * 25.0;
    std::vector<REAL_POINT> border = {{-1, 2.05e7, 4.3e6}, {-1, 2.05e7, 4.3e6 + w}, {-1, 2.05e7 + w, 4.3e6 + w}, {-1, 2.05e7 + w, 4.3e6}};
    for (auto _ : state) {
        CTriAdapter a;
        a.AddScatteredPoints(pts);
        a.AddOutBorder(border);
        a.Triangulate("pzn");
        a.BuildBorderNeighbor(2147483647);
        benchmark::DoNotOptimize(a.GetTriangleArray()->size());
    }
    state.SetComplexityN(static_cast<int64_t>(pts.size()));
}
BENCHMARK(BM_TriAdapterLattice)->Arg(32)->Arg(100)->Arg(316)->Unit(benchmark::kMillisecond)->Complexity();
