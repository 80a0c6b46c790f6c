#include <cmath>

#include "engine/ConnectionEnhance.h"
#include "platform/framework/Exceptions.h"
#include "tests/engine/connect/ConnectFixture.h"

using namespace connect_test;

namespace {

// A strip of four triangles from A (p0) to B (p5); its crossed edges p1-p2, p2-p3 and p3-p4
// are 111.8 long and the corridor through their middles is 280.3 long (ratio 0.399).
//
//   p1 ---- p3 ---- p5=B
//   / \    /  \    /
//  /   \  /    \  /
// A=p0  p2 ---- p4
class StripCorridor : public ConnectFixture {
protected:
    void BuildStrip() {
        Build({{0, 0, 1}, {50, 100, 0}, {100, 0, 0}, {150, 100, 0}, {200, 0, 0}, {250, 100, 1}},
              {{{0, 1, 2}}, {{1, 3, 2}}, {{2, 3, 4}}, {{3, 5, 4}}}, {0, 1, 3, 5, 4, 2});
    }
};

}  // namespace

TEST(ConnectionLevel, LimitsOfEachLevel) {
    struct Case {
        BYTE level;
        double shortest, length;
        int allowed;
    };
    const Case cases[] = {
        {1, 120, 150, 0}, {1, 160, 250, 1}, {1, 160, 300, 0},  // 160 / 300 < 0.6
        {2, 99, 100, 0},  {2, 100, 250, 1}, {2, 100, 251, 0},
        {3, 49, 50, 0},   {3, 50, 250, 1},  {3, 50, 251, 0},
        {255, 1e-3, 1e9, 1}, {0, 1e9, 1, 0}, {4, 1e9, 1, 0}, {254, 1e9, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConnectionLevelAllows(c.level, c.shortest, c.length), c.allowed)
            << int(c.level) << " " << c.shortest << " " << c.length;
}

TEST_F(StripCorridor, LevelsDecideWhetherTheCorridorIsBuilt) {
    struct Case {
        BYTE level;
        int joined;
    };
    // Level 1 fails on the edge width, level 2 on the ratio, 3 and 255 pass.
    const Case cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {255, 1}, {9, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.level));
        data.Clear();
        data.Initialize(0, 1);
        BuildStrip();
        tracer.SetLevel(c.level, 1);
        EXPECT_EQ(tracer.TryConnectTwoRegion(0, 5), c.joined);
        Check();
        // Three crossed edges: one node each; two more triangles per middle triangle and one
        // at each end.
        EXPECT_EQ(tracer.GetTriangleCount(), c.joined ? 4 + 6 : 4);
        EXPECT_EQ(CellNodes(), c.joined ? 3 : 0);
        EXPECT_EQ(Regions(1), c.joined ? 1 : 2);
        EXPECT_NEAR(Area(), 20000, 1e-6);
    }
}

TEST_F(StripCorridor, CorridorNodesCarryTheCategoryAndItsEdgesAreClosed) {
    BuildStrip();
    tracer.SetLevel(255, 1);
    ASSERT_EQ(tracer.TryConnectTwoRegion(0, 5), 1);
    Check();
    const CScatteredData& d = data;
    const FLOATPOINT expected[3] = {{75, 50}, {125, 50}, {175, 50}};
    for (FLOATPOINT m : expected) {
        int row = -1;
        for (int i = 0; i < d.GetDataCount(); ++i)
            if (d.GetPointBuf()[i].x == m.x && d.GetPointBuf()[i].y == m.y) row = i;
        ASSERT_GE(row, 0) << m.x;
        EXPECT_TRUE(d.GetPointBuf()[row].IsCellNodePoint());
        EXPECT_EQ(d.GetData(row, 0), 1);
    }
    // Every corner at a node has the category; corridor edges (both ends of the category)
    // are marked on both sides, the other new edges are not.
    for (int t = 0; t < tracer.GetTriangleCount(); ++t) {
        const CScatteredTriangle& tri = tracer.GetTriangleArray()[t];
        for (int k = 0; k < 3; ++k) {
            const int p = tri.GetPointIndex(static_cast<BYTE>(k)), q = tri.GetPointIndex(static_cast<BYTE>((k + 1) % 3));
            if (d.GetPointBuf()[p].IsCellNodePoint()) {
                EXPECT_EQ(tri.GetValue(static_cast<BYTE>(k)), 1);
            }
            const bool corridor = d.GetData(p, 0) == 1 && d.GetData(q, 0) == 1;
            EXPECT_EQ(tri.GetBorderFlag(static_cast<BYTE>(k)), corridor ? 255 : 0) << t << "/" << k;
        }
    }
}

TEST_F(StripCorridor, CornersOfOneTriangleAreNotJoined) {
    BuildStrip();
    tracer.SetLevel(255, 0);
    EXPECT_EQ(tracer.TryConnectTwoRegion(1, 3), 0);
    EXPECT_EQ(tracer.TryConnectTwoRegion(0, 0), 0);
    EXPECT_EQ(tracer.GetTriangleCount(), 4);
    EXPECT_EQ(CellNodes(), 0);
}

TEST_F(StripCorridor, AMarkedWayOutStopsTheWalkWithoutChanges) {
    BuildStrip();
    tracer.SetLevel(255, 1);
    // Close p3-p4 from the middle triangle: the walk must leave by p4-p2, which leads out.
    tracer.GetTriangle(2).SetBorderFlag(1, 255);
    EXPECT_EQ(tracer.TryConnectTwoRegion(0, 5), 0);
    EXPECT_EQ(tracer.GetTriangleCount(), 4);
    // A marked edge facing A leaves no start.
    tracer.GetTriangle(2).SetBorderFlag(1, 0);
    tracer.GetTriangle(0).SetBorderFlag(1, 255);
    EXPECT_EQ(tracer.TryConnectTwoRegion(0, 5), 0);
    EXPECT_EQ(tracer.GetTriangleCount(), 4);
    Check();
}

TEST_F(StripCorridor, BadArgumentsRaiseAndChangeNothing) {
    BuildStrip();
    tracer.SetLevel(255, 1);
    EXPECT_THROW(tracer.TryConnectTwoRegion(-1, 5), CInvalidArgException);
    EXPECT_THROW(tracer.TryConnectTwoRegion(0, 6), CInvalidArgException);
    EXPECT_THROW(tracer.EnhanceConnectionSplitTriangleA(4, 0), CInvalidArgException);
    EXPECT_THROW(tracer.EnhanceConnectionSplitTriangleA(0, 3), CInvalidArgException);
    EXPECT_THROW(tracer.EnhanceConnectionSplitTriangleB(1, 0, 0), CInvalidArgException);
    // Edge 0 of the first triangle lies on the outer boundary: there is nothing beyond it.
    EXPECT_THROW(tracer.EnhanceConnectionSplitTriangleC(0, 0), CInvalidArgException);
    EXPECT_EQ(tracer.GetTriangleCount(), 4);
    EXPECT_EQ(data.GetDataCount(), 6);
    Check();
}

TEST_F(StripCorridor, SplitsOfBothSidesOfAnEdgeMeetInOneNode) {
    BuildStrip();
    tracer.SetLevel(255, 1);
    // Triangles 0 and 1 share edge 1 of triangle 0 (p1-p2), edge 2 of triangle 1.
    tracer.EnhanceConnectionSplitTriangleA(1, 2);
    tracer.EnhanceConnectionSplitTriangleC(0, 1);
    Check();
    EXPECT_EQ(tracer.GetTriangleCount(), 6);
    EXPECT_EQ(CellNodes(), 1);
    EXPECT_NEAR(Area(), 20000, 1e-6);
}

// Two wells of the category on a lattice whose outer ring is boundary.
class LatticeConnection : public ConnectFixture {
protected:
    void BuildTwoPatches() {
        BuildLattice(8, 6, 100, [](int i, int j) { return (j == 2 || j == 3) && (i == 1 || i == 2 || i == 5 || i == 6) ? 1.0 : 0.0; });
    }
};

TEST_F(LatticeConnection, PatchesOfAConnectedCategoryAreJoined) {
    struct Case {
        const char* text;
        BYTE level;
        int regions;
    };
    const Case cases[] = {{"砂岩", 255, 1}, {"砂岩", 3, 1}, {"砂岩", 1, 2}, {"砂岩", 0, 2}, {"NULL", 255, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.level));
        data.Clear();
        data.Initialize(0, 1);
        BuildTwoPatches();
        ASSERT_EQ(Regions(1), 2);
        tracer.SetSteps({Step(1, c.level, c.text), Step(0, 0, "泥岩")});
        tracer.EnhanceConnection();
        Check();
        EXPECT_EQ(Regions(1), c.regions);
        EXPECT_EQ(tracer.GetTriangleCount() - 70, 2 * CellNodes());
        EXPECT_NEAR(Area(), 700 * 500, 1e-6);
    }
}

TEST_F(LatticeConnection, ManyWellsJoinIntoOneRegion) {
    // Single wells of the category scattered over the inside of the lattice.
    BuildLattice(12, 10, 100, [](int i, int j) { return (i % 3 == 1 && j % 3 == 1) ? 1.0 : 0.0; });
    const int before = Regions(1);
    ASSERT_GT(before, 4);
    tracer.SetSteps({Step(1, 255)});
    tracer.EnhanceConnection();
    Check();
    EXPECT_EQ(Regions(1), 1);
    EXPECT_NEAR(Area(), 1100 * 900, 1e-6);
}
TEST_F(LatticeConnection, PatchEdgesOfAnEarlierStepAreClosedToLaterCorridors) {
    BuildTwoPatches();
    // The mudstone between the two sand patches is one patch of the first step: its edges
    // cannot be crossed by the sand corridor of the second.
    tracer.SetSteps({Step(0, 0, "泥岩"), Step(1, 255)});
    tracer.EnhanceConnection();
    Check();
    EXPECT_EQ(Regions(1), 2);
    EXPECT_EQ(tracer.GetTriangleCount(), 70);
}

// A zigzag strip of triangles from A (first bottom point) to B (last top point); a strip
// of n top points has 2n - 2 triangles and is crossed 2n - 3 times:
//   t0 -- t1 -- t2 ... B
//  /  \  /  \  /
// A -- b1 -- b2 ...
class LongStrip : public ConnectFixture {
protected:
    // The row of B.
    int BuildStrip(int tops) {
        std::vector<NodeSpec> nodes;
        for (int i = 0; i < tops; ++i) nodes.push_back({i * 100.0, 0, i == 0 ? 1.0 : 0.0});
        for (int i = 0; i < tops; ++i) nodes.push_back({i * 100.0 + 50, 100, i == tops - 1 ? 1.0 : 0.0});
        auto b = [](int i) { return i; };
        auto t = [&](int i) { return tops + i; };
        std::vector<std::array<int, 3>> tris;
        for (int i = 0; i + 1 < tops; ++i) {
            tris.push_back({b(i), t(i), b(i + 1)});
            tris.push_back({t(i), t(i + 1), b(i + 1)});
        }
        std::vector<int> hull;
        hull.push_back(b(0));
        for (int i = 0; i < tops; ++i) hull.push_back(t(i));
        for (int i = tops - 1; i >= 1; --i) hull.push_back(b(i));
        Build(nodes, tris, hull);
        return t(tops - 1);
    }
};

TEST_F(LongStrip, AWalkCrossesAtMostAHundredEdges) {
    struct Case {
        int tops;
        int joined;
    };
    const Case cases[] = {{21, 1}, {51, 1}, {52, 0}, {80, 0}};  // 39, 99, 101 and 157 crossings
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tops);
        data.Clear();
        data.Initialize(0, 1);
        const int bRow = BuildStrip(c.tops);
        const int crossings = 2 * c.tops - 3;
        tracer.SetLevel(255, 1);
        EXPECT_EQ(tracer.TryConnectTwoRegion(0, bRow), c.joined);
        Check();
        EXPECT_EQ(CellNodes(), c.joined ? crossings : 0);
        EXPECT_EQ(tracer.GetTriangleCount(), crossings + 1 + (c.joined ? 2 * crossings : 0));
    }
}
