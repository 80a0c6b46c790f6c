// Joining the patches of category data over a tracer's network: the path corridors
// between patches and the one-edge joins.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "engine/ScatteredTracer.h"
#include "model/ScatteredData.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/mapdoc/ObjectFactory.h"

namespace {

// Offsets of the size of real map coordinates: x near 2e7 and y near 4e6, so the tracer works on
// large numbers with small differences.
constexpr double kX0 = 2.05e7, kY0 = 4.3e6;

// Wells of three categories in a square about 25 apart; sand (1) in sparse clusters.
void Field(CScatteredData& data, CQWLayer* layer, int count) {
    data.Initialize(0, 1);
    // The fixed seed gives every iteration and every run the same wells, so times can be compared.
    std::mt19937 rng(5);
    // The side grows with the root of the count, which keeps the density constant: 10000 wells
    // give a side of 2500, one well per 25 by 25 cell.
    const double side = std::sqrt(static_cast<double>(count)) * 25.0;
    std::uniform_real_distribution<double> u(1.0, side - 1.0);
    std::uniform_int_distribution<int> category(0, 5);
    for (int i = 0; i < count; ++i) {
        const int row = data.AddOriginPoint(kX0 + u(rng), kY0 + u(rng));
        const int c = category(rng);
        // Of six equally likely draws, 0 becomes sand, 1 and 2 become 2.0, and 3 to 5 become 0.0:
        // about a sixth, a third and a half of the wells.
        data.SetData(row, 0, c == 0 ? 1.0 : (c < 3 ? 2.0 : 0.0));
    }
    layer->SetSmooth(0);
    const FLOATPOINT box[4] = {{kX0, kY0}, {kX0, kY0 + side}, {kX0 + side, kY0 + side}, {kX0 + side, kY0}};
    CQWObjectPolyline* line = AfxGetObjectFactory()->CreateLine();
    line->SetLayer(layer);
    line->SetClose(1);
    line->SetPoint(box, 4);
    line->SetTypeName(OUT_BORDER_TYPE_NAME);
    layer->AddObject(line);
}

std::vector<CONTOURSTEPVALUE> Steps(BYTE level) {
    std::vector<CONTOURSTEPVALUE> steps(3);
    const char* names[3] = {"砂岩", "粉砂岩", "泥岩"};
    // Paired with the names by index and matching the values stored in Field; the last one, 0, is
    // the background and gets connection level 0 below.
    const double values[3] = {1, 2, 0};
    for (int i = 0; i < 3; ++i) {
        steps[i].dValue = values[i];
        steps[i].SetText(names[i]);
        steps[i].byteEnhanceConnection = i == 2 ? 0 : level;
    }
    return steps;
}

template <class Run>
void Connect(benchmark::State& state, BYTE level, Run run) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // The setup is untimed and repeated for each iteration, so that no pass starts from a
        // network an earlier pass has already joined.
        state.PauseTiming();
        CScatteredData data;
        CQWMap map;
        CQWLayer* layer = map.NewLayer("polygon", QW_COORDINATE_MAP);
        Field(data, layer, count);
        CScatteredTracer tracer(&data);
        tracer.SetContourPolygonLayer(layer);
        tracer.SetProcessBar(0);
        tracer.CreateTriangle(-1);
        tracer.AddDataValueToTriangle();
        tracer.SetStepValueArray(Steps(level));
        state.ResumeTiming();
        run(tracer);
        benchmark::DoNotOptimize(tracer.GetTriangleCount());
    }
    state.SetComplexityN(count);
}

void BM_EnhanceConnection(benchmark::State& state) {
    Connect(state, 255, [](CScatteredTracer& t) { t.EnhanceConnection(); });
}
BENCHMARK(BM_EnhanceConnection)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_SimpleEnhanceConnection(benchmark::State& state) {
    Connect(state, 1, [](CScatteredTracer& t) { t.SimpleEnhanceConnection(); });
}
BENCHMARK(BM_SimpleEnhanceConnection)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
