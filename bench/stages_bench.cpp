// The network view drawn onto the SVG canvas, and the single stages (network, interpolation,
// contours and fills) beside the same stages inside the whole contour map.
// Default sizes are short; `--big` adds the 2e6-triangle view and the 1e6-point stages.
#include <benchmark/benchmark.h>

#include "bench/BenchFlags.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <ostream>
#include <random>
#include <vector>

#include "model/ContourConfig.h"
#include "model/ScatteredData.h"
#include "operations/OvTraceAdapter.h"
#include "operations/OvTracerUser.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/SvgCanvas.h"
#include "platform/style/DeviceContext.h"
#include "platform/ui/ConsoleServices.h"

namespace {

// Progress and messages go nowhere.
struct Quiet {
    // A stream with a null buffer discards what is written. If the variable is set, even to
    // nothing, output goes to the buffer of cerr. Must be declared before scope, which is built
    // from it.
    std::ostream sink{std::getenv("STAGES_BENCH_VERBOSE") ? std::cerr.rdbuf() : nullptr};
    ui::ScopedServices scope{std::make_shared<ui::ConsoleServices>(sink)};
};

// A side x side lattice of 2 side^2 triangles at oil-field coordinates.
void Lattice(CTriangleGrid& grid, int side) {
    GRIDNODES nodes;
    GRIDTRIANGLES triangles;
    const double h = 25.0;
    for (int j = 0; j <= side; ++j)
        for (int i = 0; i <= side; ++i)
            nodes.push_back({2.05e7 + i * h, 4.3e6 + j * h, std::sin(i * 0.05) * std::cos(j * 0.04)});
    // Matches the order in which the nodes were pushed: side + 1 nodes per row, rows one after
    // another.
    auto id = [&](int i, int j) { return j * (side + 1) + i; };
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            // Each square is cut along the diagonal from (i, j) to (i + 1, j + 1). The corners sit
            // in slots 0, 3 and 6 of the record; the other slots are filled with 0.
            triangles.push_back({id(i, j), 0, 0, id(i + 1, j), 0, 0, id(i + 1, j + 1), 0, 0});
            triangles.push_back({id(i, j), 0, 0, id(i + 1, j + 1), 0, 0, id(i, j + 1), 0, 0});
        }
    grid.AddRegion(std::move(nodes), {}, std::move(triangles));
}

void BM_DrawOvmeshSvg(benchmark::State& state) {
    Quiet quiet;
    const int side = static_cast<int>(state.range(0));
    CQWMapFile doc;
    CQWMap* map = doc.NewMap("Map");
    QWVIEWTRANSFORM view;
    view.originX = 2.05e7;
    // The origin is the lattice corner with the smallest x and largest y; at scale 1 the canvas
    // below has the lattice's own width and height.
    view.originY = 4.3e6 + side * 25.0;
    view.scale = 1.0;
    map->SetViewTransform(view);
    CScatteredData data;
    data.SetMapFile(&doc);
    // Puts the lattice straight into the adapter's network, so no triangulation is needed before
    // drawing.
    Lattice(data.GetOvTraceAdapter()->GetNetwork(), side);
    for (auto _ : state) {
        // A new canvas for each iteration, so the SVG text does not pile up from one drawing to
        // the next.
        CSvgCanvas canvas(side * 25.0, side * 25.0);
        CDC dc(canvas);
        data.DrawOvmesh(&dc, nullptr, map);
        benchmark::DoNotOptimize(canvas.GetSvg().size());
    }
    state.counters["triangles"] = 2.0 * side * side;
}

// A square field of n scattered data points in one boundary; `whole` runs network,
// interpolation and contours as one map, otherwise the three single stages one after another.
struct StageField {
    // Declared before data, which is given its address, so it is destroyed after data. The
    // pointers between the members also mean that a StageField must not be copied or moved.
    CQWMapFile doc;
    CScatteredData data;
    COvTraceAdapter* adapter;
    explicit StageField(int n) {
        CQWMap* map = doc.NewMap("Map");
        map->NewLayer("Line", QW_COORDINATE_MAP);
        map->NewLayer("Fill", QW_COORDINATE_MAP);
        data.SetMapFile(&doc);
        adapter = data.GetOvTraceAdapter();
        adapter->SetMapFile(&doc);
        adapter->SetScatteredData(&data);
        adapter->SetOutputLayerNames("Line", "Fill");
        // Keeps the density at one point per 400 square units whatever n is; 10000 points give a
        // side of 2000.
        const double side = std::sqrt(static_cast<double>(n)) * 20.0;
        adapter->AddBoundaryPolygon({{0, 0, 0}, {side, 0, 0}, {side, side, 0}, {0, side, 0}});
        std::mt19937 rng(3);
        std::uniform_real_distribution<double> u(0.01 * side, 0.99 * side);
        data.Initialize(n, 1);
        for (int k = 0; k < n; ++k) {
            // The value lies between -2 and 2, the range that the levels set below span.
            const double x = u(rng), y = u(rng), v = std::sin(x / side * 6) + std::cos(y / side * 5);
            data.SetPoint(k, x, y);
            data.SetData(k, 0, v);
        }
        // Must follow the loop above, which fills the data points to be copied.
        adapter->CopyDataPoints();
        TRACE_PARA& p = adapter->GetTraceParameters();
        // Tied to the side, so the step divides it into 50 for every n: 40 for a side of 2000.
        // More points do not mean more steps.
        p.dGridStep = side / 50;
        p.bUseOrigionPt = 1;
        p.iSelMethod = 4;
        p.dSmoothCoef = 1;
        p.iSmoothtimes = 0;
        p.dCoefA = 1;
        p.dCoefB = 0;
        p.StepValue.clear();
        for (int k = 0; k <= 10; ++k) {
            CONTOURSTEPVALUE s;
            // Eleven levels from -2 to 2 in steps of 0.4.
            s.dValue = -2 + 0.4 * k;
            p.StepValue.push_back(s);
        }
        // Called once StepValue is complete, since it is the list just filled that has to be taken
        // over.
        adapter->CopyContourValues();
    }
};

void BM_SingleStages(benchmark::State& state) {
    Quiet quiet;
    StageField field(static_cast<int>(state.range(0)));
    COvTracerUser* user = field.adapter->GetTracerUser();
    for (auto _ : state) {
        CTriangleGrid network;
        if (!user->BuildTriNet(field.adapter, &network, 0)) state.SkipWithError("the network failed");
        CTriangleGrid property;
        // Interpolation works on a copy, so the network stays as it was built; the copying counts
        // in the measured time.
        network.CopyTo(&property);
        // Data points and fixed nodes are prepared on the copy before Interpolate uses it.
        field.adapter->CollectRegionDataPoints(&property);
        field.adapter->MarkFixedNodes(&property, "");
        if (!user->Interpolate(field.adapter, &property, 0)) state.SkipWithError("the interpolation failed");
        CTriangleGrid copy;
        property.CopyTo(&copy);
        // SkipWithError does not leave the body, so after an earlier failure the later stages
        // still run once before the loop ends.
        if (!user->TraceAndFill(field.adapter, &copy, 0)) state.SkipWithError("a stage failed");
    }
}

void BM_WholeContourMap(benchmark::State& state) {
    Quiet quiet;
    StageField field(static_cast<int>(state.range(0)));
    COvTracerUser* user = field.adapter->GetTracerUser();
    for (auto _ : state) {
        CTriangleGrid network;
        user->RunAll(field.adapter, &network, 0);
        // Only the result 2 is accepted; any other value marks the run as failed.
        if (user->GetLastResult() != 2) state.SkipWithError("the contour map failed");
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Read first because it decides which sizes are registered below.
    const bool big = TakeFlag(argc, argv, "--big");
    auto* draw = benchmark::RegisterBenchmark("BM_DrawOvmeshSvg", BM_DrawOvmeshSvg);
    // Side 224 gives 100352 triangles, side 500 gives 500000.
    draw->ArgName("side")->Arg(224)->Arg(500)->Unit(benchmark::kMillisecond);
    if (big) draw->Arg(1000);
    // Both benchmarks get the same sizes, so the stages and the whole map can be compared row by
    // row.
    for (auto* b : {benchmark::RegisterBenchmark("BM_SingleStages", BM_SingleStages),
                    benchmark::RegisterBenchmark("BM_WholeContourMap", BM_WholeContourMap)}) {
        b->ArgName("points")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
        if (big) b->Arg(1000000);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
