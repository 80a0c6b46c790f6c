// Connections on networks built by the tracer itself from scattered wells: whatever the
// walks meet, the network stays whole and covers the same area.
#include <random>

#include "tests/engine/connect/ConnectFixture.h"

using namespace connect_test;

namespace {

// Unlike the hand-made networks, the triangles here come from CreateTriangle, so the tests clear
// the data and the tracer and set a fresh layer before each BuildRandom.
class BuiltNetwork : public ConnectFixture {
protected:
    // Wells of three categories in a box; returns the box area.
    double BuildRandom(unsigned seed, int wells, double x0, double y0) {
        std::mt19937 random(seed);
        // Wells keep at least 10 from each side of the box of 1000, so none falls on the boundary
        // line.
        std::uniform_real_distribution<double> u(10, 990);
        std::uniform_int_distribution<int> category(0, 2);
        for (int i = 0; i < wells; ++i) {
            const int row = data.AddOriginPoint(x0 + u(random), y0 + u(random));
            data.SetData(row, 0, category(random));
        }
        // The corners run clockwise with y pointing up, the order the fixture expects of an outer
        // line.
        const FLOATPOINT box[4] = {{x0, y0}, {x0, y0 + 1000}, {x0 + 1000, y0 + 1000}, {x0 + 1000, y0}};
        outer = AfxGetObjectFactory()->CreateLine();
        outer->SetLayer(layer);
        outer->SetClose(1);
        outer->SetPoint(box, 4);
        outer->SetTypeName(OUT_BORDER_TYPE_NAME);
        layer->AddObject(outer);
        EXPECT_EQ(tracer.CreateTriangle(-1), 1);
        // The values go onto triangle corners, so the triangles must exist first.
        tracer.AddDataValueToTriangle();
        Check();
        return 1000.0 * 1000.0;
    }
};

}  // namespace

TEST_F(BuiltNetwork, CorridorsKeepTheNetworkWhole) {
    struct Case {
        unsigned seed;
        int wells;
        double x0, y0;
    };
    // The last case lies far from the origin, where neighbouring doubles near 2e7 are about 4e-9
    // apart, so rounding in the plane tests shows up.
    const Case cases[] = {{1, 60, 0, 0}, {2, 150, 0, 0}, {3, 300, 0, 0}, {4, 120, 2e7, 4e6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        data.Clear();
        data.Initialize(0, 1);
        tracer.Clear();
        layer = map.NewLayer("多边形" + std::to_string(c.seed), QW_COORDINATE_MAP);
        layer->SetSmooth(0);
        tracer.SetContourPolygonLayer(layer);
        const double area = BuildRandom(c.seed, c.wells, c.x0, c.y0);
        // The first step's corridors may cut through the patches of later steps, never the
        // other way round.
        const int sandBefore = Regions(1);
        tracer.SetSteps({Step(1, 255), Step(2, 3, "泥岩"), Step(0, 0, "NULL")});
        tracer.EnhanceConnection();
        Check();
        EXPECT_NEAR(Area(), area, area * 1e-12);
        // Level 255 sets no limit on width or length, so at least one pair of regions must have
        // merged.
        EXPECT_LT(Regions(1), sandBefore);
    }
}

TEST_F(BuiltNetwork, OneEdgeJoinsKeepTheNetworkWhole) {
    for (unsigned seed : {5u, 6u, 7u}) {
        SCOPED_TRACE(seed);
        data.Clear();
        data.Initialize(0, 1);
        tracer.Clear();
        layer = map.NewLayer("多边形" + std::to_string(seed), QW_COORDINATE_MAP);
        layer->SetSmooth(0);
        tracer.SetContourPolygonLayer(layer);
        const double area = BuildRandom(seed, 200, 0, 0);
        const int before = tracer.GetTriangleCount();
        // Counted after the triangulation, so that only nodes added by the joins enter the sum
        // below.
        const int nodesBefore = CellNodes();
        tracer.SetSteps({Step(0, 1), Step(1, 2), Step(2, 3)});
        tracer.SimpleEnhanceConnection();
        Check();
        EXPECT_NEAR(Area(), area, area * 1e-12);
        // A join puts one node on a shared edge and turns its two triangles into four, a gain of
        // two triangles per node.
        EXPECT_EQ(tracer.GetTriangleCount() - before, 2 * (CellNodes() - nodesBefore));
    }
}
