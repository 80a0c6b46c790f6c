// Building a tracer's network from scattered points inside a framed field with a fault,
// and the path-distance search over the result.
#include <benchmark/benchmark.h>

#include <random>

#include "engine/ScatteredTracer.h"
#include "model/ScatteredData.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/mapdoc/ObjectFactory.h"

namespace {

constexpr double kX0 = 2.05e7, kY0 = 4.3e6;

void Field(CScatteredData& data, CQWLayer* layer, int count) {
    data.Initialize(0, 1);
    std::mt19937 rng(11);
    const double side = std::sqrt(static_cast<double>(count)) * 25.0;
    std::uniform_real_distribution<double> u(1.0, side - 1.0);
    for (int i = 0; i < count; ++i) {
        const int row = data.AddOriginPoint(kX0 + u(rng), kY0 + u(rng));
        data.SetData(row, 0, static_cast<double>(i % 97));
    }
    layer->SetSmooth(0);
    auto add = [&](std::vector<FLOATPOINT> pts, bool closed, const char* type) {
        CQWObjectPolyline* line = AfxGetObjectFactory()->CreateLine();
        line->SetLayer(layer);
        line->SetClose(closed ? 1 : 0);
        line->SetPoint(pts.data(), static_cast<int>(pts.size()));
        line->SetTypeName(type);
        layer->AddObject(line);
    };
    add({{kX0, kY0}, {kX0, kY0 + side}, {kX0 + side, kY0 + side}, {kX0 + side, kY0}}, true, OUT_BORDER_TYPE_NAME);
    add({{kX0 + side * 0.3, kY0 + side * 0.2}, {kX0 + side * 0.45, kY0 + side * 0.7}}, false, INNER_BORDER_TYPE_NAME);
}

void BM_TracerCreateTriangle(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        CScatteredData data;
        CQWMap map;
        CQWLayer* layer = map.NewLayer("polygon", QW_COORDINATE_MAP);
        Field(data, layer, count);
        CScatteredTracer tracer(&data);
        tracer.SetContourPolygonLayer(layer);
        tracer.SetProcessBar(0);
        state.ResumeTiming();
        benchmark::DoNotOptimize(tracer.CreateTriangle(-1));
        benchmark::DoNotOptimize(tracer.GetTriangleCount());
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_TracerCreateTriangle)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_TracerDistanceIndex(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    CScatteredData data;
    CQWMap map;
    CQWLayer* layer = map.NewLayer("polygon", QW_COORDINATE_MAP);
    Field(data, layer, count);
    CScatteredTracer tracer(&data);
    tracer.SetContourPolygonLayer(layer);
    tracer.SetProcessBar(0);
    tracer.CreateTriangle(-1);
    SCATTEREDDATAINDEX list[12];
    int t = 0;
    for (auto _ : state) {
        tracer.BuildDistanceIndex(t, 0, list, 12);
        benchmark::DoNotOptimize(list[0].index);
        t = (t + 7919) % tracer.GetTriangleCount();
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_TracerDistanceIndex)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace
