/*
 * Supplies the geometry and bookkeeping for joining regions of a triangle network. The free
 * functions keep no state: they judge whether a corridor is wide enough, measure angles, and find
 * the nearest points of two lists. The two classes do keep state: one lists the triangles around
 * each point and has to be told when triangles change, the other groups points into patches that
 * can grow but not split.
 */
#include "engine/ConnectionEnhance.h"

#include <algorithm>
#include <cmath>

namespace {

// Also keeps NaN out of the x sort and the binary search, whose comparisons need a consistent
// order.
bool Usable(FLOATPOINT p) {
    return p.x != NO_VALUE && p.y != NO_VALUE && std::isfinite(p.x) && std::isfinite(p.y);
}

double SquaredDistance(FLOATPOINT a, FLOATPOINT b) {
    const double dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

}  // namespace

// Both limits are inclusive and both must hold. At level 2 a shortest edge of 120 passes the width
// limit of 100; with a path of 250 the ratio is 0.48 and the corridor is allowed, with a path of
// 400 it is 0.3 and the corridor is refused.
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
    const double lu2 = ux * ux + uy * uy;
    if (lu2 == 0) return true;
    const double cross = ux * vy - uy * vx;
    // Distance of p from the line (|cross| / |u|) against the scale of the figure, squared.
    const double scale2 = std::max({lu2, vx * vx + vy * vy, 1e-300});
    // The cross product is |u| times the distance of p from the line, so this accepts distances up
    // to 1e-12 of the longer of a-b and a-p. Multiplying by lu2 avoids a division.
    return cross * cross <= 1e-24 * scale2 * lu2;
}

// Taking atan2 of the cross and dot products needs no normalising and handles obtuse angles, where
// the dot product is negative. With p at the origin, a = (1, 0) and b = (0, 1) the products are 1
// and 0, giving pi/2. A point between a and b also yields 0, not pi, because the line test comes
// first.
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
            // The strict comparison keeps the first pair met on a tie; best.first below 0 means
            // bestD holds no distance yet.
            if (best.first < 0 || d < bestD) {
                best = {static_cast<int>(i), static_cast<int>(j)};
                bestD = d;
            }
        }
    }
    return best;
}

std::vector<int> XOrder(const std::vector<FLOATPOINT>& points) {
    std::vector<int> order;
    order.reserve(points.size());
    for (std::size_t j = 0; j < points.size(); ++j)
        if (Usable(points[j])) order.push_back(static_cast<int>(j));
    // Positions go in ascending, so the stable sort leaves points of equal x in position order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return points[a].x < points[b].x; });
    return order;
}

ClosestPairResult FindClosestPair(const std::vector<FLOATPOINT>& first, const std::vector<FLOATPOINT>& second) {
    // Up to 64 pairs, such as 8 by 8, are compared directly without building an x order; the tie
    // rule is the same on both routes.
    if (first.size() * second.size() <= 64) return FindClosestPairByAllPairs(first, second);
    return FindClosestPair(first, second, XOrder(second));
}

ClosestPairResult FindClosestPair(const std::vector<FLOATPOINT>& first, const std::vector<FLOATPOINT>& second,
                                  const std::vector<int>& order) {
    // Each point of the first list searches outward from its own x in the second list's x
    // order and stops once the x gap alone rules out a better pair.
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
            // The two limits differ on purpose. With bestD at 25, an x gap of 5 ends the search,
            // as a tie with an earlier point loses. With localD at 25, the same gap goes on, since
            // a point at equal distance may have a smaller position.
            return (best.first >= 0 && gap >= bestD) || (localJ >= 0 && gap > localD);
        };
        // Splits the order into points with x at or above a.x, walked forward, and points below
        // it, walked backward. The gap grows along both walks, so the first hopeless point ends
        // that direction.
        const auto start = std::lower_bound(order.begin(), order.end(), a.x,
                                            [&](int j, double x) { return second[j].x < x; });
        for (auto it = start; it != order.end(); ++it) {
            if (hopeless(second[*it].x - a.x)) break;
            consider(*it);
        }
        // The iterator steps back before it is read, because start may be the end of the order and
        // was already visited by the forward walk otherwise.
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

// With m_corners emptied, Update treats every triangle below count as appended and lists it.
void CCornerTriangleIndex::Build(const CScatteredTriangle* triangles, int count, int pointCount) {
    m_at.assign(static_cast<std::size_t>(std::max(pointCount, 0)), {});
    m_corners.clear();
    Update(triangles, count, {});
}

// Keeps the list sorted and free of duplicates, so a triangle naming the same point twice appears
// once. A point beyond the current size enlarges the index; a negative one is ignored.
void CCornerTriangleIndex::Insert(int point, int triangle) {
    if (point < 0) return;
    if (static_cast<std::size_t>(point) >= m_at.size()) m_at.resize(static_cast<std::size_t>(point) + 1);
    std::vector<int>& list = m_at[static_cast<std::size_t>(point)];
    auto it = std::lower_bound(list.begin(), list.end(), triangle);
    if (it == list.end() || *it != triangle) list.insert(it, triangle);
}

void CCornerTriangleIndex::Remove(int point, int triangle) {
    if (point < 0 || static_cast<std::size_t>(point) >= m_at.size()) return;
    std::vector<int>& list = m_at[static_cast<std::size_t>(point)];
    auto it = std::lower_bound(list.begin(), list.end(), triangle);
    if (it != list.end() && *it == triangle) list.erase(it);
}

void CCornerTriangleIndex::Update(const CScatteredTriangle* triangles, int count, const std::vector<int>& changed) {
    auto cornersOf = [&](int t) {
        std::array<int, 3> c;
        for (int k = 0; k < 3; ++k) c[static_cast<std::size_t>(k)] = triangles[t].GetPointIndex(static_cast<BYTE>(k));
        return c;
    };
    for (int t : changed) {
        if (t < 0 || static_cast<std::size_t>(t) >= m_corners.size()) continue;
        // The triangle array already holds the new corners, so the old ones must come from
        // m_corners. If triangle 4 goes from points 1, 2, 3 to 1, 2, 9, it leaves the list of 3
        // and joins that of 9.
        for (int p : m_corners[static_cast<std::size_t>(t)]) Remove(p, t);
        m_corners[static_cast<std::size_t>(t)] = cornersOf(t);
        for (int p : m_corners[static_cast<std::size_t>(t)]) Insert(p, t);
    }
    // The size of m_corners marks how many triangles are listed; the rest up to count are new.
    for (int t = static_cast<int>(m_corners.size()); t < count; ++t) {
        m_corners.push_back(cornersOf(t));
        for (int p : m_corners.back()) Insert(p, t);
    }
}

// Outside the index both Begin and End return null, which forms an empty range. The pointers last
// until the next Build or Update, which may move the lists.
const int* CCornerTriangleIndex::Begin(int point) const {
    if (point < 0 || static_cast<std::size_t>(point) >= m_at.size()) return nullptr;
    return m_at[static_cast<std::size_t>(point)].data();
}

const int* CCornerTriangleIndex::End(int point) const {
    if (point < 0 || static_cast<std::size_t>(point) >= m_at.size()) return nullptr;
    const std::vector<int>& list = m_at[static_cast<std::size_t>(point)];
    return list.data() + list.size();
}

void CPatchUnion::Add(int point) {
    if (!Has(point)) m_parent[static_cast<std::size_t>(point)] = point;
}

// The point must already belong to a patch, as -1 is no valid parent to follow. Each step hangs
// the point from its grandparent: in the chain 5, 3, 2, 0, asking for 5 links it to 2 and returns
// 0.
int CPatchUnion::Root(int point) {
    int p = point;
    while (m_parent[static_cast<std::size_t>(p)] != p) {
        int& up = m_parent[static_cast<std::size_t>(p)];
        up = m_parent[static_cast<std::size_t>(up)];
        p = up;
    }
    return p;
}

// Adding both points first gives each a root, which Root relies on.
void CPatchUnion::Join(int a, int b) {
    Add(a);
    Add(b);
    const int ra = Root(a), rb = Root(b);
    if (ra == rb) return;
    // The smaller index stays the root: a patch is named by its lowest point.
    if (ra < rb) m_parent[static_cast<std::size_t>(rb)] = ra;
    else m_parent[static_cast<std::size_t>(ra)] = rb;
}
