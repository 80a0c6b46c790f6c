/*
 * The checks copy their outlines into FLOATPOINT arrays, hand them to the polyline routines and
 * reduce the records or positions that come back to a 0 or 1 answer. A position counts vertices
 * from 0 plus a fraction along the segment, so a result on part of a line needs that part's start
 * index added. The standardising calls build an outline, let CQWPolygon::Normalize turn it into
 * polygons and pass these through CleanFaultPolygon; an open line skips Normalize, and a fault
 * with two walls skips the cleaning.
 */
#include "operations/FaultBorderCheck.h"

#include <cmath>

#include "operations/PolylineGeometry.h"
#include "platform/framework/Exceptions.h"
#include "platform/style/GraphUtility.h"

namespace {

std::vector<FLOATPOINT> ToFloat(const std::vector<QWPOINT>& points) {
    std::vector<FLOATPOINT> out;
    out.reserve(points.size());
    for (const auto& p : points) out.emplace_back(p.x, p.y);
    return out;
}

// Shared edges count as inside, so a box lies inside itself. The corner x, y is taken as the
// minimum, which needs a width and height that are not negative.
bool BoxInside(const BOUNDINGBOX& inner, const BOUNDINGBOX& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

}  // namespace

int CFaultBorderCheck::IntersectToSelf(const std::vector<QWPOINT>& points, int closed) const {
    const int n = static_cast<int>(points.size());
    // So few points leave no second segment to cross in an open line, but they enclose no area, so
    // a closed outline is answered with 1.
    if (n < 3) return closed ? 1 : 0;
    const std::vector<FLOATPOINT> p = ToFloat(points);
    std::vector<CRelatingPoint> records;
    // The last k is n - 3 because the final segment has nothing after it; it has already been
    // compared with the segments before it.
    for (int k = 0; k <= n - 3; ++k) {
        // Segment k against the rest of the line from vertex k + 1 on, taken open.
        IntersectPolylineSegment(records, p.data() + k + 1, n - k - 1, false, p[k], p[k + 1]);
        for (const auto& r : records) {
            // Several positions in one record mean a shared stretch instead of a point. That
            // counts even between neighbouring segments, where one folds back over the other.
            if (r.GetPositionCount() > 1) return 1;
            // Both positions are moved to the numbering of the whole line. With k = 2 the shared
            // vertex is 0 on the rest and 1 on the segment, so both become 3 and the meeting is
            // skipped.
            const double onWhole = k + 1 + r.GetFirstPosition(0);
            const double fromSegment = k + r.GetSecondPosition(0);
            if (onWhole == fromSegment) continue;  // vertex k + 1, shared by the two
            // A closed square has five points, and for k = 0 the copy of its first point is
            // position 3 on the rest: 1 + 3 = 4 = n - 1. Only the very start of segment 0 may meet
            // it.
            if (closed && k == 0 && onWhole == n - 1 && r.GetSecondPosition(0) == 0) continue;  // closing copy
            return 1;
        }
    }
    return 0;
}

int CFaultBorderCheck::IntersectToOther(const std::vector<QWPOINT>& a, const std::vector<QWPOINT>& b) const {
    const std::vector<FLOATPOINT> pa = ToFloat(a), pb = ToFloat(b);
    std::vector<CRelatingPoint> records;
    // Both lines are taken open, so a closed outline needs its closing copy here, or its last edge
    // is not tested.
    return IntersectPolylines(records, pa.data(), static_cast<int>(pa.size()), false, pb.data(),
                              static_cast<int>(pb.size()), false) > 0
               ? 1
               : 0;
}

int CFaultBorderCheck::IncludeOther(const std::vector<QWPOINT>& a, const std::vector<QWPOINT>& b) const {
    const std::vector<FLOATPOINT> pa = ToFloat(a), pb = ToFloat(b);
    if (pa.empty() || pb.empty()) return 0;
    const BOUNDINGBOX ba = GetBoundingBox(pa.data(), static_cast<int>(pa.size()));
    const BOUNDINGBOX bb = GetBoundingBox(pb.data(), static_cast<int>(pb.size()));
    // A quick rejection: with neither box inside the other, neither outline can contain the other.
    // Passing it does not settle the direction; the loop still demands that b lies in a, so
    // swapping the arguments asks a different question.
    if (!BoxInside(bb, ba) && !BoxInside(ba, bb)) return 0;
    for (const auto& q : pb) {
        double position;
        // One vertex of b outside a decides. Zero and positive results count as inside, as in
        // PointInPolyline.
        if (PointInPolygonTest(position, q, pa.data(), static_cast<int>(pa.size())) < 0) return 0;
    }
    return 1;
}

int CFaultBorderCheck::EqualToOther(const std::vector<QWPOINT>& a, int closedA, const std::vector<QWPOINT>& b,
                                    int closedB) const {
    const std::vector<FLOATPOINT> pa = ToFloat(a), pb = ToFloat(b);
    std::vector<CRelatingPoint> records;
    const int n = IntersectPolylines(records, pa.data(), static_cast<int>(pa.size()), closedA != 0, pb.data(),
                                     static_cast<int>(pb.size()), closedB != 0);
    int overlaps = 0;
    for (const auto& r : records)
        if (r.GetPositionCount() > 1) ++overlaps;
    // Short lines have fewer segments to share, so less contact is enough. Two overlaps make a
    // line of three points equal to one of five, while two lines of five points need three
    // overlaps or five records.
    if (a.size() < 4 || b.size() < 4) return (overlaps > 1 || n > 3) ? 1 : 0;
    return (overlaps > 2 || n > 4) ? 1 : 0;
}

double CFaultBorderCheck::PointToPolyline(const std::vector<QWPOINT>& points, int closed, double x, double y) const {
    const std::vector<FLOATPOINT> p = ToFloat(points);
    return PointToPolylineDistance(p.data(), static_cast<int>(p.size()), closed != 0, FLOATPOINT(x, y));
}

int CFaultBorderCheck::PointInPolyline(const std::vector<std::vector<double>>& polygon, double x, double y) const {
    std::vector<FLOATPOINT> p;
    p.reserve(polygon.size());
    for (const auto& v : polygon) {
        // An entry without both coordinates is dropped, and its neighbours are then joined
        // directly.
        if (v.size() < 2) continue;
        p.emplace_back(v[0], v[1]);
    }
    double position;
    return PointInPolygonTest(position, FLOATPOINT(x, y), p.data(), static_cast<int>(p.size())) >= 0 ? 1 : 0;
}

// The outline is passed as closed, so it needs no closing copy. The public overload relies on new
// polygons being placed behind those already in the array.
int CFaultBorderCheck::StandPolygonFault(const FLOATPOINT* points, int count, QWPolygonArray& polygons,
                                         int /*unused*/) const {
    CQWPolygon outline(points, count, 1);
    return outline.Normalize(polygons) > 0 ? 1 : 0;
}

int CFaultBorderCheck::StandPolygonFault(std::vector<QWPOINT>& points, QWPolygonArray& polygons) const {
    if (points.size() < 4) return 0;
    // The closing copy goes before the second count: a triangle given as four points shrinks to
    // three and yields 0, with points already changed, while a quadrilateral of five leaves four
    // and goes on.
    if (points.back() == points.front()) points.pop_back();
    if (points.size() > 3) {
        const std::size_t before = polygons.size();
        const std::vector<FLOATPOINT> p = ToFloat(points);
        StandPolygonFault(p.data(), static_cast<int>(p.size()), polygons, 0);
        // Walking down from the end keeps the indices still to be visited valid after an erase,
        // and stopping at before leaves the polygons of earlier calls alone.
        for (std::size_t i = polygons.size(); i-- > before;) {
            CQWPolygon& poly = *polygons[i];
            bool keep = false;
            if (poly.GetPointCount() > 3) {
                CleanFaultPolygon(poly);
                keep = poly.GetPointCount() > 3;
            }
            if (!keep) polygons.erase(polygons.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return polygons.size() > before ? 1 : 0;
    }
    return 0;
}

int CFaultBorderCheck::StandPolylneFault(std::vector<QWPOINT>& points, CQWPolygon& polygon) const {
    if (points.size() < 4) return 0;
    if (points.back() == points.front()) {
        points.pop_back();
        if (points.size() < 4) return 0;
    }
    const std::vector<FLOATPOINT> p = ToFloat(points);
    polygon.SetPointArray(p.data(), static_cast<int>(p.size()));
    // This must precede the cleaning, which reads the flag to decide whether the two end points
    // may be removed.
    polygon.SetClose(0);
    CleanFaultPolygon(polygon);
    return polygon.GetPointCount() > 1 ? 1 : 0;
}

int CFaultBorderCheck::StandDoubleFault(const std::vector<QWPOINT>& upper, const std::vector<QWPOINT>& lower,
                                        QWPolygonArray& polygons) const {
    if (lower.empty() || upper.size() < 2)
        throw CInvalidArgException("fault walls: an upper wall of two points and a lower wall are needed");
    const std::vector<FLOATPOINT> u = ToFloat(upper);
    std::vector<FLOATPOINT> l = ToFloat(lower);

    // The lower-wall point farthest from the upper wall (the first on a tie).
    double farthest = -1;
    std::size_t farIndex = 0;
    std::vector<double> farPositions;
    for (std::size_t i = 0; i < l.size(); ++i) {
        std::vector<double> positions;
        const double d = NearestPositionsOnPolyline(positions, u.data(), static_cast<int>(u.size()), false, l[i]);
        // Starting from -1 lets a point at distance 0 be chosen, so farPositions is filled even
        // when the walls touch.
        if (d > farthest) {
            farthest = d;
            farIndex = i;
            farPositions = positions;
        }
    }
    FLOATPOINT onUpper;
    PointAtPosition(onUpper, u.data(), static_cast<int>(u.size()), farPositions.empty() ? 0.0 : farPositions[0]);
    // Move the lower wall a little away from the upper one so the two never touch.
    const double dx = 0.001 * (l[farIndex].x - onUpper.x), dy = 0.001 * (l[farIndex].y - onUpper.y);
    // One offset moves the whole wall, which keeps its shape. With the farthest point at (5, -10)
    // and its nearest upper point at (5, 0), the shift is (0, -0.01).
    for (auto& q : l) {
        q.x += dx;
        q.y += dy;
    }
    // The order of the points fixes the connecting edges: last upper point to first lower point,
    // and last lower point back to the first upper one.
    std::vector<FLOATPOINT> outline = u;
    outline.insert(outline.end(), l.begin(), l.end());
    return StandPolygonFault(outline.data(), static_cast<int>(outline.size()), polygons, 0);
}

void CFaultBorderCheck::CleanFaultPolygon(CQWPolygon& polygon) {
    std::vector<FLOATPOINT> p(polygon.GetPointArray(), polygon.GetPointArray() + polygon.GetPointCount());
    if (p.size() <= 2) return;
    const bool closed = polygon.GetClose() != 0;
    // cosa is the cosine of the angle at the vertex: above 0.9 the outline turns back on
    // itself there (a spike under about 26 degrees), which a drawn fault leaves at a stray
    // click. The pointed tips of a thin fault sliver look the same, so removals stop at four
    // points: a sliver loses at most its tips and is never eroded to nothing.
    constexpr std::size_t kKeepAtLeast = 4;
    bool removedAny = false;
    bool removed = true;
    // A pass removes one vertex or ends the loop, so the loop terminates.
    while (removed && p.size() > kKeepAtLeast) {
        removed = false;
        const int n = static_cast<int>(p.size());
        // An open line keeps both ends, which have only one neighbour; a closed one tests all
        // vertices, with the indices wrapping round.
        const int first = closed ? 0 : 1, last = closed ? n - 1 : n - 2;
        for (int i = first; i <= last; ++i) {
            const FLOATPOINT& v = p[static_cast<std::size_t>(i)];
            const FLOATPOINT& next = p[static_cast<std::size_t>((i + 1) % n)];
            const FLOATPOINT& prev = p[static_cast<std::size_t>((i + n - 1) % n)];
            const bool repeat = std::fabs(next.x - v.x) < 0.0001 && std::fabs(next.y - v.y) < 0.0001;
            // For prev (0, 0), v (10, 0) and next (1, 1) the cosine is about 0.99, so v goes; a
            // right angle gives 0 and stays. A near repeat drops v and keeps next, so the last
            // point of an open line survives.
            if (repeat || CGraphUtility::cosa(prev, v, next) > 0.9) {
                p.erase(p.begin() + i);
                removed = removedAny = true;
                // The erase leaves v, next and prev invalid, and the vertices around the gap now
                // form angles that have not been tested.
                break;  // start again from the beginning
            }
        }
    }
    if (removedAny) {
        polygon.SetPointArray(p.data(), static_cast<int>(p.size()));
        polygon.UpdateRect();
    }
}
