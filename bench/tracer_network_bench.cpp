// Building a tracer's network from scattered points inside a framed field with a fault,
// and the path-distance search over the result.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "engine/ScatteredTracer.h"
#include "engine/TriAdapter.h"
#include "model/ScatteredData.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/mapdoc/ObjectFactory.h"

#include "platform/TriangleLibrary.h"

namespace {

// Field adds this origin to every coordinate, so the meshing works on values near 2e7, where
// neighbouring doubles lie about 4e-9 apart, not on values near zero.
constexpr double kX0 = 2.05e7, kY0 = 4.3e6;

// Fills the data set with random points in a square and gives the layer two lines: the frame at
// index 0 and the fault at index 1. The benchmarks below rely on that order. The seed is fixed, so
// each of them meshes the same field for a given count.
void Field(CScatteredData& data, CQWLayer* layer, int count) {
    data.Initialize(0, 1);
    std::mt19937 rng(11);
    // The side grows with the root of the count, so each point has 625 square units at any size:
    // 10000 points give a side of 2500. The sizes therefore differ in the number of points and not
    // in density.
    const double side = std::sqrt(static_cast<double>(count)) * 25.0;
    // The margin of 1 keeps the points off the frame, so none of them falls on a border segment or
    // corner.
    std::uniform_real_distribution<double> u(1.0, side - 1.0);
    for (int i = 0; i < count; ++i) {
        const int row = data.AddOriginPoint(kX0 + u(rng), kY0 + u(rng));
        // The values run through 0 to 96 and start again, independent of the position.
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
    // Four corners without a repeated first one: the closed flag supplies the side from the last
    // corner back to the first.
    add({{kX0, kY0}, {kX0, kY0 + side}, {kX0 + side, kY0 + side}, {kX0 + side, kY0}}, true, OUT_BORDER_TYPE_NAME);
    // The fault is open and lies wholly inside the frame. With a side of 2500 it runs from (750,
    // 500) to (1125, 1750), measured from the origin.
    add({{kX0 + side * 0.3, kY0 + side * 0.2}, {kX0 + side * 0.45, kY0 + side * 0.7}}, false, INNER_BORDER_TYPE_NAME);
}

// Each run meshes a fresh data set, map and tracer, so no run starts from the network that an
// earlier one built. Preparing them happens while the timer is paused.
void BM_TracerCreateTriangle(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        CScatteredData data;
        CQWMap map;
        CQWLayer* layer = map.NewLayer("polygon", QW_COORDINATE_MAP);
        Field(data, layer, count);
        // The tracer works on pointers to the data set and the layer. It is declared after both,
        // so it is destroyed before them.
        CScatteredTracer tracer(&data);
        tracer.SetContourPolygonLayer(layer);
        tracer.SetProcessBar(0);
        state.ResumeTiming();
        benchmark::DoNotOptimize(tracer.CreateTriangle(-1));
        benchmark::DoNotOptimize(tracer.GetTriangleCount());
    }
    state.SetComplexityN(count);
}
// The sizes are a factor of ten apart, and Complexity fits a growth curve to the times over the
// count given to SetComplexityN.
BENCHMARK(BM_TracerCreateTriangle)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity();

// Triangle alone on the same points and lines, through the triangulation adapter, for the
// network above to be measured against.
void BM_TriangleAloneSameField(benchmark::State& state) {
    // Points and lines are converted to the adapter's form once, before the loop, so reading the
    // data set and the layer is not part of the measured time.
    const int count = static_cast<int>(state.range(0));
    CScatteredData data;
    CQWMap map;
    CQWLayer* layer = map.NewLayer("polygon", QW_COORDINATE_MAP);
    Field(data, layer, count);
    std::vector<REAL_POINT> points;
    const CScatteredData& d = data;
    for (int i = 0; i < d.GetDataCount(); ++i) points.push_back({-1, d.GetPointBuf()[i].x, d.GetPointBuf()[i].y});
    std::vector<std::vector<REAL_POINT>> lines;
    for (int i = 0; i < layer->GetObjectCount(); ++i) {
        // The cast is unchecked. It holds because Field puts nothing but polylines into the layer.
        const auto* line = static_cast<const CQWObjectPolyline*>(layer->GetObjectG(i));
        std::vector<QWPOINT> nodes;
        line->GetControlNodePointArray(nodes);
        std::vector<REAL_POINT> pts;
        for (const QWPOINT& q : nodes) pts.push_back({-1, q.x, q.y});
        lines.push_back(pts);
    }
    for (auto _ : state) {
        // A new adapter for each run, because points and lines added to a reused one would come on
        // top of those from the run before.
        CTriAdapter adapter;
        adapter.AddScatteredPoints(points);
        // Index 0 is the frame and index 1 the fault, in the order in which Field added them.
        adapter.AddOutBorder(lines[0]);
        adapter.AddInnerLine(lines[1]);
        benchmark::DoNotOptimize(adapter.Triangulate("pzn"));
        adapter.BuildBorderNeighbor(INVALID_POINT_INDEX);
        benchmark::DoNotOptimize(adapter.GetTriangleArray()->size());
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_TriangleAloneSameField)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity();

// The library call alone on the same points and segments (as the adapter hands them over),
// the floor that the two above are measured against.
void BM_TriangleLibraryAloneSameField(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    CScatteredData data;
    CQWMap map;
    CQWLayer* layer = map.NewLayer("polygon", QW_COORDINATE_MAP);
    Field(data, layer, count);
    // x and y alternate in one array, the layout Triangle expects for its point list, so point k
    // sits at 2k and 2k + 1.
    std::vector<double> xy;
    const CScatteredData& d = data;
    for (int i = 0; i < d.GetDataCount(); ++i) xy.insert(xy.end(), {d.GetPointBuf()[i].x, d.GetPointBuf()[i].y});
    std::vector<int> segments, markers;
    for (int i = 0; i < layer->GetObjectCount(); ++i) {
        const auto* line = static_cast<const CQWObjectPolyline*>(layer->GetObjectG(i));
        std::vector<QWPOINT> nodes;
        line->GetControlNodePointArray(nodes);
        // Taken before the nodes are appended, so it is the point index of the line's first node.
        // After 10000 scattered points the first line starts at index 10000.
        const int first = static_cast<int>(xy.size() / 2);
        for (const QWPOINT& q : nodes) xy.insert(xy.end(), {q.x, q.y});
        const int n = static_cast<int>(nodes.size());
        const int pieces = line->GetClose() || i == 0 ? n : n - 1;
        for (int k = 0; k < pieces; ++k) {
            segments.insert(segments.end(), {first + k, first + (k + 1) % n});
            // The frame gets marker 2 and the fault 3. This stays clear of 0 and 1, which Triangle
            // assigns by itself to unmarked edges.
            markers.push_back(i + 2);
        }
    }
    for (auto _ : state) {
        triangulateio in, out;
        // Zeroed counts mean no holes, regions or attributes go in, and null output pointers make
        // Triangle allocate the result arrays itself.
        std::memset(&in, 0, sizeof in);
        std::memset(&out, 0, sizeof out);
        in.pointlist = xy.data();
        in.numberofpoints = static_cast<int>(xy.size() / 2);
        in.segmentlist = segments.data();
        in.segmentmarkerlist = markers.data();
        in.numberofsegments = static_cast<int>(markers.size());
        // p meshes the points together with the segments, z numbers from zero as the segment
        // indices above do, n asks for the neighbour list and Q silences the library. No Voronoi
        // output is requested, hence the null last argument.
        char switches[] = "pznQ";
        triangulate(switches, &in, &out, nullptr);
        benchmark::DoNotOptimize(out.numberoftriangles);
        // The result arrays belong to the caller and go back through the library's own release
        // function. Without this each run would leave a whole mesh behind. The input arrays stay
        // with their vectors.
        for (void* p : {static_cast<void*>(out.pointlist), static_cast<void*>(out.pointmarkerlist),
                        static_cast<void*>(out.trianglelist), static_cast<void*>(out.neighborlist),
                        static_cast<void*>(out.segmentlist), static_cast<void*>(out.segmentmarkerlist),
                        static_cast<void*>(out.pointattributelist), static_cast<void*>(out.triangleattributelist)})
            trifree(p);
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_TriangleLibraryAloneSameField)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity();

// Times single searches over a network that is built once before the loop, so the meshing is not
// in the result.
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
    // The 12 passed to the search is the length of this array, so the two must change together.
    SCATTEREDDATAINDEX list[12];
    int t = 0;
    for (auto _ : state) {
        tracer.BuildDistanceIndex(t, 0, list, 12);
        benchmark::DoNotOptimize(list[0].index);
        // Jumps through the network so that successive searches start at distant triangles. With
        // 20000 triangles t goes 0, 7919, 15838, 3757. As 7919 is prime, every triangle comes up
        // before one repeats, unless the count is a multiple of it.
        t = (t + 7919) % tracer.GetTriangleCount();
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_TracerDistanceIndex)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace
