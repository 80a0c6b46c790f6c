// Contour lines and band rings over a lattice network with 21 levels.
// Default sizes are short; `--big` adds the 2e6-triangle network (side 1000).
#include <benchmark/benchmark.h>

#include "bench/BenchFlags.h"

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "platform/meshline/ContourBands.h"
#include "platform/meshline/Meshline.h"

namespace {

// A side x side lattice cut into 2 side^2 triangles at oil-field coordinates,
// with a rolling surface and some noise (rough), or the rolling surface alone
// (smooth: the output grows like the side, not like the triangles).
struct Field {
    MlNodes nodes;
    MlTriangles triangles;
    meshline::ContourMesh mesh;
    std::vector<double> levels;
};

const Field& MakeField(int side, bool rough) {
    static std::vector<std::pair<int, Field>> cache;
    const int key = side * 2 + (rough ? 1 : 0);
    for (auto& [s, f] : cache)
        if (s == key) return f;
    Field f;
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> noise(-0.05, 0.05);
    const double h = 25.0;
    auto id = [&](int i, int j) { return j * (side + 1) + i; };
    for (int j = 0; j <= side; ++j)
        for (int i = 0; i <= side; ++i) {
            const double u = double(i) / side, v = double(j) / side;
            const double z = std::sin(u * 9.0) * std::cos(v * 7.0) + 0.5 * std::sin((u + v) * 23.0) + (rough ? noise(rng) : 0.0);
            const double x = 2.05e7 + i * h, y = 4.3e6 + j * h;
            f.nodes.push_back({x, y, z, 0.0});
            f.mesh.x.push_back(x);
            f.mesh.y.push_back(y);
            f.mesh.z.push_back(z);
        }
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            const int a = id(i, j), b = id(i + 1, j), c = id(i + 1, j + 1), d = id(i, j + 1);
            f.mesh.corners.insert(f.mesh.corners.end(), {a, b, c, a, c, d});
        }
    // Records with neighbours: triangle 2k is (a,b,c), 2k+1 is (a,c,d) of square k.
    const int nsq = side * side;
    auto sq = [&](int i, int j) { return j * side + i; };
    f.triangles.resize(2 * nsq);
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            const int k = sq(i, j);
            const int below = j > 0 ? 2 * sq(i, j - 1) + 1 : -1;   // (a,c,d) of the square below, edge c-d
            const int right = i + 1 < side ? 2 * sq(i + 1, j) + 1 : -1;  // (a,c,d) of the right square, edge d-a
            const int above = j + 1 < side ? 2 * sq(i, j + 1) : -1;  // (a,b,c) above, edge a-b
            const int left = i > 0 ? 2 * sq(i - 1, j) : -1;         // (a,b,c) left, edge b-c
            const int* c0 = &f.mesh.corners[6 * k];
            f.triangles[2 * k] = {c0[0], below, 0, c0[1], right, 0, c0[2], 2 * k + 1, 0};
            f.triangles[2 * k + 1] = {c0[3], 2 * k, 0, c0[4], above, 0, c0[5], left, 0};
        }
    for (int k = 0; k <= 20; ++k) f.levels.push_back(-1.5 + 0.15 * k);
    cache.emplace_back(key, std::move(f));
    return cache.back().second;
}

void BM_OvGenerateAndFillContour(benchmark::State& state) {
    const Field& f = MakeField(int(state.range(0)), state.range(1) != 0);
    size_t rings = 0, lines = 0;
    for (auto _ : state) {
        std::vector<MlPoint> points;
        std::vector<std::vector<int>> ln, rg;
        std::vector<double> lv, rv;
        if (!OvGenerateAndFillContour(f.nodes, {}, f.triangles, f.levels, 2.5, points, ln, lv, rg, rv))
            state.SkipWithError("contouring failed");
        rings = rg.size();
        lines = ln.size();
        benchmark::DoNotOptimize(points.data());
    }
    state.counters["triangles"] = double(f.triangles.size());
    state.counters["lines"] = double(lines);
    state.counters["rings"] = double(rings);
    state.SetComplexityN(int64_t(f.triangles.size()));
}

void BM_BandTracerFlat(benchmark::State& state) {
    const Field& f = MakeField(int(state.range(0)), state.range(1) != 0);
    meshline::CContourBandTracer tracer;
    for (auto _ : state) {
        meshline::ContourResult out;
        std::string error;
        if (!tracer.Trace(f.mesh, f.levels, out, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(out.rings.data());
    }
    state.counters["triangles"] = double(f.mesh.corners.size() / 3);
    state.SetComplexityN(int64_t(f.mesh.corners.size() / 3));
}

}  // namespace

int main(int argc, char** argv) {
    const bool big = TakeFlag(argc, argv, "--big");
    auto* full = benchmark::RegisterBenchmark("BM_OvGenerateAndFillContour", BM_OvGenerateAndFillContour);
    auto* flat = benchmark::RegisterBenchmark("BM_BandTracerFlat", BM_BandTracerFlat);
    for (auto* b : {full, flat}) {
        b->ArgNames({"side", "rough"});
        for (int rough : {1, 0}) {
            b->Args({100, rough})->Args({316, rough});
            if (big) b->Args({1000, rough});
        }
        b->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
