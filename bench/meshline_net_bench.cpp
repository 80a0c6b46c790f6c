// Network building against Triangle alone on the same input, and inverse-distance
// interpolation onto a large network. The default run stays short; set
// MESHLINE_BENCH_MAX_POINTS (e.g. 1000000) for the big sizes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/meshline/Meshline.h"

#include "platform/triangle/TriangleCall.h"

namespace {

// Builds synthetic fields around one centre and times triangulation and interpolation on them.
// MakeField runs before each timing loop, so the loops cover only the library calls and their
// output containers. It also resets the shared g_seed, so the two network benchmarks get identical
// input for the same size. The sizes come from the functions passed to Apply, which read the
// environment through MaxPoints.
constexpr double kCx = 2.05e7, kCy = 4.3e6, kRadius = 10000;

uint64_t g_seed = 12345;
// Advances a 64-bit linear congruential generator; the unsigned product wraps modulo 2^64 by
// design.
double Uniform() {
    g_seed = g_seed * 6364136223846793005ull + 1442695040888963407ull;
    // Dropping 11 low bits leaves 53, which a double holds exactly; dividing by 2^53 gives a value
    // in [0, 1).
    return static_cast<double>(g_seed >> 11) / 9007199254740992.0;
}

// A 200-vertex wavy outline, 20 disjoint faults inside it, and n points inside it.
struct Field {
    MlLine boundary;
    std::vector<MlLine> faults;
    std::vector<MlPoint> points;
};

// The waves add at most 0.11, so the radius stays between 8900 and 11100. It is positive and
// single-valued in the angle, so the outline cannot cross itself.
double OutlineRadius(double a) { return kRadius * (1 + 0.08 * std::sin(5 * a) + 0.03 * std::cos(13 * a)); }

Field MakeField(long n) {
    // Without this reset the field would depend on which benchmarks ran before.
    g_seed = 12345;
    Field f;
    for (int i = 0; i < 200; ++i) {
        const double a = 2 * M_PI * i / 200;
        const double r = OutlineRadius(a);
        f.boundary.push_back({kCx + r * std::cos(a), kCy + r * std::sin(a), 0});
    }
    for (int k = 0; k < 20; ++k) {
        // Faults in separate horizontal bands, so they never meet.
        const double y = -0.7 * kRadius + k * 0.07 * kRadius;
        // The line starts between -5000 and -3000 and is 4000 to 7000 long. Bands are 700 apart
        // and the wiggle below is at most 100, so even the farthest end, about (-5000, -7100), is
        // 8684 from the centre and inside the smallest radius of 8900.
        const double x0 = -0.5 * kRadius + Uniform() * 0.2 * kRadius, len = 0.4 * kRadius + Uniform() * 0.3 * kRadius;
        MlLine line;
        for (int j = 0; j <= 4; ++j)
            line.push_back({kCx + x0 + len * j / 4, kCy + y + 0.01 * kRadius * std::sin(j + k), 0});
        f.faults.push_back(line);
    }
    while (static_cast<long>(f.points.size()) < n) {
        const double x = (2 * Uniform() - 1) * kRadius, y = (2 * Uniform() - 1) * kRadius;
        // Rejection sampling: the loop goes on until n points pass. Accepted radii stay below 0.9
        // * 11100 = 9990, so the sampling square of half-width 10000 covers the whole region.
        if (std::hypot(x, y) >= 0.9 * OutlineRadius(std::atan2(y, x))) continue;
        const double px = std::round((kCx + x) * 1000) / 1000, py = std::round((kCy + y) * 1000) / 1000;
        f.points.push_back({px, py, std::sin(x / 1000) + y / 5000});
    }
    return f;
}

long MaxPoints() {
    const char* v = std::getenv("MESHLINE_BENCH_MAX_POINTS");
    // Text that is not a number gives 0 from atol; the size functions raise that to their own
    // minimum.
    return v ? std::atol(v) : 10000;
}

void NetOurs(benchmark::State& state) {
    const Field f = MakeField(state.range(0));
    for (auto _ : state) {
        MlNodes nodes;
        MlIndexLists lists;
        MlTriangles tris;
        if (!OvGenerateTriangleNet(f.faults, {}, f.boundary, f.points, 100, nodes, lists, tris)) state.SkipWithError("network failed");
        benchmark::DoNotOptimize(tris.size());
    }
    state.SetComplexityN(state.range(0));
}

// Triangle by itself: the same points, boundary and fault segments, no checks, no output records.
void NetTriangleAlone(benchmark::State& state) {
    const Field f = MakeField(state.range(0));
    std::vector<double> pts;
    std::vector<int> segs;
    // Appends a point relative to the field centre, which keeps the coordinates small, and returns
    // its zero-based index for the segment list.
    auto add = [&](const MlPoint& p) {
        pts.push_back(p[0] - kCx);
        pts.push_back(p[1] - kCy);
        return static_cast<int>(pts.size() / 2 - 1);
    };
    const int b0 = static_cast<int>(pts.size() / 2);
    for (const auto& p : f.boundary) add(p);
    for (int i = 0; i < 200; ++i) {
        segs.push_back(b0 + i);
        // The modulo closes the outline: vertex 199 is joined to vertex 0.
        segs.push_back(b0 + (i + 1) % 200);
    }
    for (const auto& line : f.faults) {
        // Starting at -1 for each fault prevents a segment from the end of one fault to the start
        // of the next.
        int prev = -1;
        for (const auto& p : line) {
            const int v = add(p);
            if (prev >= 0) {
                segs.push_back(prev);
                segs.push_back(v);
            }
            prev = v;
        }
    }
    for (const auto& p : f.points) add(p);
    for (auto _ : state) {
        TriangleCall call;
        triangulateio& in = call.in;
        in.numberofpoints = static_cast<int>(pts.size() / 2);
        // The input borrows the vectors' storage, so pts and segs must not grow once the loop has
        // started.
        in.pointlist = pts.data();
        in.numberofsegments = static_cast<int>(segs.size() / 2);
        in.segmentlist = segs.data();
        // Triangle's switches: p reads the segments, z counts from zero as add does, Q silences
        // output and n asks for neighbours.
        char sw[] = "pzQn";
        call.Triangulate(sw);
        benchmark::DoNotOptimize(call.out.numberoftriangles);
    }
    state.SetComplexityN(state.range(0));
}

// Inverse distance (12 nearest) of m data onto a laid network of about 10 m nodes.
void IdwOntoNetwork(benchmark::State& state) {
    const long m = state.range(0);
    const Field f = MakeField(m);
    const double area = M_PI * kRadius * kRadius;
    // An equilateral lattice of step s has one node per s^2 * sqrt(3) / 2 of area; solved here for
    // 10 m nodes. For m = 10000 the step is about 60.2.
    const double step = std::sqrt(area / (10.0 * m) * 2 / std::sqrt(3.0));
    MlNodes nodes;
    MlIndexLists lists;
    MlTriangles tris;
    if (!OvGenerateTriangleNet({}, {}, f.boundary, {}, step, nodes, lists, tris)) {
        state.SkipWithError("network failed");
        return;
    }
    const std::vector<int> fixed(nodes.size(), 0);
    for (auto _ : state) {
        std::vector<double> values;
        if (!OvInterploateTrangleNet({}, nodes, lists, tris, fixed, f.points, kMethodInverseDistance, 0, 0, 0, values))
            state.SkipWithError("interpolation failed");
        benchmark::DoNotOptimize(values.data());
    }
    state.counters["nodes"] = static_cast<double>(nodes.size());
    state.SetComplexityN(static_cast<int64_t>(nodes.size()));
}

// Every method with m data onto about 10 m nodes, faults not used and used.
void MethodsOntoNetwork(benchmark::State& state) {
    const long m = state.range(0);
    const unsigned method = static_cast<unsigned>(state.range(1));
    const int useFaults = static_cast<int>(state.range(2));
    const Field f = MakeField(m);
    const double area = M_PI * kRadius * kRadius;
    const double step = std::sqrt(area / (10.0 * m) * 2 / std::sqrt(3.0));
    MlNodes nodes;
    MlIndexLists lists;
    MlTriangles tris;
    // The faults go into the network in both cases; useFaults changes only the interpolation call.
    if (!OvGenerateTriangleNet(f.faults, {}, f.boundary, {}, step, nodes, lists, tris)) {
        state.SkipWithError("network failed");
        return;
    }
    const std::vector<int> fixed(nodes.size(), 0);
    for (auto _ : state) {
        std::vector<double> values;
        if (!OvInterploateTrangleNet({}, nodes, lists, tris, fixed, f.points, method, useFaults, 0, 0, values))
            state.SkipWithError("interpolation failed");
        benchmark::DoNotOptimize(values.data());
    }
    state.counters["nodes"] = static_cast<double>(nodes.size());
}

void MethodSizes(benchmark::internal::Benchmark* b) {
    // By default only n = 1000 runs; a maximum of 1000000 adds 10000.
    for (long n = 1000; n <= std::max(1000L, MaxPoints() / 100); n *= 10)
        for (long method : {0, 2, 3, 4})
            for (long faults : {0, 1}) b->Args({n, method, faults});
}

void NetSizes(benchmark::internal::Benchmark* b) {
    for (long n = 10000; n <= std::max(10000L, MaxPoints()); n *= 10) b->Arg(n);
}
void IdwSizes(benchmark::internal::Benchmark* b) {
    for (long n = 10000; n <= std::max(10000L, MaxPoints() / 10); n *= 10) b->Arg(n);
}

}  // namespace

// Apply calls the size function at registration, before main, so the environment variable must be
// set when the program starts.
BENCHMARK(NetOurs)->Apply(NetSizes)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);
BENCHMARK(NetTriangleAlone)->Apply(NetSizes)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);
BENCHMARK(IdwOntoNetwork)->Apply(IdwSizes)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);
BENCHMARK(MethodsOntoNetwork)->Apply(MethodSizes)->Unit(benchmark::kMillisecond);
