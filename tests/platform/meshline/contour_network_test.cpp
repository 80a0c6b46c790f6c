// Contours over networks built by OvGenerateTriangleNet: faults inside the
// region and a closed fault (a hole) stop the lines, and every property holds.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/platform/meshline/ContourTestNetworks.h"

namespace {

// Projects the point on the segment: t is the position of the foot from a (0) to b (1), and the
// clamp moves a foot beyond an end back to that end. With a = (0, 0), b = (10, 0) and the point
// (13, 4), t = 1.3 becomes 1 and the result is 5. The points a and b must differ in x or y, or the
// division is 0 / 0.
double DistanceToSegment(double px, double py, const MlPoint& a, const MlPoint& b) {
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    const double t = std::clamp(((px - a[0]) * dx + (py - a[1]) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(px - a[0] - t * dx, py - a[1] - t * dy);
}

TEST(ContourNetwork, LinesStopAtFaultsOfABuiltNetwork) {
    const MlLine boundary{{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}};
    const MlLine fault{{30, 20}, {45, 50}, {70, 80}};
    const MlLine ring{{60, 15}, {85, 15}, {85, 40}, {60, 40}, {60, 15}};
    MlNodes nodes;
    MlIndexLists lists;
    MlTriangles triangles;
    ASSERT_NE(OvGenerateTriangleNet({fault, ring}, {}, boundary, {}, 4.0, nodes, lists, triangles), 0);

    contour_checks::Network net;
    for (auto n : nodes) {
        n[2] = std::sin(n[0] / 15) + std::cos(n[1] / 20) + n[0] / 50;
        net.x.push_back(n[0]);
        net.y.push_back(n[1]);
        net.z.push_back(n[2]);
    }
    // Each triangle is a row of integers, three per corner with the node index first, so places 0,
    // 3 and 6 give the flat corner list that the checks use.
    for (const auto& t : triangles) net.corners.insert(net.corners.end(), {int(t[0]), int(t[3]), int(t[6])});
    const std::vector<double> levels{-1.0, -0.5, 0.0, 0.5, 1.0, 1.5, 2.0, 2.5};

    contour_checks::Output out;
    std::vector<MlPoint> points;
    ASSERT_EQ(OvGenerateAndFillContour(nodes, lists, triangles, levels, 0.4, points, out.lines, out.lineValues,
                                       out.rings, out.ringValues),
              1);
    out.points = points;
    EXPECT_EQ(contour_checks::CheckAll(net, levels, out), "");

    // Open lines end on the boundary, on the fault or on the closed fault.
    int onFault = 0, onRing = 0;
    for (const auto& line : out.lines) {
        // A closed line repeats its first point index at the end and so has no end to place.
        if (line.front() == line.back()) continue;
        for (int end : {line.front(), line.back()}) {
            const double x = points[end][0], y = points[end][1];
            double dFault = 1e300, dRing = 1e300;
            for (size_t k = 0; k + 1 < fault.size(); ++k) dFault = std::min(dFault, DistanceToSegment(x, y, fault[k], fault[k + 1]));
            for (size_t k = 0; k + 1 < ring.size(); ++k) dRing = std::min(dRing, DistanceToSegment(x, y, ring[k], ring[k + 1]));
            const double dBorder = std::min({x, y, 100 - x, 100 - y});
            EXPECT_LT(std::min({dFault, dRing, dBorder}), 1e-6) << "line end (" << x << "," << y << ")";
            onFault += dFault < 1e-6;
            onRing += dRing < 1e-6;
        }
    }
    // Without these counts the loop would also pass if each open line ended on the border and none
    // reached a fault.
    EXPECT_GT(onFault, 0);
    EXPECT_GT(onRing, 0);
}

}  // namespace
