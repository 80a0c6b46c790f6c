/*
 * Pins down plane geometry on segments, polylines and polygons with coordinates simple enough to
 * check by hand. Results are given as positions: a fraction from 0 to 1 on a single segment, and
 * on a polyline the segment's index plus that fraction, so 1.5 is the middle of the second
 * segment. The segment tests come first, since the polyline tests expect the same kind of result,
 * now with contacts at shared vertices reported once. The strip index is checked against the plain
 * point test instead of a table.
 */
#include <gtest/gtest.h>

#include <vector>

#include "operations/PolylineGeometry.h"
#include "platform/framework/Exceptions.h"

namespace {
using P = FLOATPOINT;
}

TEST(IntersectSegments, CaseTable) {
    // Where the same contact lies on each segment, as a fraction from its first point to its
    // second.
    struct Pair {
        double onA, onB;
    };
    struct Case {
        const char* name;
        P a1, a2, b1, b2;
        int code;
        std::vector<Pair> pairs;
    };
    // The codes as the table shows them: 0 no contact, 1 one common point, 2 A within B, 3 B
    // within A, 4 partial overlap, 5 the same segment in either direction, 6 both a single point.
    // An overlap has a pair for each of its ends, in order along A. For A (0,0)-(2,0) and B
    // (1,0)-(3,0) the common stretch is x 1 to 2, which is 0.5 to 1 on A and 0 to 0.5 on B.
    const Case cases[] = {
        {"X crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, 1, {{0.5, 0.5}}},
        {"T junction: end of B inside A", {0, 0}, {4, 0}, {1, 2}, {1, 0}, 1, {{0.25, 1}}},
        {"T junction: start of B inside A", {0, 0}, {4, 0}, {3, 0}, {3, -2}, 1, {{0.75, 0}}},
        {"A vertical crossing B", {1, -1}, {1, 1}, {0, 0}, {4, 0}, 1, {{0.5, 0.25}}},
        {"B vertical crossing A", {0, 0}, {4, 0}, {1, -1}, {1, 1}, 1, {{0.25, 0.5}}},
        {"parallel apart", {0, 0}, {2, 0}, {0, 1}, {2, 1}, 0, {}},
        {"boxes apart", {0, 0}, {1, 1}, {5, 5}, {6, 7}, 0, {}},
        {"same side", {0, 0}, {4, 0}, {1, 1}, {3, 2}, 0, {}},
        {"collinear disjoint", {0, 0}, {1, 0}, {2, 0}, {3, 0}, 0, {}},
        {"partial overlap", {0, 0}, {2, 0}, {1, 0}, {3, 0}, 4, {{0.5, 0}, {1, 0.5}}},
        {"partial overlap from before A1", {0, 0}, {2, 0}, {-1, 0}, {1, 0}, 4, {{0, 0.5}, {0.5, 1}}},
        {"same segment", {0, 0}, {2, 0}, {0, 0}, {2, 0}, 5, {{0, 0}, {1, 1}}},
        {"reversed segment", {0, 0}, {2, 0}, {2, 0}, {0, 0}, 5, {{0, 1}, {1, 0}}},
        {"A within B", {1, 0}, {2, 0}, {0, 0}, {4, 0}, 2, {{0, 0.25}, {1, 0.5}}},
        {"B within A from A1", {0, 0}, {4, 0}, {0, 0}, {2, 0}, 3, {{0, 0}, {0.5, 1}}},
        {"B strictly within A", {0, 0}, {4, 0}, {1, 0}, {3, 0}, 3, {{0.25, 0}, {0.75, 1}}},
        {"touch end to end at A2", {0, 0}, {2, 0}, {2, 0}, {3, 0}, 1, {{1, 0}}},
        {"touch end to end at A1", {0, 0}, {2, 0}, {-1, 0}, {0, 0}, 1, {{0, 1}}},
        {"touch at A2 from beyond", {0, 0}, {2, 0}, {3, 0}, {2, 0}, 1, {{1, 1}}},
        {"A a single point on B", {1, 0}, {1, 0}, {0, 0}, {4, 0}, 2, {{0, 0.25}, {1, 0.25}}},
        {"both one point", {1, 1}, {1, 1}, {1, 1}, {1, 1}, 6, {{0, 0}, {1, 1}}},
        {"vertical collinear overlap", {0, 0}, {0, 2}, {0, 1}, {0, 3}, 4, {{0.5, 0}, {1, 0.5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CRelatingPoint r;
        EXPECT_EQ(IntersectSegments(r, c.a1, c.a2, c.b1, c.b2), c.code);
        // Must stop on a mismatch, because the loop uses the result's count to index the expected
        // pairs.
        ASSERT_EQ(r.GetPositionCount(), static_cast<int>(c.pairs.size()));
        for (int i = 0; i < r.GetPositionCount(); ++i) {
            EXPECT_DOUBLE_EQ(r.GetFirstPosition(i), c.pairs[i].onA) << i;
            EXPECT_DOUBLE_EQ(r.GetSecondPosition(i), c.pairs[i].onB) << i;
        }
    }
}

TEST(IntersectSegments, KindTellsTheCrossingDirection) {
    CRelatingPoint r;
    // B from below A (its right) to above (its left).
    IntersectSegments(r, {0, 0}, {2, 0}, {1, -1}, {1, 1});
    EXPECT_EQ(r.m_kind, 1);
    IntersectSegments(r, {0, 0}, {2, 0}, {1, 1}, {1, -1});
    EXPECT_EQ(r.m_kind, 0);
    IntersectSegments(r, {0, 0}, {2, 0}, {2, 0}, {0, 0});
    EXPECT_EQ(r.m_kind, 0);  // collinear, opposite direction
    // The result still holds the two ends of the reversed overlap, so index 2 is the first one out
    // of range.
    EXPECT_THROW(r.GetFirstPosition(2), CInvalidArgException);
}

TEST(PointInPolygon, InsideOnEdgeOutsideAndVertexRays) {
    const P square[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    const P diamond[] = {{2, 0}, {4, 2}, {2, 4}, {0, 2}};
    struct Case {
        const P* poly;
        P p;
        int expected;
        double position;  // checked when on an edge
    };
    // Expected is 1 inside, 0 on an edge and -1 outside. Edge positions count from the first
    // vertex: (0,2) is halfway along the closing edge, number 3, hence 3.5, and the corner (4,4)
    // is the start of edge 2, hence 2.
    const Case cases[] = {
        {square, {2, 2}, 1, 0},  {square, {5, 2}, -1, 0},    {square, {2, 0}, 0, 0.5},
        {square, {0, 2}, 0, 3.5}, {square, {4, 4}, 0, 2},    {diamond, {2, 1}, 1, 0},
        // level with a vertex: the ray through (2,4) / (2,0) counts once
        {diamond, {2, -1}, -1, 0}, {diamond, {2, 5}, -1, 0}, {diamond, {1, 2}, 1, 0},
    };
    for (const auto& c : cases) {
        double pos = -1;
        EXPECT_EQ(PointInPolygonTest(pos, c.p, c.poly, 4), c.expected) << c.p;
        if (c.expected == 0) {
            EXPECT_DOUBLE_EQ(pos, c.position) << c.p;
        }
    }
    double pos;
    // Fewer than three points enclose nothing, so the answer is -1 even though (0,0) is one of the
    // two. A null array is accepted with a count of 0.
    EXPECT_EQ(PointInPolygonTest(pos, {0, 0}, square, 2), -1);
    EXPECT_EQ(PointInPolygonTest(pos, {0, 0}, nullptr, 0), -1);
}

// The strip index answers exactly as the plain test, on every polygon shape that bends the
// strips: vertical edges, vertices level with a point, a comb whose teeth share x values, and
// points on vertices, on edges, outside the x range and between lattice lines.
TEST(PointInPolygon, StripsAnswerAsThePlainTest) {
    std::vector<std::vector<P>> polygons = {
        {{0, 0}, {4, 0}, {4, 4}, {0, 4}},
        {{2, 0}, {4, 2}, {2, 4}, {0, 2}},
        {{0, 0}, {1, 0}},  // too few points
    };
    std::vector<P> comb{{0, 0}, {9, 0}, {9, 3}};
    // The teeth are added from right to left. The first one begins at (9,3), where the base
    // already ended, so the ring also contains an edge of zero length.
    for (int tooth = 4; tooth >= 0; --tooth) {
        comb.push_back({2.0 * tooth + 1, 3});
        comb.push_back({2.0 * tooth + 0.5, 6});
        comb.push_back({2.0 * tooth, 3});
    }
    polygons.push_back(comb);
    for (const auto& polygon : polygons) {
        const CPolygonStrips strips(polygon);
        // Steps of 0.25 are exact in binary, so lattice points fall exactly on vertices and edges.
        // The range goes past the comb, which spans x 0 to 9 and y 0 to 6, on every side.
        for (double x = -1; x <= 10; x += 0.25)
            for (double y = -1; y <= 7; y += 0.25) {
                double plain = -7, fast = -7;
                const int expected = PointInPolygonTest(plain, {x, y}, polygon.data(), static_cast<int>(polygon.size()));
                ASSERT_EQ(strips.Test(fast, {x, y}), expected) << P{x, y};
                if (expected == 0) {
                    // Compared without tolerance: the strips must give the identical position,
                    // even at a vertex that belongs to two edges.
                    ASSERT_EQ(fast, plain) << P{x, y};
                }
            }
    }
}

TEST(PolylineDistance, NearestPositionsAndDistances) {
    const P line[] = {{0, 0}, {4, 0}, {4, 4}};
    EXPECT_DOUBLE_EQ(PointToPolylineDistance(line, 3, false, {2, 1}), 1);
    // Closing adds the edge (4,4)-(0,0). The point (1,1.5) is 0.5 above that diagonal, so its
    // distance is 0.5 / sqrt(2), the same as 0.25 * sqrt(2).
    EXPECT_DOUBLE_EQ(PointToPolylineDistance(line, 3, true, {1, 1.5}), std::sqrt(2.0) * 0.25);
    EXPECT_EQ(PointToPolylineDistance(line, 1, false, {0, 0}), NO_VALUE);

    std::vector<double> positions;
    // Equidistant from both segments near the corner: both positions, the corner once.
    EXPECT_DOUBLE_EQ(NearestPositionsOnPolyline(positions, line, 3, false, {5, -1}), std::sqrt(2.0));
    EXPECT_EQ(positions, (std::vector<double>{1.0}));
    EXPECT_DOUBLE_EQ(NearestPositionsOnPolyline(positions, line, 3, false, {3, 1}), 1);
    // Both segments are 1 away: x = 3 is 0.75 along the first, y = 1 is 0.25 along the second.
    EXPECT_EQ(positions, (std::vector<double>{0.75, 1.25}));
    // Closed square, point at the closing vertex: found once.
    const P square[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    EXPECT_DOUBLE_EQ(NearestPositionsOnPolyline(positions, square, 4, true, {-1, -1}), std::sqrt(2.0));
    EXPECT_EQ(positions, (std::vector<double>{0.0}));

    double t, d;
    // The foot would fall before A, so t is held at 0 and the distance is measured to A itself:
    // sqrt(9 + 16) = 5.
    EXPECT_EQ(PointToSegmentDistance(t, d, {0, 0}, {4, 0}, {-3, 4}), 0);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(d, 5);
    FLOATPOINT foot;
    EXPECT_DOUBLE_EQ(PerpendicularFoot(foot, {0, 0}, {4, 0}, {1, 2}), 2);  // left of A->B
    EXPECT_EQ(foot, FLOATPOINT(1, 0));
    FLOATPOINT at;
    // Position 3.5 lies past the last vertex, halfway along the edge from (0,4) back to (0,0).
    PointAtPosition(at, square, 4, 3.5);
    EXPECT_EQ(at, FLOATPOINT(0, 2));
}

TEST(IntersectPolylines, ClosedSquareCrossedThroughTwoVerticesReportsEachOnce) {
    const P square[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    const P diagonal[] = {{-1, -1}, {5, 5}};
    std::vector<CRelatingPoint> list;
    // Each hit is a vertex where one edge ends and the next begins, so four edges are touched but
    // two contacts reported. The corner (0,0) is given as 0, not as 4, the end of the closing
    // edge.
    ASSERT_EQ(IntersectPolylineSegment(list, square, 4, true, diagonal[0], diagonal[1]), 2);
    EXPECT_DOUBLE_EQ(list[0].GetFirstPosition(0), 0);
    EXPECT_DOUBLE_EQ(list[1].GetFirstPosition(0), 2);
    ASSERT_EQ(IntersectPolylines(list, square, 4, true, diagonal, 2, false), 2);
    // And with the square as the second line.
    ASSERT_EQ(IntersectPolylines(list, diagonal, 2, false, square, 4, true), 2);
    EXPECT_DOUBLE_EQ(list[0].GetSecondPosition(0), 0);
    EXPECT_DOUBLE_EQ(list[1].GetSecondPosition(0), 2);
}

TEST(IntersectPolylines, OverlapsAndContactsAlongBothLines) {
    const P a[] = {{0, 0}, {4, 0}, {8, 0}};
    const P b[] = {{2, 3}, {2, -3}, {6, -3}, {6, 0}, {10, 0}};
    std::vector<CRelatingPoint> list;
    int n = IntersectPolylines(list, a, 3, false, b, 5, false);
    ASSERT_EQ(n, 2);
    // Crossing at (2,0): position 0.5 on A, 0.5 on B.
    EXPECT_DOUBLE_EQ(list[0].GetFirstPosition(0), 0.5);
    EXPECT_DOUBLE_EQ(list[0].GetSecondPosition(0), 0.5);
    // Overlap (6,0)-(8,0): the contact at (6,0) found at the end of B's segment 2 is dropped
    // in favour of the overlap that starts there.
    ASSERT_EQ(list[1].GetPositionCount(), 2);
    // (6,0) is halfway along A's second segment and is B's vertex 3; (8,0) is A's last vertex and
    // halfway along B's segment from (6,0) to (10,0).
    EXPECT_DOUBLE_EQ(list[1].GetFirstPosition(0), 1.5);
    EXPECT_DOUBLE_EQ(list[1].GetSecondPosition(0), 3.0);
    EXPECT_DOUBLE_EQ(list[1].GetFirstPosition(1), 2.0);
    EXPECT_DOUBLE_EQ(list[1].GetSecondPosition(1), 3.5);
    EXPECT_EQ(IntersectPolylines(list, a, 1, false, b, 5, false), 0);
}

TEST(BoundingBox, MinimumCornerAndExtents) {
    const P pts[] = {{3, -1}, {-2, 5}, {0, 0}};
    BOUNDINGBOX box = GetBoundingBox(pts, 3);
    EXPECT_EQ(box.x, -2);
    EXPECT_EQ(box.y, -1);
    EXPECT_EQ(box.width, 5);
    EXPECT_EQ(box.height, 6);
    // A vertical segment has no x extent to measure along. A point with the same x gets 0, even
    // (1,2), which is 0.4 of the way up; another x gets NO_VALUE.
    EXPECT_EQ(XProjectionParameter({1, 0}, {1, 5}, {2, 2}), NO_VALUE);
    EXPECT_EQ(XProjectionParameter({1, 0}, {1, 5}, {1, 2}), 0);
    EXPECT_DOUBLE_EQ(ProjectionParameter({0, 0}, {1, 4}, {0.5, 2}), 0.5);
}
