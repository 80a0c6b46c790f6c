/*
 * Checks the building blocks of the connection steps one at a time, without running a whole
 * connection. The fast pair search and the updated corner index are each compared with a plain
 * reference, a search over all pairs and an index built afresh. The polygon filling instead starts
 * from a ring of border edges on a closed line, with rows and values in the shared data set, and
 * its triangles go through the same network check as the other tests. Since triangles refer to
 * points by row, data and triangles have to be emptied together between rings.
 */
#include <cmath>
#include <random>

#include "engine/ConnectionEnhance.h"
#include "tests/engine/connect/ConnectFixture.h"

using namespace connect_test;

TEST(ClosestPair, FastSearchAgreesWithAllPairsIncludingTies) {
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        // Lattice coordinates make many equal distances.
        std::uniform_int_distribution<int> coord(0, round % 2 ? 6 : 1000);
        std::uniform_int_distribution<int> size(0, 40);
        // Sizes start at 0, so rounds with one or both sets empty are covered too.
        std::vector<FLOATPOINT> a(static_cast<std::size_t>(size(random))), b(static_cast<std::size_t>(size(random)));
        for (auto& p : a) p = {double(coord(random)), double(coord(random))};
        for (auto& p : b) p = {double(coord(random)), double(coord(random))};
        // Every fifth round a non-empty first set begins with a point without coordinates, which
        // both searches have to treat alike.
        if (!a.empty() && round % 5 == 0) a[0] = {NO_VALUE, NO_VALUE};
        const ClosestPairResult fast = FindClosestPair(a, b), slow = FindClosestPairByAllPairs(a, b);
        // Indices are compared, not distances, so among equally close pairs both searches must
        // choose the same one.
        ASSERT_EQ(fast.first, slow.first) << round;
        ASSERT_EQ(fast.second, slow.second) << round;
    }
}

TEST(ClosestPair, FirstPairWinsATie) {
    const std::vector<FLOATPOINT> a = {{0, 0}, {10, 0}}, b = {{5, 0}, {5, 5}};
    const ClosestPairResult r = FindClosestPair(a, b);
    // Points 0 and 1 of the first set both lie 5 from (5, 0); the pair met first stays.
    EXPECT_EQ(r.first, 0);
    EXPECT_EQ(r.second, 0);
    EXPECT_EQ(FindClosestPair({}, b).first, -1);
}

TEST(CornerIndex, ListsEveryTriangleAtAPointInOrder) {
    std::vector<CScatteredTriangle> tris(3);
    const int corners[3][3] = {{0, 1, 2}, {2, 1, 3}, {4, 2, 3}};
    for (int t = 0; t < 3; ++t)
        for (int k = 0; k < 3; ++k) tris[t].SetPointIndex(static_cast<BYTE>(k), corners[t][k]);
    CCornerTriangleIndex index;
    index.Build(tris.data(), 3, 6);
    EXPECT_EQ(index.BuiltForCount(), 3);
    EXPECT_EQ(std::vector<int>(index.Begin(2), index.End(2)), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(std::vector<int>(index.Begin(3), index.End(3)), (std::vector<int>{1, 2}));
    // Point 5 is within the six points indexed but at no triangle, so its range is empty; point 6
    // is beyond them and gives null.
    EXPECT_EQ(index.Begin(5), index.End(5));
    EXPECT_EQ(index.Begin(6), nullptr);

    // A split: triangle 1 gets a new corner 6 and one triangle is appended.
    tris[1].SetPointIndex(1, 6);
    CScatteredTriangle added;
    const int addedCorners[3] = {6, 1, 3};
    for (int k = 0; k < 3; ++k) added.SetPointIndex(static_cast<BYTE>(k), addedCorners[k]);
    tris.push_back(added);
    // Only the changed triangle is named; the appended one follows from the count rising from 3 to
    // 4. Point 1 must drop triangle 1 and gain triangle 3, giving 0 and 3, while the new point 6
    // gets 1 and 3.
    index.Update(tris.data(), 4, {1});
    CCornerTriangleIndex fresh;
    fresh.Build(tris.data(), 4, 7);
    for (int p = 0; p < 7; ++p)
        EXPECT_EQ(std::vector<int>(index.Begin(p), index.End(p)), std::vector<int>(fresh.Begin(p), fresh.End(p))) << p;
}

TEST(PlaneTests, AngleSubtendedAndPointOnLine) {
    EXPECT_NEAR(SubtendedAngle({1, 0}, {0, 1}, {0, 0}), M_PI / 2, 1e-12);
    // Both points lie in the same direction from (5, 0), so the angle is exactly zero.
    EXPECT_EQ(SubtendedAngle({1, 0}, {2, 0}, {5, 0}), 0);
    EXPECT_TRUE(PointOnLineOf({2e7, 1e6}, {2e7 + 100, 1e6 + 100}, {2e7 + 300, 1e6 + 300}));
    EXPECT_FALSE(PointOnLineOf({0, 0}, {100, 0}, {50, 1e-3}));
}

class PolygonFill : public ConnectFixture {
protected:
    // A ring of edges through the given points (clockwise), lying on a closed line.
    std::vector<CScatteredBorder> Ring(const std::vector<FLOATPOINT>& pts) {
        std::vector<FLOATPOINT> line(pts);
        outer = AfxGetObjectFactory()->CreateLine();
        outer->SetLayer(layer);
        outer->SetClose(1);
        outer->SetPoint(line.data(), static_cast<int>(line.size()));
        outer->SetTypeName(OUT_BORDER_TYPE_NAME);
        layer->AddObject(outer);
        std::vector<int> rows;
        for (FLOATPOINT p : pts) {
            rows.push_back(data.AddOriginPoint(p.x, p.y));
            data.SetData(rows.back(), 0, 3);
        }
        std::vector<CScatteredBorder> ring(pts.size());
        for (std::size_t i = 0; i < pts.size(); ++i) {
            ring[i].m_startPoint = rows[i];
            // The remainder closes the ring: the last edge ends at the row of the first point.
            ring[i].m_endPoint = rows[(i + 1) % pts.size()];
            ring[i].m_pBorderLine = outer;
            ring[i].m_startPosition = static_cast<double>(i);
            // Positions count line vertices and do not wrap: the last edge of a square runs from 3
            // to 4, not back to 0.
            ring[i].m_endPosition = static_cast<double>(i + 1);
        }
        return ring;
    }
};

TEST_F(PolygonFill, RingsAreCutIntoLinkedTriangles) {
    struct Case {
        const char* name;
        std::vector<FLOATPOINT> ring;
        double area;
    };
    const Case cases[] = {
        {"square", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 100},
        {"l_shape", {{0, 0}, {0, 20}, {10, 20}, {10, 10}, {20, 10}, {20, 0}}, 300},
        {"comb", {{0, 0}, {0, 10}, {2, 10}, {2, 2}, {4, 2}, {4, 10}, {6, 10}, {6, 0}}, 44},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data.Clear();
        data.Initialize(0, 1);
        // Old triangles would point at rows that the cleared data set no longer holds.
        tracer.Triangles().clear();
        std::vector<CScatteredBorder> ring = Ring(c.ring);
        // Cutting a simple ring of n corners without new points gives n - 2 triangles, so the L
        // shape with 6 corners gives 4.
        EXPECT_EQ(tracer.CreateTriangleOfPolygon(ring), static_cast<int>(c.ring.size()) - 2);
        Check();
        EXPECT_NEAR(Area(), c.area, 1e-9);
        for (int t = 0; t < tracer.GetTriangleCount(); ++t)
            for (int k = 0; k < 3; ++k) EXPECT_EQ(tracer.GetTriangleArray()[t].GetValue(static_cast<BYTE>(k)), 3);
    }
}

TEST_F(PolygonFill, ARingThatCannotBeCutChangesNothing) {
    // Three points on one straight line enclose no area, so there is no corner to cut off.
    std::vector<CScatteredBorder> ring = Ring({{0, 0}, {5, 0}, {10, 0}});
    EXPECT_EQ(tracer.CreateTriangleOfPolygon(ring), 0);
    EXPECT_EQ(tracer.GetTriangleCount(), 0);
    // Counter-clockwise: every corner is reflex for the network's clockwise order.
    std::vector<CScatteredBorder> ccw = Ring({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_EQ(tracer.CreateTriangleOfPolygon(ccw), 0);
    EXPECT_EQ(tracer.GetTriangleCount(), 0);
}
