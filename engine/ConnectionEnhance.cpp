#include "engine/ConnectionEnhance.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

bool Usable(FLOATPOINT p) {
    return p.x != NO_VALUE && p.y != NO_VALUE && std::isfinite(p.x) && std::isfinite(p.y);
}

double SquaredDistance(FLOATPOINT a, FLOATPOINT b) {
    const double dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

}  // namespace

int ConnectionLevelAllows(BYTE level, double shortestEdge, double pathLength) {
    double minEdge, minRatio;
    switch (level) {
        case 255: return 1;
        case 1: minEdge = 150, minRatio = 0.6; break;
        case 2: minEdge = 100, minRatio = 0.4; break;
        case 3: minEdge = 50, minRatio = 0.2; break;
        default: return 0;
    }
    if (shortestEdge < minEdge) return 0;
    // A path of no length has nothing to measure a ratio by: its edges passed the width test.
    if (pathLength > 0 && shortestEdge / pathLength < minRatio) return 0;
    return 1;
}

int ConnectionLevelRejectsAll(BYTE level) { return (level == 1 || level == 2 || level == 3 || level == 255) ? 0 : 1; }

bool PointOnLineOf(FLOATPOINT a, FLOATPOINT b, FLOATPOINT p) {
    const double ux = b.x - a.x, uy = b.y - a.y;
    const double vx = p.x - a.x, vy = p.y - a.y;
    const double lu = std::hypot(ux, uy);
    if (lu == 0) return true;
    const double cross = ux * vy - uy * vx;
    // Distance of p from the line, against the scale of the figure.
    const double scale = std::max({lu, std::hypot(vx, vy), 1e-300});
    return std::fabs(cross) / lu <= 1e-12 * scale;
}

double SubtendedAngle(FLOATPOINT a, FLOATPOINT b, FLOATPOINT p) {
    if (PointOnLineOf(a, b, p)) return 0;
    const double ax = a.x - p.x, ay = a.y - p.y, bx = b.x - p.x, by = b.y - p.y;
    return std::atan2(std::fabs(ax * by - ay * bx), ax * bx + ay * by);
}

ClosestPairResult FindClosestPairByAllPairs(const std::vector<FLOATPOINT>& first,
                                            const std::vector<FLOATPOINT>& second) {
    ClosestPairResult best;
    double bestD = 0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        if (!Usable(first[i])) continue;
        for (std::size_t j = 0; j < second.size(); ++j) {
            if (!Usable(second[j])) continue;
            const double d = SquaredDistance(first[i], second[j]);
            if (best.first < 0 || d < bestD) {
                best = {static_cast<int>(i), static_cast<int>(j)};
                bestD = d;
            }
        }
    }
    return best;
}

ClosestPairResult FindClosestPair(const std::vector<FLOATPOINT>& first, const std::vector<FLOATPOINT>& second) {
    if (first.size() * second.size() <= 64) return FindClosestPairByAllPairs(first, second);
    // The second list sorted by x; each point of the first list searches outward from its
    // own x and stops once the x gap alone rules out a better pair.
    std::vector<int> order;
    order.reserve(second.size());
    for (std::size_t j = 0; j < second.size(); ++j)
        if (Usable(second[j])) order.push_back(static_cast<int>(j));
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return second[a].x < second[b].x; });
    ClosestPairResult best;
    double bestD = 0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        const FLOATPOINT a = first[i];
        if (!Usable(a)) continue;
        // Best of this point: smallest distance, then smallest position in the second list.
        int localJ = -1;
        double localD = 0;
        auto consider = [&](int j) {
            const double d = SquaredDistance(a, second[j]);
            if (localJ < 0 || d < localD || (d == localD && j < localJ)) {
                localJ = j;
                localD = d;
            }
        };
        // A point further on in x cannot beat the global best (only strictly better counts
        // for a later point of the first list) nor tie this point's own best.
        auto hopeless = [&](double dx) {
            const double gap = dx * dx;
            return (best.first >= 0 && gap >= bestD) || (localJ >= 0 && gap > localD);
        };
        const auto start = std::lower_bound(order.begin(), order.end(), a.x,
                                            [&](int j, double x) { return second[j].x < x; });
        for (auto it = start; it != order.end(); ++it) {
            if (hopeless(second[*it].x - a.x)) break;
            consider(*it);
        }
        for (auto it = start; it != order.begin();) {
            --it;
            if (hopeless(a.x - second[*it].x)) break;
            consider(*it);
        }
        if (localJ >= 0 && (best.first < 0 || localD < bestD)) {
            best = {static_cast<int>(i), localJ};
            bestD = localD;
        }
    }
    return best;
}

void CCornerTriangleIndex::Build(const CScatteredTriangle* triangles, int count, int pointCount) {
    m_offsets.assign(static_cast<std::size_t>(pointCount) + 1, 0);
    auto inRange = [&](int p) { return p >= 0 && p < pointCount; };
    for (int t = 0; t < count; ++t)
        for (int k = 0; k < 3; ++k) {
            const int p = triangles[t].GetPointIndex(static_cast<BYTE>(k));
            if (inRange(p)) ++m_offsets[static_cast<std::size_t>(p) + 1];
        }
    std::partial_sum(m_offsets.begin(), m_offsets.end(), m_offsets.begin());
    m_triangles.assign(static_cast<std::size_t>(m_offsets.back()), 0);
    std::vector<int> fill(m_offsets.begin(), m_offsets.end() - 1);
    for (int t = 0; t < count; ++t)
        for (int k = 0; k < 3; ++k) {
            const int p = triangles[t].GetPointIndex(static_cast<BYTE>(k));
            if (!inRange(p)) continue;
            // A triangle with a repeated corner is listed once.
            const auto from = static_cast<std::size_t>(m_offsets[static_cast<std::size_t>(p)]);
            const auto at = static_cast<std::size_t>(fill[static_cast<std::size_t>(p)]);
            if (at > from && m_triangles[at - 1] == t) continue;
            m_triangles[at] = t;
            ++fill[static_cast<std::size_t>(p)];
        }
    // Shrink the lists of repeated corners back to what was written.
    std::vector<int> compact;
    compact.reserve(m_triangles.size());
    std::vector<int> offsets(m_offsets.size(), 0);
    for (std::size_t p = 0; p + 1 < m_offsets.size(); ++p) {
        offsets[p] = static_cast<int>(compact.size());
        for (int i = m_offsets[p]; i < fill[p]; ++i) compact.push_back(m_triangles[static_cast<std::size_t>(i)]);
    }
    offsets.back() = static_cast<int>(compact.size());
    m_offsets.swap(offsets);
    m_triangles.swap(compact);
    m_builtFor = count;
}

const int* CCornerTriangleIndex::Begin(int point) const {
    if (point < 0 || static_cast<std::size_t>(point) + 1 >= m_offsets.size()) return nullptr;
    return m_triangles.data() + m_offsets[static_cast<std::size_t>(point)];
}

const int* CCornerTriangleIndex::End(int point) const {
    if (point < 0 || static_cast<std::size_t>(point) + 1 >= m_offsets.size()) return nullptr;
    return m_triangles.data() + m_offsets[static_cast<std::size_t>(point) + 1];
}

void CPatchUnion::Add(int point) {
    if (!Has(point)) m_parent[static_cast<std::size_t>(point)] = point;
}

int CPatchUnion::Root(int point) {
    int p = point;
    while (m_parent[static_cast<std::size_t>(p)] != p) {
        int& up = m_parent[static_cast<std::size_t>(p)];
        up = m_parent[static_cast<std::size_t>(up)];
        p = up;
    }
    return p;
}

void CPatchUnion::Join(int a, int b) {
    Add(a);
    Add(b);
    const int ra = Root(a), rb = Root(b);
    if (ra == rb) return;
    // The smaller index stays the root: a patch is named by its lowest point.
    if (ra < rb) m_parent[static_cast<std::size_t>(rb)] = ra;
    else m_parent[static_cast<std::size_t>(ra)] = rb;
}
