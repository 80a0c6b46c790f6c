/*
 * Checks how scattered data become node values on a triangle network, both through the public call
 * and through the kriging, spline, variogram and nearest-point parts beneath it. The network tests
 * mostly build a square net with Lattice, pass it with hard data to Interpolate, and read back the
 * return value, the node values and the reported problem codes. Expected numbers come from
 * formulas written out in the tests, from fields the method must reproduce, or from a brute-force
 * search. Pseudo-random data come from fixed seeds, so each run sees the same input.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/meshline/Interpolation.h"
#include "platform/meshline/Meshline.h"
#include "tests/support/MeshlineChecks.h"

using meshline::HardDatum;
using meshline_checks::RecordingProgress;

namespace {

MlLine Square(double size) { return {{0, 0, 0}, {size, 0, 0}, {size, size, 0}, {0, size, 0}}; }

struct Network {
    MlNodes nodes;
    MlIndexLists lists;
    MlTriangles triangles;
};

// The result is checked with EXPECT because the function returns a value; a failed build is
// reported but the network still goes back to the caller.
Network Lattice(double size, double step, const std::vector<MlLine>& faults = {}) {
    Network net;
    EXPECT_EQ(OvGenerateTriangleNet(faults, {}, Square(size), {}, step, net.nodes, net.lists, net.triangles), 1);
    return net;
}

struct Result {
    int ok = 0;
    std::vector<double> values;
    std::vector<unsigned> codes;
};

// The progress object is not passed on, yet it must exist before the call, because the problem
// codes raised during the call are read from it afterwards. An empty fixed list is widened to one
// zero per node, meaning that no node is held. By default faults are ignored and no smoothing pass
// is asked for.
Result Interpolate(const Network& net, const std::vector<MlPoint>& hard, unsigned method, int useFaults = 0,
                   std::vector<int> fixed = {}, unsigned factor = 0, int count = 0) {
    RecordingProgress progress;
    Result r;
    if (fixed.empty()) fixed.assign(net.nodes.size(), 0);
    r.ok = OvInterploateTrangleNet({}, net.nodes, net.lists, net.triangles, fixed, hard, method, useFaults, factor,
                                   count, r.values);
    r.codes = progress.m_problemCodes;
    return r;
}

// The loops below run over this list, so a method added here must also meet their tolerances, such
// as 1e-9 at data nodes.
const unsigned kMethods[] = {kMethodInverseDistance, kMethodKriging, kMethodThinPlateSpline, kMethodDiscreteSmooth};

TEST(InterpMethods, UnknownMethodCodesFailClearly) {
    const Network net = Lattice(10, 2);
    for (unsigned method : {1u, 5u, 99u}) {
        const Result r = Interpolate(net, {{5, 5, 1}}, method);
        EXPECT_EQ(r.ok, 0);
        EXPECT_TRUE(r.values.empty());
        EXPECT_FALSE(r.codes.empty());
    }
}

TEST(InterpMethods, NoUsableDataFailsClearly) {
    const Network net = Lattice(10, 2);
    for (unsigned method : kMethods) {
        // The two data are unusable for different reasons: the first has a missing value at a good
        // position, the second a good value at a position that is not a number.
        const Result r = Interpolate(net, {{5, 5, FLT_MAX}, {std::nan(""), 1, 2}}, method);
        EXPECT_EQ(r.ok, 0);
        EXPECT_TRUE(r.values.empty());
        EXPECT_FALSE(r.codes.empty());
    }
}

TEST(InterpMethods, EveryMethodHonoursDataAtNodes) {
    const Network net = Lattice(100, 10);
    std::vector<MlPoint> hard;
    for (std::size_t k = 0; k < net.nodes.size(); k += 7)
        hard.push_back({net.nodes[k][0], net.nodes[k][1], std::sin(net.nodes[k][0] / 20) * 10 + net.nodes[k][1] / 10});
    for (unsigned method : kMethods) {
        SCOPED_TRACE(method);
        const Result r = Interpolate(net, hard, method);
        ASSERT_EQ(r.ok, 1);
        ASSERT_EQ(r.values.size(), net.nodes.size());
        // Data were taken from every seventh node, so node 21 belongs to hard[3]. Discrete
        // smoothing gets a wider tolerance than the methods held to 1e-9.
        for (std::size_t k = 0; k < net.nodes.size(); k += 7)
            EXPECT_NEAR(r.values[k], hard[k / 7][2], method == kMethodDiscreteSmooth ? 2e-2 : 1e-9);
    }
}

TEST(InterpMethods, InverseDistanceByHand) {
    // Node (1, 0) from data (0,0)=0, (2,0)=1, (1,3)=2: weights 1, 1, 1/9.
    const Network net = Lattice(4, 1);
    const std::vector<MlPoint> hard{{0, 0, 0}, {2, 0, 1}, {1, 3, 2}};
    const Result r = Interpolate(net, hard, kMethodInverseDistance);
    ASSERT_EQ(r.ok, 1);
    std::vector<HardDatum> data{{0, 0, 0}, {2, 0, 1}, {1, 3, 2}};
    for (std::size_t k = 0; k < net.nodes.size(); ++k) {
        const double x = net.nodes[k][0], y = net.nodes[k][1];
        // Stays NaN unless a datum lies on the node. There d2 is 0 and the sums are no longer
        // finite, so the datum's own value is expected instead. For node (1, 0) the sums give (0 +
        // 1 + 2/9) / (19/9) = 11/19, about 0.579.
        double sw = 0, sv = 0, exact = NAN;
        for (const auto& d : data) {
            const double d2 = (d.x - x) * (d.x - x) + (d.y - y) * (d.y - y);
            if (d2 == 0) exact = d.v;
            sw += 1 / d2;
            sv += d.v / d2;
        }
        EXPECT_NEAR(r.values[k], std::isnan(exact) ? sv / sw : exact, 1e-12);
    }
}

TEST(InterpMethods, OrdinaryKrigingTwoDataByHand) {
    // Two data: w1 = (1 - (g1 - g2) / g12) / 2, from the 3x3 system written out.
    const meshline::Variogram model{0.0, 1.0, 6.0};
    const std::vector<HardDatum> nb{{0, 0, 10}, {4, 0, 20}};
    double v = 0;
    ASSERT_TRUE(meshline::OrdinaryKrige(nb, model, 1, 0, v));
    // The distances are 1 and 3 from the target to the data and 4 between the data. That gives
    // about 0.393, 0.777 and 0.865, so w1 is about 0.722 and the estimate about 12.78, nearer to
    // the closer datum's 10.
    const double g1 = 1 - std::exp(-3 * 1.0 / 6), g2 = 1 - std::exp(-3 * 3.0 / 6), g12 = 1 - std::exp(-3 * 4.0 / 6);
    const double w1 = (1 - (g1 - g2) / g12) / 2;
    EXPECT_NEAR(v, w1 * 10 + (1 - w1) * 20, 1e-12);
    // Symmetric neighbours share the weight; a constant field stays constant.
    ASSERT_TRUE(meshline::OrdinaryKrige({{-1, 0, 3}, {1, 0, 5}, {0, 2, 4}, {0, -2, 4}}, model, 0, 0, v));
    // The values 3 and 5 share one weight and the two 4s another; the weights sum to 1, so the
    // result is 4 whatever the model says.
    EXPECT_NEAR(v, 4.0, 1e-12);
    ASSERT_TRUE(meshline::OrdinaryKrige({{-1, 0, 7}, {3, 1, 7}, {0, 5, 7}}, model, 0.3, 0.2, v));
    EXPECT_NEAR(v, 7.0, 1e-12);
}

TEST(InterpMethods, VariogramFitFollowsTheData) {
    // A smooth trend gives a structured model; white noise gives mostly nugget.
    std::vector<HardDatum> smooth, noise;
    uint64_t s = 5;
    for (int i = 0; i < 400; ++i) {
        // The second division is between integers, so i walks a 20 by 20 grid with spacing 5: i =
        // 43 lies at (15, 10).
        const double x = i % 20 * 5.0, y = i / 20 * 5.0;
        // Unsigned overflow wraps, so the sequence is the same on each platform. The noise below
        // uses the high bits, as the low bits of such a generator repeat after short periods.
        s = s * 6364136223846793005ull + 1;
        smooth.push_back({x, y, x + y});
        noise.push_back({x, y, static_cast<double>((s >> 33) % 1000) / 1000.0});
    }
    const meshline::Variogram a = meshline::FitVariogram(smooth), b = meshline::FitVariogram(noise);
    EXPECT_GE(a.nugget, 0);
    EXPECT_GT(a.sill, 10 * a.nugget);
    EXPECT_GE(b.nugget, 0);
    EXPECT_GT(b.nugget, b.sill);
}

TEST(InterpMethods, ThinPlateSplineKeepsPlanesAndMatchesItsLocalForm) {
    std::vector<HardDatum> plane;
    for (int i = 0; i < 30; ++i) {
        // Both moduli are prime and i stays below them, so no x and no y repeats: the points are
        // scattered but fixed, such as (10, 62) for i = 3.
        const double x = (i * 37) % 101, y = (i * 53) % 97;
        plane.push_back({x, y, 3 + 0.5 * x - 2 * y});
    }
    meshline::ThinPlateSpline tps;
    ASSERT_TRUE(tps.Fit(plane));
    for (double x : {0.0, 17.5, 60.0})
        for (double y : {3.0, 44.4, 90.0}) EXPECT_NEAR(tps(x, y), 3 + 0.5 * x - 2 * y, 1e-8);
    // A bump: exact at the data, and the global spline equals the local one when the
    // neighbourhood holds every datum.
    std::vector<HardDatum> bump;
    for (int i = 0; i < 15; ++i) {
        const double x = (i * 37) % 101, y = (i * 53) % 97;
        bump.push_back({x, y, std::exp(-((x - 50) * (x - 50) + (y - 50) * (y - 50)) / 800)});
    }
    // Fitting again replaces the plane, and tps must hold this bump until the comparison at the
    // end of the test.
    ASSERT_TRUE(tps.Fit(bump));
    for (const auto& d : bump) EXPECT_NEAR(tps(d.x, d.y), d.v, 1e-9);
    const Network net = Lattice(100, 10);
    std::vector<MlPoint> hard;
    for (const auto& d : bump) hard.push_back({d.x, d.y, d.v});
    // Data on one line, or just two data: the plane is not determined, the spline still fits.
    for (const std::vector<HardDatum>& few : {std::vector<HardDatum>{{0, 0, 1}, {1, 1, 2}, {2, 2, 4}},
                                              std::vector<HardDatum>{{0, 0, 1}, {3, 1, 2}}}) {
        // A separate spline, because a fit on tps here would spoil the later comparison with the
        // bump.
        meshline::ThinPlateSpline line;
        ASSERT_TRUE(line.Fit(few));
        for (const auto& d : few) EXPECT_NEAR(line(d.x, d.y), d.v, 1e-9);
        EXPECT_TRUE(std::isfinite(line(5, -3)));
    }
    const Result global = Interpolate(net, hard, kMethodThinPlateSpline);
    ASSERT_EQ(global.ok, 1);
    for (std::size_t k = 0; k < net.nodes.size(); ++k) EXPECT_NEAR(global.values[k], tps(net.nodes[k][0], net.nodes[k][1]), 1e-9);
}

TEST(InterpMethods, NoInfluenceCrossesAFaultWhenFaultsAreUsed) {
    // A fault across the whole square: 0 below it, 100 above.
    const std::vector<MlLine> faults{{{-5, 50}, {105, 50}}};
    const Network net = Lattice(100, 5, faults);
    std::vector<MlPoint> hard;
    for (double x = 5; x < 100; x += 15) {
        hard.push_back({x, 20, 0});
        hard.push_back({x, 80, 100});
    }
    for (unsigned method : kMethods) {
        SCOPED_TRACE(method);
        const Result with = Interpolate(net, hard, method, 1);
        const Result without = Interpolate(net, hard, method, 0);
        ASSERT_EQ(with.ok, 1);
        ASSERT_EQ(without.ok, 1);
        bool leaked = false;
        for (std::size_t k = 0; k < net.nodes.size(); ++k) {
            const double y = net.nodes[k][1];
            if (y == 50) continue;  // on the fault: each copy takes its own side
            EXPECT_NEAR(with.values[k], y < 50 ? 0.0 : 100.0, 1e-3);
            // Looks for a node less than 10 below the fault that the 100s above have raised when
            // faults are ignored. Without one, the check with faults would prove little, since the
            // data might simply be too far away to matter.
            if (y > 40 && y < 50 && without.values[k] > 1) leaked = true;
        }
        EXPECT_TRUE(leaked);  // the straight-line neighbourhoods do reach across
    }
}

TEST(InterpMethods, FixedNodesKeepTheirValueThroughSmoothing) {
    Network net = Lattice(50, 5);
    std::vector<int> fixed(net.nodes.size(), 0);
    fixed[3] = 1;
    // The held value is taken from the node's own z, so it must be set along with the flag. It has
    // to come back exactly, even after five smoothing passes.
    net.nodes[3][2] = 42;
    for (unsigned method : kMethods) {
        const Result r = Interpolate(net, {{10, 10, 1}, {40, 40, 2}, {10, 40, 3}}, method, 0, fixed, 2, 5);
        ASSERT_EQ(r.ok, 1);
        EXPECT_EQ(r.values[3], 42.0);
    }
}

TEST(InterpMethods, MissingHardValuesAreSkipped) {
    const Network net = Lattice(50, 5);
    const std::vector<MlPoint> base{{10, 10, 1}, {40, 40, 2}, {10, 40, 3}, {40, 10, 4}};
    std::vector<MlPoint> withMissing = base;
    withMissing.push_back({25, 25, FLT_MAX});
    withMissing.push_back({30, 20, -FLT_MAX});
    for (unsigned method : kMethods) {
        const Result a = Interpolate(net, base, method), b = Interpolate(net, withMissing, method);
        ASSERT_EQ(a.ok, 1);
        ASSERT_EQ(b.ok, 1);
        // Compared without tolerance: a skipped datum may not change even the rounding, for
        // instance by taking a place among the neighbours. Both signs of the missing value are
        // covered.
        EXPECT_EQ(a.values, b.values);
    }
}

TEST(InterpMethods, SmoothingPassByHand) {
    // One triangle: values 0, 0, 3 at its corners; a pass with factor 1 gives (z + mean) / 2.
    Network net;
    net.nodes = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    net.lists = {{0, 1, 2}};
    // A single triangle in the network's own layout, where places 0, 3 and 6 name its corners;
    // each node is a neighbour of the other two.
    net.triangles = {{0, -1, 1, 1, -1, 1, 2, -1, 1}};
    const std::vector<MlPoint> hard{{0, 0, 0}, {1, 0, 0}, {0, 1, 3}};
    const Result one = Interpolate(net, hard, kMethodInverseDistance, 0, {}, 1, 1);
    ASSERT_EQ(one.ok, 1);
    // The mean is over the neighbours: node 0 gives (0 + (0 + 3) / 2) / 2 = 0.75 and node 2 gives
    // (3 + 0) / 2 = 1.5. Node 1 also gets 0.75 because a pass reads the values from before it;
    // with node 0 already updated it would be 0.9375.
    EXPECT_DOUBLE_EQ(one.values[0], 0.75);
    EXPECT_DOUBLE_EQ(one.values[1], 0.75);
    EXPECT_DOUBLE_EQ(one.values[2], 1.5);
    // A huge count settles instead of running on; factor 0 leaves the values alone.
    const Result many = Interpolate(net, hard, kMethodInverseDistance, 0, {}, 3, 1410065408);
    ASSERT_EQ(many.ok, 1);
    // The nodes pull on each other equally, so the sum stays 3 while the values draw together, and
    // they settle at 1.
    for (double v : many.values) EXPECT_NEAR(v, 1.0, 1e-9);
    const Result none = Interpolate(net, hard, kMethodInverseDistance, 0, {}, 0, 5);
    EXPECT_EQ(none.values, (std::vector<double>{0, 0, 3}));
}

TEST(InterpMethods, MalformedNetworkFailsClearly) {
    Network net;
    net.nodes = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    net.lists = {{0, 1, 2}};
    // The third corner names node 7, but the nodes are 0 to 2. The call must report this rather
    // than read past the node list.
    net.triangles = {{0, -1, 1, 1, -1, 1, 7, -1, 1}};
    const Result r = Interpolate(net, {{0, 0, 1}}, kMethodDiscreteSmooth);
    EXPECT_EQ(r.ok, 0);
    EXPECT_FALSE(r.codes.empty());
}

TEST(InterpMethods, PointGridFindsTheTrueNearest) {
    std::vector<HardDatum> data;
    uint64_t s = 9;
    auto next = [&] {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        // The shift leaves 53 bits, which a double holds exactly, and the divisor is 2 to the
        // power 53, so the result lies in [0, 1).
        return static_cast<double>(s >> 11) / 9007199254740992.0;
    };
    // Braces evaluate their items from left to right, so x is drawn before y and the data do not
    // depend on the compiler.
    for (int i = 0; i < 2000; ++i) data.push_back({next() * 1000, next() * 300, 0});
    data.push_back({500, 150, 0});
    data.push_back({500, 150, 0});  // a duplicate position
    const meshline::PointGrid grid(data);
    std::vector<std::pair<double, int>> got;
    for (int q = 0; q < 200; ++q) {
        const double x = next() * 1400 - 200, y = next() * 700 - 200;  // some queries outside the data's box
        // The same vector serves each query, so the size check below also shows that old results
        // are not kept.
        grid.Nearest(x, y, 12, got);
        std::vector<double> all;
        for (const auto& d : data) all.push_back((d.x - x) * (d.x - x) + (d.y - y) * (d.y - y));
        std::sort(all.begin(), all.end());
        ASSERT_EQ(got.size(), 12u);
        // Squared distances are compared in rising order, not indices, because data at equal
        // distances, such as the duplicate, have no fixed order among themselves.
        for (int k = 0; k < 12; ++k) EXPECT_DOUBLE_EQ(got[k].first, all[k]);
    }
}

}  // namespace

namespace {

TEST(InterpMethods, DiscreteSmoothOnABigNetworkFollowsTheData) {
    // Past the size of the direct solve: bounded iterations from inverse distance.
    const Network net = Lattice(1000, 6);
    // Guards the purpose of the test: on a coarser lattice the smaller solve would be used and the
    // iterations would go untested.
    ASSERT_GT(net.nodes.size(), 25000u);
    auto field = [](double x, double y) { return 10 * std::sin(x / 250) + y / 100; };
    std::vector<MlPoint> hard;
    for (int i = 0; i < 400; ++i) {
        // The remainders push the data off a regular 50 spacing: i = 23 lies at (177, 78) instead
        // of (175, 75).
        const double x = 25 + (i % 20) * 50 + (i % 7), y = 25 + (i / 20) * 50 + (i % 5);
        hard.push_back({x, y, field(x, y)});
    }
    const Result dsi = Interpolate(net, hard, kMethodDiscreteSmooth);
    const Result idw = Interpolate(net, hard, kMethodInverseDistance);
    ASSERT_EQ(dsi.ok, 1);
    double dsiError = 0, idwError = 0;
    for (std::size_t k = 0; k < net.nodes.size(); ++k) {
        const double x = net.nodes[k][0], y = net.nodes[k][1];
        // Leaves out a strip of 50 along the border, where nodes have data on one side at most or
        // nearly so.
        if (x < 50 || y < 50 || x > 950 || y > 950) continue;
        dsiError = std::max(dsiError, std::fabs(dsi.values[k] - field(x, y)));
        idwError = std::max(idwError, std::fabs(idw.values[k] - field(x, y)));
    }
    // Compares the largest errors, not the averages, so a single bad node inside the strip is
    // enough to fail.
    EXPECT_LT(dsiError, 0.25 * idwError);
}

}  // namespace

namespace {

TEST(InterpMethods, AFaultBlockWithoutDataStillGetsValues) {
    // Only the lower block has data; the upper one falls back to straight-line neighbours.
    const std::vector<MlLine> faults{{{-5, 50}, {105, 50}}};
    const Network net = Lattice(100, 5, faults);
    // The highest datum is at y = 40, below the fault at 50, so the upper block is cut off from
    // the data when faults are used.
    const std::vector<MlPoint> hard{{20, 20, 1}, {80, 20, 3}, {50, 10, 2}, {50, 40, 2.5}};
    for (unsigned method : kMethods) {
        SCOPED_TRACE(method);
        const Result r = Interpolate(net, hard, method, 1);
        ASSERT_EQ(r.ok, 1);
        // Asks for finite numbers and no particular value, since the upper block has no data of
        // its own to be measured against.
        for (double v : r.values) EXPECT_TRUE(std::isfinite(v));
    }
}

}  // namespace
