/*
 * Sets up small point sets and border lines through the fixture, runs the triangulation and checks
 * the network it leaves behind. Data points and lines go in first, then Build turns them into
 * triangles, returning 1 on success and 0 on failure. The tests then visit triangles corner by
 * corner or edge by edge, reading point rows, border lines, neighbour links and positions along a
 * line. Points that Build adds share the row numbering of the data points, so a corner index can
 * be compared directly with a row returned by Origin.
 */
#include <cmath>
#include <map>
#include <set>

#include "platform/ui/ProcessDialog.h"
#include "tests/engine/tracer/TracerFixture.h"
#include "tests/support/ScriptedUi.h"

using namespace tracer_test;

namespace {

// Centre of a triangle of the network.
FLOATPOINT Centre(const CScatteredData& data, const CScatteredTriangle& t) {
    // The mean of the three corners lies strictly inside a triangle that has an area, so one point
    // is enough to tell on which side of a border the triangle is.
    const CScatteredPoint* pts = data.GetPointBuf();
    double x = 0, y = 0;
    for (int k = 0; k < 3; ++k) {
        x += pts[t.GetPointIndex(static_cast<BYTE>(k))].x / 3;
        y += pts[t.GetPointIndex(static_cast<BYTE>(k))].y / 3;
    }
    return {x, y};
}

// The comparison is exact on purpose: a whole position such as 2.0 means a node of the line, while
// 2.25 means a place within a stretch.
bool IsWhole(double v) { return v == std::floor(v); }

}  // namespace

using TracerNetwork = TracerFixture;

// Precision -1 leaves the q part out, and 0, 1 and 2 raise its number. 7 gives the same string as
// 2, so the tests that build with 7 use that setting too.
TEST_F(TracerNetwork, PrecisionChoosesTheDocumentedSwitches) {
    const struct {
        int precision;
        const char* switches;
    } cases[] = {{-1, "pzn"}, {0, "pznq10.0"}, {1, "pznq15.0"}, {2, "pznq20.7"}, {7, "pznq20.7"}};
    for (const auto& c : cases)
        EXPECT_STREQ(CScatteredTracer::GetTriangulationSwitches(c.precision), c.switches) << c.precision;
}

TEST_F(TracerNetwork, OutputPointsMapBackToDataPoints) {
    const int a = Origin(3, 3), b = Origin(7, 4), c = Origin(5, 7);
    const int onBorder = Origin(0, 5);  // lies on the outer boundary
    Outer(0, 0, 10, 10);
    ASSERT_EQ(Build(-1), 1);
    std::set<int> corners;
    // Triangles share corners, so the set reduces the repeated rows to distinct points.
    for (int t = 0; t < tracer.GetTriangleCount(); ++t)
        for (int k = 0; k < 3; ++k) corners.insert(tracer.GetTriangleArray()[t].GetPointIndex(static_cast<BYTE>(k)));
    for (int row : {a, b, c, onBorder}) EXPECT_TRUE(corners.count(row)) << "data point " << row << " is reused";
    // A data point on the boundary gains the border bit and keeps its origin bit; its row is
    // reused and not doubled by a border point at the same place.
    EXPECT_EQ(Point(onBorder).kind, SPK_ORIGIN | SPK_BORDER);
    EXPECT_EQ(Point(a).kind, SPK_ORIGIN);
    // Without quality points, a corner that is not a data point can come only from the boundary
    // line, so its kind must be the border bit alone.
    for (int row : corners) {
        if (row == a || row == b || row == c || row == onBorder) continue;
        EXPECT_EQ(Point(row).kind, SPK_BORDER) << row;
    }
    EXPECT_GE(static_cast<int>(corners.size()), 8);  // four data points and at least the frame's corners
}

TEST_F(TracerNetwork, QualityPointsBecomeCellNodesInsideAndBorderPointsOnTheBoundary) {
    // Two close points in a wide frame make thin triangles that need quality points inside.
    Origin(50, 50);
    // The two points are 0.5 apart in a frame 100 wide, a ratio of 1 to 200.
    Origin(50.5, 50);
    Outer(0, 0, 100, 100);
    ASSERT_EQ(Build(7), 1);
    int cellNodes = 0;
    for (int t = 0; t < tracer.GetTriangleCount(); ++t)
        for (int k = 0; k < 3; ++k) {
            const int row = tracer.GetTriangleArray()[t].GetPointIndex(static_cast<BYTE>(k));
            const CScatteredPoint& p = Point(row);
            // Exact comparison works here because the frame runs parallel to the axes: a point
            // that splits a side keeps that side's constant coordinate.
            const bool onFrame = p.x == 0 || p.x == 100 || p.y == 0 || p.y == 100;
            if (p.IsOriginPoint()) continue;
            EXPECT_EQ(p.kind, onFrame ? SPK_BORDER : SPK_CELLNODE) << p.x << "," << p.y;
            // This counts corners, not points: a cell node shared by five triangles adds five. The
            // test below needs no more than a count above zero.
            if (p.kind == SPK_CELLNODE) ++cellNodes;
        }
    EXPECT_GT(cellNodes, 0);
}

TEST_F(TracerNetwork, HoleKeepsNoTriangleAndItsEdgesCarryTheHole) {
    // The columns skip x = 5 and the nearest ones are 3 and 7, so none of the twelve data points
    // falls in the hole between 4 and 6.
    for (double x : {1.0, 3.0, 7.0, 9.0})
        for (double y : {1.0, 5.0, 9.0}) Origin(x, y);
    const CQWObjectPolyline* outer = Outer(0, 0, 10, 10);
    const CQWObjectPolyline* hole = Line({{4, 4}, {4, 6}, {6, 6}, {6, 4}}, true, INNER_BORDER_TYPE_NAME);
    ASSERT_EQ(Build(-1), 1);
    int holeEdges = 0;
    for (int t = 0; t < tracer.GetTriangleCount(); ++t) {
        const CScatteredTriangle& tri = tracer.GetTriangleArray()[t];
        const FLOATPOINT c = Centre(data, tri);
        EXPECT_FALSE(c.x > 4 && c.x < 6 && c.y > 4 && c.y < 6) << "triangle " << t << " lies in the hole";
        for (int k = 0; k < 3; ++k) {
            const CScatteredBorder& e = tri.m_borders[k];
            // An edge of the hole is seen from its outer triangle alone, as the inside has none.
            // Four sides give at least four such edges, and more if a side is split.
            if (e.m_pBorderLine == hole) ++holeEdges;
            // A missing neighbour is allowed only on a border line; anywhere else it would mean a
            // gap in the network.
            if (e.m_neighbor < 0) {
                EXPECT_TRUE(e.m_pBorderLine == hole || e.m_pBorderLine == outer);
            }
        }
    }
    EXPECT_GE(holeEdges, 4);
}

TEST_F(TracerNetwork, OpenInnerLineCutsTheNetworkWithIdenticalPositionsOnBothSides) {
    for (double x : {1.0, 3.5, 6.5, 9.0})
        for (double y : {2.0, 8.0}) Origin(x, y);
    Outer(0, 0, 10, 10);
    // Both ends of the cut lie inside the frame, so triangles surround it and the network stays
    // connected around its ends.
    const CQWObjectPolyline* cut = Line({{2, 5}, {8, 5}}, false, INNER_BORDER_TYPE_NAME);
    ASSERT_EQ(Build(7), 1);
    // Each edge of the cut, by its two ends, with the positions seen from each side.
    std::map<std::pair<int, int>, std::vector<std::pair<double, double>>> sides;
    for (int t = 0; t < tracer.GetTriangleCount(); ++t)
        for (int k = 0; k < 3; ++k) {
            const CScatteredBorder& e = tracer.GetTriangleArray()[t].m_borders[k];
            if (e.m_pBorderLine != cut) continue;
            // A triangle does lie across the cut, yet the link must be missing so that walks from
            // neighbour to neighbour stop at the line.
            EXPECT_EQ(e.m_neighbor, -1);
            EXPECT_EQ(Point(e.m_startPoint).y, 5);
            EXPECT_EQ(Point(e.m_endPoint).y, 5);
            // The two triangles of an edge run along it in opposite directions. Ordering by row
            // makes them comparable: 4 to 9 with positions 0.2, 0.4 and 9 to 4 with 0.4, 0.2 both
            // become key (4, 9) with the pair (0.2, 0.4).
            const bool forward = e.m_startPoint < e.m_endPoint;
            sides[{std::min(e.m_startPoint, e.m_endPoint), std::max(e.m_startPoint, e.m_endPoint)}].push_back(
                forward ? std::make_pair(e.m_startPosition, e.m_endPosition)
                        : std::make_pair(e.m_endPosition, e.m_startPosition));
        }
    ASSERT_FALSE(sides.empty());
    double length = 0;
    for (const auto& [ends, seen] : sides) {
        ASSERT_EQ(seen.size(), 2u) << "both triangles of a cut edge carry the line";
        EXPECT_EQ(seen[0], seen[1]) << "positions are bit-identical from both sides";
        // The cut is horizontal, so the x difference is the edge's length. With one map entry per
        // edge, a sum of 8 - 2 = 6 shows that the edges cover the cut without gap or overlap.
        length += std::fabs(Point(ends.first).x - Point(ends.second).x);
    }
    EXPECT_DOUBLE_EQ(length, 6.0);
}

TEST_F(TracerNetwork, BoundaryPositionsInsideStretchesAndAtTheClosingNode) {
    Origin(50, 5);
    Origin(20, 3);
    Origin(80, 6);
    // Nodes clockwise from the origin; stretch 3 closes the ring from (100,0) back to (0,0).
    const CQWObjectPolyline* outer = Outer(0, 0, 100, 10);
    ASSERT_EQ(Build(7), 1);
    bool sawInner = false, sawClosing = false;
    for (int t = 0; t < tracer.GetTriangleCount(); ++t)
        for (int k = 0; k < 3; ++k) {
            const CScatteredBorder& e = tracer.GetTriangleArray()[t].m_borders[k];
            if (e.m_pBorderLine != outer) continue;
            // Both ends are put in arrays so that one loop can test either, with 1 - j giving the
            // opposite end.
            const int ends[2] = {e.m_startPoint, e.m_endPoint};
            const double pos[2] = {e.m_startPosition, e.m_endPosition};
            for (int j = 0; j < 2; ++j) {
                const CScatteredPoint& p = Point(ends[j]);
                const bool corner = (p.x == 0 || p.x == 100) && (p.y == 0 || p.y == 10);
                if (!corner) {
                    // Quality points split the stretches; their positions are never on a node.
                    EXPECT_FALSE(IsWhole(pos[j])) << p.x << "," << p.y << " at " << pos[j];
                    sawInner = true;
                }
                // The origin node belongs to two stretches, so its position depends on the edge.
                // On the first stretch the other end is at most 1 and the origin counts as 0; on
                // the closing stretch the other end is at least 3, and the origin must count as 4.
                if (p.x == 0 && p.y == 0 && pos[1 - j] > 1) {
                    EXPECT_EQ(pos[j], 4.0) << "the closing node is written as the node count";
                    sawClosing = true;
                }
            }
        }
    // Both flags guard against a silent pass in which no edge reached the checks inside the loop.
    EXPECT_TRUE(sawInner);
    EXPECT_TRUE(sawClosing);
}

TEST_F(TracerNetwork, OpenOuterBoundaryIsTriangulatedAndPositionedAsARing) {
    Origin(5, 5);
    Origin(2, 7);
    // The line itself does not join (10,0) to (0,0); the network must still have an edge there
    // that carries the line.
    const CQWObjectPolyline* outer = Line({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, false, OUT_BORDER_TYPE_NAME);
    ASSERT_EQ(Build(-1), 1);
    bool closingStretch = false;
    for (int t = 0; t < tracer.GetTriangleCount(); ++t)
        for (int k = 0; k < 3; ++k) {
            const CScatteredBorder& e = tracer.GetTriangleArray()[t].m_borders[k];
            if (e.m_pBorderLine != outer) continue;
            // Only the closing side has both ends at y = 0. Precision -1 does not split it, so its
            // ends are exactly node 3 and the node count 4.
            if (Point(e.m_startPoint).y == 0 && Point(e.m_endPoint).y == 0) {
                closingStretch = true;
                EXPECT_EQ(std::max(e.m_startPosition, e.m_endPosition), 4.0);
                EXPECT_EQ(std::min(e.m_startPosition, e.m_endPosition), 3.0);
            }
        }
    EXPECT_TRUE(closingStretch);
}

TEST_F(TracerNetwork, RefusedHoleIsReportedAndLeftOut) {
    zeltest::ScriptedUi ui;
    // The expectation has to be in place before Build, which is where the message appears.
    ui->ExpectMessage("内边界H1多边形");
    Origin(5, 5);
    Origin(8, 2);
    Outer(0, 0, 10, 10);
    // A closed line of two nodes encloses no area. Build must leave it out and still succeed with
    // the outer boundary.
    Line({{2, 2}, {2.0001, 2.0001}}, true, INNER_BORDER_TYPE_NAME, "H1");
    ASSERT_EQ(Build(-1), 1);
}

TEST_F(TracerNetwork, NoOuterBoundaryIsReportedAsFailure) {
    Origin(1, 2);
    Origin(5, 1);
    Origin(3, 4);
    Line({{0, 0}, {6, 6}}, false, INNER_BORDER_TYPE_NAME);
    // Taken before Build, so that points added on the way to a failure would show up as a
    // difference.
    const int before = data.GetDataCount();
    EXPECT_EQ(Build(-1), 0);
    EXPECT_EQ(tracer.GetTriangleCount(), 0);
    EXPECT_EQ(data.GetDataCount(), before) << "a failed triangulation adds no points";
}

TEST_F(TracerNetwork, PointsWithoutCoordinatesStayOutOfTheNetwork) {
    data.Initialize(1, 1);
    data.GetPointBuf()[0].kind = SPK_ORIGIN;  // valid kind, coordinates FLT_MAX
    Origin(5, 5);
    Outer(0, 0, 10, 10);
    ASSERT_EQ(Build(-1), 1);
    // CornerAt gives triangle -1 when no corner uses the row; row 0 is the one made by Initialize.
    EXPECT_EQ(CornerAt(0).first, -1);
}

TEST_F(TracerNetwork, ProgressDialogClosesOnEveryPath) {
    zeltest::ScriptedUi ui;
    tracer.SetProcessBar(1);
    Origin(5, 5);
    Outer(0, 0, 10, 10);
    ASSERT_EQ(Build(-1), 1);
    EXPECT_FALSE(AfxGetProcessDialog()->HasWindow());
    // The first and last entries are checked by place, those between only for being present, so
    // additional steps do not break the test.
    const std::vector<std::string> progress = ui->TranscriptOf("progress");
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), "progress open 生成网格......");
    EXPECT_NE(std::find(progress.begin(), progress.end(), "progress max 100"), progress.end());
    EXPECT_NE(std::find(progress.begin(), progress.end(), "progress pos 20"), progress.end());
    EXPECT_EQ(progress.back(), "progress close");

    // The second half covers the failing path: with the boundary gone Build returns 0, and the
    // dialog must be closed there as well.
    tracer.Clear();
    layer->DeleteAllObject();  // no outer boundary: the build fails
    EXPECT_EQ(Build(-1), 0);
    EXPECT_FALSE(AfxGetProcessDialog()->HasWindow());
}

TEST_F(TracerNetwork, CheckCutsLinksAcrossLineEdgesAndRebuildFindsTheRest) {
    // Shifting x by a tenth of y turns the squares of the grid into parallelograms, whose four
    // corners do not lie on one circle. A square would leave two equally good diagonals.
    for (double x : {2.0, 5.0, 8.0})
        for (double y : {2.0, 5.0, 8.0}) Origin(x + 0.1 * y, y);
    Outer(0, 0, 11, 10);
    ASSERT_EQ(Build(-1), 1);
    // A copy is needed, since the calls below change the live triangles and the original links are
    // the reference.
    std::vector<CScatteredTriangle> built(tracer.GetTriangleArray(), tracer.GetTriangleArray() + tracer.GetTriangleCount());

    // A fresh network has no linked line edge: the check changes nothing.
    tracer.CheckTriangleNeighbor();
    for (int t = 0; t < tracer.GetTriangleCount(); ++t)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(tracer.GetTriangleArray()[t].m_borders[k].m_neighbor, built[t].m_borders[k].m_neighbor);

    // Links found by comparing edges are the triangulation's own.
    for (int t = 0; t < tracer.GetTriangleCount(); ++t) tracer.GetTriangle(t).ClearNeighbors();
    tracer.BuildTriangleNeighbor();
    for (int t = 0; t < tracer.GetTriangleCount(); ++t)
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(tracer.GetTriangleArray()[t].m_borders[k].m_neighbor, built[t].m_borders[k].m_neighbor);
            // The neighbour's edge number has a meaning only where there is a link, so it is
            // compared only there.
            if (built[t].m_borders[k].m_neighbor >= 0) {
                EXPECT_EQ(tracer.GetTriangleArray()[t].m_borders[k].m_neighborEdge, built[t].m_borders[k].m_neighborEdge);
            }
        }
    Check();

    // An edge given a line while linked loses the link on both sides.
    int t = 0, k = 0;
    // Finds the first linked edge, moving to the next triangle after edge 2. The loop relies on
    // the network having at least one link.
    while (tracer.GetTriangleArray()[t].m_borders[k].m_neighbor < 0) {
        if (++k == 3) { k = 0; ++t; }
    }
    CScatteredBorder& e = tracer.GetTriangle(t).m_borders[k];
    // Both numbers are saved before the check, because e refers to the live edge and its link is
    // about to be reset.
    const int n = e.m_neighbor, f = e.m_neighborEdge;
    // The line is set on one side only, so the check has to follow the link to clear the opposite
    // edge too. Any line would do; object 0 is the outer boundary.
    e.m_pBorderLine = dynamic_cast<CQWObjectPolyline*>(layer->GetObjectG(0));
    tracer.CheckTriangleNeighbor();
    EXPECT_EQ(tracer.GetTriangleArray()[t].m_borders[k].m_neighbor, -1);
    EXPECT_EQ(tracer.GetTriangleArray()[n].m_borders[f].m_neighbor, -1);
    EXPECT_EQ(tracer.GetTriangleArray()[n].m_borders[f].m_neighborEdge, 0);
}
