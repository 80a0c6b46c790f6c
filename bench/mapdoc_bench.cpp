// Map document: flattening smoothed lines, and saving and loading a contour map of
// many lines as JSON.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapFill.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/mapdoc/ObjectFactory.h"

namespace {

// A wavy closed line of `nodes` nodes around a centre at oil-field coordinates.
void Wavy(CQWObjectPolyline& line, int nodes, double radius) {
    for (int i = 0; i < nodes; ++i) {
        // The angle stops one step short of the full turn, so the first node is not repeated at
        // the end; callers close the line with SetClose(1).
        const double t = 2 * M_PI * i / nodes;
        // Seven waves of a tenth of the radius: a radius of 5000 swings between 4500 and 5500.
        const double r = radius * (1 + 0.1 * std::sin(7 * t));
        line.AddPoint(FLOATPOINT(2.0e7 + r * std::cos(t), 4.5e6 + r * std::sin(t)));
    }
}

void BM_FlattenSmoothedLine(benchmark::State& state) {
    CQWObjectPolyline line;
    line.SetClose(1);
    Wavy(line, static_cast<int>(state.range(0)), 5000);
    std::vector<FLOATPOINT> pts;
    std::vector<double> pos;
    for (auto _ : state) {
        line.Flatten(pts, 10, &pos);
        benchmark::DoNotOptimize(pts.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FlattenSmoothedLine)->Arg(1000)->Arg(100000);

std::unique_ptr<CQWMapFile> ContourMap(int lines, int nodes) {
    auto doc = std::make_unique<CQWMapFile>();
    CQWLayer* layer = doc->GetActiveMap()->NewLayer("Contour", 1);
    for (int k = 0; k < lines; ++k) {
        // The cast is unchecked and relies on the factory making the class that the string names;
        // the two must be changed together.
        auto* c = static_cast<CQWObjectContour*>(AfxGetObjectFactory()->CreateObject("CQWObjectContour"));
        c->SetLayer(layer);
        c->SetClose(1);
        // Radii grow by 100 and all lines share the same wave phase, so they are scaled copies
        // that nest without crossing.
        Wavy(*c, nodes, 100.0 * (k + 1));
        c->SetLabel(std::to_string(1000 + 10 * k));
        c->SetLabelDistance(2000);
        // Called last, once the points, the text and the label distance are in place.
        c->BuildLabel();
        layer->AddObject(c);
    }
    return doc;
}

void BM_SaveContourMap(benchmark::State& state) {
    auto doc = ContourMap(static_cast<int>(state.range(0)), 200);
    for (auto _ : state) benchmark::DoNotOptimize(doc->SaveToString());
    // Items are nodes: 100 lines of 200 nodes count as 20000 per pass.
    state.SetItemsProcessed(state.iterations() * state.range(0) * 200);
}
BENCHMARK(BM_SaveContourMap)->Arg(100)->Arg(1000);

void BM_LoadContourMap(benchmark::State& state) {
    // The text is made once, outside the timed loop, and the map it came from is gone before
    // loading starts.
    const std::string text = ContourMap(static_cast<int>(state.range(0)), 200)->SaveToString();
    for (auto _ : state) {
        // A new document for each pass, so that loading starts from an empty one.
        CQWMapFile doc;
        doc.LoadFromString(text);
        benchmark::DoNotOptimize(doc.GetActiveMap());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 200);
}
BENCHMARK(BM_LoadContourMap)->Arg(100)->Arg(1000);

}  // namespace
