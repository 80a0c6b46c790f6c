/*
 * Verifies a network's node lists, links, orientation and barriers, computes areas to compare, and
 * records progress reports. A triangle is read as nine numbers, three per corner i: the node at
 * 3i, then the neighbour and the edge kind at 3i+1 and 3i+2 for the edge from that corner to the
 * next. Cross supplies the orientation, area and side tests throughout. CheckNetwork goes from
 * index ranges to links and then to geometry, collecting findings instead of stopping at the
 * first.
 */
#pragma once
// Validity of a network built by the outside algorithm library, as a list of
// findings (empty: valid), so a failing test prints what is wrong.
#include <cmath>
#include <cstddef>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/meshline/Meshline.h"

namespace meshline_checks {

// Twice the signed area of a, b, c, positive when they turn counter-clockwise: (0,0), (1,0), (0,1)
// gives 1. Divided by the length of ab it is the distance of c from that line.
inline double Cross(double ax, double ay, double bx, double by, double cx, double cy) {
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// The closed area of the network (sum of triangle areas).
inline double NetworkArea(const MlNodes& nodes, const MlTriangles& triangles) {
    // The sum is signed, so a clockwise triangle subtracts its area. Corner indices are used
    // unchecked and must be in range.
    double area = 0;
    for (const auto t : triangles) {
        const auto a = nodes[t[0]], b = nodes[t[3]], c = nodes[t[6]];
        area += 0.5 * Cross(a[0], a[1], b[0], b[1], c[0], c[1]);
    }
    return area;
}

// Works for either direction of the ring, since the sign is dropped. The modulo closes the ring; a
// repeated first point at the end adds nothing, and an empty ring gives 0.
inline double PolygonArea(const MlLine& ring) {
    double area = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const MlPoint &a = ring[i], &b = ring[(i + 1) % ring.size()];
        area += a[0] * b[1] - b[0] * a[1];
    }
    return std::fabs(0.5 * area);
}

// Links mutual, every node listed once and used, corners counter-clockwise,
// edges without a neighbour marked as boundary or fault, and no linked edge
// crossing or lying along one of the barrier lines given.
inline std::string CheckNetwork(const MlNodes& nodes, const MlIndexLists& lists,
                                const MlTriangles& triangles, const std::vector<MlLine>& barriers = {}) {
    std::ostringstream out;
    const long n = static_cast<long>(nodes.size()), T = static_cast<long>(triangles.size());
    int findings = 0;
    auto note = [&](const std::string& s) {
        // Every finding is counted but only 12 are printed: 15 findings give 12 lines and a
        // closing "... 3 more".
        if (findings++ < 12) out << s << "\n";
    };
    std::vector<int> listed(n, 0), used(n, 0);
    for (const auto& list : lists)
        for (long k : list) {
            // A bad entry is reported and not counted, which keeps the index into `listed` in
            // bounds.
            if (k < 0 || k >= n) note("index list entry out of range: " + std::to_string(k));
            else ++listed[k];
        }
    for (long k = 0; k < n; ++k)
        if (listed[k] != 1) note("node " + std::to_string(k) + " listed " + std::to_string(listed[k]) + " times");
    for (long t = 0; t < T; ++t) {
        const auto r = triangles[t];
        bool inRange = true;
        for (int i = 0; i < 3; ++i) inRange &= r[3 * i] >= 0 && r[3 * i] < n;
        // The corners index `used` and `nodes` below, so a triangle with a bad one is left before
        // that, its links unchecked.
        if (!inRange) {
            note("triangle " + std::to_string(t) + " corner out of range");
            continue;
        }
        for (int i = 0; i < 3; ++i) ++used[r[3 * i]];
        const auto a = nodes[r[0]], b = nodes[r[3]], c = nodes[r[6]];
        // Written as a negation so that a NaN area is reported as well; a triangle of zero area
        // also fails.
        if (!(Cross(a[0], a[1], b[0], b[1], c[0], c[1]) > 0)) note("triangle " + std::to_string(t) + " not counter-clockwise");
        for (int i = 0; i < 3; ++i) {
            const long nb = r[3 * i + 1], kind = r[3 * i + 2];
            const long p = r[3 * i], q = r[3 * ((i + 1) % 3)];
            if (nb < 0) {
                if (kind != static_cast<long>(EdgeKind::Boundary) && kind != static_cast<long>(EdgeKind::Fault))
                    note("triangle " + std::to_string(t) + " open edge without a border kind");
                continue;
            }
            if (kind != static_cast<long>(EdgeKind::Interior)) note("triangle " + std::to_string(t) + " linked edge marked as border");
            if (nb >= T) {
                note("neighbour out of range");
                continue;
            }
            const auto s = triangles[nb];
            bool mutual = false;
            // Two counter-clockwise triangles run along their shared edge in opposite directions:
            // if t has the edge 4 to 7, the neighbour must have 7 to 4 and name t on it.
            for (int j = 0; j < 3; ++j)
                if (s[3 * j] == q && s[3 * ((j + 1) % 3)] == p && s[3 * j + 1] == t) mutual = true;
            if (!mutual) note("link " + std::to_string(t) + " -> " + std::to_string(nb) + " not mutual");
        }
    }
    for (long k = 0; k < n; ++k)
        if (!used[k]) note("node " + std::to_string(k) + " in no triangle");
    // Linked edges must neither cross a barrier nor run along one.
    std::set<std::pair<long, long>> linked;
    // Ordering the two ends makes both triangles insert the same pair, so a shared edge is tested
    // once.
    for (const auto r : triangles)
        for (int i = 0; i < 3; ++i)
            if (r[3 * i + 1] >= 0) linked.insert(std::minmax(r[3 * i], r[3 * ((i + 1) % 3)]));
    for (const auto& [p, q] : linked) {
        const double ax = nodes[p][0], ay = nodes[p][1], bx = nodes[q][0], by = nodes[q][1];
        const double scale = std::hypot(bx - ax, by - ay);
        for (const MlLine& line : barriers)
            for (std::size_t s = 0; s + 1 < line.size(); ++s) {
                const double cx = line[s][0], cy = line[s][1], dx = line[s + 1][0], dy = line[s + 1][1];
                const double len = std::hypot(dx - cx, dy - cy);
                // Cross is a product of two lengths, so the tolerance grows with the square of the
                // longer one: lengths 100 and 10 give 1e-5.
                const double tol = 1e-9 * std::max(scale, len) * std::max(scale, len);
                const double d1 = Cross(ax, ay, bx, by, cx, cy), d2 = Cross(ax, ay, bx, by, dx, dy);
                const double d3 = Cross(cx, cy, dx, dy, ax, ay), d4 = Cross(cx, cy, dx, dy, bx, by);
                // Both tests need clear opposite signs, so an edge that merely ends on the barrier
                // passes.
                if (((d1 > tol && d2 < -tol) || (d1 < -tol && d2 > tol)) &&
                    ((d3 > tol && d4 < -tol) || (d3 < -tol && d4 > tol)))
                    note("linked edge " + std::to_string(p) + "-" + std::to_string(q) + " crosses a barrier");
                // Along the barrier: the edge's midpoint on the barrier segment.
                const double mx = 0.5 * (ax + bx), my = 0.5 * (ay + by);
                // The midpoint must lie on the barrier's line and, by the two dot products,
                // strictly between its ends. With one edge end on that line too, the whole edge is
                // along it. A barrier segment of zero length never matches.
                if (std::fabs(Cross(cx, cy, dx, dy, mx, my)) <= 1e-9 * len * len &&
                    (mx - cx) * (dx - cx) + (my - cy) * (dy - cy) > 0 &&
                    (mx - dx) * (cx - dx) + (my - dy) * (cy - dy) > 0 &&
                    std::fabs(Cross(cx, cy, dx, dy, ax, ay)) <= 1e-9 * len * len)
                    note("linked edge " + std::to_string(p) + "-" + std::to_string(q) + " runs along a barrier");
            }
    }
    if (findings > 12) out << "... " << findings - 12 << " more\n";
    return out.str();
}

}  // namespace meshline_checks

namespace meshline_checks {

// Records what the library reports; installs itself as the process-wide receiver
// for its lifetime.
class RecordingProgress : public IProgressMess {
public:
    // The previous receiver is kept and put back on destruction, so nested recorders must go in
    // reverse order of their making.
    RecordingProgress() : m_previous(MeshlineProgress()) { MeshlineProgress() = this; }
    ~RecordingProgress() { MeshlineProgress() = m_previous; }
    RecordingProgress(const RecordingProgress&) = delete;
    RecordingProgress& operator=(const RecordingProgress&) = delete;

    // The position starts again but the titles stay, so texts of successive runs collect in order
    // of arrival.
    void Start(int maximum, int step, const std::string& text) override {
        m_maximum = maximum;
        m_step = step;
        m_position = 0;
        m_titles.push_back(text);
    }
    // A step of 1 stands for the step size given to Start, other values for themselves: after
    // Start with step 5, Step(1) then Step(3) reaches 8.
    void Step(int n) override { m_position += (n == 1 ? m_step : n); }
    void SetPos(int position, const std::string& text) override {
        m_position = position;
        m_titles.push_back(text);
    }
    void SetText(const std::string& text) override { m_titles.push_back(text); }

    int m_maximum = 0, m_step = 0, m_position = 0;
    std::vector<std::string> m_titles;

private:
    IProgressMess* m_previous;
};

}  // namespace meshline_checks
