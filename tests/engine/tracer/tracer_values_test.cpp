/*
 * Checks what the tracer does with values on a finished network: copying a data column to the
 * corners, filling the fan around a point, listing the nearest data points, drawing a line around
 * unvalued regions and locating a level on an edge. Most tests place points and lines, call Build,
 * set corner values and then run one operation. Values belong to triangle corners and not to
 * points, so the same point can hold different values in different triangles. Distances are judged
 * against a separate shortest-path search over the same edges.
 */
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <queue>
#include <random>
#include <set>

#include "tests/engine/tracer/TracerFixture.h"

using namespace tracer_test;

namespace {

// Straight-line distance, which no path through the network can undercut.
double Dist(const CScatteredPoint& a, const CScatteredPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

// Adds to the fixture a reference path search and helpers for nearest lists, corner values and
// newly drawn lines. They all work on the fixture's data, layer and tracer, so Build has to come
// before those that visit triangles.
class TracerValues : public TracerFixture {
protected:
    // Shortest path from a data point along linked network edges (an edge with no
    // neighbour on either side cannot be crossed, but can be walked along).
    std::vector<double> EdgePaths(int from) {
        // The lists are indexed by data row, so they cover all rows; a row that no triangle uses
        // keeps an empty list and an infinite distance.
        std::vector<std::vector<std::pair<int, double>>> adj(static_cast<std::size_t>(data.GetDataCount()));
        for (int t = 0; t < tracer.GetTriangleCount(); ++t)
            for (int k = 0; k < 3; ++k) {
                const CScatteredBorder& e = tracer.GetTriangleArray()[t].m_borders[k];
                const double w = Dist(Point(e.m_startPoint), Point(e.m_endPoint));
                // An edge inside the network is entered once from each of its two triangles. The
                // duplicates do no harm, as the search accepts only strictly shorter paths.
                adj[e.m_startPoint].push_back({e.m_endPoint, w});
                adj[e.m_endPoint].push_back({e.m_startPoint, w});
            }
        std::vector<double> dist(adj.size(), std::numeric_limits<double>::infinity());
        using Item = std::pair<double, int>;
        // The greater comparison puts the smallest distance on top, as the search requires; the
        // default order would give the largest first.
        std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
        dist[from] = 0;
        queue.push({0, from});
        while (!queue.empty()) {
            auto [d, p] = queue.top();
            queue.pop();
            // A point can be queued again when a shorter path turns up. If it was queued at 7 and
            // later at 5, the entry with 5 comes out first and the one with 7 is dropped here.
            if (d > dist[p]) continue;
            for (auto [q, w] : adj[p])
                if (d + w < dist[q]) {
                    dist[q] = d + w;
                    queue.push({dist[q], q});
                }
        }
        return dist;
    }

    std::vector<SCATTEREDDATAINDEX> Nearest(int row, int count) {
        auto [t, c] = CornerAt(row);
        // The fatal ASSERT form can't be used in a function that returns a value, so a row without
        // a triangle is reported and the call goes on.
        EXPECT_GE(t, 0);
        // The entries start with index 99 so that one the call leaves untouched can be told from
        // one it marks as empty with -1.
        std::vector<SCATTEREDDATAINDEX> list(static_cast<std::size_t>(count), SCATTEREDDATAINDEX{99, 0});
        tracer.BuildDistanceIndex(t, static_cast<unsigned char>(c), list.data(), count);
        return list;
    }

    // Every corner's value from its point: NO_VALUE where `unvalued` says so, else 1.
    void SetCornerValues(const std::function<bool(const CScatteredPoint&)>& unvalued) {
        for (int t = 0; t < tracer.GetTriangleCount(); ++t)
            for (int k = 0; k < 3; ++k) {
                CScatteredTriangle& tri = tracer.GetTriangle(t);
                // The predicate gets a reference to the stored point, not a copy, so a caller may
                // identify a point by its address. All corners at one point receive the same
                // value.
                const CScatteredPoint& p = Point(tri.GetPointIndex(static_cast<BYTE>(k)));
                tri.SetValue(static_cast<BYTE>(k), unvalued(p) ? NO_VALUE : 1.0);
            }
    }

    // Relies on new objects being appended: the caller notes the object count before tracing, and
    // everything from that index on is new. An object that is not a polyline would appear as null.
    std::vector<CQWObjectPolyline*> LinesAfter(int before) {
        std::vector<CQWObjectPolyline*> out;
        for (int i = before; i < layer->GetObjectCount(); ++i)
            out.push_back(dynamic_cast<CQWObjectPolyline*>(layer->GetObjectG(i)));
        return out;
    }
};

TEST_F(TracerValues, CornerValuesComeFromTheCurrentColumn) {
    // No rows and two columns. Only column 1 is filled below, so reading column 0 by mistake could
    // not give 11 and 22.
    data.Initialize(0, 2);
    const int a = data.AddOriginPoint(3, 3), b = data.AddOriginPoint(7, 6);
    data.SetData(a, 1, 11);
    data.SetData(b, 1, 22);
    Outer(0, 0, 10, 10);
    ASSERT_EQ(Build(), 1);
    // The column must be chosen before the values are copied, since the copy takes them from the
    // current one.
    tracer.SetCurrentDataType(1);
    tracer.AddDataValueToTriangle();
    for (int t = 0; t < tracer.GetTriangleCount(); ++t)
        for (int k = 0; k < 3; ++k) {
            const CScatteredTriangle& tri = tracer.GetTriangleArray()[t];
            const int p = tri.GetPointIndex(static_cast<BYTE>(k));
            // Corners at points added for the frame have no data, so they must read NO_VALUE and
            // not zero.
            const double expected = p == a ? 11 : p == b ? 22 : NO_VALUE;
            EXPECT_EQ(tri.GetValue(static_cast<BYTE>(k)), expected);
        }
}

TEST_F(TracerValues, SetTriangleValueFillsTheWholeFan) {
    const int centre = Origin(5, 5);
    for (auto [x, y] : std::vector<XY>{{2, 2}, {8, 2}, {8, 8}, {2, 8}, {5, 1}}) Origin(x, y);
    Outer(0, 0, 10, 10);
    ASSERT_EQ(Build(), 1);
    // This row exists only after Build, which adds the frame's corners as points.
    const int corner = RowAt(0, 0);
    const struct {
        const char* name;
        // The two rows differ in their fans: triangles close all the way round the interior point,
        // while at the frame's corner the fan ends at a boundary edge on either side.
        int row;
    } cases[] = {{"interior point", centre}, {"corner of the frame", corner}};
    for (const auto& c : cases) {
        ASSERT_GE(c.row, 0) << c.name;
        // Clears what the previous case wrote, so that a 42 found below comes from this call.
        for (int t = 0; t < tracer.GetTriangleCount(); ++t)
            for (int k = 0; k < 3; ++k) tracer.GetTriangle(t).SetValue(static_cast<BYTE>(k), NO_VALUE);
        auto [t0, c0] = CornerAt(c.row);
        tracer.SetTriangleValue(t0, static_cast<unsigned char>(c0), 42);
        int set = 0;
        for (int t = 0; t < tracer.GetTriangleCount(); ++t)
            for (int k = 0; k < 3; ++k) {
                const CScatteredTriangle& tri = tracer.GetTriangleArray()[t];
                const bool atPoint = tri.GetPointIndex(static_cast<BYTE>(k)) == c.row;
                // Both directions are tested: corners at the point must have the value, and all
                // others must have stayed empty.
                EXPECT_EQ(tri.GetValue(static_cast<BYTE>(k)), atPoint ? 42 : NO_VALUE) << c.name << " " << t << "/" << k;
                set += atPoint;
            }
        EXPECT_GE(set, 1) << c.name;
    }
}

TEST_F(TracerValues, SetTriangleValueOnABoundaryPointReachesBothSides) {
    for (auto [x, y] : std::vector<XY>{{2, 2}, {8, 2}, {8, 8}, {2, 8}, {5, 5}}) Origin(x, y);
    // The extra node (5,0) sits in the middle of the bottom side, giving a boundary point with
    // several triangles around it.
    Line({{0, 0}, {0, 10}, {10, 10}, {10, 0}, {5, 0}}, true, OUT_BORDER_TYPE_NAME);
    ASSERT_EQ(Build(), 1);
    const int mid = RowAt(5, 0);
    ASSERT_GE(mid, 0);
    int fan = 0;
    for (int t = 0; t < tracer.GetTriangleCount(); ++t)
        for (int k = 0; k < 3; ++k) fan += tracer.GetTriangleArray()[t].GetPointIndex(static_cast<BYTE>(k)) == mid;
    ASSERT_GE(fan, 2) << "the point has triangles on both sides";
    // Start from each triangle of the fan in turn: every one of them is reached.
    for (int start = 0; start < tracer.GetTriangleCount(); ++start) {
        int c0 = -1;
        for (int k = 0; k < 3; ++k)
            if (tracer.GetTriangleArray()[start].GetPointIndex(static_cast<BYTE>(k)) == mid) c0 = k;
        if (c0 < 0) continue;
        for (int t = 0; t < tracer.GetTriangleCount(); ++t)
            for (int k = 0; k < 3; ++k) tracer.GetTriangle(t).SetValue(static_cast<BYTE>(k), NO_VALUE);
        tracer.SetTriangleValue(start, static_cast<unsigned char>(c0), 7);
        int set = 0;
        // Other corners were reset to NO_VALUE, so the number of sevens shows how many corners the
        // call wrote.
        for (int t = 0; t < tracer.GetTriangleCount(); ++t)
            for (int k = 0; k < 3; ++k) set += tracer.GetTriangleArray()[t].GetValue(static_cast<BYTE>(k)) == 7;
        EXPECT_EQ(set, fan) << "from triangle " << start;
    }
}

TEST_F(TracerValues, FewerPointsThanAskedLeaveEmptyEntries) {
    // The straight distances are sqrt(1.25), about 1.12, to a and sqrt(18), about 4.24, to b,
    // which fixes their order in the list.
    const int o = Origin(5, 5), a = Origin(6, 5.5), b = Origin(2, 2);
    Outer(0, 0, 10, 10);
    ASSERT_EQ(Build(), 1);
    const std::vector<SCATTEREDDATAINDEX> list = Nearest(o, 3);
    EXPECT_EQ(list[0].index, a);
    EXPECT_EQ(list[1].index, b);
    // Three were asked for and two exist, so the last entry must be overwritten with -1.
    EXPECT_EQ(list[2].index, -1);
    EXPECT_DOUBLE_EQ(list[0].distance, Dist(Point(o), Point(a)));
    EXPECT_LE(list[0].distance, list[1].distance);
    // The path to b may bend along several edges, so the straight distance is only a lower bound,
    // unlike the exact match for a.
    EXPECT_GE(list[1].distance, Dist(Point(o), Point(b)));
}

TEST_F(TracerValues, OnlyTheFanAroundThePointIsEnough) {
    // The fan of the middle point is the whole network: no wave finds anything new, and
    // the fan's own first point is the answer.
    const int o = Origin(5, 5);
    const int a = Origin(0, 10);  // also a corner of the frame, so a border point as well
    Outer(0, 0, 10, 10);
    ASSERT_EQ(Build(), 1);
    ASSERT_EQ(Point(a).kind, SPK_ORIGIN | SPK_BORDER);
    // With all triangles turning the same way, a follows o in one of the two triangles they share
    // and precedes it in the other, so the count must end at 1.
    int firstA = 0;
    for (int t = 0; t < tracer.GetTriangleCount(); ++t)
        for (int c = 0; c < 3; ++c) {
            const CScatteredTriangle& tri = tracer.GetTriangleArray()[t];
            if (tri.GetPointIndex(static_cast<BYTE>(c)) != o) continue;
            std::vector<SCATTEREDDATAINDEX> list(2, SCATTEREDDATAINDEX{99, 0});
            tracer.BuildDistanceIndex(t, static_cast<unsigned char>(c), list.data(), 2);
            const bool aFirst = tri.GetPointIndex(static_cast<BYTE>((c + 1) % 3)) == a;
            firstA += aFirst;
            // The answer depends on the starting triangle: only the one in which a comes directly
            // after o yields it, and other starts return an empty list.
            EXPECT_EQ(list[0].index, aFirst ? a : -1) << "from triangle " << t;
            EXPECT_EQ(list[1].index, -1);
        }
    EXPECT_EQ(firstA, 1);
}

TEST_F(TracerValues, FaultMakesThePointBehindItComeLaterOrNotAtAll) {
    struct Case {
        const char* name;
        std::vector<XY> fault;
        bool reachable;
    };
    const Case cases[] = {
        {"fault with an open end", {{10, 4}, {10, 20}}, true},
        {"fault across the whole field", {{10, 0}, {10, 20}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Network, lines and data are emptied for each case, so the rows and the object list start
        // afresh.
        tracer.Clear();
        layer->DeleteAllObject();
        data.Initialize(0, 1);
        // With o at x = 8, the points at x = 12 and x = 4 are both 4 away in a straight line. Only
        // the fault at x = 10 can put one behind the other.
        const int o = Origin(8, 10), behind = Origin(12, 10), same = Origin(4, 10);
        Origin(4, 4);
        Origin(4, 16);
        Origin(16, 16);
        // The ring has nodes at (10,20) and (10,0), so the ends of a fault that reaches the
        // boundary meet a node there.
        Line({{0, 0}, {0, 20}, {10, 20}, {20, 20}, {20, 0}, {10, 0}}, true, OUT_BORDER_TYPE_NAME);
        CQWObjectPolyline* fault = AfxGetObjectFactory()->CreateLine();
        fault->SetLayer(layer);
        std::vector<FLOATPOINT> pts;
        for (auto [x, y] : c.fault) pts.emplace_back(x, y);
        fault->SetPoint(pts.data(), static_cast<int>(pts.size()));
        fault->SetTypeName(INNER_BORDER_TYPE_NAME);
        layer->AddObject(fault);
        ASSERT_EQ(Build(), 1);

        // Six entries are more than the five other data points, so a reachable point can't be
        // missing for lack of room.
        const std::vector<SCATTEREDDATAINDEX> list = Nearest(o, 6);
        int posSame = -1, posBehind = -1;
        for (int i = 0; i < 6; ++i) {
            EXPECT_NE(list[i].index, o) << "the point is never its own neighbour";
            if (list[i].index == same) posSame = i;
            if (list[i].index == behind) posBehind = i;
            if (list[i].index >= 0) {
                EXPECT_TRUE(Point(list[i].index).IsOriginPoint());
            }
        }
        ASSERT_GE(posSame, 0);
        EXPECT_DOUBLE_EQ(list[posSame].distance, 4.0);
        if (c.reachable) {
            ASSERT_GE(posBehind, 0);
            EXPECT_GT(posBehind, posSame);
            // The shortest way round the open end at (10,4) is two legs of sqrt(40), about 12.65
            // together, against 4 straight through. The small tolerance absorbs rounding.
            EXPECT_GT(list[posBehind].distance, std::hypot(2, 6) + std::hypot(2, 6) - 1e-9)
                << "the path goes round the fault's end";
        } else {
            // The fault divides the field completely, so no path exists and the point must be
            // absent, not listed with a large distance.
            EXPECT_EQ(posBehind, -1);
        }
    }
}

TEST_F(TracerValues, PathDistancesLieBetweenStraightLineAndShortestEdgePath) {
    // The fixed seed makes the same points come up on repeated runs, so a failure can be
    // reproduced.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(1, 99);
    std::vector<int> rows;
    for (int i = 0; i < 150; ++i) rows.push_back(Origin(u(rng), u(rng)));
    Outer(0, 0, 100, 100);
    // The bent open line blocks some direct ways, so paths near it become longer than the straight
    // distance.
    Line({{30, 20}, {40, 60}, {70, 65}}, false, INNER_BORDER_TYPE_NAME);
    ASSERT_EQ(Build(7), 1);
    for (int o : {rows[0], rows[17], rows[99]}) {
        const std::vector<double> paths = EdgePaths(o);
        const std::vector<SCATTEREDDATAINDEX> list = Nearest(o, 8);
        std::set<int> seen;
        for (int i = 0; i < 8; ++i) {
            // This one has to be fatal, because the index is used to look up a point and a path
            // length in the lines below.
            ASSERT_GE(list[i].index, 0);
            EXPECT_TRUE(seen.insert(list[i].index).second) << "no point twice";
            EXPECT_NE(list[i].index, o);
            EXPECT_TRUE(Point(list[i].index).IsOriginPoint());
            EXPECT_GE(list[i].distance, Dist(Point(o), Point(list[i].index)) - 1e-9);
            // Both checks are lower bounds: a length summed along edges can't be below the
            // shortest edge path, which in turn can't be below the straight line.
            EXPECT_GE(list[i].distance, paths[list[i].index] - 1e-9);
            if (i > 0) {
                EXPECT_LE(list[i - 1].distance, list[i].distance);
            }
        }
    }
}

TEST_F(TracerValues, PointSearchOverloadSkipsThePointItself) {
    const int a = Origin(1, 1), b = Origin(2, 1), c = Origin(5, 5);
    std::vector<SCATTEREDDATAINDEX> list(4, SCATTEREDDATAINDEX{99, 0});
    // This overload takes coordinates and is called without Build, so it needs no network. The
    // position matches a exactly, so a is left out and b, 1 away, comes first.
    tracer.BuildDistanceIndex(1.0, 1.0, list.data(), 4);
    EXPECT_EQ(list[0].index, b);
    EXPECT_EQ(list[1].index, c);
    EXPECT_EQ(list[2].index, -1);
    EXPECT_EQ(list[3].index, -1);
    // No data point lies at (1.0, 1.5), so nothing is skipped and a, 0.5 away, comes before b at
    // about 1.12.
    tracer.BuildDistanceIndex(1.0, 1.5, list.data(), 4);
    EXPECT_EQ(list[0].index, a);
}

TEST_F(TracerValues, FullyValuedNetworkGetsNoLine) {
    for (double x : {2.0, 5.0, 8.0})
        for (double y : {2.0, 5.0, 8.0}) Origin(x, y);
    Outer(0, 0, 10, 10);
    ASSERT_EQ(Build(), 1);
    SetCornerValues([](const CScatteredPoint&) { return false; });
    // Set to a known value first, so that a changed setting would be noticed after tracing even
    // when no line is drawn.
    layer->SetSmooth(1);
    const int before = layer->GetObjectCount();
    tracer.TraceNoneValueBoundary();
    EXPECT_EQ(layer->GetObjectCount(), before);
    EXPECT_EQ(layer->GetSmooth(), 1);
    Check();
}

TEST_F(TracerValues, UnvaluedInteriorPointIsRingedByAClosedLine) {
    for (int i = 0; i <= 6; ++i)
        for (int j = 0; j <= 6; ++j) Origin(2 + i * 1.0 + 0.01 * j, 2 + j * 1.0);
    // This is the point with i = 3 and j = 3: x = 2 + 3 + 0.03 and y = 5, well inside the grid, so
    // its neighbours are data points.
    const int hole = RowAt(5.03, 5);
    ASSERT_GE(hole, 0);
    Outer(0, 0, 10, 10);
    ASSERT_EQ(Build(), 1);
    // Compares addresses, so exactly one point is unvalued, whatever its coordinates.
    SetCornerValues([&](const CScatteredPoint& p) { return &p == &Point(hole); });
    const int before = layer->GetObjectCount();
    tracer.TraceNoneValueBoundary();
    const std::vector<CQWObjectPolyline*> lines = LinesAfter(before);
    ASSERT_EQ(lines.size(), 1u);
    const CQWObjectPolyline* ring = lines[0];
    EXPECT_EQ(ring->GetClose(), 1);
    EXPECT_EQ(ring->GetLogPen().lopnColor, 255u);
    EXPECT_EQ(ring->GetLogPen().lopnWidth, 10.0f);
    EXPECT_EQ(ring->GetLogPen().lopnStyle, 1000);
    EXPECT_EQ(ring->GetTypeName(), "");

    // Taking the corner after the unvalued point in each triangle of its closed fan gives every
    // surrounding point once.
    std::set<int> ringPoints;
    for (int t = 0; t < tracer.GetTriangleCount(); ++t)
        for (int k = 0; k < 3; ++k)
            if (tracer.GetTriangleArray()[t].GetPointIndex(static_cast<BYTE>(k)) == hole)
                ringPoints.insert(tracer.GetTriangleArray()[t].GetPointIndex(static_cast<BYTE>((k + 1) % 3)));
    // The line is closed by its flag, so its first node is not repeated at the end and the node
    // count equals the number of ring points.
    EXPECT_EQ(ring->GetNodeCount(), static_cast<int>(ringPoints.size()));
    int ringEdges = 0;
    for (int t = 0; t < tracer.GetTriangleCount(); ++t)
        for (int k = 0; k < 3; ++k) {
            const CScatteredBorder& e = tracer.GetTriangleArray()[t].m_borders[k];
            if (e.m_pBorderLine != ring) continue;
            ++ringEdges;
            EXPECT_EQ(e.m_neighbor, -1);
            EXPECT_TRUE(ringPoints.count(e.m_startPoint) && ringPoints.count(e.m_endPoint));
        }
    // Inside and outside triangles both carry the line on a shared edge, so a ring of six points
    // would give twelve.
    EXPECT_EQ(ringEdges, 2 * static_cast<int>(ringPoints.size())) << "both sides of every ring edge";
    for (int p : ringPoints) {
        EXPECT_TRUE(Point(p).IsBorderPoint());
        EXPECT_EQ(Point(p).mark, 1);
    }
    // The unvalued side loses its values, the valued side keeps them.
    for (int t = 0; t < tracer.GetTriangleCount(); ++t) {
        // A ring point holds NO_VALUE in the triangles inside the line and keeps 1 in those
        // outside. This works because the value is stored per corner.
        const CScatteredTriangle& tri = tracer.GetTriangleArray()[t];
        bool atHole = false;
        for (int k = 0; k < 3; ++k) atHole |= tri.GetPointIndex(static_cast<BYTE>(k)) == hole;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(tri.GetValue(static_cast<BYTE>(k)) == NO_VALUE, atHole) << t << "/" << k;
    }
    Check();
}

TEST_F(TracerValues, UnvaluedRegionAtTheBoundaryGetsAnOpenLine) {
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j) Origin(1 + i * 2.0 + 0.03 * j, 1 + j * 2.0);
    Outer(0, 0, 10, 10);
    ASSERT_EQ(Build(), 1);
    // The columns start at x = 1, 3, 5, 7 and 9 and shift by at most 0.12, so 6.5 separates 5.12
    // from 7. The right side of the frame is unvalued too, which brings the region to the
    // boundary.
    SetCornerValues([](const CScatteredPoint& p) { return p.x > 6.5; });
    // The opposite setting to the test with the full network, so the two together show that the
    // old value is restored and not a fixed one.
    layer->SetSmooth(0);
    const int before = layer->GetObjectCount();
    tracer.TraceNoneValueBoundary();
    const std::vector<CQWObjectPolyline*> lines = LinesAfter(before);
    ASSERT_EQ(lines.size(), 1u);
    const CQWObjectPolyline* line = lines[0];
    EXPECT_EQ(line->GetClose(), 0);
    // Two ends on the frame and at least one node between them.
    ASSERT_GE(line->GetNodeCount(), 3);
    const QWPOINT first = line->GetControlNodePoint(0), last = line->GetControlNodePoint(line->GetNodeCount() - 1);
    EXPECT_EQ(first.y == 0 || first.y == 10, true) << first.x << "," << first.y;
    EXPECT_EQ(last.y == 0 || last.y == 10, true) << last.x << "," << last.y;
    EXPECT_NE(first.y, last.y) << "the line runs from one side of the frame to the other";
    EXPECT_EQ(layer->GetSmooth(), 0) << "the layer's switch comes back as it was";
    Check();
}

TEST_F(TracerValues, WalksEndOnInconsistentLinks) {
    for (double x : {2.0, 5.0, 8.0})
        for (double y : {2.0, 5.0, 8.0}) Origin(x, y);
    Outer(0, 0, 10, 10);
    ASSERT_EQ(Build(), 1);
    // Point every link of the first triangle back at itself: no walk may loop on it.
    CScatteredTriangle& t0 = tracer.GetTriangle(0);
    // Linking edge k to edge k of the same triangle makes a step across it return to where it
    // began, so a walk that waits to leave the triangle would go on for ever.
    for (int k = 0; k < 3; ++k) t0.SetNeighbor(static_cast<BYTE>(k), 0, static_cast<BYTE>(k));
    tracer.SetTriangleValue(0, 0, 3);
    // The entries are not examined afterwards, so they need no marker value; the call only has to
    // return.
    std::vector<SCATTEREDDATAINDEX> list(4);
    tracer.BuildDistanceIndex(0, 0, list.data(), 4);
    SetCornerValues([](const CScatteredPoint& p) { return p.x == 5 && p.y == 5; });
    tracer.TraceNoneValueBoundary();
    // Reaching this point is the result: the fill, the nearest search and the tracing have all
    // ended. The network is not checked for consistency, since its links were broken on purpose.
    SUCCEED();
}

TEST_F(TracerValues, CrossPositionsAreTheSameBitsFromBothSides) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(0.5, 9.5);
    // The values run from about 0.7 to 13, so the level 5.3 used below lies between the ends of
    // some edges and outside others.
    for (int i = 0; i < 40; ++i) Origin(u(rng), u(rng), u(rng) * 1.37);
    Outer(0, 0, 10, 10);
    ASSERT_EQ(Build(7), 1);
    tracer.AddDataValueToTriangle();
    int compared = 0;
    for (int t = 0; t < tracer.GetTriangleCount(); ++t)
        for (int k = 0; k < 3; ++k) {
            const CScatteredBorder& e = tracer.GetTriangleArray()[t].m_borders[k];
            // Edges without a neighbour have no second side to compare with.
            if (e.m_neighbor < 0) continue;
            const double level = 5.3;
            const double here = tracer.GetCrossPosition(t, static_cast<BYTE>(k), level);
            const double there = tracer.GetCrossPosition(e.m_neighbor, e.m_neighborEdge, level);
            // Comparing bytes is stricter than ==, which would accept 0.0 and -0.0 as equal.
            EXPECT_EQ(std::memcmp(&here, &there, sizeof here), 0) << t << "/" << k;
            if (here == NO_VALUE) continue;
            // The position is measured from the lower row to the higher one, whichever side asks.
            // With 2 at the lower row and 8 at the higher, level 5.3 gives (5.3 - 2) / 6 = 0.55.
            // Measuring from each triangle's own start would give 0.45 on one side, and converting
            // it could change the last bits.
            const int lo = std::min(e.m_startPoint, e.m_endPoint), hi = std::max(e.m_startPoint, e.m_endPoint);
            EXPECT_DOUBLE_EQ(here, (level - data.GetData(lo, 0)) / (data.GetData(hi, 0) - data.GetData(lo, 0)));
            ++compared;
        }
    // Makes sure that some edge really was crossed, as edges returning NO_VALUE skip the formula.
    EXPECT_GT(compared, 0);
}
