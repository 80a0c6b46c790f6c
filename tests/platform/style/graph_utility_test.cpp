/*
 * Checks the plane geometry in CGraphUtility: point location, flattening of Bezier outlines,
 * distances, areas, angles and intersections. Most tests run a table of small shapes whose answers
 * can be worked out by hand, mainly the square and the L-shaped outline defined below. Buffer
 * turns plain nodes into the control-point form that the Bezier functions read. Positions along an
 * outline share one scale throughout: the index of the stretch plus the fraction travelled along
 * it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/style/GraphUtility.h"

namespace {

// Each node takes three entries: incoming control, the node itself, outgoing control. Making all
// three equal gives straight stretches, so Bezier results can be compared with those of the plain
// polygon. Functions that take a node count need a third of the buffer's size.
std::vector<QWPOINT> Buffer(const std::vector<FLOATPOINT>& nodes) {
    std::vector<QWPOINT> b;
    for (const FLOATPOINT& p : nodes) b.insert(b.end(), 3, QWPOINT(p.x, p.y));
    return b;
}

//  (0,10) +----+ (10,10)
//         |    |
//  (0,0)  +----+ (10,0)
const std::vector<FLOATPOINT> kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

//  (0,10) +--+ (4,10)
//         |  |
//         |  +-----+ (10,4)
//  (0,0)  +--------+ (10,0)
const std::vector<FLOATPOINT> kEll = {{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}};

TEST(PointInRegion, CaseTable) {
    struct Case {
        const char* name;
        // Points at the shared outlines above, which must outlive the table.
        const std::vector<FLOATPOINT>* polygon;
        FLOATPOINT p;
        // 0 is outside, 1 on the outline, 2 inside.
        int expected;
        // Stretch index plus fraction. On the square, (0, 2.5) lies on closing side 3, which runs
        // from (0,10) down to (0,0); 7.5 of its 10 units are behind the point, giving 3.75. A
        // corner takes the whole number of its node, so (10,10) is 2. The -1 entries are never
        // compared.
        double position;  // on the outline only
    };
    const Case cases[] = {
        {"centre", &kSquare, {5, 5}, 2, -1},
        {"right of it", &kSquare, {15, 5}, 0, -1},
        {"on the right side", &kSquare, {10, 5}, 1, 1.5},
        {"on the closing side", &kSquare, {0, 2.5}, 1, 3.75},
        {"at a corner", &kSquare, {10, 10}, 1, 2},
        {"level with the top, outside", &kSquare, {-5, 10}, 0, -1},
        {"level with a corner, inside the ell", &kEll, {2, 4}, 2, -1},
        {"in the notch of the ell", &kEll, {7, 7}, 0, -1},
        {"in the foot of the ell", &kEll, {7, 2}, 2, -1},
    };
    for (const Case& c : cases) {
        double pos = 0;
        EXPECT_EQ(CGraphUtility::PointInRegion(c.polygon->data(), static_cast<int>(c.polygon->size()), c.p, pos),
                  c.expected)
            << c.name;
        if (c.expected == 1) {
            EXPECT_DOUBLE_EQ(pos, c.position) << c.name;
        }
    }
}

TEST(PointInRegion, TooFewPointsIsOutside) {
    double pos;
    // The probe lies on the segment between the two nodes, yet the answer is outside: fewer than
    // three nodes enclose no region, and even their outline does not count.
    EXPECT_EQ(CGraphUtility::PointInRegion(kSquare.data(), 2, FLOATPOINT(1, 0), pos), 0);
    EXPECT_EQ(CGraphUtility::PointInRegion(static_cast<const FLOATPOINT*>(nullptr), 0, FLOATPOINT(), pos), 0);
}

TEST(PointInRegion, SameAnswersAtOilFieldCoordinates) {
    // Products of such coordinates reach 9e13, where neighbouring doubles are about 0.016 apart,
    // so a test that multiplies raw coordinates loses the small differences that decide it. The
    // offsets are whole numbers and leave the shape itself exact.
    const double ox = 2.0e7, oy = 4.5e6;
    std::vector<FLOATPOINT> moved;
    for (const FLOATPOINT& p : kEll) moved.push_back({p.x + ox, p.y + oy});
    // The probes cover all three answers: (4,7) lies on the inner side of the ell, (2,4) and (7,2)
    // are inside, and the other two are outside.
    const FLOATPOINT probes[] = {{2, 4}, {7, 7}, {7, 2}, {4, 7}, {-1, 5}};
    for (const FLOATPOINT& p : probes) {
        double a, b;
        EXPECT_EQ(CGraphUtility::PointInRegion(kEll.data(), 6, p, a),
                  CGraphUtility::PointInRegion(moved.data(), 6, FLOATPOINT(p.x + ox, p.y + oy), b))
            << p;
    }
}

TEST(ConvertBezierToPolylineAutoStep, CaseTable) {
    struct Case {
        const char* name;
        std::vector<FLOATPOINT> nodes;
        int closed;
        double step;
        // One position per output point. A stretch is cut into equal parts no longer than the
        // step, rounding up: the side from (1,1) to (0,0) is 1.41 long, so step 1 makes two parts
        // and adds 2.5. A closed outline does not repeat its first point at the end. Where nodes
        // coincide the first position is kept, which is why 2 is missing from {0, 1, 3}.
        std::vector<double> positions;
        std::vector<FLOATPOINT> points;  // empty: not checked
    };
    const Case cases[] = {
        {"closed unit square, step 1", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1, 1, {0, 1, 2, 3},
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"closed square of side 2, step 1", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 1, 1,
         {0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5}, {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}},
        {"open line of 3, step 1", {{0, 0}, {3, 0}}, 0, 1, {0, 1.0 / 3, 2.0 / 3, 1},
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {"open line, step longer than it", {{0, 0}, {3, 0}, {3, 1}}, 0, 10, {0, 1, 2}, {}},
        {"no step keeps straight stretches whole", {{0, 0}, {3, 0}, {3, 4}}, 1, 0, {0, 1, 2}, {}},
        {"closed with its first node repeated last", {{0, 0}, {1, 0}, {1, 1}, {0, 0}}, 1, 1, {0, 1, 2, 2.5}, {}},
        {"coinciding nodes give one point", {{0, 0}, {1, 0}, {1, 0}, {2, 0}}, 0, 1, {0, 1, 3}, {}},
        {"one node", {{5, 5}}, 0, 1, {0}, {{5, 5}}},
    };
    for (const Case& c : cases) {
        const auto buf = Buffer(c.nodes);
        std::vector<FLOATPOINT> out;
        std::vector<double> pos;
        CGraphUtility::ConvertBezierToPolylineAutoStep(buf.data(), static_cast<int>(c.nodes.size()), c.closed, out,
                                                       c.step, &pos);
        // Both sizes must be right before the loops below index the vectors, hence ASSERT here and
        // EXPECT for the values.
        ASSERT_EQ(pos.size(), c.positions.size()) << c.name;
        ASSERT_EQ(out.size(), pos.size()) << c.name;
        for (size_t i = 0; i < pos.size(); ++i) EXPECT_NEAR(pos[i], c.positions[i], 1e-12) << c.name << " #" << i;
        for (size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_NEAR(out[i].x, c.points[i].x, 1e-12) << c.name << " #" << i;
            EXPECT_NEAR(out[i].y, c.points[i].y, 1e-12) << c.name << " #" << i;
        }
    }
}

TEST(ConvertBezierToPolylineAutoStep, CurvedStretchPassesThroughItsNodes) {
    // One smoothed stretch from (0,0) to (10,0), bulging up through its controls.
    std::vector<QWPOINT> buf = {{0, 0}, {0, 0}, {0, 5}, {10, 5}, {10, 0}, {10, 0}};
    std::vector<FLOATPOINT> out;
    std::vector<double> pos;
    CGraphUtility::ConvertBezierToPolylineAutoStep(buf.data(), 2, 0, out, 1, &pos);
    // The chord alone is 10 long and the curve is longer, so step 1 must yield more than ten
    // points.
    ASSERT_GT(out.size(), 10u);
    EXPECT_EQ(out.front(), FLOATPOINT(0, 0));
    EXPECT_EQ(out.back(), FLOATPOINT(10, 0));
    for (size_t i = 1; i < pos.size(); ++i) EXPECT_LT(pos[i - 1], pos[i]);
    // The middle of the curve is 3/4 of the control height up.
    const FLOATPOINT mid = CGraphUtility::GetBezierPoint(buf.data(), 2, 0, 0.5);
    EXPECT_NEAR(mid.x, 5, 1e-12);
    EXPECT_NEAR(mid.y, 3.75, 1e-12);
    for (size_t i = 0; i < out.size(); ++i) {
        // Evaluating the curve at each recorded position must give back the flattened point, so
        // callers can move between the two forms without drift.
        const FLOATPOINT p = CGraphUtility::GetBezierPoint(buf.data(), 2, 0, pos[i]);
        EXPECT_NEAR(p.x, out[i].x, 1e-9);
        EXPECT_NEAR(p.y, out[i].y, 1e-9);
    }
}

TEST(GetPointAndLineDistance, FootOnTheSegmentOrAtItsEnds) {
    struct Case {
        FLOATPOINT a, b, p;
        double distance;
        FLOATPOINT foot;
    };
    const Case cases[] = {
        {{0, 0}, {10, 0}, {4, 3}, 3, {4, 0}},
        {{0, 0}, {10, 0}, {-3, 4}, 5, {0, 0}},
        {{0, 0}, {10, 0}, {13, -4}, 5, {10, 0}},
        {{2, 2}, {2, 2}, {5, 6}, 5, {2, 2}},  // a segment of no length
    };
    for (const Case& c : cases) {
        FLOATPOINT foot;
        // The foot is clamped to the segment: (-3,4) projects to x = -3, before the start, so the
        // distance is measured to (0,0) and is 5. It is never negative, whichever side the point
        // is on. A segment of no length has no direction to project on and uses its single point.
        EXPECT_DOUBLE_EQ(CGraphUtility::GetPointAndLineDistance(c.a, c.b, c.p, foot), c.distance);
        EXPECT_EQ(foot, c.foot);
    }
}

TEST(CalculateArea, SignFollowsTheTurnAndSurvivesLargeCoordinates) {
    // Counter-clockwise outlines, with y pointing up, have positive area.
    EXPECT_DOUBLE_EQ(CGraphUtility::CalculateArea(kSquare.data(), 4), 100);
    std::vector<FLOATPOINT> cw(kSquare.rbegin(), kSquare.rend());
    EXPECT_DOUBLE_EQ(CGraphUtility::CalculateArea(cw.data(), 4), -100);
    std::vector<FLOATPOINT> far;
    for (const FLOATPOINT& p : kEll) far.push_back({p.x + 2.0e7, p.y + 4.5e6});
    // The ell is a 10 x 4 foot plus a 4 x 6 upright, 40 + 24 = 64, and the far offset must not
    // disturb that.
    EXPECT_DOUBLE_EQ(CGraphUtility::CalculateArea(far.data(), 6), 64);
    // A control-point buffer counts its nodes once.
    const auto buf = Buffer(kSquare);
    EXPECT_DOUBLE_EQ(CGraphUtility::CalculateArea(buf.data(), static_cast<int>(buf.size())), 100);
    // Takes the number of nodes, 4, whereas CalculateArea above takes the number of buffer
    // entries, 12.
    EXPECT_DOUBLE_EQ(CGraphUtility::CalculateBezierArea(buf.data(), 4), 100);
}

TEST(Angles, CosaAndRotateangle) {
    // The cosine is that of the angle at the middle point between the arms to its neighbours, so
    // going straight on is 180 degrees and gives -1.
    EXPECT_DOUBLE_EQ(CGraphUtility::cosa({0, 0}, {1, 0}, {2, 0}), -1);          // straight on
    EXPECT_DOUBLE_EQ(CGraphUtility::cosa({0, 0}, {1, 0}, {0, 0}), 1);           // folds back
    EXPECT_NEAR(CGraphUtility::cosa({0, 0}, {1, 0}, {1, 1}), 0, 1e-15);         // right angle
    EXPECT_DOUBLE_EQ(CGraphUtility::cosa({1, 0}, {1, 0}, {2, 0}), 1);           // no length
    const FLOATPOINT c{0, 0}, up{0, 1000};
    EXPECT_NEAR(CGraphUtility::rotateangle({-1, 0}, c, up), M_PI / 2, 1e-15);  // counter-clockwise
    EXPECT_NEAR(CGraphUtility::rotateangle({1, 0}, c, up), -M_PI / 2, 1e-15);
    // Angles are measured from the direction of up around c. A half turn comes out as +pi, not
    // -pi; a point on the centre itself has no direction and gives 0.
    EXPECT_NEAR(CGraphUtility::rotateangle({0, -3}, c, up), M_PI, 1e-15);
    EXPECT_EQ(CGraphUtility::rotateangle(c, c, up), 0);
}

TEST(ConvertRectToPolyline, CornersFromTheTopLeftThenTurned) {
    std::vector<FLOATPOINT> out;
    // The sizes are half-extents: 4 and 2 around (10,20) span x from 6 to 14 and y from 18 to 22.
    CGraphUtility::ConvertRectToPolyline({10, 20}, 4, 2, 0, 0, out);
    const std::vector<FLOATPOINT> expected = {{6, 22}, {14, 22}, {14, 18}, {6, 18}};
    EXPECT_EQ(out, expected);
    CGraphUtility::ConvertRectToPolyline({0, 0}, 4, 2, 90, 0, out);
    // The same vector is reused, so four points also show that each call replaces the earlier
    // result instead of appending to it.
    ASSERT_EQ(out.size(), 4u);
    EXPECT_NEAR(out[0].x, -2, 1e-12);  // (-4, 2) turned a quarter counter-clockwise
    EXPECT_NEAR(out[0].y, -4, 1e-12);
    CGraphUtility::ConvertRectToPolyline({0, 0}, 4, 2, 0, 1, out);
    EXPECT_GT(out.size(), 4u);
    double pos;
    // The outline centred on the origin is moved by (10,20) to compare it with the first
    // rectangle. Touching a side is allowed; only outside fails.
    for (const FLOATPOINT& p : out) EXPECT_NE(CGraphUtility::PointInRegion(expected.data(), 4, {p.x + 10, p.y + 20}, pos), 0);
}

TEST(Intersections, SegmentsAndOutlines) {
    EXPECT_EQ(CGraphUtility::SegmentsIntersect({0, 0}, {2, 2}, {0, 2}, {2, 0}), 1);  // an X
    EXPECT_EQ(CGraphUtility::SegmentsIntersect({0, 0}, {2, 0}, {2, 0}, {3, 1}), 1);  // end to end
    EXPECT_EQ(CGraphUtility::SegmentsIntersect({0, 0}, {2, 0}, {0, 1}, {2, 1}), 0);  // parallel
    EXPECT_EQ(CGraphUtility::SegmentsIntersect({0, 0}, {2, 0}, {3, 0}, {4, 0}), 0);  // collinear, apart
    EXPECT_EQ(CGraphUtility::IfHaveInterPoint(kSquare.data(), 4, 0, {-1, 5}, {1, 5}), 1);
    // A segment wholly inside crosses no side, so being contained does not count as intersecting.
    EXPECT_EQ(CGraphUtility::IfHaveInterPoint(kSquare.data(), 4, 0, {2, 2}, {8, 8}), 0);
    // The closing side counts only for a polygon (flag 0), not for an open line.
    EXPECT_EQ(CGraphUtility::IfHaveInterPoint(kSquare.data(), 4, 1, {-1, 5}, {1, 5}), 0);
    const auto buf = Buffer(kSquare);
    // The flag has the opposite sense to the one of IfHaveInterPoint: here 1 includes the closing
    // side and 0 leaves it out. The probe crosses x = 0, which is that closing side.
    EXPECT_EQ(CGraphUtility::IfBezierHaveInterPoint(buf.data(), 4, 1, {-1, 5}, {1, 5}), 1);
    EXPECT_EQ(CGraphUtility::IfBezierHaveInterPoint(buf.data(), 4, 0, {-1, 5}, {1, 5}), 0);
    double pos;
    EXPECT_EQ(CGraphUtility::PointInBezierRegion(buf.data(), 4, {5, 5}, pos), 2);
    EXPECT_EQ(CGraphUtility::PointInBezierRegion(buf.data(), 4, {10, 5}, pos), 1);
    EXPECT_DOUBLE_EQ(pos, 1.5);
    // The order is left, top, right, bottom with top the larger y. These two share only the corner
    // (10,10), and that is enough.
    EXPECT_EQ(CGraphUtility::HaveIntersection(FLOATRECT(0, 10, 10, 0), FLOATRECT(10, 20, 20, 10)), 1);
    EXPECT_EQ(CGraphUtility::HaveIntersection(FLOATRECT(0, 10, 10, 0), FLOATRECT(20, 5, 11, 0)), 0);
}

}  // namespace
