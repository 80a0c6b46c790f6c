// Corner values, the nearest-data search along the network, and the lines between the
// valued and the unvalued part of the network.
#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>

#include "engine/ScatteredTracer.h"
#include "engine/ConnectionEnhance.h"
#include "model/PointSearcher.h"
#include "model/ScatteredData.h"
#include "platform/framework/Exceptions.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/mapdoc/ObjectFactory.h"
#include "platform/style/GraphUtility.h"

namespace {

// In this file edge k runs from corner k to Next(k), so Prev(k) is both the edge that ends at
// corner k and the corner opposite edge k.
inline BYTE Next(int k) { return static_cast<BYTE>((k + 1) % 3); }
// Adding 2 instead of subtracting 1 keeps the remainder from going negative: corner 0 gives 2.
inline BYTE Prev(int k) { return static_cast<BYTE>((k + 2) % 3); }

}  // namespace

// Copies the current data column into the triangles' corners. Without data it does nothing, and a
// corner with an invalid point index keeps the value it had.
void CScatteredTracer::AddDataValueToTriangle() {
    if (!m_pData) return;
    for (CScatteredTriangle& t : m_triangles)
        for (int k = 0; k < 3; ++k) {
            const int p = t.GetPointIndex(static_cast<BYTE>(k));
            if (p == INVALID_POINT_INDEX) continue;
            t.SetValue(static_cast<BYTE>(k), m_pData->GetData(p, m_currentColumn));
        }
}

// The result is measured from the smaller point index, so both triangles sharing an edge get the
// same position. For an edge from point 7 (value 10) to point 3 (value 20), level 12.5 gives lo =
// 20, hi = 10 and (12.5 - 20) / (10 - 20) = 0.75. Nothing is clamped: a level outside the two
// values gives a position outside 0 to 1.
double CScatteredTracer::GetCrossPosition(int triangle, BYTE edge, double level) const {
    CheckIndex("triangle", triangle, GetTriangleCount());
    CheckIndex("edge", edge, 3);
    const CScatteredTriangle& t = m_triangles[static_cast<std::size_t>(triangle)];
    const CScatteredBorder& e = t.m_borders[edge];
    double first, second;
    t.GetBorderValue(edge, first, second);
    const bool forward = e.m_startPoint < e.m_endPoint;
    const double lo = forward ? first : second, hi = forward ? second : first;
    // lo and hi are ordered by point index, not by size. Equal values are refused because the
    // division below would be by zero.
    if (lo == NO_VALUE || hi == NO_VALUE || lo == hi) return NO_VALUE;
    return (level - lo) / (hi - lo);
}

// Corner values are stored per triangle, so a new value for one point has to be carried to the
// triangles around it. The walk first turns across edges that start at the point; if it meets a
// boundary before coming full circle, a second walk turns the other way.
void CScatteredTracer::SetTriangleValue(int triangle, unsigned char corner, double value) {
    CheckIndex("triangle", triangle, GetTriangleCount());
    CheckIndex("corner", corner, 3);
    m_triangles[static_cast<std::size_t>(triangle)].SetValue(corner, value);
    // Every walk is bounded by the triangle count, so inconsistent links cannot loop.
    const int limit = GetTriangleCount();
    int n, f;
    int cur = triangle, edge = corner;
    for (int steps = 0; steps < limit; ++steps) {
        if (!Neighbor(cur, edge, n, f)) break;
        if (n == triangle) return;
        // A shared edge runs the opposite way in the neighbour, so the point that starts the edge
        // here is the end of edge f there, which is corner Next(f).
        m_triangles[static_cast<std::size_t>(n)].SetValue(Next(f), value);
        cur = n;
        edge = Next(f);
    }
    cur = triangle;
    edge = Prev(corner);
    for (int steps = 0; steps < limit; ++steps) {
        if (!Neighbor(cur, edge, n, f) || n == triangle) break;
        // These edges end at the point, so in the neighbour the point starts edge f and is corner
        // f itself.
        m_triangles[static_cast<std::size_t>(n)].SetValue(static_cast<BYTE>(f), value);
        cur = n;
        edge = Prev(f);
    }
}

// Starts a new search without clearing the arrays: an entry counts only if its stamp equals
// m_stamp, so raising the stamp outdates them all at once. It must run before Visited, Visit or
// the best-distance methods are used, and m_pData must be set.
void CScatteredTracer::BeginVisit() {
    const auto tc = static_cast<std::size_t>(GetTriangleCount());
    const auto pc = static_cast<std::size_t>(m_pData->GetDataCount());
    if (m_triangleStamp.size() < tc) m_triangleStamp.resize(tc, 0);
    if (m_pointStamp.size() < pc) {
        m_pointStamp.resize(pc, 0);
        m_bestDistance.resize(pc, NO_VALUE);
    }
    if (++m_stamp == 0) {
        // The stamp wrapped: old stamps could read as current.
        std::fill(m_triangleStamp.begin(), m_triangleStamp.end(), 0);
        std::fill(m_pointStamp.begin(), m_pointStamp.end(), 0);
        m_stamp = 1;
    }
    m_touchedPoints.clear();
}

bool CScatteredTracer::Visited(int triangle) const {
    return m_triangleStamp[static_cast<std::size_t>(triangle)] == m_stamp;
}

void CScatteredTracer::Visit(int triangle) { m_triangleStamp[static_cast<std::size_t>(triangle)] = m_stamp; }

// A point not yet reached in this search reads as NO_VALUE, whatever an earlier search left in the
// array. Callers pass this to std::min, which relies on NO_VALUE being larger than a real
// distance.
double CScatteredTracer::BestDistance(int point) const {
    const auto p = static_cast<std::size_t>(point);
    return m_pointStamp[p] == m_stamp ? m_bestDistance[p] : static_cast<double>(NO_VALUE);
}

// The first store in a search also notes the point in m_touchedPoints, once, so the result list
// gets no duplicates. The distance is overwritten without a comparison; callers take the minimum
// first.
void CScatteredTracer::SetBestDistance(int point, double distance) {
    const auto p = static_cast<std::size_t>(point);
    if (m_pointStamp[p] != m_stamp) {
        m_pointStamp[p] = m_stamp;
        m_touchedPoints.push_back(point);
    }
    m_bestDistance[p] = distance;
}

// Rebuilds the list from the points touched so far, so it can be called after each wave. Points at
// distance 0 are dropped along with the origin. With count 4 and two points found, entries 2 and 3
// become {-1, NO_VALUE}.
void CScatteredTracer::RebuildDistanceList(int origin, SCATTEREDDATAINDEX* list, int count) const {
    std::vector<SCATTEREDDATAINDEX> found;
    const CScatteredData& data = *m_pData;
    const CScatteredPoint* pts = data.GetPointBuf();
    for (int p : m_touchedPoints) {
        const double d = m_bestDistance[static_cast<std::size_t>(p)];
        if (p == origin || d == 0 || d == NO_VALUE) continue;
        // Points refused here still carry path distances on to others during the search; they are
        // only kept out of the result.
        if (!pts[p].IsOriginPoint() || pts[p].kind == 0) continue;
        found.push_back({p, d});
    }
    // Ascending distance; among equal distances the higher index first.
    auto before = [](const SCATTEREDDATAINDEX& a, const SCATTEREDDATAINDEX& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.index > b.index;
    };
    const std::size_t keep = std::min(found.size(), static_cast<std::size_t>(count));
    std::partial_sort(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(keep), found.end(), before);
    for (int i = 0; i < count; ++i)
        list[i] = static_cast<std::size_t>(i) < keep ? found[static_cast<std::size_t>(i)]
                                                     : SCATTEREDDATAINDEX{-1, NO_VALUE};
}

// Visits the triangles around the origin corner and puts the edges facing it into front, in ring
// order: the end point of one entry is the start point of the following one. BuildDistanceIndex
// depends on that order, and BeginVisit must have run before. Each entry holds the distance of its
// start point, here the straight distance to the origin.
void CScatteredTracer::WalkDistanceFan(int triangle, unsigned char corner, std::deque<BUILDDISTANCEBORDER>& front,
                                       const std::function<void(int)>& entered) {
    const CScatteredTriangle* tris = m_triangles.data();
    const int origin = tris[triangle].GetPointIndex(corner);
    const FLOATPOINT o = PointOf(origin);
    auto distanceTo = [&](int point) { return CGraphUtility::TwoPointDistance(PointOf(point), o); };
    // Distance of a fan point: a border point is passed through but keeps no best distance.
    auto fanDistance = [&](int point) {
        double d = distanceTo(point);
        if (!IsBorderPoint(point)) {
            d = std::min(BestDistance(point), d);
            SetBestDistance(point, d);
        }
        return d;
    };

    const int limit = GetTriangleCount();
    {
        const BYTE facing = Next(corner);
        const int p = tris[triangle].GetPointIndex(facing);
        const double d = distanceTo(p);
        front.push_back({triangle, facing, d, p, 1});
        SetBestDistance(p, d);
    }
    Visit(triangle);
    entered(triangle);
    // Turn around the origin across the edge that ends there.
    bool closedFan = false;
    int cur = triangle, edge = Prev(corner);
    int n, f;
    for (int steps = 0; steps < limit; ++steps) {
        // At a boundary the last spoke, from the outer point back to the origin, goes in as a
        // closed entry. It cannot spread, but it supplies the end distance of the entry before it.
        if (!Neighbor(cur, edge, n, f)) {
            const int p = tris[cur].GetPointIndex(static_cast<BYTE>(edge));
            front.push_back({cur, static_cast<BYTE>(edge), fanDistance(p), p, 0});
            break;
        }
        if (n == triangle) {
            closedFan = true;
            break;
        }
        if (Visited(n)) break;  // inconsistent links: the fan cannot be walked further
        Visit(n);
        const int p = tris[n].GetPointIndex(Next(f));
        front.push_back({n, Next(f), fanDistance(p), p, 1});
        entered(n);
        cur = n;
        edge = Prev(f);
    }
    if (!closedFan) {
        // The fan meets a boundary: walk it the other way, then close the ring at the origin.
        cur = triangle;
        edge = corner;
        for (int steps = 0; steps < limit; ++steps) {
            if (!Neighbor(cur, edge, n, f) || Visited(n)) break;
            Visit(n);
            const int p = tris[n].GetPointIndex(Prev(f));
            // This walk turns the opposite way, so its entries go in at the front to keep the ring
            // order.
            front.push_front({n, Prev(f), fanDistance(p), p, 1});
            entered(n);
            cur = n;
            edge = Next(f);
        }
        // The first spoke starts at the origin, hence distance 0. Together with the closed spoke
        // at the other end it makes the ring complete.
        front.push_front({cur, static_cast<BYTE>(edge), 0.0, origin, 0});
        if (!IsBorderPoint(origin)) SetBestDistance(origin, 0.0);
    }
}

// Finds the nearest data points by distance along the network. A ring of edges around the corner
// grows wave by wave: each open edge takes in the triangle behind it, and the new point's distance
// is the shorter way over the edge's two ends. With ends at 3 and 4 and legs of 2 and 0.5, the
// ways are 5 and 4.5, so the point gets 4.5. Unfilled places keep index -1.
void CScatteredTracer::BuildDistanceIndex(int triangle, unsigned char corner, SCATTEREDDATAINDEX* list, int count) {
    if (count <= 0) return;
    for (int i = 0; i < count; ++i) list[i] = {-1, NO_VALUE};
    CheckIndex("triangle", triangle, GetTriangleCount());
    CheckIndex("corner", corner, 3);
    if (!m_pData) return;
    BeginVisit();

    const CScatteredTriangle* tris = m_triangles.data();
    const int origin = tris[triangle].GetPointIndex(corner);
    std::deque<BUILDDISTANCEBORDER> front;
    WalkDistanceFan(triangle, corner, front, [](int) {});
    int n, f;

    std::vector<BUILDDISTANCEBORDER> ring(front.begin(), front.end()), next;
    for (;;) {
        next.clear();
        double m = NO_VALUE;
        const std::size_t size = ring.size();
        for (std::size_t i = 0; i < size; ++i) {
            const BUILDDISTANCEBORDER& e = ring[i];
            // Closed edges stay in the ring because the entry before them still reads its end
            // distance from ring[i + 1].
            if (!e.open) {
                next.push_back(e);
                continue;
            }
            // An edge closes for good at a boundary or when the triangle behind it has already
            // been taken, possibly by another edge of this same wave.
            if (!Neighbor(e.triangle, e.edge, n, f) || Visited(n)) {
                BUILDDISTANCEBORDER closed = e;
                closed.open = 0;
                next.push_back(closed);
                continue;
            }
            Visit(n);
            const int p0 = e.point;
            const int p1 = tris[e.triangle].GetPointIndex(Next(e.edge));
            const double d0 = e.distance;
            const double d1 = ring[(i + 1) % size].distance;
            // Edge f is the shared one, so corner Prev(f) is the one point of the new triangle
            // that is not on it.
            const int r = tris[n].GetPointIndex(Prev(f));
            const FLOATPOINT pr = PointOf(r);
            const double via0 = d0 + CGraphUtility::TwoPointDistance(pr, PointOf(p0));
            const double via1 = d1 + CGraphUtility::TwoPointDistance(pr, PointOf(p1));
            double dr = via0 < via1 ? via0 : via1;
            if (!IsBorderPoint(r)) {
                dr = std::min(BestDistance(r), dr);
                SetBestDistance(r, dr);
            }
            // The crossed edge p0-p1 is replaced by p0-r and r-p1, in that order, which keeps the
            // ring connected.
            next.push_back({n, Next(f), d0, p0, 1});
            next.push_back({n, Prev(f), dr, r, 1});
            m = std::min(m, dr);
        }
        // No open edge found a new triangle, so the ring can grow no further.
        if (m == NO_VALUE) break;
        ring.swap(next);
        RebuildDistanceList(origin, list, count);
        // Ends early once the list is full and the nearest point of this wave lies farther away
        // than the last entry. At equal distance the search goes on.
        if (list[count - 1].index >= 0 && m > list[count - 1].distance) break;
    }
    // Also when no wave reached a new point: the fan's own points are the answer then.
    RebuildDistanceList(origin, list, count);
}

// Takes the searcher's order for a free position as it stands, with no walk along the network. If
// the first point lies exactly on (x, y) it is left out, so a data point is not its own neighbour.
// Points without coordinates are passed over and use up no place in the list.
void CScatteredTracer::BuildDistanceIndex(double x, double y, SCATTEREDDATAINDEX* list, int count) {
    if (count <= 0) return;
    for (int i = 0; i < count; ++i) list[i] = {-1, NO_VALUE};
    if (!m_pData) return;
    CPointSearcher* searcher = m_pData->GetPointSearcher();
    searcher->SetSaveIndex(0);
    const SCATTEREDDATAINDEX* order = searcher->GetDataIndex(x, y);
    const CScatteredData& data = *m_pData;
    const int total = data.GetDataCount();
    if (!order || total == 0) return;
    const CScatteredPoint* pts = data.GetPointBuf();
    int from = 0;
    if (order[0].index >= 0 && pts[order[0].index].x == x && pts[order[0].index].y == y) from = 1;
    int copied = 0;
    for (int i = from; i < total && copied < count; ++i) {
        const int p = order[i].index;
        if (p < 0 || pts[p].x == NO_VALUE || pts[p].y == NO_VALUE) continue;
        list[copied++] = order[i];
    }
}

// Draws the lines that separate valued from unvalued triangles and cuts the network along them. A
// line follows edges whose two ends have values while the corner opposite has none, and it turns
// around each edge's end point through the unvalued side to find the next edge. The links, corner
// values, edge flags and border points are changed on the way.
void CScatteredTracer::TraceNoneValueBoundary() {
    if (!m_pData) return;
    if (!m_pContourPolygonLayer) throw CInvalidArgException("tracer has no contour-polygon layer");
    CQWLayer* layer = m_pContourPolygonLayer;
    ClearTriangleBorderFlag();
    m_pData->ClearPointFlag();
    // The lines are drawn unsmoothed; the layer's own switch comes back afterwards.
    const int smooth = layer->GetSmooth();
    layer->SetSmooth(0);
    // The destructor puts the switch back on every way out, including an exception from a failed
    // index check.
    struct RestoreSmooth {
        CQWLayer* layer;
        int smooth;
        ~RestoreSmooth() { layer->SetSmooth(smooth); }
    } restore{layer, smooth};

    CScatteredTriangle* tris = m_triangles.data();
    const int count = GetTriangleCount();
    auto hasValue = [&](int t, int k) { return tris[t].GetValue(static_cast<BYTE>(k)) != NO_VALUE; };
    // Reads go through the const buffer: writable access marks the data set's points changed.
    const CScatteredData& data = *m_pData;
    auto point = [&](int p) -> const CScatteredPoint& {
        CheckIndex("point", p, data.GetDataCount());
        return data.GetPointBuf()[p];
    };
    auto qualifies = [&](int pass, int t, int k) {
        const CScatteredBorder& e = tris[t].m_borders[k];
        if (e.GetFlag() != 0 || !hasValue(t, k) || !hasValue(t, Next(k)) || hasValue(t, Prev(k))) return false;
        const CScatteredPoint& p = point(e.m_startPoint);
        // Pass 0 starts at border points that no line has marked, pass 1 at any border point, pass
        // 2 inside the network. Starting at the border first lets an open line be traced from its
        // end; started in the middle, it would come out in two pieces.
        switch (pass) {
            case 0: return p.IsBorderPoint() && p.mark == 0 && !e.IsBorderBorder();
            case 1: return p.IsBorderPoint() && !e.IsBorderBorder();
            default: return !p.IsBorderPoint();
        }
    };

    // The start is the first triangle and edge, in index order, that qualifies for the pass.
    // A triangle found not to qualify can qualify later only when a walk changes one of its
    // corner values or makes one of its corner points a border point (flags, lines and marks
    // only ever disqualify), so the scan goes on from where it last stopped and looks again
    // only at the triangles changed since.
    int resume = 0;                 // every triangle before it failed when last looked at
    std::vector<int> changed;       // triangles changed since they were last looked at
    CCornerTriangleIndex corners;   // made when a first point becomes a border point
    auto firstEdge = [&](int pass, int t) {
        for (int k = 0; k < 3; ++k)
            if (qualifies(pass, t, k)) return k;
        return -1;
    };
    for (int pass = 0; pass < 3;) {
        int startT = -1, startE = 0;
        // Triangles from `resume` on are scanned as they now are anyway.
        changed.erase(std::remove_if(changed.begin(), changed.end(), [&](int t) { return t >= resume; }), changed.end());
        std::sort(changed.begin(), changed.end());
        changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
        std::size_t looked = 0;
        for (; looked < changed.size() && changed[looked] < resume; ++looked) {
            const int k = firstEdge(pass, changed[looked]);
            if (k >= 0) {
                startT = changed[looked];
                startE = k;
                break;
            }
        }
        // The ones looked at and refused are settled; the rest (and the start) wait.
        changed.erase(changed.begin(), changed.begin() + static_cast<std::ptrdiff_t>(looked));
        for (int t = resume; t < count && startT < 0; ++t) {
            const int k = firstEdge(pass, t);
            if (k >= 0) {
                startT = t;
                startE = k;
                resume = t;
            }
        }
        // Each pass applies another test, so refusals from the last one no longer count and the
        // scan begins again at triangle 0.
        if (startT < 0) {
            ++pass;
            resume = 0;
            changed.clear();
            continue;
        }

        CQWObjectPolyline* line = AfxGetObjectFactory()->CreateLine();
        line->SetLayer(layer);
        layer->AddObject(line);
        QWLOGPEN pen;
        pen.lopnStyle = 1000;
        pen.lopnColor = 255;
        pen.lopnWidth = 10.0f;
        line->SetLogPen(pen);
        line->SetClose(0);
        m_lastStartTriangle = startT;
        m_lastStartEdge = static_cast<BYTE>(startE);

        int t = startT, d = startE;
        // Each step flags a new edge, so the line has at most as many steps as the network has edges.
        for (long long guard = 3LL * count + 1; guard > 0; --guard) {
            CScatteredTriangle& tri = tris[t];
            // The flag keeps the edge from being used as a start again, and it is how the turn
            // below notices that the line has come back to an edge already drawn.
            tri.SetBorderFlag(static_cast<BYTE>(d), 255);
            const int pIndex = tri.GetPointIndex(static_cast<BYTE>(d));
            const CScatteredPoint& p = point(pIndex);
            line->AddPoint(FLOATPOINT(p.x, p.y));
            // The line is a border of the network from now on, so its points become border points.
            // Mark 1 sets them apart from earlier border points: pass 0 does not start at them,
            // and a line does not end on reaching one.
            if (!p.IsBorderPoint()) {
                CScatteredPoint& made = m_pData->GetPointBuf()[pIndex];
                made.kind = static_cast<BYTE>(made.kind | SPK_BORDER);
                made.mark = 1;
                if (corners.BuiltForCount() != count) corners.Build(tris, count, data.GetDataCount());
                // Pass 1 accepts border points only, so triangles refused before may qualify now
                // that this corner is one.
                changed.insert(changed.end(), corners.Begin(pIndex), corners.End(pIndex));
            }
            const int nodes = line->GetNodeCount();
            int u, e;
            // The neighbour has to be looked up before the link on this side is cut below. Its
            // copy of the edge runs the other way, so its positions are swapped: with three nodes
            // so far, this triangle gets 2 to 3 and the neighbour 3 to 2.
            if (Neighbor(t, d, u, e)) {
                CScatteredBorder& back = tris[u].m_borders[e];
                back.m_neighbor = -1;
                back.m_neighborEdge = 0;
                back.m_pBorderLine = line;
                back.m_startPosition = nodes;
                back.m_endPosition = nodes - 1;
            }
            CScatteredBorder& edge = tri.m_borders[d];
            edge.m_neighbor = -1;
            edge.m_neighborEdge = 0;
            edge.m_pBorderLine = line;
            edge.m_startPosition = nodes - 1;
            edge.m_endPosition = nodes;
            // Set directly instead of through SetTriangleValue, because only this side loses its
            // values; the triangle across the line keeps its own at the same two points.
            tri.SetValue(static_cast<BYTE>(d), NO_VALUE);
            tri.SetValue(Next(d), NO_VALUE);
            changed.push_back(t);

            const int qIndex = tri.GetPointIndex(Next(d));
            const CScatteredPoint& q = point(qIndex);
            auto endOpen = [&] { line->AddPoint(FLOATPOINT(q.x, q.y)); };
            // Q was a border point before any line was traced, so the line ends here, open.
            if (q.IsBorderPoint() && q.mark == 0) {
                endOpen();
                break;
            }
            // Turn around Q to the next edge of the line.
            int cur = t, crossing = Next(d);
            int w = -1, g = 0;
            bool stopped = false;
            for (int steps = 0; steps < count; ++steps) {
                int f;
                if (!Neighbor(cur, crossing, w, f)) {
                    w = -1;
                    break;
                }
                g = Next(f);
                const int h = Prev(f);
                // The turn stops at an edge already drawn or at the first triangle whose far
                // corner has a value. In the second case edge g, from Q to that corner, continues
                // the line.
                if (tris[w].GetBorderFlag(static_cast<BYTE>(g)) != 0 || hasValue(w, h)) {
                    stopped = true;
                    break;
                }
                // This triangle touches Q from the unvalued side, so its copy of Q's value is
                // removed as well.
                tris[w].SetValue(static_cast<BYTE>(g), NO_VALUE);
                tris[w].SetValue(static_cast<BYTE>(h), NO_VALUE);
                changed.push_back(w);
                cur = w;
                crossing = g;
            }
            if (!stopped) {
                // The turn met a boundary or a cut link: the line ends there, open.
                endOpen();
                break;
            }
            // The line closes without adding its first point again. On a closed line of five
            // points the last edge therefore has positions 4 to 5, where 5 is the start point once
            // more.
            if (tris[w].GetBorderFlag(static_cast<BYTE>(g)) != 0) {
                line->SetClose(1);
                break;
            }
            // Edge g starts at Q, so the next step adds Q to the line.
            t = w;
            d = g;
        }
    }
}
