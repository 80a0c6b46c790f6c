#include "tests/engine/connect/ConnectFixture.h"

using namespace connect_test;

namespace {

// Two triangles across a vertical edge of length `edge`, far corners 25 apart.
//        top
//       /  |  .
//    W <   |   > E
//       .  |  /
//        bot
class SimpleConnection : public ConnectFixture {
protected:
    void BuildKite(double edge, double farValue = 1) {
        Build({{-12.5, 0, farValue}, {0, edge / 2, 0}, {12.5, 0, 1}, {0, -edge / 2, 0}}, {{{0, 1, 3}}, {{2, 3, 1}}},
              {0, 1, 2, 3});
    }
};

}  // namespace

TEST_F(SimpleConnection, FacingCornersAreJoinedAcrossAnEdgeLongEnough) {
    struct Case {
        double edge;
        double farValue;
        BYTE level;
        int triangles;
    };
    const Case cases[] = {
        {10, 1, 1, 2},  // 2 x 10 < 25
        {15, 1, 1, 4},  // one node in the middle, two more triangles
        {12.5, 1, 3, 4},
        {15, 2, 1, 2},  // the far corner across is of another category
        {15, 1, 0, 2},  // the category is not connected
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        data.Clear();
        data.Initialize(0, 1);
        BuildKite(c.edge, c.farValue);
        tracer.SetSteps({Step(1, c.level)});
        tracer.SimpleEnhanceConnection();
        Check();
        EXPECT_EQ(tracer.GetTriangleCount(), c.triangles);
        EXPECT_EQ(CellNodes(), c.triangles == 4 ? 1 : 0);
        EXPECT_NEAR(Area(), 12.5 * c.edge, 1e-9);
        for (int t = 0; t < tracer.GetTriangleCount(); ++t) EXPECT_EQ(tracer.GetTriangleArray()[t].GetFlag(), 0);
        if (c.triangles == 4) {
            EXPECT_EQ(Regions(1), 1);
            const CScatteredData& d = data;
            const int node = d.GetDataCount() - 1;
            EXPECT_EQ(d.GetPointBuf()[node].x, 0);
            EXPECT_EQ(d.GetPointBuf()[node].y, 0);
            EXPECT_EQ(d.GetData(node, 0), 1);
        }
    }
}

TEST_F(SimpleConnection, ATriangleDealtWithIsLeftForLaterSteps) {
    BuildKite(15);
    // The first step joins W and E; the second finds both triangles dealt with.
    tracer.SetSteps({Step(1, 1), Step(0, 1, "泥岩")});
    tracer.SimpleEnhanceConnection();
    Check();
    EXPECT_EQ(tracer.GetTriangleCount(), 4);
    EXPECT_EQ(CellNodes(), 1);
}

TEST_F(SimpleConnection, OnALatticeEverySplitKeepsTheNetworkWhole) {
    // Category corners on a checkerboard of diagonals: many facing pairs across edges.
    BuildLattice(9, 7, 10, [](int i, int j) { return ((i + j) % 3 == 0) ? 1.0 : 0.0; }, false);
    tracer.SetSteps({Step(1, 2), Step(0, 2, "泥岩")});
    tracer.SimpleEnhanceConnection();
    Check();
    EXPECT_GT(tracer.GetTriangleCount(), 96);
    EXPECT_EQ(tracer.GetTriangleCount() - 96, 2 * CellNodes());
    EXPECT_NEAR(Area(), 80 * 60, 1e-9);
}
