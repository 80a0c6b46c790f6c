#include "platform/style/LinePosition.h"

#include <algorithm>

namespace linepos {

namespace {

// The k-th point of the flattened line, the closing point of a closed line counted as
// one more point at the end position.
struct Walk {
    const std::vector<FLOATPOINT>& points;
    const std::vector<double>& positions;
    bool closed;
    double endPosition;

    size_t Count() const { return points.size() + (closed && !points.empty() ? 1 : 0); }
    FLOATPOINT Point(size_t k) const { return k < points.size() ? points[k] : points.front(); }
    double Position(size_t k) const { return k < positions.size() ? positions[k] : endPosition; }
};

FLOATPOINT Interpolate(const Walk& w, double position) {
    const size_t n = w.Count();
    if (n == 0) return {};
    if (position <= w.Position(0)) return w.Point(0);
    if (position >= w.Position(n - 1)) return w.Point(n - 1);
    // First point strictly after the position; the one before it starts the chord.
    size_t lo = 0, hi = n - 1;
    while (hi - lo > 1) {
        size_t mid = (lo + hi) / 2;
        if (w.Position(mid) <= position) lo = mid; else hi = mid;
    }
    const double p0 = w.Position(lo), p1 = w.Position(hi);
    const FLOATPOINT a = w.Point(lo), b = w.Point(hi);
    const double t = p1 > p0 ? (position - p0) / (p1 - p0) : 0.0;
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
}

}  // namespace

FLOATPOINT PointAt(const std::vector<FLOATPOINT>& points, const std::vector<double>& positions, bool closed,
                   double endPosition, double position) {
    return Interpolate(Walk{points, positions, closed, endPosition}, position);
}

void Piece(const std::vector<FLOATPOINT>& points, const std::vector<double>& positions, bool closed,
           double endPosition, double head, double end, std::vector<FLOATPOINT>& out) {
    out.clear();
    if (closed && !points.empty() && std::max(head, end) > endPosition && endPosition > 0) {
        // A piece that runs on past the closing node: walk the line twice round. It runs at
        // most once round; farther positions are clamped, so the walk is doubled only once.
        head = std::clamp(head, 0.0, 2 * endPosition);
        end = std::clamp(end, 0.0, 2 * endPosition);
        std::vector<FLOATPOINT> twice(points);
        twice.insert(twice.end(), points.begin(), points.end());
        std::vector<double> pos(positions);
        for (double p : positions) pos.push_back(p + endPosition);
        const double lo = std::min(head, end);
        const double shift = lo >= endPosition ? endPosition : 0;  // both past: one lap back
        Piece(twice, pos, true, 2 * endPosition, head - shift, end - shift, out);
        return;
    }
    const Walk w{points, positions, closed, endPosition};
    if (w.Count() == 0) return;
    const double lo = std::min(head, end), hi = std::max(head, end);
    out.push_back(Interpolate(w, lo));
    for (size_t k = 0; k < w.Count(); ++k) {
        const double p = w.Position(k);
        if (p > lo && p < hi) out.push_back(w.Point(k));
    }
    if (hi > lo) out.push_back(Interpolate(w, hi));
    if (head > end) std::reverse(out.begin(), out.end());
}

}  // namespace linepos
