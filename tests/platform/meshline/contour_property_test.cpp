// Every property check on networks that stress the tracer: rough values, values
// on the levels, many holes, faults across and into the region, holes in the
// network, oil-field coordinates.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "tests/platform/meshline/ContourTestNetworks.h"

namespace {

using contour_test::Contour;
using contour_test::Jitter;
using contour_test::Lattice;
using contour_test::Network;

double Hash(double x, double y, unsigned seed) {
    const double v = std::sin(x * 12.9898 + y * 78.233 + seed * 0.618) * 43758.5453;
    return v - std::floor(v);
}

// Removes the triangles whose centroid lies within r of (cx, cy): a hole in the network.
void CutHole(Network& net, double cx, double cy, double r) {
    std::vector<int> kept;
    for (size_t t = 0; t < net.corners.size(); t += 3) {
        double x = 0, y = 0;
        for (int c = 0; c < 3; ++c) {
            x += net.x[net.corners[t + c]] / 3;
            y += net.y[net.corners[t + c]] / 3;
        }
        if (std::hypot(x - cx, y - cy) >= r) kept.insert(kept.end(), net.corners.begin() + t, net.corners.begin() + t + 3);
    }
    net.corners = kept;
}

// Splits every node on the line x = fx (for y below yEnd) into a left and a right
// copy, the right copy's value shifted: a fault across (yEnd beyond the top) or
// ending inside the region.
void SplitFault(Network& net, double fx, double yEnd, double shift) {
    std::vector<int> copy(net.x.size(), -1);
    for (size_t t = 0; t < net.corners.size(); t += 3) {
        double cx = 0;
        for (int c = 0; c < 3; ++c) cx += net.x[net.corners[t + c]] / 3;
        if (cx < fx) continue;
        for (int c = 0; c < 3; ++c) {
            int& v = net.corners[t + c];
            if (net.x[v] != fx || net.y[v] >= yEnd) continue;
            if (copy[v] < 0) {
                copy[v] = int(net.x.size());
                net.x.push_back(net.x[v]);
                net.y.push_back(net.y[v]);
                net.z.push_back(net.z[v] + shift);
            }
            v = copy[v];
        }
    }
}

struct Case {
    const char* name;
    Network net;
    std::vector<double> levels;
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    std::vector<double> tenths;
    for (int k = 1; k < 10; ++k) tenths.push_back(k / 10.0);
    {
        Network n = Lattice(20, 20, 1.0, [](double x, double y) { return Hash(x, y, 1); });
        cases.push_back({"rough values", n, tenths});
    }
    {
        Network n = Lattice(16, 16, 1.0, [](double x, double y) { return Hash(x, y, 2); });
        Jitter(n, 0.2, 7);
        cases.push_back({"rough values, irregular triangles", n, tenths});
    }
    {
        Network n = Lattice(30, 30, 1.0, [](double x, double y) { return Hash(x, y, 13); });
        Jitter(n, 0.2, 13);
        cases.push_back({"rough values, holes hung on holes", n, {0.2, 0.4, 0.6, 0.8}});
    }
    {
        Network n = Lattice(16, 12, 1.0, [](double x, double y) { return std::floor(Hash(x, y, 3) * 4); });
        cases.push_back({"integer values on the levels", n, {0, 1, 2, 3}});
    }
    {
        Network n = Lattice(24, 24, 1.0,
                            [](double x, double y) { return std::sin(x * 0.9) * std::sin(y * 0.9); });
        cases.push_back({"many bullseyes: holes in bands", n, {-0.5, 0.0, 0.5}});
    }
    {
        Network n = Lattice(24, 24, 1.0,
                            [](double x, double y) { return std::cos(x * 0.8) + std::cos(y * 0.8); });
        Jitter(n, 0.2, 11);
        cases.push_back({"holes in holes", n, {-1.5, -0.5, 0.5, 1.5}});
    }
    {
        Network n = Lattice(12, 12, 1.0, [](double x, double y) { return std::hypot(x - 6, y - 6); });
        CutHole(n, 6, 6, 2.5);
        cases.push_back({"network hole inside a band", n, {1.0, 3.0, 5.0}});
    }
    {
        Network n = Lattice(12, 12, 1.0, [](double x, double y) { return x * 0.3 + Hash(x, y, 4); });
        CutHole(n, 4, 4, 1.8);
        CutHole(n, 8, 7, 1.5);
        cases.push_back({"network holes cut by levels", n, {0.5, 1.5, 2.5, 3.5}});
    }
    {
        Network n = Lattice(12, 8, 1.0, [](double x, double y) { return 0.2 * x + 0.3 * y; });
        SplitFault(n, 6, 100, 1.7);
        cases.push_back({"fault across the region", n, {0.5, 1.0, 1.5, 2.0, 2.5, 3.0}});
    }
    {
        Network n = Lattice(12, 8, 1.0, [](double x, double y) { return std::sin(x * 0.7) + 0.2 * y; });
        SplitFault(n, 5, 5, -1.2);
        cases.push_back({"fault ending inside", n, {-1.0, -0.5, 0.0, 0.5, 1.0}});
    }
    {
        Network n = Lattice(10, 10, 1.0, [](double, double) { return 2.0; });
        cases.push_back({"flat at a level", n, {1.0, 2.0, 3.0}});
    }
    {
        Network n = Lattice(14, 10, 150.0, [](double x, double y) { return 1500 + std::sin(x / 300) * 40 + y / 50; });
        for (auto& x : n.x) x += 2.0e7;
        for (auto& y : n.y) y += 4.0e6;
        cases.push_back({"oil-field coordinates", n, {1470, 1490, 1510, 1530, 1550}});
    }
    return cases;
}

// A fault across the region with the same band on both sides next to a hole: the left
// side's ring has a corner on the fault trace (where its own level meets the fault at
// y = 3.02) inside the triangle of the hole's bridge, whose leftmost point lies at
// y = 3.048. The hole must hang on the ring that encloses it, right of the fault.
//
//      left: z = y / 3.02     |  right: z = -1, but 2 at (8, 4) and 0.95 at (7, 3)
//      ---------------- 3.02  |      ( o )  hole around (8, 4)
//                             x = 6
TEST(ContourProperty, HoleNextToAFaultHangsOnTheRingThatHoldsIt) {
    Network n = Lattice(12, 8, 1.0, [](double x, double y) {
        if (x <= 6) return y / 3.02;
        if (x == 8 && y == 4) return 2.0;
        return x == 7 && y == 3 ? 0.95 : -1.0;
    });
    SplitFault(n, 6, 100, -2.0);
    const std::vector<double> levels{1.0};
    const auto run = Contour(n, levels);
    ASSERT_EQ(run.result, 1);
    EXPECT_EQ(contour_checks::CheckAll(n, levels, run.out), "");
    EXPECT_EQ(contour_checks::CheckRingsWindOnce(n, run.out), "");
}

TEST(ContourProperty, EveryCaseKeepsEveryProperty) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const auto run = Contour(c.net, c.levels);
        ASSERT_EQ(run.result, 1);
        EXPECT_EQ(contour_checks::CheckAll(c.net, c.levels, run.out), "");
        EXPECT_EQ(contour_checks::CheckRingsWindOnce(c.net, run.out), "");
    }
}

// Levels drawn from the node values themselves, many seeds: the band above and
// below a node sitting on a level must still tile the region.
TEST(ContourProperty, RandomLevelsOnNodeValues) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        Network n = Lattice(10, 9, 1.0, [&](double x, double y) { return std::round(Hash(x, y, seed) * 6); });
        if (seed % 2) Jitter(n, 0.2, seed);
        std::mt19937 rng(seed);
        std::vector<double> levels;
        for (int k = 0; k < 4; ++k) levels.push_back(n.z[rng() % n.z.size()]);
        const auto run = Contour(n, levels);
        ASSERT_EQ(run.result, 1);
        EXPECT_EQ(contour_checks::CheckAll(n, levels, run.out), "");
    }
}

// The same field at the origin and at oil-field coordinates gives the same lines
// and rings, index for index.
TEST(ContourProperty, ShiftToOilFieldCoordinatesKeepsTopology) {
    auto f = [](double x, double y) { return std::sin(x * 0.7) * std::cos(y * 0.6); };
    const Network local = Lattice(20, 20, 1.0, f);
    const Network field = Lattice(20, 20, 1.0, f, 2.0e7, 4.0e6);
    const std::vector<double> levels{-0.6, -0.2, 0.2, 0.6};
    const auto a = Contour(local, levels);
    const auto b = Contour(field, levels);
    ASSERT_EQ(a.result, 1);
    ASSERT_EQ(b.result, 1);
    EXPECT_EQ(a.out.lines, b.out.lines);
    EXPECT_EQ(a.out.rings, b.out.rings);
    EXPECT_EQ(a.out.ringValues, b.out.ringValues);
    EXPECT_EQ(contour_checks::CheckAll(field, levels, b.out), "");
}

}  // namespace
