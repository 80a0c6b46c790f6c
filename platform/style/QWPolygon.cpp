/*
 * Stores an outline with its bounding rectangle and cuts self-crossing outlines into simple
 * pieces. Replacing or adding points recomputes the rectangle, but writing through the mutable
 * point array does not, so call UpdateRect afterwards. Normalize works on a copy of the points and
 * leaves this polygon unchanged.
 */
#include "platform/style/QWPolygon.h"

#include <algorithm>
#include <cfloat>
#include <ostream>

#include "platform/style/GraphUtility.h"

CQWPolygon::CQWPolygon(const FLOATPOINT* points, int count, int closed) : m_closed(closed ? 1 : 0) {
    SetPointArray(points, count);
}

void CQWPolygon::SetPointArray(const FLOATPOINT* points, int count) {
    // A null pointer or a count of zero or less empties the outline.
    m_points.assign(points, points + (points && count > 0 ? count : 0));
    UpdateRect();
}

void CQWPolygon::AddPoint(FLOATPOINT point) {
    m_points.push_back(point);
    UpdateRect();
}

void CQWPolygon::UpdateRect() {
    if (m_points.empty()) {
        m_rect = FLOATRECT();
        return;
    }
    double l = DBL_MAX, r = -DBL_MAX, b = DBL_MAX, t = -DBL_MAX;
    for (const FLOATPOINT& p : m_points) {
        l = std::min(l, p.x); r = std::max(r, p.x);
        b = std::min(b, p.y); t = std::max(t, p.y);
    }
    m_rect = FLOATRECT(l, t, r, b);
}

double CQWPolygon::GetArea() const {
    return CGraphUtility::CalculateArea(m_points.data(), GetPointCount());
}

int CQWPolygon::GetDirection() const { return GetArea() < 0 ? 1 : 0; }

// The set of points stays the same, so the rectangle needs no update; only the sign of the area
// flips.
void CQWPolygon::ReversePointArray() { std::reverse(m_points.begin(), m_points.end()); }

namespace {

using Ring = std::vector<FLOATPOINT>;

void DropRepeats(Ring& ring) {
    Ring out;
    for (const FLOATPOINT& p : ring) {
        if (out.empty() || out.back() != p) out.push_back(p);
    }
    while (out.size() > 1 && out.back() == out.front()) out.pop_back();
    ring.swap(out);
}

// A point the two segments share: the proper crossing, else an end point lying on the other.
FLOATPOINT MeetingPoint(FLOATPOINT a1, FLOATPOINT a2, FLOATPOINT b1, FLOATPOINT b2) {
    const double dx1 = a2.x - a1.x, dy1 = a2.y - a1.y, dx2 = b2.x - b1.x, dy2 = b2.y - b1.y;
    const double den = dx1 * dy2 - dy1 * dx2;
    if (den != 0) {
        // The clamp stops rounding from placing the point beyond the ends of a. For (0,0)-(2,2)
        // and (2,0)-(0,2), den is 8 and t is 0.5, giving (1,1).
        const double t = ((b1.x - a1.x) * dy2 - (b1.y - a1.y) * dx2) / den;
        return CGraphUtility::GetPointInLine(a1, a2, std::clamp(t, 0.0, 1.0));
    }
    // Collinear overlap: an end of b on a, or of a on b.
    for (FLOATPOINT p : {b1, b2}) {
        if (CGraphUtility::SegmentsIntersect(a1, a2, p, p)) return p;
    }
    // With neither end of b on a, the overlap means a lies within b, so its own start is shared.
    return a1;
}

// Cuts at the first crossing found and recurses on both loops; a ring without crossings is kept.
// Fewer than three distinct points enclose nothing and are dropped.
void Split(Ring ring, std::vector<Ring>& out) {
    DropRepeats(ring);
    const int n = static_cast<int>(ring.size());
    if (n < 3) return;
    for (int i = 0; i < n; ++i) {
        // Starting at i + 2 skips the next edge, which shares a vertex and would count as a
        // crossing.
        for (int j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // neighbours across the closing vertex
            const FLOATPOINT a1 = ring[i], a2 = ring[i + 1], b1 = ring[j], b2 = ring[(j + 1) % n];
            if (!CGraphUtility::SegmentsIntersect(a1, a2, b1, b2)) continue;
            const FLOATPOINT x = MeetingPoint(a1, a2, b1, b2);
            // Both loops are strictly shorter than the ring, so the splitting ends.
            Ring loop{x};
            // The bow-tie (0,0) (2,2) (2,0) (0,2) crosses at (1,1): loop becomes (1,1) (2,2) (2,0)
            // and rest (0,0) (1,1) (0,2). The two run in opposite directions, and each piece keeps
            // its own.
            loop.insert(loop.end(), ring.begin() + i + 1, ring.begin() + j + 1);
            Ring rest(ring.begin(), ring.begin() + i + 1);
            rest.push_back(x);
            rest.insert(rest.end(), ring.begin() + j + 1, ring.end());
            Split(std::move(loop), out);
            Split(std::move(rest), out);
            return;
        }
    }
    if (CGraphUtility::CalculateArea(ring.data(), n) != 0) out.push_back(std::move(ring));
}

}  // namespace

int CQWPolygon::Normalize(std::vector<std::unique_ptr<CQWPolygon>>& out) const {
    std::vector<Ring> rings;
    Split(m_points, rings);
    for (Ring& r : rings) {
        out.push_back(std::make_unique<CQWPolygon>(r.data(), static_cast<int>(r.size()), 1));
    }
    return static_cast<int>(rings.size());
}

std::ostream& operator<<(std::ostream& os, const CQWPolygon& polygon) {
    os << (polygon.GetClose() ? "closed" : "open") << '[';
    for (int i = 0; i < polygon.GetPointCount(); ++i) {
        const FLOATPOINT& p = polygon.GetPointArray()[i];
        os << (i ? " " : "") << '(' << p.x << ',' << p.y << ')';
    }
    return os << ']';
}
