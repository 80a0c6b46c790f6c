/*
 * Runs fault outline checks and clean-up on small hand-made shapes whose answers can be worked out
 * on paper. Q turns coordinate pairs into point lists; it adds no closing copy, so a test that
 * wants one repeats the first point itself. The first tests ask about crossing, containment,
 * overlap and distance. The later ones turn raw points into polygons and look at point counts,
 * areas and vertex positions. No state passes from one test to the next.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "operations/FaultBorderCheck.h"
#include "operations/PolylineGeometry.h"
#include "platform/framework/Exceptions.h"

namespace {

std::vector<QWPOINT> Q(std::initializer_list<std::pair<double, double>> xy) {
    std::vector<QWPOINT> out;
    for (auto [x, y] : xy) out.emplace_back(x, y);
    return out;
}

// Taking the magnitude lets the area checks hold whichever way round the ring runs.
double AbsArea(const CQWPolygon& p) { return std::fabs(p.GetArea()); }

}  // namespace

TEST(FaultBorderCheck, SelfIntersection) {
    struct Case {
        const char* name;
        std::vector<QWPOINT> points;
        int closed;
        int expected;
    };
    // The closed flag adds a segment from the last point to the first. With (0,0), (4,0) closed,
    // that segment runs back over the only other one, so the answer is 1; left open, the same
    // points give 0. In the figure eight, (0,0)-(4,4) and (4,0)-(0,4) cross at (2,2). A touch
    // counts too: the last case ends at (2,0) on its own first segment.
    const Case cases[] = {
        {"square with its closing copy", Q({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}), 1, 0},
        {"figure eight", Q({{0, 0}, {4, 4}, {4, 0}, {0, 4}, {0, 0}}), 1, 1},
        {"closed two points", Q({{0, 0}, {4, 0}}), 1, 1},
        {"open two points", Q({{0, 0}, {4, 0}}), 0, 0},
        {"runs back over its last segment", Q({{0, 0}, {4, 0}, {4, 4}, {4, 2}}), 0, 1},
        {"open zigzag", Q({{0, 0}, {1, 1}, {2, 0}, {3, 1}}), 0, 0},
        {"open line touching its own start", Q({{0, 0}, {4, 0}, {4, 4}, {2, 0}}), 0, 1},
    };
    CFaultBorderCheck check;
    for (const auto& c : cases) EXPECT_EQ(check.IntersectToSelf(c.points, c.closed), c.expected) << c.name;
}

TEST(FaultBorderCheck, ContainmentAndMutualIntersection) {
    CFaultBorderCheck check;
    const auto outer = Q({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    const auto touching = Q({{2, 2}, {10, 5}, {2, 8}, {2, 2}});  // one vertex on the outer edge
    const auto crossing = Q({{2, 2}, {12, 5}, {2, 8}, {2, 2}});
    // The first argument is the container. Touching its edge from inside still counts as included,
    // while the tip (12,5) of crossing lies 2 beyond x = 10 and rules it out.
    EXPECT_EQ(check.IncludeOther(outer, touching), 1);
    EXPECT_EQ(check.IncludeOther(outer, crossing), 0);
    EXPECT_EQ(check.IncludeOther(touching, outer), 0);
    // The touch at (10,5) is enough for 1, but a line wholly inside meets no edge and gives 0.
    EXPECT_EQ(check.IntersectToOther(outer, touching), 1);
    EXPECT_EQ(check.IntersectToOther(outer, Q({{3, 3}, {5, 5}})), 0);
}

TEST(FaultBorderCheck, TJunctionIsFoundInBothArgumentOrders) {
    const FLOATPOINT a[] = {{0, 0}, {4, 0}};
    const FLOATPOINT b[] = {{2, 2}, {2, 0}};  // ends on A
    const FLOATPOINT c[] = {{2, 0}, {2, 2}};  // starts on A
    std::vector<CRelatingPoint> list;
    // The hit at (2,0) must be found whichever line comes first. The list is reused, yet each call
    // returns 1, so earlier hits do not add to the count.
    EXPECT_EQ(IntersectPolylines(list, a, 2, false, b, 2, false), 1);
    EXPECT_EQ(IntersectPolylines(list, b, 2, false, a, 2, false), 1);
    EXPECT_EQ(IntersectPolylines(list, a, 2, false, c, 2, false), 1);
    EXPECT_EQ(IntersectPolylines(list, c, 2, false, a, 2, false), 1);
}

TEST(FaultBorderCheck, ClosingCopyIsNoOverlap) {
    // Closed outlines with both the closing copy and the closed flag: the zero-length closing
    // segment lies on the other outline's edge but is no overlap.
    CFaultBorderCheck check;
    // The squares share only the corner (0,0), so there is no common stretch to report.
    const auto a = Q({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}});
    const auto b = Q({{0, 0}, {-4, 0}, {-4, -4}, {0, -4}, {0, 0}});
    EXPECT_EQ(check.EqualToOther(a, 1, b, 1), 0);
    EXPECT_EQ(check.EqualToOther(a, 1, a, 1), 1);
}

TEST(FaultBorderCheck, SharedCollinearStretchIsNotEquality) {
    CFaultBorderCheck check;
    // One shared segment, (2,0)-(4,0), out of three is not enough, because the outer segments
    // differ.
    const auto a = Q({{0, 0}, {2, 0}, {4, 0}, {6, 3}});
    const auto b = Q({{0, -3}, {2, 0}, {4, 0}, {6, -3}});
    EXPECT_EQ(check.EqualToOther(a, 0, b, 0), 0);
    EXPECT_EQ(check.EqualToOther(a, 0, a, 0), 1);
}

TEST(FaultBorderCheck, PointTests) {
    CFaultBorderCheck check;
    const std::vector<std::vector<double>> square = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
    EXPECT_EQ(check.PointInPolyline(square, 2, 2), 1);
    EXPECT_EQ(check.PointInPolyline(square, 4, 2), 1);  // on the edge
    EXPECT_EQ(check.PointInPolyline(square, 5, 2), 0);
    // The point (2,3) drops straight onto (2,0), hence 3. A single point forms no segment to
    // measure to, which gives NO_VALUE.
    EXPECT_DOUBLE_EQ(check.PointToPolyline(Q({{0, 0}, {4, 0}}), 0, 2, 3), 3);
    EXPECT_EQ(check.PointToPolyline(Q({{0, 0}}), 0, 2, 3), NO_VALUE);
}

TEST(FaultBorderCheck, FigureEightStandardisesIntoTwoPolygons) {
    CFaultBorderCheck check;
    auto points = Q({{0, 0}, {4, 4}, {4, 0}, {0, 4}, {0, 0}});
    // Densify the sides so each loop keeps more than three points after the clean-up.
    std::vector<QWPOINT> dense;
    // Four points on each of four sides make 16. The third of each side moves 0.3 in x, off the
    // straight line between its neighbours. On both diagonals it lands on (2.3,2), from 0 + 2 +
    // 0.3 and 4 - 2 + 0.3, so the crossing is a vertex that the ring visits twice.
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        for (int k = 0; k < 4; ++k) {
            double t = k / 4.0;
            dense.emplace_back(points[i].x + t * (points[i + 1].x - points[i].x) + (k == 2 ? 0.3 : 0),
                               points[i].y + t * (points[i + 1].y - points[i].y));
        }
    dense.push_back(dense.front());
    QWPolygonArray polygons;
    ASSERT_EQ(check.StandPolygonFault(dense, polygons), 1);
    EXPECT_EQ(polygons.size(), 2u);
    EXPECT_NE(dense.back(), dense.front());  // the closing copy went from the caller's list
    for (const auto& p : polygons) EXPECT_EQ(check.IntersectToSelf(
                                        [&] {
                                            std::vector<QWPOINT> q;
                                            for (int i = 0; i < p->GetPointCount(); ++i)
                                                q.emplace_back(p->GetPointArray()[i].x, p->GetPointArray()[i].y);
                                            q.push_back(q.front());
                                            return q;
                                        }(),
                                        1),
                                    0);
}

TEST(FaultBorderCheck, DoubleFaultMovesTheLowerWallAway) {
    CFaultBorderCheck check;
    const auto upper = Q({{0, 0}, {5, 0}, {10, 0}});
    // The lower wall runs right to left, so following it after the upper wall goes once round the
    // outline.
    const auto lower = Q({{10, -1}, {5, -3}, {0, -1}});
    QWPolygonArray polygons;
    ASSERT_EQ(check.StandDoubleFault(upper, lower, polygons), 1);
    ASSERT_EQ(polygons.size(), 1u);
    const CQWPolygon& p = *polygons[0];
    // The copy below reads six points, so a shorter polygon must stop the test here.
    ASSERT_EQ(p.GetPointCount(), 6);
    // Farthest lower point (5,-3) lies 3 below (5,0): the lower wall moves by 0.001 * (0,-3).
    // The outline is the upper wall, then the moved lower wall.
    const FLOATPOINT expected[] = {{0, 0}, {5, 0}, {10, 0}, {10, -1.003}, {5, -3.003}, {0, -1.003}};
    std::vector<FLOATPOINT> got(p.GetPointArray(), p.GetPointArray() + 6);
    // Normalisation may start the ring elsewhere or turn it: find the upper wall's start.
    int start = -1;
    for (int i = 0; i < 6; ++i)
        if (got[i] == FLOATPOINT(0, 0)) start = i;
    ASSERT_GE(start, 0);
    const int dir = got[(start + 1) % 6] == FLOATPOINT(5, 0) ? 1 : -1;
    for (int k = 0; k < 6; ++k) {
        const FLOATPOINT& g = got[(start + dir * k + 6) % 6];
        const FLOATPOINT& e = expected[dir == 1 ? k : (6 - k) % 6];
        EXPECT_NEAR(g.x, e.x, 1e-12) << k;
        EXPECT_NEAR(g.y, e.y, 1e-12) << k;
    }
    EXPECT_THROW(check.StandDoubleFault(Q({{0, 0}}), lower, polygons), CInvalidArgException);
    EXPECT_THROW(check.StandDoubleFault(upper, {}, polygons), CInvalidArgException);
}

TEST(FaultBorderCheck, CleanUpKeepsThinSliversAndDropsRepeatsAndSpikes) {
    // A thin fault sliver: its pointed tips look like spikes, yet it keeps four points.
    std::vector<FLOATPOINT> sliver = {{0, 0}, {40, 0.2}, {60, 0.2}, {100, 0}, {60, -0.2}, {40, -0.2}};
    // CleanFaultPolygon edits the polygon in place. An area above 0 shows that the sliver did not
    // collapse into a line.
    CQWPolygon poly(sliver.data(), 6, 1);
    CFaultBorderCheck::CleanFaultPolygon(poly);
    EXPECT_EQ(poly.GetPointCount(), 4);
    EXPECT_GT(AbsArea(poly), 0);
    std::vector<FLOATPOINT> four = {{0, 0}, {50, 0.2}, {100, 0}, {50, -0.2}};
    CQWPolygon p4(four.data(), 4, 1);
    CFaultBorderCheck::CleanFaultPolygon(p4);
    EXPECT_EQ(p4.GetPointCount(), 4);

    // A vertex repeated within 0.0001 goes.
    std::vector<FLOATPOINT> withRepeat = {{0, 0}, {10, 0}, {10, 10}, {10.00005, 10.00005}, {0, 10}};
    // The two points near (10,10) are about 0.00007 apart. Whichever goes, the area stays within
    // about 0.0005 of 100.
    CQWPolygon p2(withRepeat.data(), 5, 1);
    CFaultBorderCheck::CleanFaultPolygon(p2);
    EXPECT_EQ(p2.GetPointCount(), 4);
    EXPECT_NEAR(AbsArea(p2), 100, 1e-3);

    // A stray spike out of a square goes.
    std::vector<FLOATPOINT> spiked = {{0, 0}, {10, 0}, {10, 5}, {20, 5.1}, {10, 5.2}, {10, 10}, {0, 10}};
    // The spike is 0.2 wide at its foot and 10 long, an area of 0.5 * 0.2 * 10 = 1. The count
    // shows that points went; the area, within 1.5 of 100, shows that the square stayed.
    CQWPolygon p3(spiked.data(), 7, 1);
    CFaultBorderCheck::CleanFaultPolygon(p3);
    EXPECT_LT(p3.GetPointCount(), 7);
    EXPECT_NEAR(AbsArea(p3), 100, 1.5);
}
