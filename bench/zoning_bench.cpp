// The zoning run's stages over fields of 1e3 to 1e5 wells: the network (precision 2), the
// corner fill, the one-edge connection, the no-value lines, the line tracing and the fills.
// Each stage's time is reported as a counter (seconds per run) beside the whole run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>

#include "model/ScatteredData.h"
#include "operations/CategoryTracer.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/mapdoc/ObjectFactory.h"

namespace {

constexpr double kX0 = 2.05e7, kY0 = 4.3e6;

// Adds no state or behaviour. The using declarations make two stages of the base class callable
// from the benchmark, which runs and times them one by one, and take over its constructors.
class StagedTracer : public CCategoryTracer {
public:
    using CCategoryTracer::CCategoryTracer;
    using CCategoryTracer::InterpolateValue;
    using CCategoryTracer::TraceStringDataLine;
};

// Wells about 25 apart in a square, each in the zone of the nearest of six centres, with
// one in twenty without a zone.
void Field(CScatteredData& data, CQWLayer* layer, int count) {
    // All rows exist from the start, so the points are set by index below instead of being
    // appended.
    data.Initialize(count, 1);
    std::mt19937 rng(3);
    const double side = std::sqrt(static_cast<double>(count)) * 25.0;
    std::uniform_real_distribution<double> u(1.0, side - 1.0);
    // Centres are fractions of the side, so the zones keep their shape at every size. With 10000
    // wells the side is 2500 and the first centre lies at (500, 500).
    const double centres[6][2] = {{0.2, 0.2}, {0.8, 0.3}, {0.5, 0.5}, {0.3, 0.8}, {0.75, 0.8}, {0.5, 0.1}};
    const char* zones[6] = {"一区", "二区", "三区", "四区", "五区", "六区"};
    for (int i = 0; i < count; ++i) {
        const double x = u(rng), y = u(rng);
        data.SetPoint(i, kX0 + x, kY0 + y);
        // Starts with centre 0 and changes only for a strictly smaller distance, so a tie stays
        // with the lower index.
        int best = 0;
        for (int c = 1; c < 6; ++c)
            if (std::hypot(x - centres[c][0] * side, y - centres[c][1] * side) <
                std::hypot(x - centres[best][0] * side, y - centres[best][1] * side))
                best = c;
        // Rows 7, 27, 47 and so on get an empty text, which makes 50 of 1000 wells without a zone.
        data.SetStringData(i, 0, i % 20 == 7 ? "" : zones[best]);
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

void BM_ZoningRunStages(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    // These totals live outside the loop and add up over all runs. The division by the number of
    // runs comes at the end.
    double network = 0, cornerFill = 0, connection = 0, noValue = 0, lines = 0, fills = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CScatteredData data;
        CQWMap map;
        CQWLayer* polygons = map.NewLayer("polygon", QW_COORDINATE_MAP);
        CQWLayer* lineLayer = map.NewLayer("line", QW_COORDINATE_MAP);
        Field(data, polygons, count);
        StagedTracer tracer(&data);
        tracer.SetContourPolygonLayer(polygons);
        tracer.SetContourLineLayer(lineLayer);
        tracer.SetProcessBar(0);
        std::vector<CONTOURSTEPVALUE> steps;
        std::vector<std::string> categories;
        // The steps come from the texts found in the data, so the data set must be filled before
        // this point.
        data.GetStringDataTypeArray(0, categories);
        CCategoryTracer::MatchStepsToCategories(steps, categories);
        tracer.SetStepValuesFromCategories(steps);
        // The flag can be set only after the matching, because the step list starts empty and the
        // loop would find nothing. The changed list is then handed to the tracer.
        for (CONTOURSTEPVALUE& s : steps) s.byteEnhanceConnection = 1;
        tracer.SetStepValueArray(steps);
        state.ResumeTiming();

        using Clock = std::chrono::steady_clock;
        // Read after the timer resumes, so the first stage does not include the preparation.
        auto t0 = Clock::now();
        // Adds the time since the previous lap to one total and restarts from the same clock
        // reading. The stages therefore join without gaps, and their totals add up to the time
        // from the first reading to the last lap.
        auto lap = [&](double& total) {
            const auto now = Clock::now();
            total += std::chrono::duration<double>(now - t0).count();
            t0 = now;
        };
        // From here on the order is that of a full run, since each stage works on what the earlier
        // ones left in the tracer.
        tracer.CreateTriangle(2);
        tracer.CheckTriangleNeighbor();
        tracer.AddDataValueToTriangle();
        lap(network);
        tracer.InterpolateValue();
        lap(cornerFill);
        tracer.SimpleEnhanceConnection();
        // The neighbour check runs a second time after the connection step, and its cost counts
        // towards that stage.
        tracer.CheckTriangleNeighbor();
        lap(connection);
        tracer.TraceNoneValueBoundary();
        lap(noValue);
        tracer.TraceStringDataLine();
        lap(lines);
        // Polygons, fills and the closing check share one counter, so fills_s covers more than
        // CreateFill.
        tracer.BuildPolygon();
        tracer.CreateFill();
        tracer.CheckLineCloseOrNot();
        lap(fills);
        benchmark::DoNotOptimize(lineLayer->GetObjectCount());
    }
    const double runs = static_cast<double>(state.iterations());
    // The counters are seconds per run, while the benchmark's own time column is in milliseconds.
    state.counters["network_s"] = network / runs;
    state.counters["corner_fill_s"] = cornerFill / runs;
    state.counters["connection_s"] = connection / runs;
    state.counters["no_value_s"] = noValue / runs;
    state.counters["lines_s"] = lines / runs;
    state.counters["fills_s"] = fills / runs;
    state.SetComplexityN(count);
}
BENCHMARK(BM_ZoningRunStages)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
