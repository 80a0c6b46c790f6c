/*
 * Answers plane-geometry questions on polygons and on lines given by control points, and merges
 * two overlapping polygons into one outline. A control-point line is flattened into chords first,
 * and the region, crossing and area questions are then put to those chords, so for curves the
 * answers hold for the chords. The merge orients both rings alike, splits their sides where they
 * meet, keeps the sides that bound the joint area and chains them by equal end points. Tests for
 * "on the line" and "same point" are exact comparisons without tolerance. No state is kept between
 * calls.
 */
#include "platform/style/GraphUtility.h"

#include <algorithm>
#include <cmath>

#include "platform/style/QWPolygon.h"

namespace {

// Used for turning degrees into radians and for the half-turn limit in rotateangle.
constexpr double kPi = 3.14159265358979323846;
// Pieces of a curved stretch when no step is given.
constexpr int kCurvePieces = 16;
// A tiny step must not turn one stretch into millions of points.
constexpr int kMaxPiecesPerStretch = 100000;

// Reads a control-point entry as a FLOATPOINT, so that the geometry below works on one point type.
FLOATPOINT P(const QWPOINT& q) { return {q.x, q.y}; }

// Twice the signed area of triangle o-a-b: positive when b lies to the left of the direction o to
// a (y up), zero when the three are in line. For o (0,0), a (1,0), b (0,1) it is 1.
double Cross(FLOATPOINT o, FLOATPOINT a, FLOATPOINT b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Checks only the box around a-b, so the caller must already know that p is in line with them
// (Cross gave 0). For (0,0)-(2,2) the box alone would also accept (2,0).
bool OnSegment(FLOATPOINT a, FLOATPOINT b, FLOATPOINT p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

// The four points of stretch s: node s, its outgoing control, the next node's
// incoming control, the next node.
struct Stretch {
    FLOATPOINT p0, p1, p2, p3;
    // Holds only when both control points equal their nodes exactly; a control point that is off
    // by a rounding error makes the stretch a curve.
    bool Straight() const { return p1 == p0 && p2 == p3; }
    FLOATPOINT At(double t) const {
        // The cubic formula would run unevenly here: with the controls on the nodes, t = 0.25
        // would land at 0.15625 of the way. The linear form keeps the fraction proportional to
        // distance.
        if (Straight()) return {p0.x + t * (p3.x - p0.x), p0.y + t * (p3.y - p0.y)};
        const double u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
    }
    // The length of the control polygon is never shorter than the curve itself, so dividing it by
    // the step gives enough pieces without measuring the curve.
    double ControlLength() const {
        if (Straight()) return CGraphUtility::TwoPointDistance(p0, p3);
        return CGraphUtility::TwoPointDistance(p0, p1) + CGraphUtility::TwoPointDistance(p1, p2) +
               CGraphUtility::TwoPointDistance(p2, p3);
    }
};

// Node s sits at buffer index 3s+1. The modulo makes the last stretch of a closed line end on node
// 0: with 4 nodes, stretch 3 takes entries 10, 11, 0 and 1. An open line must not ask for that
// stretch.
Stretch GetStretch(const QWPOINT* cp, int nodeCount, int s) {
    const int j = (s + 1) % nodeCount;
    return {P(cp[3 * s + 1]), P(cp[3 * s + 2]), P(cp[3 * j]), P(cp[3 * j + 1])};
}

// Number of equal parameter intervals for one stretch, at least 1. A length of 10 with step 3
// gives ceil(3.33) = 4 pieces.
int PiecesOf(const Stretch& st, double step) {
    const double len = st.ControlLength();
    if (!(step > 0) || !std::isfinite(step)) return st.Straight() ? 1 : kCurvePieces;
    const double m = std::ceil(len / step);
    // Written as a negation so that a NaN length ends here too, along with a stretch of no length.
    if (!(m >= 1)) return 1;
    // The limit is compared while m is still a double, because converting a value beyond the int
    // range is undefined.
    return m > kMaxPiecesPerStretch ? kMaxPiecesPerStretch : static_cast<int>(m);
}

// Casts a ray from p towards larger x and flips `inside` at each side it crosses, after ruling out
// that p lies on the side itself. The closing side is tested first, so a hit on vertex 0 gives
// position `count`, not 0. A null polygon or fewer than three points count as outside.
template <typename Pt>
int PointInRegionImpl(const Pt* poly, int count, FLOATPOINT p, double& position) {
    position = -1;
    if (!poly || count < 3) return 0;
    bool inside = false;
    for (int k = 0; k < count; ++k) {
        const int i = (k + count - 1) % count;  // edge from vertex i to vertex k
        const FLOATPOINT a{poly[i].x, poly[i].y}, b{poly[k].x, poly[k].y};
        // The outline test must precede the ray test, whose parity says nothing reliable about a
        // point on a side. The first side that holds p sets the position.
        if (Cross(a, b, p) == 0 && OnSegment(a, b, p)) {
            const double len = CGraphUtility::TwoPointDistance(a, b);
            // Index of the side's first vertex plus the fraction along it: a point 3 units along a
            // side of length 4 that starts at vertex 2 gives 2.75. A side of no length would
            // otherwise divide by zero.
            position = i + (len > 0 ? CGraphUtility::TwoPointDistance(a, p) / len : 0.0);
            return 1;
        }
        // A vertex level with p counts as below it, so a ray through a vertex where the outline
        // passes on upwards flips once, and one through a peak not at all. Level sides fail the
        // test, so the division below never has a zero divisor.
        if ((a.y > p.y) != (b.y > p.y)) {
            const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (p.x < x) inside = !inside;
        }
    }
    return inside ? 2 : 0;
}

}  // namespace

int CGraphUtility::PointInRegion(const FLOATPOINT* polygon, int count, FLOATPOINT point, double& position) {
    return PointInRegionImpl(polygon, count, point, position);
}

int CGraphUtility::PointInRegion(const QWPOINT* polygon, int count, FLOATPOINT point, double& position) {
    return PointInRegionImpl(polygon, count, point, position);
}

// Step 0 leaves straight stretches whole and cuts a curved one into kCurvePieces chords; the point
// is tested against that polygon. An empty buffer gives no points and so the answer 0.
int CGraphUtility::PointInBezierRegion(const QWPOINT* controlPoints, int nodeCount, FLOATPOINT point,
                                       double& position) {
    std::vector<FLOATPOINT> pts;
    std::vector<double> pos;
    ConvertBezierToPolylineAutoStep(controlPoints, nodeCount, 1, pts, 0, &pos);
    double flat = -1;
    const int r = PointInRegion(pts.data(), static_cast<int>(pts.size()), point, flat);
    position = -1;
    if (r == 1) {
        const int k = static_cast<int>(flat);
        const double f = flat - k;
        const double p0 = pos[k];
        const double p1 = k + 1 < static_cast<int>(pos.size()) ? pos[k + 1] : static_cast<double>(nodeCount);
        position = p0 + f * (p1 - p0);
    }
    return r;
}

void CGraphUtility::ConvertBezierToPolylineAutoStep(const QWPOINT* controlPoints, int nodeCount, int closed,
                                                    std::vector<FLOATPOINT>& out, double step,
                                                    std::vector<double>* positions) {
    out.clear();
    if (positions) positions->clear();
    if (!controlPoints || nodeCount <= 0) return;
    // Both vectors grow only here and are skipped together, so entry k of `positions` belongs to
    // entry k of `out`. Of coinciding neighbours the first position stays.
    auto emit = [&](FLOATPOINT p, double position) {
        // Coinciding nodes would give a zero-length chord and an ambiguous position.
        if (!out.empty() && out.back() == p) return;
        out.push_back(p);
        if (positions) positions->push_back(position);
    };
    // Index 1 is the node itself; index 0 is its incoming control point.
    if (nodeCount == 1) {
        emit(P(controlPoints[1]), 0);
        return;
    }
    const int stretches = closed ? nodeCount : nodeCount - 1;
    for (int s = 0; s < stretches; ++s) {
        const Stretch st = GetStretch(controlPoints, nodeCount, s);
        const int m = PiecesOf(st, step);
        // Stops short of t = 1, as the next stretch begins with that node. On stretch 3 cut into 4
        // pieces the positions are 3, 3.25, 3.5 and 3.75.
        for (int j = 0; j < m; ++j) {
            const double t = static_cast<double>(j) / m;
            emit(st.At(t), s + t);
        }
    }
    // The loop leaves out the end of the last stretch, so an open line still needs its final node.
    if (!closed) {
        emit(P(controlPoints[3 * (nodeCount - 1) + 1]), nodeCount - 1);
    } else if (out.size() > 1 && out.back() == out.front()) {
        // A closed line whose last node repeats the first would repeat the first point.
        out.pop_back();
        if (positions) positions->pop_back();
    }
}

FLOATPOINT CGraphUtility::GetBezierPoint(const QWPOINT* controlPoints, int nodeCount, int closed, double position) {
    if (!controlPoints || nodeCount <= 0) return {};
    if (nodeCount == 1) return P(controlPoints[1]);
    const int stretches = closed ? nodeCount : nodeCount - 1;
    // Positions beyond the line stick to its ends and do not wrap round: on a closed line of 4
    // nodes, 4.5 becomes 4, which is node 0.
    double p = std::clamp(position, 0.0, static_cast<double>(stretches));
    int s = static_cast<int>(std::floor(p));
    // At the very end floor gives one stretch too many. Stepping back evaluates the last stretch
    // at fraction 1: position 4 on 4 closed nodes becomes stretch 3, t = 1.
    if (s >= stretches) s = stretches - 1;
    return GetStretch(controlPoints, nodeCount, s).At(p - s);
}

double CGraphUtility::GetPointAndLineDistance(FLOATPOINT a, FLOATPOINT b, FLOATPOINT p, FLOATPOINT& foot) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    // t is the projection of p onto the line as a fraction of a-b; a segment of no length gives 0
    // and so the foot a. For a (0,0), b (10,0), p (13,4), t is 1.3, clamped to 1, so the foot is
    // (10,0) and the distance 5.
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    foot = {a.x + t * dx, a.y + t * dy};
    return TwoPointDistance(foot, p);
}

double CGraphUtility::TwoPointDistance(FLOATPOINT a, FLOATPOINT b) { return std::hypot(b.x - a.x, b.y - a.y); }

// t is not clamped, so values outside 0..1 give points on the line beyond a or b.
FLOATPOINT CGraphUtility::GetPointInLine(FLOATPOINT a, FLOATPOINT b, double t) {
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
}

double CGraphUtility::cosa(FLOATPOINT previous, FLOATPOINT vertex, FLOATPOINT next) {
    const double ux = previous.x - vertex.x, uy = previous.y - vertex.y;
    const double vx = next.x - vertex.x, vy = next.y - vertex.y;
    const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
    if (lu == 0 || lv == 0) return 1.0;
    // Rounding can push the quotient slightly past 1 or -1, for which an arc cosine taken by a
    // caller would be NaN.
    return std::clamp((ux * vx + uy * vy) / (lu * lv), -1.0, 1.0);
}

double CGraphUtility::rotateangle(FLOATPOINT point, FLOATPOINT centre, FLOATPOINT reference) {
    const double rx = reference.x - centre.x, ry = reference.y - centre.y;
    const double px = point.x - centre.x, py = point.y - centre.y;
    if ((rx == 0 && ry == 0) || (px == 0 && py == 0)) return 0;
    // The arguments are the cross and dot products of the two directions, so their lengths need
    // not be normalised. A reference along +x and a point along +y give atan2(1, 0), a quarter
    // turn to the left.
    const double a = std::atan2(rx * py - ry * px, rx * px + ry * py);
    return a <= -kPi ? kPi : a;  // straight behind is +pi, whatever the sign of a zero
}

namespace {
template <typename Pt>
double Shoelace(const Pt* pts, int count) {
    if (!pts || count < 3) return 0;
    // Relative to the first point: map coordinates near 2e7 would lose digits otherwise.
    const double ox = pts[0].x, oy = pts[0].y;
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        const int j = (i + 1) % count;
        // The modulo adds the closing side, so the points need not repeat the first one. The unit
        // square (0,0), (1,0), (1,1), (0,1) sums to 2, giving area 1; in reverse order it gives
        // -1.
        sum += (pts[i].x - ox) * (pts[j].y - oy) - (pts[j].x - ox) * (pts[i].y - oy);
    }
    return sum / 2;
}
}  // namespace

double CGraphUtility::CalculateArea(const FLOATPOINT* points, int count) { return Shoelace(points, count); }
double CGraphUtility::CalculateArea(const QWPOINT* points, int count) { return Shoelace(points, count); }

// Measures the flattened outline, so each curved stretch contributes the area under its chords and
// the result is approximate for curves.
double CGraphUtility::CalculateBezierArea(const QWPOINT* controlPoints, int nodeCount) {
    std::vector<FLOATPOINT> pts;
    ConvertBezierToPolylineAutoStep(controlPoints, nodeCount, 1, pts, 0);
    return Shoelace(pts.data(), static_cast<int>(pts.size()));
}

// Sorting each pair of sides first makes the test independent of whether top or bottom is larger.
int CGraphUtility::HaveIntersection(const FLOATRECT& a, const FLOATRECT& b) {
    const double al = std::min(a.left, a.right), ar = std::max(a.left, a.right);
    const double ab = std::min(a.top, a.bottom), at = std::max(a.top, a.bottom);
    const double bl = std::min(b.left, b.right), br = std::max(b.left, b.right);
    const double bb = std::min(b.top, b.bottom), bt = std::max(b.top, b.bottom);
    return (al <= br && bl <= ar && ab <= bt && bb <= at) ? 1 : 0;
}

int CGraphUtility::SegmentsIntersect(FLOATPOINT a1, FLOATPOINT a2, FLOATPOINT b1, FLOATPOINT b2) {
    const double d1 = Cross(b1, b2, a1), d2 = Cross(b1, b2, a2);
    const double d3 = Cross(a1, a2, b1), d4 = Cross(a1, a2, b2);
    // A proper crossing: the ends of each segment lie strictly on opposite sides of the other's
    // line.
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return 1;
    // The remaining cases are touches, where an end of one segment lies on the other; collinear
    // overlaps are found here as well. A segment given as the same point twice works too, which
    // InsertMeetings uses to ask whether a point lies on a side.
    if (d1 == 0 && OnSegment(b1, b2, a1)) return 1;
    if (d2 == 0 && OnSegment(b1, b2, a2)) return 1;
    if (d3 == 0 && OnSegment(a1, a2, b1)) return 1;
    if (d4 == 0 && OnSegment(a1, a2, b2)) return 1;
    return 0;
}

// Only sides are tested: a segment lying wholly inside a polygon gives 0. With a nonzero flag the
// modulo never wraps, as the last side is left out.
int CGraphUtility::IfHaveInterPoint(const FLOATPOINT* points, int count, int flag, FLOATPOINT a, FLOATPOINT b) {
    if (!points || count < 2) return 0;
    const int edges = flag == 0 ? count : count - 1;
    for (int i = 0; i < edges; ++i) {
        if (SegmentsIntersect(points[i], points[(i + 1) % count], a, b)) return 1;
    }
    return 0;
}

int CGraphUtility::IfBezierHaveInterPoint(const QWPOINT* controlPoints, int nodeCount, int closed, FLOATPOINT p1,
                                          FLOATPOINT p2) {
    std::vector<FLOATPOINT> pts;
    ConvertBezierToPolylineAutoStep(controlPoints, nodeCount, closed, pts, 0);
    // The flag has the opposite sense of `closed`: 0 is what includes the closing side.
    return IfHaveInterPoint(pts.data(), static_cast<int>(pts.size()), closed ? 0 : 1, p1, p2);
}

void CGraphUtility::ConvertRectToPolyline(FLOATPOINT centre, double radiusA, double radiusB, double angle,
                                          double roundSize, std::vector<FLOATPOINT>& out) {
    out.clear();
    const double a = std::fabs(radiusA), b = std::fabs(radiusB);
    // The rounding cannot exceed either half extent, or the arcs of neighbouring corners would
    // overlap. A negative or zero size gives sharp corners.
    const double r = std::min({roundSize > 0 ? roundSize : 0.0, a, b});
    // Corners clockwise from the top left, each with the direction of its rounding arc.
    struct Corner { double x, y, startDeg; };
    const Corner corners[4] = {{-a, b, 180}, {a, b, 90}, {a, -b, 0}, {-a, -b, 270}};
    for (const Corner& c : corners) {
        if (r <= 0) {
            out.push_back({c.x, c.y});
            continue;
        }
        // The arc's centre lies r inwards from the corner on both axes. With a = 10, b = 5, r = 2
        // the top right corner has centre (8,3), and its arc runs from (8,5) at 90 degrees to
        // (10,3) at 0.
        const double cx = c.x - (c.x > 0 ? r : -r), cy = c.y - (c.y > 0 ? r : -r);
        constexpr int kArc = 8;
        for (int k = 0; k <= kArc; ++k) {
            const double deg = c.startDeg - 90.0 * k / kArc;  // clockwise along the corner
            const double rad = deg * kPi / 180;
            out.push_back({cx + r * std::cos(rad), cy + r * std::sin(rad)});
        }
    }
    // The outline is built round the origin, so it can be turned first and moved to the centre
    // afterwards; in the other order the centre would swing round as well.
    const double rad = angle * kPi / 180, cs = std::cos(rad), sn = std::sin(rad);
    for (FLOATPOINT& p : out) {
        const double x = p.x * cs - p.y * sn, y = p.x * sn + p.y * cs;
        p = {centre.x + x, centre.y + y};
    }
}

int CGraphUtility::PolygonInPolygon(const CQWPolygon& a, const CQWPolygon& b) {
    const int na = a.GetPointCount(), nb = b.GetPointCount();
    if (na < 3 || nb < 3) return 0;
    // Spares the comparison of every side with every other when the bounding rectangles are apart.
    if (!HaveIntersection(a.GetRect(), b.GetRect())) return 0;
    const FLOATPOINT* pa = a.GetPointArray();
    const FLOATPOINT* pb = b.GetPointArray();
    for (int i = 0; i < na; ++i) {
        for (int j = 0; j < nb; ++j) {
            if (SegmentsIntersect(pa[i], pa[(i + 1) % na], pb[j], pb[(j + 1) % nb])) return 1;
        }
    }
    // No sides meet at this point, so each polygon lies wholly inside or wholly outside the other
    // and one vertex settles it.
    double pos;
    if (PointInRegion(pb, nb, pa[0], pos) == 2) return 2;
    if (PointInRegion(pa, na, pb[0], pos) == 2) return 3;
    return 0;
}

namespace {

using Ring = std::vector<FLOATPOINT>;

// Gives a ring without a repeated closing point and with its area on the left of each side.
// KeepOutside relies on both rings running this way when it compares directions.
Ring CounterClockwise(const CQWPolygon& p) {
    Ring r(p.GetPointArray(), p.GetPointArray() + p.GetPointCount());
    while (r.size() > 1 && r.back() == r.front()) r.pop_back();
    if (CGraphUtility::CalculateArea(r.data(), static_cast<int>(r.size())) < 0) std::reverse(r.begin(), r.end());
    return r;
}

// Where segment a1-a2 meets b1-b2, as fractions along each; false when parallel.
bool Crossing(FLOATPOINT a1, FLOATPOINT a2, FLOATPOINT b1, FLOATPOINT b2, double& ta, double& tb) {
    const double dx1 = a2.x - a1.x, dy1 = a2.y - a1.y, dx2 = b2.x - b1.x, dy2 = b2.y - b1.y;
    // Zero for parallel sides, collinear ones included, and for a side of no length.
    const double den = dx1 * dy2 - dy1 * dx2;
    if (den == 0) return false;
    // Solves a1 + ta*(a2-a1) = b1 + tb*(b2-b1). For (0,0)-(4,0) and (1,-1)-(1,1), den is 8, ta
    // 0.25 and tb 0.5.
    ta = ((b1.x - a1.x) * dy2 - (b1.y - a1.y) * dx2) / den;
    tb = ((b1.x - a1.x) * dy1 - (b1.y - a1.y) * dx1) / den;
    return ta >= 0 && ta <= 1 && tb >= 0 && tb <= 1;
}

// Each ring with the meeting points of the other inserted in order along its sides.
// A meeting point is computed once and put into both rings, so both hold the same
// coordinates and the pieces can be joined by exact comparison.
void InsertMeetings(Ring& a, Ring& b) {
    // Meetings are collected per side as fraction and point; the rings stay unchanged until every
    // pair is done, because the side indexes refer to the original corners.
    std::vector<std::vector<std::pair<double, FLOATPOINT>>> onA(a.size()), onB(b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        const FLOATPOINT a1 = a[i], a2 = a[(i + 1) % a.size()];
        for (size_t j = 0; j < b.size(); ++j) {
            const FLOATPOINT b1 = b[j], b2 = b[(j + 1) % b.size()];
            double ta, tb;
            if (Crossing(a1, a2, b1, b2, ta, tb)) {
                // A meeting at a corner takes the corner itself.
                FLOATPOINT x = ta == 0 ? a1 : ta == 1 ? a2 : tb == 0 ? b1 : tb == 1 ? b2 : CGraphUtility::GetPointInLine(a1, a2, ta);
                onA[i].push_back({ta, x});
                onB[j].push_back({tb, x});
                continue;
            }
            // Collinear overlap: the ends of each side that lie on the other.
            if (CGraphUtility::SegmentsIntersect(a1, a2, b1, b2)) {
                const double la = CGraphUtility::TwoPointDistance(a1, a2), lb = CGraphUtility::TwoPointDistance(b1, b2);
                // Corners are passed on with their own coordinates, not recomputed ones, so the
                // two rings still match exactly.
                for (FLOATPOINT p : {b1, b2}) {
                    if (CGraphUtility::SegmentsIntersect(a1, a2, p, p) && la > 0) onA[i].push_back({CGraphUtility::TwoPointDistance(a1, p) / la, p});
                }
                for (FLOATPOINT p : {a1, a2}) {
                    if (CGraphUtility::SegmentsIntersect(b1, b2, p, p) && lb > 0) onB[j].push_back({CGraphUtility::TwoPointDistance(b1, p) / lb, p});
                }
            }
        }
    }
    auto rebuild = [](Ring& r, std::vector<std::vector<std::pair<double, FLOATPOINT>>>& on) {
        Ring out;
        for (size_t i = 0; i < r.size(); ++i) {
            out.push_back(r[i]);
            auto& m = on[i];
            // Meetings arrive in the order of the other ring's sides, so they must be sorted by
            // fraction to follow this side from start to end.
            std::sort(m.begin(), m.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
            for (const auto& [t, p] : m) {
                // A meeting equal to the last point written or to the next corner would create a
                // side of no length.
                if (out.back() != p && p != r[(i + 1) % r.size()]) out.push_back(p);
            }
        }
        while (out.size() > 1 && out.back() == out.front()) out.pop_back();
        r.swap(out);
    };
    rebuild(a, onA);
    rebuild(b, onB);
}

// One directed side of the merged outline; `used` marks it once it has been taken into a ring.
struct Piece {
    FLOATPOINT from, to;
    bool used = false;
};

// Sides of `ring` that lie outside `other`; a side along the other's outline is kept
// once, when both run the same way.
void KeepOutside(const Ring& ring, const Ring& other, bool keepShared, std::vector<Piece>& out) {
    for (size_t i = 0; i < ring.size(); ++i) {
        const FLOATPOINT p = ring[i], q = ring[(i + 1) % ring.size()];
        if (p == q) continue;
        double pos;
        // The midpoint speaks for the whole side, since InsertMeetings has split the sides where
        // the outlines meet. Without that step a side could be partly outside and be judged
        // wrongly.
        const FLOATPOINT mid{(p.x + q.x) / 2, (p.y + q.y) / 2};
        const int where = CGraphUtility::PointInRegion(other.data(), static_cast<int>(other.size()), mid, pos);
        if (where == 0) {
            out.push_back({p, q});
        } else if (where == 1 && keepShared) {
            // Same direction on the other outline: the side borders both areas from outside.
            const int k = static_cast<int>(pos);
            // The modulo covers a position equal to the point count, which stands for vertex 0.
            const FLOATPOINT o1 = other[k % other.size()], o2 = other[(k + 1) % other.size()];
            // A positive dot product means the same direction. Two squares side by side run along
            // their common side in opposite directions, so it lies within the joint area and is
            // dropped from both.
            if ((q.x - p.x) * (o2.x - o1.x) + (q.y - p.y) * (o2.y - o1.y) > 0) out.push_back({p, q});
        }
    }
}

}  // namespace

// For squares (0,0)-(2,2) and (1,1)-(3,3) four sides or part sides of each remain, and they join
// into one ring of eight points with area 7.
int CGraphUtility::SubPolygon(const CQWPolygon& pa, const CQWPolygon& pb, std::vector<std::unique_ptr<CQWPolygon>>& out) {
    Ring a = CounterClockwise(pa), b = CounterClockwise(pb);
    if (a.size() < 3 || b.size() < 3) return 0;
    const int relation = PolygonInPolygon(pa, pb);
    if (relation == 0) return 0;
    if (relation == 2 || relation == 3) {
        // One polygon covers the other, so the joint outline is simply the outer one.
        const Ring& cover = relation == 2 ? b : a;
        out.push_back(std::make_unique<CQWPolygon>(cover.data(), static_cast<int>(cover.size()), 1));
        return 1;
    }
    InsertMeetings(a, b);
    std::vector<Piece> pieces;
    // Only the first call may keep shared sides; if both did, each would appear twice and spoil
    // the chaining.
    KeepOutside(a, b, true, pieces);
    KeepOutside(b, a, false, pieces);

    std::vector<Ring> rings;
    for (size_t s = 0; s < pieces.size(); ++s) {
        if (pieces[s].used) continue;
        Ring ring;
        size_t cur = s;
        while (true) {
            pieces[cur].used = true;
            ring.push_back(pieces[cur].from);
            if (pieces[cur].to == pieces[s].from) break;
            size_t next = pieces.size();
            for (size_t k = 0; k < pieces.size(); ++k) {
                // Takes the first unused piece that starts exactly where the current one ends.
                // Where several start at one point, the order in `pieces` decides.
                if (!pieces[k].used && pieces[k].from == pieces[cur].to) { next = k; break; }
            }
            if (next == pieces.size()) { ring.clear(); break; }  // an open chain: not an outline
            cur = next;
        }
        if (ring.size() >= 3 && CalculateArea(ring.data(), static_cast<int>(ring.size())) != 0) rings.push_back(std::move(ring));
    }
    // The outline that covers both has the largest area and goes first.
    std::stable_sort(rings.begin(), rings.end(), [](const Ring& x, const Ring& y) {
        // The areas are signed: pieces keep their direction, so holes come out negative and sort
        // behind the outer outline.
        return CalculateArea(x.data(), static_cast<int>(x.size())) > CalculateArea(y.data(), static_cast<int>(y.size()));
    });
    for (const Ring& r : rings) out.push_back(std::make_unique<CQWPolygon>(r.data(), static_cast<int>(r.size()), 1));
    // Counts only the rings added here, not what `out` held before.
    return static_cast<int>(rings.size());
}
