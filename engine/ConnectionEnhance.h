#pragma once
// Pieces of the connection of category regions that stand on their own: the limits of a
// connection level, the plane tests of the corridor walk, the closest pair of two patches
// and the triangles at each point of a network.
#include <array>
#include <cstddef>
#include <vector>

#include "engine/ScatteredTriangle.h"
#include "platform/framework/FloatTypes.h"

// 1 when a corridor whose shortest crossed edge is `shortestEdge` and whose length is
// `pathLength` may be built at `level` (255 always; 1, 2, 3 from strict to lenient; else never).
int ConnectionLevelAllows(BYTE level, double shortestEdge, double pathLength);
// 1 for the levels under which no corridor at all can be built.
int ConnectionLevelRejectsAll(BYTE level);

// True when p lies on the line through a and b (relative tolerance), or a and b coincide.
bool PointOnLineOf(FLOATPOINT a, FLOATPOINT b, FLOATPOINT p);
// Angle in [0, pi] that the segment a-b subtends at p; 0 when p lies on its line.
double SubtendedAngle(FLOATPOINT a, FLOATPOINT b, FLOATPOINT p);

// The closest pair of points, one of each list (positions into the lists), by straight-line
// distance; on a tie the pair a nested loop over `first`, then `second`, meets first.
// Entries without usable coordinates are skipped. {-1, -1} when no pair exists.
struct ClosestPairResult {
    int first = -1;
    int second = -1;
};
ClosestPairResult FindClosestPair(const std::vector<FLOATPOINT>& first, const std::vector<FLOATPOINT>& second);
// The same with `order`: the positions of the usable points of `second`, sorted by x and,
// among equal x, by position (as XOrder gives them).
ClosestPairResult FindClosestPair(const std::vector<FLOATPOINT>& first, const std::vector<FLOATPOINT>& second,
                                  const std::vector<int>& order);
std::vector<int> XOrder(const std::vector<FLOATPOINT>& points);
// The nested loop itself, for checking the fast search.
ClosestPairResult FindClosestPairByAllPairs(const std::vector<FLOATPOINT>& first,
                                            const std::vector<FLOATPOINT>& second);

// Triangles of a network at each point, in ascending triangle order, kept up to date
// through the splits of the triangles it is told about.
class CCornerTriangleIndex {
public:
    void Build(const CScatteredTriangle* triangles, int count, int pointCount);
    int BuiltForCount() const { return static_cast<int>(m_corners.size()); }
    // Triangles with `point` as a corner; empty for a point outside the index.
    const int* Begin(int point) const;
    const int* End(int point) const;
    // After triangles `changed` got new corners and triangles were appended up to `count`.
    void Update(const CScatteredTriangle* triangles, int count, const std::vector<int>& changed);

private:
    void Insert(int point, int triangle);
    void Remove(int point, int triangle);
    std::vector<std::vector<int>> m_at;             // per point, ascending
    std::vector<std::array<int, 3>> m_corners;      // per triangle, as last listed
};

// Points joined into patches by a union of their groups (with path halving).
class CPatchUnion {
public:
    explicit CPatchUnion(int count) : m_parent(static_cast<std::size_t>(count), -1) {}
    bool Has(int point) const { return m_parent[static_cast<std::size_t>(point)] >= 0; }
    void Add(int point);
    void Join(int a, int b);
    int Root(int point);

private:
    std::vector<int> m_parent;  // -1 without a patch
};
