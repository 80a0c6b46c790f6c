/*
 * Measures points against segments, polylines and polygons, and finds where lines meet. A place on
 * a line is held as one number, vertex index plus fraction along the segment that starts there, so
 * 2.5 is halfway from vertex 2 to vertex 3. Segment routines work with fractions from 0 to 1, and
 * the polyline routines loop over them and add the segment index. A contact at a shared vertex is
 * seen from both neighbouring segments, so the polyline searches drop repeats by comparing
 * fractions with exactly 0 and 1. The strip index answers the same question as the full polygon
 * test while looking at fewer edges.
 */
#include "operations/PolylineGeometry.h"

#include <algorithm>
#include <cmath>

#include "platform/framework/Exceptions.h"

// The check comes before the cast because a negative i would turn into a huge unsigned index. A
// single contact holds one position, an overlap holds two.
double CRelatingPoint::GetFirstPosition(int i) const {
    CheckIndex("contact position", i, GetPositionCount());
    return m_first[static_cast<std::size_t>(i)];
}

double CRelatingPoint::GetSecondPosition(int i) const {
    CheckIndex("contact position", i, GetPositionCount());
    return m_second[static_cast<std::size_t>(i)];
}

// The result is the minimum corner followed by width and height. With count 0 the loop never runs,
// leaving NO_VALUE as the corner and -2 * NO_VALUE as both extents, so callers have to handle an
// empty line themselves.
BOUNDINGBOX GetBoundingBox(const FLOATPOINT* points, int count) {
    double minX = NO_VALUE, minY = NO_VALUE, maxX = -NO_VALUE, maxY = -NO_VALUE;
    for (int i = 0; i < count; ++i) {
        minX = std::min(minX, points[i].x);
        maxX = std::max(maxX, points[i].x);
        minY = std::min(minY, points[i].y);
        maxY = std::max(maxY, points[i].y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// Returns the distance from p to the infinite line through a and b, positive when p lies left of
// the direction a to b. For a (0,0), b (4,0), p (1,2) the cross product is 8, so s = 8 / 4 = 2 and
// the foot is (1,0). When a equals b there is no direction, and the result is the plain unsigned
// distance to a.
double PerpendicularFoot(FLOATPOINT& foot, const FLOATPOINT& a, const FLOATPOINT& b, const FLOATPOINT& p) {
    if (a == b) {
        foot = a;
        return std::hypot(p.x - a.x, p.y - a.y);
    }
    const double d = std::hypot(b.x - a.x, b.y - a.y);
    const double s = ((b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y)) / d;
    foot = FLOATPOINT(p.x + s * (b.y - a.y) / d, p.y - s * (b.x - a.x) / d);
    return s;
}

double XProjectionParameter(const FLOATPOINT& a, const FLOATPOINT& b, const FLOATPOINT& p) {
    if (b.x != a.x) return (p.x - a.x) / (b.x - a.x);
    return p.x == a.x ? 0.0 : NO_VALUE;
}

// Divides along the axis where the segment extends further, which keeps the divisor away from zero
// on steep or flat segments. Only that one coordinate of p is read, so the answer is meaningful
// only for a p already on the line. A zero-length segment gives 0 when the y values agree and
// NO_VALUE otherwise.
double ProjectionParameter(const FLOATPOINT& a, const FLOATPOINT& b, const FLOATPOINT& p) {
    if (std::fabs(a.y - b.y) < std::fabs(a.x - b.x)) return XProjectionParameter(a, b, p);
    // The same on y.
    if (b.y != a.y) return (p.y - a.y) / (b.y - a.y);
    return p.y == a.y ? 0.0 : NO_VALUE;
}

// t is not clamped: values outside 0 to 1 extrapolate beyond a or b.
void LerpPoint(FLOATPOINT& out, const FLOATPOINT& a, const FLOATPOINT& b, double t) {
    out = FLOATPOINT(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y));
}

void PointAtPosition(FLOATPOINT& out, const FLOATPOINT* points, int count, double position) {
    int i = static_cast<int>(position);
    CheckIndex("polyline vertex", i, count);
    // The last vertex is joined to vertex 0, so with 4 vertices position 3.25 lies a quarter of
    // the way along the closing segment. This holds for open lines too, since no closed flag is
    // passed in.
    int j = (i == count - 1) ? 0 : i + 1;
    LerpPoint(out, points[i], points[j], position - i);
}

// Compares p with the edge at p's own x: 1 when p is above it, -1 when below, 0 when on it, -2
// when the edge does not cover that x. For the edge (0,0) to (4,2) and p (2,3) the edge is at y =
// 1, so the result is 1. A vertical edge can only give 0 or -2, which keeps it out of the crossing
// count.
int EdgeCrossingTest(const FLOATPOINT& a, const FLOATPOINT& b, const FLOATPOINT& p) {
    const double lo = std::min(a.x, b.x), hi = std::max(a.x, b.x);
    if (p.x < lo || p.x > hi) return -2;
    if (a.x == b.x) return (p.y >= std::min(a.y, b.y) && p.y <= std::max(a.y, b.y)) ? 0 : -2;
    // Half-open in x so that a ray through a vertex counts once.
    const FLOATPOINT& right = a.x > b.x ? a : b;
    // The right end belongs to the neighbouring edge, except when p is that very vertex, which
    // still has to be recognised as lying on the outline.
    if (p.x == right.x && !(p == right)) return -2;
    if (p.y < a.y && p.y < b.y) return -1;
    if (p.y > a.y && p.y > b.y) return 1;
    const double yAt = a.y + (p.x - a.x) * (b.y - a.y) / (b.x - a.x);
    if (p.y == yAt) return 0;
    return p.y > yAt ? 1 : -1;
}

// Returns 1 when the perpendicular foot falls within the segment, and 0 when the nearest place is
// an end, in which case t is clamped to 0 or 1. A zero-length segment gives t = 0, the distance to
// its point and the result 1.
int PointToSegmentDistance(double& t, double& distance, const FLOATPOINT& a, const FLOATPOINT& b,
                           const FLOATPOINT& p) {
    FLOATPOINT foot;
    const double s = PerpendicularFoot(foot, a, b, p);
    t = ProjectionParameter(a, b, foot);
    if (t >= 0 && t <= 1) {
        distance = std::fabs(s);
        return 1;
    }
    if (t < 0) {
        t = 0;
        distance = std::hypot(p.x - a.x, p.y - a.y);
    } else {
        t = 1;
        distance = std::hypot(p.x - b.x, p.y - b.y);
    }
    return 0;
}

namespace {

// A closed line has one more segment than an open one, from the last vertex back to vertex 0, and
// SegmentEnd wraps its index for that segment.
int SegmentCount(int count, bool closed) { return count < 2 ? 0 : (closed ? count : count - 1); }

const FLOATPOINT& SegmentEnd(const FLOATPOINT* points, int count, int i) { return points[(i + 1) % count]; }

}  // namespace

double PointToPolylineDistance(const FLOATPOINT* points, int count, bool closed, const FLOATPOINT& p) {
    if (count < 2) return NO_VALUE;
    double best = NO_VALUE;
    for (int i = 0; i < SegmentCount(count, closed); ++i) {
        double t, d;
        PointToSegmentDistance(t, d, points[i], SegmentEnd(points, count, i), p);
        best = std::min(best, d);
    }
    return best;
}

// Collects every place that ties for the smallest distance, so a point midway between two parallel
// sides can give two positions. Ties are exact comparisons, without a tolerance. The list is empty
// when there are fewer than two points.
double NearestPositionsOnPolyline(std::vector<double>& positions, const FLOATPOINT* points, int count,
                                  bool closed, const FLOATPOINT& p) {
    positions.clear();
    if (count < 2) return NO_VALUE;
    std::vector<double> pos, dist;
    double best = NO_VALUE;
    for (int i = 0; i < SegmentCount(count, closed); ++i) {
        double t, d;
        PointToSegmentDistance(t, d, points[i], SegmentEnd(points, count, i), p);
        pos.push_back(i + t);
        dist.push_back(d);
        best = std::min(best, d);
    }
    // On a closed line the closing vertex is found again at the end.
    if (closed && pos.size() > 1 && pos.back() == count + pos.front()) {
        pos.pop_back();
        dist.pop_back();
    }
    for (std::size_t i = 0; i < pos.size(); ++i) {
        if (dist[i] > best) continue;
        // A shared vertex comes up twice in a row, for example as 1 + 1 and then as 2 + 0, and is
        // kept once.
        if (!positions.empty() && positions.back() == pos[i]) continue;
        positions.push_back(pos[i]);
    }
    return best;
}

// Returns 1 inside, 0 on the outline and -1 outside or for fewer than three points. It counts the
// edges above p, and an odd count means inside. position is written only when the result is 0.
// Edge k runs from vertex k - 1 to k, so the closing edge is tested first and a hit on vertex 0 of
// a 4-vertex polygon is given as 3 + 1 = 4.
int PointInPolygonTest(double& position, const FLOATPOINT& p, const FLOATPOINT* points, int count) {
    if (points == nullptr || count < 3) return -1;
    int above = 0;
    for (int k = 0; k < count; ++k) {
        const int from = k == 0 ? count - 1 : k - 1;
        const int r = EdgeCrossingTest(points[from], points[k], p);
        if (r == 0) {
            position = from + ProjectionParameter(points[from], points[k], p);
            return 0;
        }
        if (r == -1) ++above;
    }
    return (above % 2 == 1) ? 1 : -1;
}

// Cuts the x range into as many strips as there are vertices and lists in each the edges that
// reach into it. An edge spanning the whole width is listed in every strip, so long edges cost
// memory. Below three points nothing is built, and Test falls back to the full scan.
CPolygonStrips::CPolygonStrips(std::vector<FLOATPOINT> points) : m_points(std::move(points)) {
    const std::size_t n = m_points.size();
    if (n < 3) return;
    double x1 = m_points[0].x;
    m_x0 = x1;
    for (const FLOATPOINT& q : m_points) m_x0 = std::min(m_x0, q.x), x1 = std::max(x1, q.x);
    m_strips = n;
    // If all x are equal the scale is 0 and everything lands in strip 0. Strip reads m_x0,
    // m_strips and m_scale, so all three must be set before span is called.
    m_scale = x1 > m_x0 ? static_cast<double>(m_strips) / (x1 - m_x0) : 0.0;
    std::vector<std::size_t> count(m_strips + 1, 0);
    auto span = [&](std::size_t k) {
        const FLOATPOINT &a = m_points[k == 0 ? n - 1 : k - 1], &b = m_points[k];
        return std::pair{Strip(std::min(a.x, b.x)), Strip(std::max(a.x, b.x))};
    };
    for (std::size_t k = 0; k < n; ++k) {
        const auto [s0, s1] = span(k);
        for (std::size_t s = s0; s <= s1; ++s) ++count[s + 1];
    }
    // Running totals turn edge counts into start offsets: strips with 2, 1 and 3 edges go from
    // {0,2,1,3} to {0,2,3,6}, so strip 2 owns m_edges[3] to m_edges[5].
    for (std::size_t s = 0; s < m_strips; ++s) count[s + 1] += count[s];
    // Copied before the fill below, which uses count as write cursors and moves each start
    // forward.
    m_first = count;
    m_edges.resize(count[m_strips]);
    for (std::size_t k = 0; k < n; ++k) {
        const auto [s0, s1] = span(k);
        for (std::size_t s = s0; s <= s1; ++s) m_edges[count[s]++] = static_cast<int>(k);
    }
}

// Monotone in x, so an edge over [lo, hi] is listed in every strip a point of that range falls in.
std::size_t CPolygonStrips::Strip(double x) const {
    const double at = std::floor((x - m_x0) * m_scale);
    if (!(at > 0)) return 0;
    // The cap comes before the cast because converting a double too large for the integer type is
    // undefined. An x beyond the right side goes to the last strip.
    return std::min(m_strips - 1, static_cast<std::size_t>(std::min(at, 1e18)));
}

int CPolygonStrips::Test(double& position, const FLOATPOINT& p) const {
    const int n = static_cast<int>(m_points.size());
    // A NaN x passes the range check of every edge, so no single strip could stand for the full
    // scan.
    if (n < 3 || std::isnan(p.x)) return PointInPolygonTest(position, p, m_points.data(), n);
    const std::size_t s = Strip(p.x);
    int above = 0;
    // Edges were stored in ascending order, so the first hit, and with it position, is the one the
    // full scan would find.
    for (std::size_t e = m_first[s]; e < m_first[s + 1]; ++e) {
        const int k = m_edges[e], from = k == 0 ? n - 1 : k - 1;
        const int r = EdgeCrossingTest(m_points[from], m_points[k], p);
        if (r == 0) {
            position = from + ProjectionParameter(m_points[from], m_points[k], p);
            return 0;
        }
        if (r == -1) ++above;
    }
    return (above % 2 == 1) ? 1 : -1;
}

namespace {

double Cross(const FLOATPOINT& o, const FLOATPOINT& u, const FLOATPOINT& v) {
    // cross(u - o, v - o)
    return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x);
}

// The comparisons are strict, so boxes that merely touch go on to the exact tests and contacts at
// ends are kept.
bool BoxesApart(const FLOATPOINT& a1, const FLOATPOINT& a2, const FLOATPOINT& b1, const FLOATPOINT& b2) {
    return std::max(a1.x, a2.x) < std::min(b1.x, b2.x) || std::max(b1.x, b2.x) < std::min(a1.x, a2.x) ||
           std::max(a1.y, a2.y) < std::min(b1.y, b2.y) || std::max(b1.y, b2.y) < std::min(a1.y, a2.y);
}

// Places B's ends on A as K and J and returns the relation: 0 apart, 1 touching at an end, 2 A
// within B, 3 B within A, 4 partial overlap, 5 same extent, 6 both single points. With A from x =
// 0 to 4 and B from 3 to 7, K is 0.75 and J is 1.75, giving the pairs (0.75, 0) and (1, 0.25) and
// the result 4.
int IntersectCollinear(CRelatingPoint& r, const FLOATPOINT& a1, const FLOATPOINT& a2, const FLOATPOINT& b1,
                       const FLOATPOINT& b2) {
    const bool aPoint = a1 == a2, bPoint = b1 == b2;
    // No comparison of the two points is needed here, because the caller's box test has already
    // turned away separate ones.
    if (aPoint && bPoint) {
        r.AddPosition(0, 0);
        r.AddPosition(1, 1);
        return 6;
    }
    if (aPoint) {
        const double u = ProjectionParameter(b1, b2, a1);
        r.AddPosition(0, u);
        r.AddPosition(1, u);
        return 2;
    }
    const double K = ProjectionParameter(a1, a2, b1);
    const double J = ProjectionParameter(a1, a2, b2);
    // For collinear segments kind 1 means that B runs in the same direction as A.
    r.m_kind = J >= K ? 1 : 0;
    if (bPoint) {
        r.AddPosition(K, 0);
        r.AddPosition(K, 1);
        return 3;
    }
    const double lo = std::min(K, J), hi = std::max(K, J);
    // Which end of B sits at lo and at hi.
    const double loOnB = K <= J ? 0.0 : 1.0, hiOnB = K <= J ? 1.0 : 0.0;

    if (hi < 0 || lo > 1) return 0;
    if (hi == 0) {  // touch at A1
        r.AddPosition(0, hiOnB);
        return 1;
    }
    if (lo == 1) {  // touch at A2
        r.AddPosition(1, loOnB);
        return 1;
    }
    if (lo == 0 && hi == 1) {
        r.AddPosition(0, loOnB);
        r.AddPosition(1, hiOnB);
        return 5;
    }
    if (lo <= 0 && hi >= 1) {  // A within B
        r.AddPosition(0, ProjectionParameter(b1, b2, a1));
        r.AddPosition(1, ProjectionParameter(b1, b2, a2));
        return 2;
    }
    if (lo >= 0 && hi <= 1) {  // B within A
        r.AddPosition(K, 0);
        r.AddPosition(J, 1);
        if (K > J) {  // pairs in order along A
            std::swap(r.m_first[0], r.m_first[1]);
            std::swap(r.m_second[0], r.m_second[1]);
        }
        return 3;
    }
    // Partial overlap: pairs in order along A.
    if (lo < 0) {
        r.AddPosition(0, ProjectionParameter(b1, b2, a1));
        r.AddPosition(hi, hiOnB);
    } else {
        r.AddPosition(lo, loOnB);
        r.AddPosition(1, ProjectionParameter(b1, b2, a2));
    }
    return 4;
}

}  // namespace

int IntersectSegments(CRelatingPoint& r, const FLOATPOINT& a1, const FLOATPOINT& a2, const FLOATPOINT& b1,
                      const FLOATPOINT& b2) {
    r = CRelatingPoint();
    if (BoxesApart(a1, a2, b1, b2)) return 0;
    const double a1c = Cross(b1, b2, a1), a2c = Cross(b1, b2, a2);
    const double b1c = Cross(a1, a2, b1), b2c = Cross(a1, a2, b2);
    // Both ends of one segment strictly on the same side of the other rule out a contact. A
    // zero-length A gives two equal products here, so a point off B's line is rejected before the
    // collinear branch.
    if (a1c * a2c > 0 || b1c * b2c > 0) return 0;
    if ((a1c == 0 && a2c == 0) || (b1c == 0 && b2c == 0)) return IntersectCollinear(r, a1, a2, b1, b2);

    // An end lying on the other segment is handled before the general crossing, so its own
    // fraction is stored as exactly 0 or 1, which the polyline searches rely on.
    if (a1c == 0) {
        r.m_kind = a2c < 0 ? 1 : 0;
        r.AddPosition(0, ProjectionParameter(b1, b2, a1));
    } else if (a2c == 0) {
        r.m_kind = a1c > 0 ? 1 : 0;
        r.AddPosition(1, ProjectionParameter(b1, b2, a2));
    } else if (b1c == 0) {
        r.m_kind = b2c > 0 ? 1 : 0;
        r.AddPosition(ProjectionParameter(a1, a2, b1), 0);
    } else if (b2c == 0) {
        r.m_kind = b1c < 0 ? 1 : 0;
        r.AddPosition(ProjectionParameter(a1, a2, b2), 1);
    } else {
        // A proper crossing; kind 1 when B passes from the right of A to its left.
        r.m_kind = b2c > 0 ? 1 : 0;
        FLOATPOINT x;
        if (a1.x == a2.x) {
            LerpPoint(x, b1, b2, XProjectionParameter(b1, b2, a1));
        } else if (b1.x != b2.x) {
            const double ma = (a2.y - a1.y) / (a2.x - a1.x), mb = (b2.y - b1.y) / (b2.x - b1.x);
            // Equates the two line equations. The slopes differ, since parallel segments cannot
            // have their ends on opposite sides of each other. For (0,0) to (4,4) and (0,4) to
            // (4,0), px = (4 - 0) / (1 + 1) = 2.
            const double px = (b1.y - a1.y + ma * a1.x - mb * b1.x) / (ma - mb);
            x = FLOATPOINT(px, a1.y + ma * (px - a1.x));
        } else {
            LerpPoint(x, a1, a2, XProjectionParameter(a1, a2, b1));
        }
        r.AddPosition(ProjectionParameter(a1, a2, x), ProjectionParameter(b1, b2, x));
    }
    return 1;
}

int IntersectPolylineSegment(std::vector<CRelatingPoint>& list, const FLOATPOINT* points, int count, bool closed,
                             const FLOATPOINT& s1, const FLOATPOINT& s2) {
    list.clear();
    if (count < 2) return 0;
    const int segments = SegmentCount(count, closed);
    for (int i = 0; i < segments; ++i) {
        // A closed outline may carry its closing copy as well as the closed flag; the
        // zero-length segment between them is no overlap with anything.
        if (points[i] == SegmentEnd(points, count, i)) continue;
        CRelatingPoint r;
        if (IntersectSegments(r, points[i], SegmentEnd(points, count, i), s1, s2) == 0) continue;
        if (r.GetPositionCount() == 1) {
            // The vertex at t = 1 is found again as t = 0 of the next segment.
            const bool lastOfOpen = !closed && i == segments - 1;
            if (r.m_first[0] == 1 && !lastOfOpen) continue;
            r.m_first[0] += i;
        } else {
            for (double& f : r.m_first) f += i;
        }
        list.push_back(std::move(r));
    }
    // An overlap on the closing segment may run up to vertex 0, already reported by the first
    // segment as a single contact. That contact is dropped in favour of the overlap.
    if (list.size() > 1) {
        const CRelatingPoint& last = list.back();
        const CRelatingPoint& first = list.front();
        if (last.GetPositionCount() == 2 && last.m_first[1] == count && first.GetPositionCount() == 1 &&
            first.m_first[0] == 0)
            list.erase(list.begin());
    }
    return static_cast<int>(list.size());
}

// Runs each segment of B against the whole of A, so records come in order of B's segments and not
// along A. In each record m_first is a position on A and m_second one on B.
int IntersectPolylines(std::vector<CRelatingPoint>& list, const FLOATPOINT* a, int countA, bool closedA,
                       const FLOATPOINT* b, int countB, bool closedB) {
    list.clear();
    if (countA < 2 || countB < 2) return 0;
    const int segments = SegmentCount(countB, closedB);
    bool previousReachedEnd = false;
    std::size_t firstSegmentEnd = 0;  // records of B's first segment are list[0, firstSegmentEnd)
    for (int e = 0; e < segments; ++e) {
        // previousReachedEnd is left unchanged here, so it carries over a repeated vertex to the
        // next real segment.
        if (b[e] == SegmentEnd(b, countB, e)) {  // zero-length: nothing of its own to report
            if (e == 0) firstSegmentEnd = list.size();
            continue;
        }
        std::vector<CRelatingPoint> part;
        IntersectPolylineSegment(part, a, countA, closedA, b[e], SegmentEnd(b, countB, e));
        // The end of an open B has no next segment to find it again: a T-junction there
        // is reported, as it is with the arguments the other way round.
        const bool lastOfOpen = !closedB && e == segments - 1;
        bool reachedEnd = false;
        std::vector<CRelatingPoint> kept;
        for (auto& r : part) {
            if (r.GetPositionCount() == 2) {
                // Only an overlap sets this. It makes the next segment drop its single contact at
                // 0, which is the same vertex.
                if (r.m_second[0] == 1 || r.m_second[1] == 1) reachedEnd = true;
                for (double& s : r.m_second) s += e;
            } else {
                // A contact at the segment's end is found again on the next segment of B.
                if (r.m_second[0] == 1 && !lastOfOpen) continue;
                if (r.m_second[0] == 0 && previousReachedEnd) continue;
                r.m_second[0] += e;
            }
            kept.push_back(std::move(r));
        }
        list.insert(list.end(), kept.begin(), kept.end());
        if (e == 0) firstSegmentEnd = list.size();
        previousReachedEnd = reachedEnd;
    }
    // Round the closing vertex of a closed B: its contact was found at the start already.
    if (closedB && previousReachedEnd) {
        std::vector<CRelatingPoint> out;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const CRelatingPoint& r = list[i];
            if (i < firstSegmentEnd && r.GetPositionCount() == 1 && r.m_second[0] == 0) continue;
            out.push_back(r);
        }
        list.swap(out);
    }
    return static_cast<int>(list.size());
}
