// Hand-made networks with their exact lines and rings (as coordinates, closed
// ones starting at their smallest point), plus every property check.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/platform/meshline/ContourTestNetworks.h"

namespace {

using contour_test::Contour;
using contour_test::Coords;
using contour_test::Lattice;
using contour_test::Network;
using XY = std::vector<std::pair<double, double>>;

std::vector<XY> AllCoords(const contour_test::Output& out, const std::vector<std::vector<int>>& lists) {
    std::vector<XY> all;
    for (const auto& l : lists) all.push_back(Coords(out, l));
    return all;
}

std::vector<XY> Sorted(std::vector<XY> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// 2 ---------- 3      z = x, level 0.5: one line down x = 0.5 through the
// |  .  |    / |      diagonal's midpoint; the left half carries 0.5, the
// |  .  |  /   |      right half the value above every level (1.5).
// |  .  |/     |
// 0 ---------- 1
TEST(ContourFixture, TwoTrianglesOneLine) {
    const Network net = Lattice(1, 1, 1.0, [](double x, double) { return x; });
    const auto run = Contour(net, {0.5});
    ASSERT_EQ(run.result, 1);
    EXPECT_EQ(AllCoords(run.out, run.out.lines), (std::vector<XY>{{{0.5, 1}, {0.5, 0.5}, {0.5, 0}}}));
    EXPECT_EQ(run.out.lineValues, (std::vector<double>{0.5}));
    ASSERT_EQ(run.out.rings.size(), 2u);
    EXPECT_EQ(run.out.ringValues, (std::vector<double>{0.5, 1.5}));
    EXPECT_EQ(Coords(run.out, run.out.rings[0]), (XY{{0, 0}, {0.5, 0}, {0.5, 0.5}, {0.5, 1}, {0, 1}, {0, 0}}));
    EXPECT_EQ(Coords(run.out, run.out.rings[1]),
              (XY{{0.5, 0}, {1, 0}, {1, 1}, {0.5, 1}, {0.5, 0.5}, {0.5, 0}}));
    EXPECT_EQ(contour_checks::CheckAll(net, {0.5}, run.out), "");
}

// (0,2) ---- (1,2) ---- (2,2)     centre 2, the rest 0, level 1: a closed
//   |   \      |      /   |       octagon through the midpoints of the eight
//   |     o----o----o     |       edges from the centre. The outer band is one
//   |     |  (1,1)  |     |       ring: the square, with the octagon hung on by
// (0,1)   o    *    o   (2,1)     the bridge (0,0)-(0.5,0.5), which runs along
//   |     |         |     |       the diagonal inside the band.
//   |     o----o----o     |
//   |   /      |      \   |
// (0,0) ---- (1,0) ---- (2,0)
TEST(ContourFixture, BullseyeHoleHangsOnByBridge) {
    const Network net = Lattice(2, 2, 1.0, [](double x, double y) { return x == 1 && y == 1 ? 2.0 : 0.0; });
    const auto run = Contour(net, {1.0});
    ASSERT_EQ(run.result, 1);
    const XY octagon{{0.5, 0.5}, {1, 0.5}, {1.5, 0.5}, {1.5, 1}, {1.5, 1.5}, {1, 1.5}, {0.5, 1.5}, {0.5, 1}, {0.5, 0.5}};
    EXPECT_EQ(AllCoords(run.out, run.out.lines), (std::vector<XY>{octagon}));
    ASSERT_EQ(run.out.rings.size(), 2u);
    EXPECT_EQ(run.out.ringValues, (std::vector<double>{1.0, 2.0}));
    const XY outer{{0, 0},     {0.5, 0.5}, {0.5, 1}, {0.5, 1.5}, {1, 1.5}, {1.5, 1.5}, {1.5, 1},
                   {1.5, 0.5}, {1, 0.5},   {0.5, 0.5}, {0, 0},   {1, 0},   {2, 0},     {2, 1},
                   {2, 2},     {1, 2},     {0, 2},   {0, 1},     {0, 0}};
    EXPECT_EQ(Coords(run.out, run.out.rings[0]), outer);
    EXPECT_EQ(Coords(run.out, run.out.rings[1]), octagon);
    // The ring's octagon points are the line's points, not copies.
    std::vector<int> lineSet(run.out.lines[0].begin(), run.out.lines[0].end() - 1);
    for (int p : run.out.rings[1]) EXPECT_NE(std::find(lineSet.begin(), lineSet.end(), p), lineSet.end());
    EXPECT_EQ(contour_checks::CheckAll(net, {1.0}, run.out), "");
}

// A fault from the bottom edge up to (1,1): node (1,0) is split into a left copy
// (z 0) and a right copy (z 2). Level 0.5 stops at the fault on the left and
// cuts off the corner at (2,0) on the right; the upper band wraps round the
// fault's tip.
//
// (0,2) ------ (1,2) ------ (2,2)
//   |            |            |
// (0,1) ------ (1,1) ------ (2,1)
//   |- - - - - - |      .- - -|      - - -  level 0.5
// (0,0) ----- (1,0)|(1,0) -- (2,0)
Network SlitNetwork() {
    Network net = Lattice(2, 2, 1.0, [](double, double y) { return y; });
    const int right = int(net.x.size());
    net.x.push_back(1);
    net.y.push_back(0);
    net.z.push_back(2);
    // Triangles of the lower right square use the right copy of node 1.
    for (size_t t = 0; t < net.corners.size(); t += 3) {
        double cx = 0, cy = 0;
        for (int c = 0; c < 3; ++c) {
            cx += net.x[net.corners[t + c]] / 3;
            cy += net.y[net.corners[t + c]] / 3;
        }
        if (cx > 1 && cy < 1)
            for (int c = 0; c < 3; ++c)
                if (net.corners[t + c] == 1) net.corners[t + c] = right;
    }
    return net;
}

TEST(ContourFixture, LinesStopAtFaultEndingInside) {
    const Network net = SlitNetwork();
    const auto run = Contour(net, {0.5});
    ASSERT_EQ(run.result, 1);
    EXPECT_EQ(Sorted(AllCoords(run.out, run.out.lines)),
              Sorted({{{0, 0.5}, {0.5, 0.5}, {1, 0.5}}, {{1.75, 0}, {1.5, 0.5}, {2, 0.5}}}));
    std::vector<XY> below, above;
    for (size_t r = 0; r < run.out.rings.size(); ++r)
        (run.out.ringValues[r] == 0.5 ? below : above).push_back(Coords(run.out, run.out.rings[r]));
    EXPECT_EQ(Sorted(below), Sorted({{{0, 0}, {1, 0}, {1, 0.5}, {0.5, 0.5}, {0, 0.5}, {0, 0}},
                                     {{1.5, 0.5}, {1.75, 0}, {2, 0}, {2, 0.5}, {1.5, 0.5}}}));
    EXPECT_EQ(above, (std::vector<XY>{{{0, 0.5}, {0.5, 0.5}, {1, 0.5}, {1, 1}, {1, 0}, {1.75, 0}, {1.5, 0.5},
                                       {2, 0.5}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}, {0, 0.5}}}));
    EXPECT_EQ(contour_checks::CheckAll(net, {0.5}, run.out), "");
}

// z = x on a 2 by 2 lattice and the level 1 exactly on the middle column: the
// line runs through the nodes themselves (their points, no copies), the left
// half carries 1 and the right half the band above.
TEST(ContourFixture, LevelThroughNodesUsesNodePoints) {
    const Network net = Lattice(2, 2, 1.0, [](double x, double) { return x; });
    const auto run = Contour(net, {1.0});
    ASSERT_EQ(run.result, 1);
    EXPECT_EQ(AllCoords(run.out, run.out.lines), (std::vector<XY>{{{1, 2}, {1, 1}, {1, 0}}}));
    ASSERT_EQ(run.out.rings.size(), 2u);
    EXPECT_EQ(Coords(run.out, run.out.rings[0]), (XY{{0, 0}, {1, 0}, {1, 1}, {1, 2}, {0, 2}, {0, 1}, {0, 0}}));
    EXPECT_EQ(Coords(run.out, run.out.rings[1]), (XY{{1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {1, 1}, {1, 0}}));
    EXPECT_EQ(run.out.points.size(), 9u);  // only the nine nodes
    EXPECT_EQ(contour_checks::CheckAll(net, {1.0}, run.out), "");
}

// Levels equal to node values, on the edges of the value range and in between:
// no gap and no overlap however the levels fall on nodes.
TEST(ContourFixture, LevelsOnNodeValuesTileTheRegion) {
    struct Case {
        const char* name;
        std::vector<double> levels;
    };
    const Case cases[] = {
        {"lowest node value", {0.0}},
        {"highest node value", {2.0}},
        {"every node value", {0.0, 1.0, 2.0}},
        {"between and on", {0.5, 1.0, 1.5}},
        {"outside the range", {-5.0, 7.0}},
    };
    // Saddle: the centre sits on the level with its neighbours alternating.
    const Network saddle = Lattice(2, 2, 1.0, [](double x, double y) { return 1.0 + (x - 1) * (y - 1); });
    const Network ramp = Lattice(3, 3, 1.0, [](double x, double y) { return std::min(2.0, std::floor(x + y) / 2); });
    for (const Network* net : {&saddle, &ramp})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const auto run = Contour(*net, c.levels);
            ASSERT_EQ(run.result, 1);
            EXPECT_EQ(contour_checks::CheckAll(*net, c.levels, run.out), "");
        }
}

TEST(ContourFixture, NoLevelsGiveOneRingOverTheRegion) {
    const Network net = Lattice(2, 1, 1.0, [](double x, double) { return x; });
    const auto run = Contour(net, {});
    ASSERT_EQ(run.result, 1);
    EXPECT_TRUE(run.out.lines.empty());
    ASSERT_EQ(run.out.rings.size(), 1u);
    EXPECT_EQ(Coords(run.out, run.out.rings[0]), (XY{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}, {0, 0}}));
}

// Unsorted and repeated levels trace once each, in ascending order.
TEST(ContourFixture, LevelsSortedAndUnique) {
    const Network net = Lattice(4, 1, 1.0, [](double x, double) { return x; });
    const auto run = Contour(net, {2.5, 0.5, 2.5, 1.5});
    ASSERT_EQ(run.result, 1);
    EXPECT_EQ(run.out.lineValues, (std::vector<double>{0.5, 1.5, 2.5}));
    EXPECT_EQ(run.out.ringValues, (std::vector<double>{0.5, 1.5, 2.5, 3.5}));
    EXPECT_EQ(contour_checks::CheckAll(net, {0.5, 1.5, 2.5}, run.out), "");
}

}  // namespace
