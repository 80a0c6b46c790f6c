// The own engine's numeric contour map (lattice network, per-triangle data lists, network
// inverse-distance values, 21 levels of lines and bands) beside the outside library's path
// on the same input: the same square field, wells, grid step and levels.
// Default sizes stop at 1e5 nodes; `--big` adds the 1e6-node lattice.
#include <benchmark/benchmark.h>

#include "bench/BenchFlags.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "engine/DataTracer.h"
#include "model/ScatteredData.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/meshline/Meshline.h"

namespace {

constexpr double kX0 = 2.05e7, kY0 = 4.3e6, kSide = 20000.0;

struct Wells {
    std::vector<MlPoint> points;  // {x, y, v}
};

// Wells are made once per count and shared by the benchmarks, so both engines see identical input.
// The cache holds pointers, so a returned reference stays valid when the vector grows.
const Wells& MakeWells(int count) {
    static std::vector<std::pair<int, std::unique_ptr<Wells>>> cache;
    for (auto& [n, w] : cache)
        if (n == count) return *w;
    auto w = std::make_unique<Wells>();
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> u(50.0, kSide - 50.0), noise(-0.5, 0.5);
    for (int i = 0; i < count; ++i) {
        const double x = u(rng), y = u(rng);
        // Waves of up to 10 around 20, a rise to the east of at most 5 and noise of half a unit
        // keep the values between 9.5 and 35.5, a range that the levels of 8 to 33 largely cover.
        // The formula uses the local x and y; the map offset is added only when the point is
        // stored.
        const double v = 20 + 10 * std::sin(x / 3100) * std::cos(y / 2300) + x / 4000 + noise(rng);
        w->points.push_back({kX0 + x, kY0 + y, v});
    }
    cache.emplace_back(count, std::move(w));
    return *cache.back().second;
}

// The step whose lattice over the square holds about `nodes` nodes.
double StepFor(long nodes) { return kSide / std::sqrt(static_cast<double>(nodes) * std::sqrt(3.0) / 2); }

std::vector<double> Levels() {
    std::vector<double> levels;
    // Both ends are included, so k = 0 to 20 gives 21 levels: 8, 9.25 and so on up to 33.
    for (int k = 0; k <= 20; ++k) levels.push_back(8 + 1.25 * k);
    return levels;
}

// One own-engine run's objects, made outside the timed part.
struct OwnRun {
    CScatteredData data;
    CQWMap map;
    // Declared last so that it is destroyed first: it was given a pointer to the data and layers
    // of the map, and those must outlive it.
    std::unique_ptr<CDataTracer> tracer;

    OwnRun(const Wells& wells, double step) {
        data.Initialize(0, 1);
        // AddOriginPoint returns the row of the new point, and the value goes into column 0 of
        // that row.
        for (const MlPoint& p : wells.points) data.SetData(data.AddOriginPoint(p[0], p[1]), 0, p[2]);
        CQWLayer* fills = map.NewLayer("fills", QW_COORDINATE_MAP);
        CQWLayer* lines = map.NewLayer("lines", QW_COORDINATE_MAP);
        fills->SetSmooth(0);
        lines->SetSmooth(0);
        tracer = std::make_unique<CDataTracer>(&data);
        tracer->SetContourPolygonLayer(fills);
        tracer->SetContourLineLayer(lines);
        tracer->SetProcessBar(0);
        // The same four corners, in the same order, as the frame handed to the library in
        // BM_LibraryWholeMap. A change to one must be made to the other or the two maps no longer
        // cover the same area.
        const QWPOINT frame[4] = {QWPOINT(kX0, kY0), QWPOINT(kX0, kY0 + kSide), QWPOINT(kX0 + kSide, kY0 + kSide),
                                  QWPOINT(kX0 + kSide, kY0)};
        tracer->AddOutBorder(frame, 4, 1);
        TRACE_PARA& p = *tracer->GetParameter();
        p.iNeighborCount = 5;
        p.dGridStep = step;
        p.dCoefA = 1.0;
        p.dSmoothCoef = 1.0;
        // The levels are appended to the tracer's own parameters, where BM_OwnContour21 later
        // picks them up again.
        for (double level : Levels()) {
            CONTOURSTEPVALUE s;
            s.dValue = level;
            p.StepValue.push_back(s);
        }
    }
    // The steps build on each other: the border comes first, then the triangles, then their
    // neighbour links, and last the wells are handed out to the triangles that now exist.
    void Network() {
        tracer->CreateBorderLine();
        tracer->CreateTriangle(2);
        tracer->CheckTriangleNeighbor();
        tracer->AddDataValueToTriangle();
    }
};

// The complexity is fitted against the requested node count, the first argument, while the
// triangle counter shows what the network really came to.
void Report(benchmark::State& state, const CDataTracer& tracer) {
    state.counters["triangles"] = static_cast<double>(tracer.GetTriangleCount());
    state.SetComplexityN(state.range(0));
}

// Times `timed` on a fresh run each iteration; `prepare` runs untimed before it.
template <class Prepare, class Timed>
void EachOnAFreshRun(benchmark::State& state, Prepare prepare, Timed timed) {
    const Wells& wells = MakeWells(static_cast<int>(state.range(1)));
    // Kept outside the loop so that the last run is still there for Report. Assigning a new run
    // destroys the previous one while the timer is paused, so its teardown is not measured.
    std::unique_ptr<OwnRun> run;
    for (auto _ : state) {
        state.PauseTiming();
        run = std::make_unique<OwnRun>(wells, StepFor(state.range(0)));
        prepare(*run);
        state.ResumeTiming();
        timed(*run);
    }
    Report(state, *run->tracer);
}

void BM_OwnNetwork(benchmark::State& state) {
    EachOnAFreshRun(state, [](OwnRun&) {}, [](OwnRun& run) { run.Network(); });
}

// The network is built in the untimed part, which leaves the interpolation alone in the
// measurement.
void BM_OwnInterpolate(benchmark::State& state) {
    EachOnAFreshRun(state, [](OwnRun& run) { run.Network(); }, [](OwnRun& run) { run.tracer->InterpolateValue(); });
}

// Contouring alone: network and node values are made once before the loop, and the timed part
// traces lines, joins them into polygons and fills them.
void BM_OwnContour21(benchmark::State& state) {
    const Wells& wells = MakeWells(static_cast<int>(state.range(1)));
    OwnRun run(wells, StepFor(state.range(0)));
    run.Network();
    run.tracer->InterpolateValue();
    run.tracer->SetStepValueArray(run.tracer->GetParameter()->StepValue);
    run.tracer->TraceNoneValueBoundary();
    for (auto _ : state) {
        // Without this the lines of earlier passes would stay in the layer and be included in the
        // line counter.
        run.tracer->GetContourLineLayer()->DeleteAllObject();
        run.tracer->TraceFloatDataLine();
        run.tracer->BuildPolygon();
        run.tracer->CreateFill();
    }
    state.counters["lines"] = run.tracer->GetContourLineLayer()->GetObjectCount();
    Report(state, *run.tracer);
}

// ScatterTrace goes from the bare wells and frame to the finished map in one call, so nothing is
// prepared beforehand.
void BM_OwnWholeMap(benchmark::State& state) {
    EachOnAFreshRun(state, [](OwnRun&) {}, [](OwnRun& run) { run.tracer->ScatterTrace(); });
}

// The outside library on the same input: lattice network in the frame, inverse distance,
// lines and rings of the same 21 levels.
void BM_LibraryWholeMap(benchmark::State& state) {
    const Wells& wells = MakeWells(static_cast<int>(state.range(1)));
    const double step = StepFor(state.range(0));
    const MlLine frame = {{kX0, kY0, 0}, {kX0, kY0 + kSide, 0}, {kX0 + kSide, kY0 + kSide, 0}, {kX0 + kSide, kY0, 0}};
    const std::vector<double> levels = Levels();
    std::size_t triangles = 0;
    for (auto _ : state) {
        MlNodes nodes;
        std::vector<MlPoint> points;
        MlIndexLists lists;
        MlTriangles tris;
        if (!OvGenerateTriangleNet({}, {}, frame, {}, step, nodes, lists, tris)) state.SkipWithError("network failed");
        std::vector<double> values;
        // One zero for each node, sized from the network just generated, so it cannot be built
        // before that call.
        const std::vector<int> fixed(nodes.size(), 0);
        if (!OvInterploateTrangleNet({}, nodes, lists, tris, fixed, wells.points, kMethodInverseDistance, 0, 0, 0, values))
            state.SkipWithError("interpolation failed");
        // The contouring call reads heights from the third component of the nodes, so the
        // interpolated values are copied there first. The double bound keeps the loop inside both
        // arrays if fewer values than nodes come back.
        for (std::size_t i = 0; i < nodes.size() && i < values.size(); ++i) nodes[i][2] = values[i];
        std::vector<std::vector<int>> lines, rings;
        std::vector<double> lineValues, ringValues;
        if (!OvGenerateAndFillContour(nodes, lists, tris, levels, step, points, lines, lineValues, rings, ringValues))
            state.SkipWithError("contouring failed");
        triangles = tris.size();
        benchmark::DoNotOptimize(rings.data());
    }
    state.counters["triangles"] = static_cast<double>(triangles);
    state.SetComplexityN(state.range(0));
}

}  // namespace

int main(int argc, char** argv) {
    // Taken out before the registration below, which depends on it, and before the library parses
    // the command line.
    const bool big = TakeFlag(argc, argv, "--big");
    const std::pair<const char*, void (*)(benchmark::State&)> runs[] = {
        {"BM_OwnNetwork", BM_OwnNetwork},     {"BM_OwnInterpolate", BM_OwnInterpolate},
        {"BM_OwnContour21", BM_OwnContour21}, {"BM_OwnWholeMap", BM_OwnWholeMap},
        {"BM_LibraryWholeMap", BM_LibraryWholeMap}};
    // Registered at run time because the list of sizes depends on --big.
    for (const auto& [name, run] : runs) {
        auto* b = benchmark::RegisterBenchmark(name, run);
        b->ArgNames({"nodes", "wells"});
        // Each pair is nodes, then wells, read back as range(0) and range(1). StepFor turns 10000
        // nodes into a step of about 215, and 100000 into about 68.
        b->Args({10000, 1000})->Args({100000, 1000})->Args({100000, 10000});
        if (big) b->Args({1000000, 10000})->Args({1000000, 100000});
        b->Unit(benchmark::kMillisecond)->Iterations(1);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
