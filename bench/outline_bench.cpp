// The fault check over fields of many faults, and the blank-value barriers for many blank
// points among many wells.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <sstream>

#include "model/ContourConfig.h"
#include "model/ScatteredData.h"
#include "operations/OvTraceAdapter.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/ui/ConsoleServices.h"

namespace {

// Fills map files in memory and times two operations of COvTraceAdapter on them. Each benchmark
// silences the services, resets the shared CContourConfig, builds its layers and then hands the
// file and the layer names to the adapter. The names given for faults and boundary must be those
// used with NewLayer. The fault check repeats on unchanged input, while the barrier benchmark
// restores its starting state before each timed call.
constexpr double kX0 = 2.05e7, kY0 = 4.3e6;

// Messages and progress go nowhere: only the work is measured.
struct QuietUi {
    // Must be declared before scope, whose initialiser uses it; reverse destruction then keeps the
    // stream alive until scope is gone.
    std::ostringstream sink;
    ui::ScopedServices scope{std::make_shared<ui::ConsoleServices>(sink)};
};

// n sound faults: short, gently bent lines and a few small closed outlines, scattered so
// that neighbours come close but do not meet.
void AddFaults(CQWLayer* layer, int n) {
    std::mt19937 rng(7);
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    // Centres sit 200 apart with up to 20 of jitter, so neighbours stay at least 160 apart along
    // one axis. Each shape reaches only about 40 from its centre, so two of them cannot touch.
    std::uniform_real_distribution<double> jitter(-20, 20), angle(0, 3.14159);
    layer->SetSmooth(0);
    for (int k = 0; k < n; ++k) {
        const double cx = kX0 + (k % side) * 200.0 + jitter(rng), cy = kY0 + (k / side) * 200.0 + jitter(rng);
        auto* line = new CQWObjectPolyline();
        // Every tenth fault, k = 9, 19 and so on, is a closed hexagon of radius 40. Its first
        // vertex is not repeated; SetClose marks it closed.
        if (k % 10 == 9) {
            for (int i = 0; i < 6; ++i) {
                const double a = i * 3.14159 / 3;
                line->AddPoint(FLOATPOINT(cx + 40 * std::cos(a), cy + 40 * std::sin(a)));
            }
            line->SetClose(1);
        } else {
            const double a = angle(rng), ux = std::cos(a), uy = std::sin(a);
            for (int i = 0; i < 5; ++i) {
                // t runs from -40 to 40 along the line, and the bend is the offset across it:
                // 0.002 * 1600 = 3.2 at both ends, 0 in the middle.
                const double t = (i - 2) * 20.0, bend = 0.002 * t * t;
                line->AddPoint(FLOATPOINT(cx + ux * t - uy * bend, cy + uy * t + ux * bend));
            }
        }
        layer->AddObject(line);
        line->NoSmoothLine();
    }
}

void BM_CheckFaults(benchmark::State& state) {
    QuietUi quiet;
    // The configuration is shared by the benchmarks, so each resets it and sets its own step
    // instead of inheriting the previous one.
    CContourConfig::ResetInstance();
    CContourConfig::Instance()->dGridStep = 0;
    CQWMapFile file;
    AddFaults(file.GetActiveMap()->NewLayer("Fault", 1), static_cast<int>(state.range(0)));
    COvTraceAdapter adapter;
    adapter.SetMapFile(&file);
    adapter.SetLayerNames("Well", "Fault", "Boundary");
    int found = 0;
    for (auto _ : state) benchmark::DoNotOptimize(found = adapter.CheckFaults());
    state.counters["problems"] = found;  // 0: every phase ran to its end
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CheckFaults)->RangeMultiplier(10)->Range(1000, 10000)->Arg(3000)->Unit(benchmark::kMillisecond)->Complexity();

// n wells on a jittered grid in a square boundary, about every hundredth one blank, none next to another.
void BM_BlankBarriers(benchmark::State& state) {
    QuietUi quiet;
    const int n = static_cast<int>(state.range(0));
    CContourConfig::ResetInstance();
    CContourConfig::Instance()->dGridStep = 50;
    CQWMapFile file;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    // The last column lies at extent - 100 with up to 20 of jitter, so the frame keeps at least 80
    // clear of the wells on every side.
    const double extent = side * 100.0;
    CQWLayer* boundary = file.GetActiveMap()->NewLayer("Boundary", 1);
    boundary->SetSmooth(0);
    auto* frame = new CQWObjectPolyline();
    for (FLOATPOINT p : {FLOATPOINT(kX0 - 100, kY0 - 100), FLOATPOINT(kX0 + extent, kY0 - 100),
                         FLOATPOINT(kX0 + extent, kY0 + extent), FLOATPOINT(kX0 - 100, kY0 + extent)})
        frame->AddPoint(p);
    frame->SetClose(1);
    boundary->AddObject(frame);
    frame->NoSmoothLine();

    CScatteredData data;
    data.Initialize(n, 1);
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> jitter(-20, 20);
    for (int i = 0; i < n; ++i) {
        CScatteredPoint& p = data.GetPointBuf()[i];
        p.x = kX0 + (i % side) * 100.0 + jitter(rng);
        p.y = kY0 + (i / side) * 100.0 + jitter(rng);
        data.SetData(i, 0, 1.0);
    }
    COvTraceAdapter adapter;
    adapter.SetMapFile(&file);
    adapter.SetLayerNames("Well", "Fault", "Boundary");
    adapter.SetScatteredData(&data);
    adapter.GetTraceParameters().dGridStep = 50;
    for (auto _ : state) {
        state.PauseTiming();
        adapter.ClearLibraryData();
        // Kinds are set again for all wells, so each timed call starts from the same input. Wells
        // 37, 138, 239 and so on are blank, 99 of them for n = 10000.
        for (int i = 0; i < n; ++i) data.GetPointBuf()[i].kind = i % 101 == 37 ? SPK_BLANK : SPK_ORIGIN;
        state.ResumeTiming();
        adapter.BuildBlankBarriers();
        benchmark::DoNotOptimize(adapter.GetFaultLines().size());
    }
    state.counters["barriers"] = static_cast<double>(adapter.GetBarrierCount());
    state.SetComplexityN(n);
}
// Runs 10000, 100000 and 30000 wells; Complexity without an argument lets the library choose the
// best-fitting curve.
BENCHMARK(BM_BlankBarriers)->RangeMultiplier(10)->Range(10000, 100000)->Arg(30000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
