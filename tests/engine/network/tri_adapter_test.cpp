/*
 * Feeds small hand-made outlines and points to the triangulation adapter and checks the network
 * that comes back. A test adds its input, calls Triangulate and then reads the point, triangle and
 * segment arrays; BuildBorderNeighbor may follow and writes negated border ids where a triangle
 * has no neighbour. Input that cannot form a triangle inside an outer border must give 0 and leave
 * the process running. The area sums rely on clockwise corners, which CheckNetwork tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "engine/TriAdapter.h"

namespace {

std::vector<REAL_POINT> Pts(std::initializer_list<std::pair<double, double>> xy) {
    std::vector<REAL_POINT> out;
    for (auto [x, y] : xy) out.push_back(REAL_POINT{-1, x, y});
    return out;
}

// Half the cross product of the two edges leaving the first corner, negative when the corners run
// clockwise with y pointing up. For (0,0), (0,1), (1,0) it gives 0.5 * (0*0 - 1*1) = -0.5.
double SignedArea(const std::vector<REAL_POINT>& p, const TRI_RELATION& t) {
    const REAL_POINT &a = p[t.corner[0]], &b = p[t.corner[1]], &c = p[t.corner[2]];
    return 0.5 * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
}

// Checks what every network from the adapter must hold: clockwise corners, and every
// neighbour link answered by the neighbour across the same two corners.
void CheckNetwork(CTriAdapter& a) {
    const auto& pts = *a.GetPointArray();
    const auto& tris = *a.GetTriangleArray();
    for (std::size_t t = 0; t < tris.size(); ++t) {
        EXPECT_LT(SignedArea(pts, tris[t]), 0) << "triangle " << t << " is not clockwise";
        for (int k = 0; k < 3; ++k) {
            int n = tris[t].neighbour[k];
            // A negative value names no triangle, so there is no link to check.
            if (n < 0) continue;
            // A fatal check, because the loop below indexes the array with n.
            ASSERT_LT(n, static_cast<int>(tris.size()));
            // The neighbour is clockwise too, so it walks the shared edge the other way: its edge
            // must start at a1 and end at a0.
            int a0 = tris[t].corner[k], a1 = tris[t].corner[(k + 1) % 3];
            bool back = false;
            for (int m = 0; m < 3; ++m)
                if (tris[n].neighbour[m] == static_cast<int>(t) && tris[n].corner[m] == a1 &&
                    tris[n].corner[(m + 1) % 3] == a0)
                    back = true;
            EXPECT_TRUE(back) << "link " << t << "/" << k << " -> " << n << " is not mutual";
        }
    }
}

double TotalArea(CTriAdapter& a) {
    double s = 0;
    // Negating makes clockwise triangles count as positive. One turned the wrong way would be
    // subtracted and show up as a wrong total.
    for (const auto& t : *a.GetTriangleArray()) s += -SignedArea(*a.GetPointArray(), t);
    return s;
}

}  // namespace

TEST(TriAdapter, SwitchStringsAreTheDocumentedOnesMadeQuiet) {
    const char* documented[] = {"pzn", "pznq10.0", "pznq15.0", "pznq20.7", "pznq20.0", "pznq30.0"};
    for (const char* s : documented) EXPECT_EQ(CTriAdapter::LibrarySwitches(s), std::string(s) + "Q");

    CTriAdapter a;
    a.AddOutBorder(Pts({{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
    ASSERT_EQ(a.Triangulate("pznq20.7"), 1);
    EXPECT_EQ(a.GetLastLibrarySwitches(), "pznq20.7Q");
}

TEST(TriAdapter, InputPointsMergeWithin1e9) {
    CTriAdapter a;
    a.AddScatteredPoints(Pts({{1, 1}, {1 + 5e-10, 1 + 5e-10}, {1 + 2e-9, 1}}));
    // 5e-10 apart in both coordinates: one point; 2e-9 apart in x: two.
    a.AddOutBorder(Pts({{0, 0}, {0, 3}, {3, 3}, {3, 0}}));
    ASSERT_EQ(a.Triangulate("pzn"), 1);
    // Two scattered points remain after merging, and the border adds four corners.
    EXPECT_EQ(a.GetPointArray()->size(), 6u);
    CheckNetwork(a);
}

TEST(TriAdapter, GroupIdsStartAtTwoAndRefusedGroupsUseNone) {
    CTriAdapter a;
    // A line needs two points and a closed border three. A refused group returns -1 and uses up no
    // number, so the line after the refused border still gets 3.
    EXPECT_EQ(a.AddInnerLine(Pts({{0, 0}})), -1);
    EXPECT_EQ(a.AddOutBorder(Pts({{0, 0}, {10, 0}, {10, 10}, {0, 10}})), 2);
    EXPECT_EQ(a.AddInnerBorder(Pts({{1, 1}, {2, 1}})), -1);
    EXPECT_EQ(a.AddInnerLine(Pts({{2, 5}, {8, 5}})), 3);
    EXPECT_EQ(a.AddInnerBorder(Pts({{1, 1}, {2, 1}, {2, 2}})), 4);
    a.Reset();
    EXPECT_EQ(a.AddOutBorder(Pts({{0, 0}, {10, 0}, {10, 10}})), 2);
}

TEST(TriAdapter, BorderReusesAScatteredPointAndMarksIt) {
    CTriAdapter a;
    a.AddScatteredPoints(Pts({{0, 0}, {5, 5}}));
    int id = a.AddOutBorder(Pts({{0, 0}, {0, 10}, {10, 10}, {10, 0}}));
    ASSERT_EQ(a.Triangulate("pzn"), 1);
    const auto& pts = *a.GetPointArray();
    EXPECT_EQ(pts.size(), 5u);  // (0,0) is shared
    // The border corner at (0,0) takes over the scattered point in row 0 and leaves its group id
    // there as the marker.
    EXPECT_EQ(pts[0].marker, id);
    EXPECT_EQ(pts[1].marker, 0);  // interior point
}

TEST(TriAdapter, NoOuterBorderKeepsNoTriangle) {
    CTriAdapter a;
    a.AddScatteredPoints(Pts({{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
    EXPECT_EQ(a.Triangulate("pzn"), 0);
    EXPECT_TRUE(a.GetTriangleArray()->empty());
}

TEST(TriAdapter, FewerThanThreeDistinctPointsNeverReachTriangle) {
    // Triangle ends the process when it gets fewer than three vertices, so the count must be taken
    // after merging: the last case passes three points of which two are distinct.
    struct Case {
        const char* name;
        std::vector<REAL_POINT> points;
    };
    const Case cases[] = {
        {"none", {}},
        {"one", Pts({{1, 1}})},
        {"two", Pts({{1, 1}, {2, 2}})},
        {"three that merge into two", Pts({{1, 1}, {1 + 1e-10, 1}, {2, 2}})},
    };
    for (const auto& c : cases) {
        CTriAdapter a;
        a.AddScatteredPoints(c.points);
        EXPECT_EQ(a.Triangulate("pzn"), 0) << c.name;  // and the process is still here
    }
}

TEST(TriAdapter, CollinearPointsGiveNoTriangleAndNoExit) {
    CTriAdapter a;
    a.AddScatteredPoints(Pts({{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
    // Three points satisfy the minimum for a border, but they enclose no area, so a count alone
    // cannot catch this input.
    a.AddOutBorder(Pts({{0, 0}, {1, 1}, {3, 3}}));
    EXPECT_EQ(a.Triangulate("pzn"), 0);
}

TEST(TriAdapter, HoleTrianglesAreRemovedAndLinksRenumbered) {
    //  (0,10)+-----------+(10,10)
    //        |  +-----+  |
    //        |  | hole|  |
    //        |  +-----+  |
    //   (0,0)+-----------+(10,0)
    CTriAdapter a;
    int outer = a.AddOutBorder(Pts({{0, 0}, {0, 10}, {10, 10}, {10, 0}}));
    int hole = a.AddInnerBorder(Pts({{3, 3}, {3, 7}, {7, 7}, {7, 3}}));
    ASSERT_EQ(a.Triangulate("pzn"), 1);
    CheckNetwork(a);
    EXPECT_NEAR(TotalArea(a), 100.0 - 16.0, 1e-9);
    const auto& pts = *a.GetPointArray();
    for (const auto& t : *a.GetTriangleArray()) {
        // The centroid decides, since the corners of valid triangles may lie on the rim of the
        // hole. It is strictly inside the hole only for a triangle that should have been removed.
        double cx = (pts[t.corner[0]].x + pts[t.corner[1]].x + pts[t.corner[2]].x) / 3;
        double cy = (pts[t.corner[0]].y + pts[t.corner[1]].y + pts[t.corner[2]].y) / 3;
        EXPECT_FALSE(cx > 3 && cx < 7 && cy > 3 && cy < 7);
    }

    a.BuildBorderNeighbor(2147483647);
    int onOuter = 0, onHole = 0;
    for (const auto& t : *a.GetTriangleArray())
        for (int k = 0; k < 3; ++k) {
            // Group ids start at 2, so a negated id is -2 or lower and cannot be mistaken for the
            // -1 of a plain missing neighbour.
            if (t.neighbour[k] == -outer) ++onOuter;
            if (t.neighbour[k] == -hole) ++onHole;
            EXPECT_NE(t.neighbour[k], -1) << "an edge with no neighbour must lie on a border";
        }
    // This switch string adds no points, so each side of the two squares stays a single edge.
    EXPECT_EQ(onOuter, 4);
    EXPECT_EQ(onHole, 4);
}

TEST(TriAdapter, OpenLineCutsTheNetworkOnBothSides) {
    CTriAdapter a;
    a.AddScatteredPoints(Pts({{2, 2}, {8, 8}, {2, 8}, {8, 2}}));
    int outer = a.AddOutBorder(Pts({{0, 0}, {0, 10}, {10, 10}, {10, 0}}));
    int line = a.AddInnerLine(Pts({{1, 5}, {5, 5}, {9, 5}}));
    ASSERT_EQ(a.Triangulate("pzn"), 1);
    CheckNetwork(a);
    a.BuildBorderNeighbor(-100);
    std::map<std::pair<int, int>, int> lineEdgeSides;
    for (const auto& t : *a.GetTriangleArray())
        for (int k = 0; k < 3; ++k)
            if (t.neighbour[k] == -line) {
                int p = t.corner[k], q = t.corner[(k + 1) % 3];
                // The two triangles at an edge list its corners in opposite order. Sorting them
                // gives one map key, so the count reaches 2 when both sides are cut.
                ++lineEdgeSides[{std::min(p, q), std::max(p, q)}];
            }
    // Three points make two edges. The line ends short of the outer border, so triangles lie on
    // both sides of it.
    EXPECT_EQ(lineEdgeSides.size(), 2u);
    for (const auto& [edge, sides] : lineEdgeSides) EXPECT_EQ(sides, 2) << edge.first << "-" << edge.second;
    (void)outer;
}

TEST(TriAdapter, QualitySwitchAddsPointsKeepingSegmentMarkers) {
    CTriAdapter a;
    int outer = a.AddOutBorder(Pts({{0, 0}, {0, 100}, {100, 100}, {100, 0}}));
    int line = a.AddInnerLine(Pts({{10, 50}, {90, 50}}));
    ASSERT_EQ(a.Triangulate("pznq20.7"), 1);
    CheckNetwork(a);
    EXPECT_NEAR(TotalArea(a), 1e4, 1e-6);
    std::set<int> markers;
    // Added points split borders and lines into shorter segments. Each piece must inherit the
    // marker of the whole, so the set holds just the two ids, with no unmarked piece.
    for (const auto& s : *a.GetSegmentArray()) markers.insert(s.marker);
    EXPECT_EQ(markers, (std::set<int>{outer, line}));
}

TEST(TriAdapter, OilFieldCoordinatesTriangulateAsAtTheOrigin) {
    auto build = [](double ox, double oy, CTriAdapter& a) {
        std::vector<REAL_POINT> inner;
        for (int i = 1; i < 10; ++i)
            for (int j = 1; j < 10; ++j) inner.push_back(REAL_POINT{-1, ox + i * 97.3 + (j % 3) * 1.7, oy + j * 101.1});
        a.AddScatteredPoints(inner);
        a.AddOutBorder(Pts({{ox, oy}, {ox, oy + 1000}, {ox + 1000, oy + 1000}, {ox + 1000, oy}}));
        return a.Triangulate("pzn");
    };
    CTriAdapter local, field;
    ASSERT_EQ(build(0, 0, local), 1);
    ASSERT_EQ(build(2.05e7, 4.3e6, field), 1);
    CheckNetwork(field);
    // No points are added, so both networks have 81 inner points and 4 corners on the hull: 2*85 -
    // 2 - 4 = 164 triangles. Lost precision at the large offset would show up as a different
    // count.
    ASSERT_EQ(local.GetTriangleArray()->size(), field.GetTriangleArray()->size());
    // Near 2e7 neighbouring doubles lie about 4e-9 apart, which over a side of 1000 is an area
    // error of some 4e-6. The tolerance is therefore wider than in the tests near the origin.
    EXPECT_NEAR(TotalArea(field), 1e6, 1e-3);
}
