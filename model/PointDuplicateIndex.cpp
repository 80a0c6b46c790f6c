/*
 * Looks up duplicate points by row through a hash grid. The grid only proposes rows; the
 * coordinates that decide come from the points vector passed in, so both must be kept in step.
 * Queries the grid cannot index fall back to a scan in row order, which gives the same lowest row.
 */
#include "model/PointDuplicateIndex.h"

#include <cmath>

void CPointDuplicateIndex::Rebuild(const std::vector<CScatteredPoint>& points) {
    m_grid.Clear();
    m_grid.Reserve(points.size());
    for (int i = 0; i < static_cast<int>(points.size()); ++i) Insert(i, points[i].x, points[i].y);
}

int CPointDuplicateIndex::FindNear(const std::vector<CScatteredPoint>& points, double x, double y,
                                   double tol) const {
    auto matches = [&](int row) {
        const CScatteredPoint& p = points[static_cast<std::size_t>(row)];
        // A removed point keeps its coordinates when a tracer clears its kind: it must not revive.
        return p.kind != 0 && std::fabs(p.x - x) < tol && std::fabs(p.y - y) < tol;
    };
    if (CPointHashGrid::Indexable(x, y)) return m_grid.FindLowestWithin(x, y, tol, matches);
    for (int i = 0; i < static_cast<int>(points.size()); ++i)
        if (matches(i)) return i;
    return -1;
}

int CPointDuplicateIndex::FindExact(const std::vector<CScatteredPoint>& points, double x, double y,
                                    int below) const {
    auto matches = [&](int row) {
        const CScatteredPoint& p = points[static_cast<std::size_t>(row)];
        return row < below && p.x == x && p.y == y;
    };
    // Tolerance 0 is enough: equal coordinates always fall into the same cell.
    if (CPointHashGrid::Indexable(x, y)) return m_grid.FindLowestWithin(x, y, 0, matches);
    // Both bounds are needed, since below may exceed the number of points.
    for (int i = 0; i < below && i < static_cast<int>(points.size()); ++i)
        if (matches(i)) return i;
    return -1;
}
