// The interpolation's fast paths against plain references: the nearest data along the
// network near faults, straight nearest data away from them, and the same values on any
// number of threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <queue>
#include <random>
#include <set>
#include <string>

#include "platform/meshline/Interpolation.h"
#include "platform/meshline/Meshline.h"

using meshline::HardDatum;

namespace {

struct Network {
    MlNodes nodes;
    MlIndexLists lists;
    MlTriangles triangles;
};

Network Build(double size, double step, const std::vector<MlLine>& faults) {
    Network net;
    const MlLine square{{0, 0, 0}, {size, 0, 0}, {size, size, 0}, {0, size, 0}};
    EXPECT_EQ(OvGenerateTriangleNet(faults, {}, square, {}, step, net.nodes, net.lists, net.triangles), 1);
    return net;
}

std::vector<HardDatum> RandomData(int count, double size, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> at(0.5, size - 0.5);
    std::vector<HardDatum> data;
    for (int i = 0; i < count; ++i) {
        const double x = at(rng), y = at(rng);
        data.push_back({x, y, std::sin(x / 7) + std::cos(y / 5)});
    }
    return data;
}

// The plain search: every datum spreads along the links from the corners of its triangle,
// labels leave one queue in order of distance, and each node keeps the first k that reach it.
std::vector<std::set<int>> ReferenceSets(const Network& net, const std::vector<HardDatum>& data, int k) {
    const std::size_t n = net.nodes.size();
    std::vector<std::vector<std::pair<int, double>>> links(n);
    for (const auto& t : net.triangles)
        for (int i = 0; i < 3; ++i) {
            const long a = t[3 * i], b = t[3 * ((i + 1) % 3)];
            const double len = std::hypot(net.nodes[a][0] - net.nodes[b][0], net.nodes[a][1] - net.nodes[b][1]);
            links[a].push_back({static_cast<int>(b), len});
            links[b].push_back({static_cast<int>(a), len});
        }
    meshline::TriangleLocator locator(net.nodes, net.triangles);
    using Label = std::tuple<double, int, int>;
    std::priority_queue<Label, std::vector<Label>, std::greater<Label>> queue;
    for (std::size_t d = 0; d < data.size(); ++d) {
        double w[3];
        const long t = locator.Locate(data[d].x, data[d].y, w);
        if (t < 0) continue;
        for (int i = 0; i < 3; ++i) {
            const long v = net.triangles[t][3 * i];
            queue.push({std::hypot(net.nodes[v][0] - data[d].x, net.nodes[v][1] - data[d].y), static_cast<int>(v),
                        static_cast<int>(d)});
        }
    }
    std::vector<std::set<int>> sets(n);
    while (!queue.empty()) {
        const auto [dist, v, d] = queue.top();
        queue.pop();
        if (static_cast<int>(sets[v].size()) >= k || sets[v].count(d)) continue;
        sets[v].insert(d);
        for (const auto& [u, len] : links[v])
            if (static_cast<int>(sets[u].size()) < k && !sets[u].count(d)) queue.push({dist + len, u, d});
    }
    return sets;
}

bool Cross(const MlPoint& a, const MlPoint& b, double cx, double cy, double dx, double dy) {
    auto side = [](double px, double py, double qx, double qy, double rx, double ry) {
        const double c = (qx - px) * (ry - py) - (qy - py) * (rx - px);
        return c > 0 ? 1 : c < 0 ? -1 : 0;
    };
    return side(a[0], a[1], b[0], b[1], cx, cy) * side(a[0], a[1], b[0], b[1], dx, dy) < 0 &&
           side(cx, cy, dx, dy, a[0], a[1]) * side(cx, cy, dx, dy, b[0], b[1]) < 0;
}

double DistanceToSegment(double x, double y, const MlPoint& a, const MlPoint& b) {
    const double vx = b[0] - a[0], vy = b[1] - a[1];
    const double t = std::clamp(((x - a[0]) * vx + (y - a[1]) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
    return std::hypot(x - a[0] - t * vx, y - a[1] - t * vy);
}

// Near a fault every node has the plain search's data; elsewhere its straight nearest, none
// of which lies across a fault.
TEST(InterpScale, NeighboursAlongTheNetworkMatchThePlainSearchNearFaults) {
    struct Layout {
        const char* name;
        std::vector<MlLine> faults;
    } layouts[] = {
        {"no fault", {}},
        {"one fault ending inside", {{{20, 30, 0}, {55, 70, 0}}}},
        {"fault across the field", {{{0, 50, 0}, {40, 52, 0}, {100, 49, 0}}}},
        {"two faults and a bend", {{{10, 20, 0}, {45, 25, 0}, {60, 60, 0}}, {{70, 10, 0}, {75, 90, 0}}}},
        {"closed ring", {{{30, 30, 0}, {60, 30, 0}, {60, 60, 0}, {30, 60, 0}, {30, 30, 0}}}},
        // A small closed block: its nodes reach only the data inside it.
        {"small closed block", {{{5, 5, 0}, {16, 5, 0}, {16, 16, 0}, {5, 16, 0}, {5, 5, 0}}}},
        // A long fault near the edge: nodes in the strip behind it reach most of their data the
        // long way round, farther than a first band around them proves, so a second band and
        // searches of their own answer them.
        {"long fault near the edge", {{{8, 0, 0}, {8, 92, 0}}, {{0, 60, 0}, {8, 60, 0}}}},
    };
    // Dense data, and sparse data whose far reach makes many answers wait on the band's rim.
    struct Density {
        int data, k;
        unsigned seed;
    } densities[] = {{150, 12, 7}, {40, 16, 3}};
    for (const Density& density : densities) {
        for (const Layout& layout : layouts) {
            SCOPED_TRACE(std::string(layout.name) + ", " + std::to_string(density.data) + " data");
            const int k = density.k;
            const Network net = Build(100, 2.5, layout.faults);
            const std::vector<HardDatum> data = RandomData(density.data, 100, density.seed);
            meshline::NeighbourLabels found;
            meshline::NetworkNearest(net.nodes, net.triangles, data, k, found);
            const std::vector<std::set<int>> reference = ReferenceSets(net, data, k);
            int nearFault = 0;
            for (std::size_t v = 0; v < net.nodes.size(); ++v) {
                std::set<int> got;
                double reach = 0;
                for (int i = 0; i < found.count[v]; ++i) {
                    got.insert(found.datum[v * k + i]);
                    reach = std::max(reach, found.dist[v * k + i]);
                    if (i > 0) {
                        ASSERT_LE(found.dist[v * k + i - 1], found.dist[v * k + i]) << "node " << v;
                    }
                }
                double toFault = HUGE_VAL;
                for (const MlLine& fault : layout.faults)
                    for (std::size_t s = 1; s < fault.size(); ++s)
                        toFault = std::min(toFault, DistanceToSegment(net.nodes[v][0], net.nodes[v][1], fault[s - 1], fault[s]));
                if (toFault <= reach) {
                    ++nearFault;
                    EXPECT_EQ(got, reference[v]) << "node " << v << " at " << net.nodes[v][0] << "," << net.nodes[v][1];
                    continue;
                }
                // Away from faults: straight lines to the data, none across a fault.
                for (int d : got)
                    for (const MlLine& fault : layout.faults)
                        for (std::size_t s = 1; s < fault.size(); ++s)
                            ASSERT_FALSE(Cross(net.nodes[v].ToVector(), {data[d].x, data[d].y}, fault[s - 1][0], fault[s - 1][1], fault[s][0],
                                               fault[s][1]))
                                << "node " << v << " reaches datum " << d << " across a fault";
            }
            if (!layout.faults.empty()) {
                EXPECT_GT(nearFault, 0);
            }
        }
    }
}

TEST(InterpScale, ValuesDoNotDependOnTheNumberOfThreads) {
    const Network net = Build(100, 2.0, {{{0, 50, 0}, {40, 52, 0}, {100, 49, 0}}, {{70, 10, 0}, {75, 40, 0}}});
    std::vector<MlPoint> hard;
    for (const HardDatum& d : RandomData(300, 100, 11)) hard.push_back({d.x, d.y, d.v});
    const std::vector<int> fixed(net.nodes.size(), 0);
    const int saved = MeshlineThreads();
    for (unsigned method : {kMethodInverseDistance, kMethodKriging, kMethodThinPlateSpline}) {
        for (int useFaults : {0, 1}) {
            std::vector<std::vector<double>> runs;
            for (int threads : {1, 2, 8}) {
                MeshlineThreads() = threads;
                std::vector<double> values;
                ASSERT_EQ(OvInterploateTrangleNet({}, net.nodes, net.lists, net.triangles, fixed, hard, method, useFaults, 0,
                                                  0, values),
                          1);
                runs.push_back(std::move(values));
            }
            EXPECT_EQ(runs[0], runs[1]) << "method " << method << " faults " << useFaults;
            EXPECT_EQ(runs[0], runs[2]) << "method " << method << " faults " << useFaults;
        }
    }
    MeshlineThreads() = saved;
}

// A neighbourhood met again gives the value it gave before, whatever the order of its data.
TEST(InterpScale, KrigingOfOneNeighbourhoodIsTheSameInAnyOrder) {
    std::vector<HardDatum> nb = RandomData(16, 100, 3);
    meshline::Variogram model{0.1, 1.0, 40.0};
    double first = 0, again = 0;
    ASSERT_TRUE(meshline::OrdinaryKrige(nb, model, 50, 50, first));
    std::reverse(nb.begin(), nb.end());
    ASSERT_TRUE(meshline::OrdinaryKrige(nb, model, 50, 50, again));
    EXPECT_EQ(first, again);
}

}  // namespace

// The one-pass location of many points gives the locator's answers: points inside, on edges
// and corners (where ties go to the first triangle), and beyond the region.
TEST(InterpScale, LocatingManyPointsAtOnceAgreesWithTheLocator) {
    const Network net = Build(40, 2.5, {{{10, 5, 0}, {30, 35, 0}}});
    std::vector<HardDatum> points = RandomData(300, 40, 11);
    for (std::size_t v = 0; v < net.nodes.size(); v += 7) points.push_back({net.nodes[v][0], net.nodes[v][1], 0});
    for (std::size_t t = 0; t < net.triangles.size(); t += 5) {
        const auto a = net.nodes[net.triangles[t][0]], b = net.nodes[net.triangles[t][3]];
        points.push_back({(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, 0});
    }
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{-1, 20}, {41, 41}, {20, -1e-12}, {-500, -500}})
        points.push_back({x, y, 0});
    const meshline::TriangleLocator locator(net.nodes, net.triangles);
    const std::vector<meshline::PointLocation> at = meshline::LocatePoints(net.nodes, net.triangles, points);
    ASSERT_EQ(at.size(), points.size());
    int outside = 0;
    for (std::size_t p = 0; p < points.size(); ++p) {
        double w[3];
        const long t = locator.Locate(points[p].x, points[p].y, w);
        ASSERT_EQ(at[p].triangle, t) << "point " << p;
        if (t < 0) {
            ++outside;
            continue;
        }
        for (int i = 0; i < 3; ++i) EXPECT_EQ(at[p].w[i], w[i]) << "point " << p;
    }
    EXPECT_GE(outside, 3);
}
