#include "model/PointDuplicateIndex.h"

#include <algorithm>
#include <cmath>

bool CPointDuplicateIndex::Indexable(double x, double y) {
    // Beyond this the cell number no longer fits in 64 bits; such points go by a plain scan.
    constexpr double kLimit = 1e11;
    return std::isfinite(x) && std::isfinite(y) && std::fabs(x) < kLimit && std::fabs(y) < kLimit;
}

std::int64_t CPointDuplicateIndex::CellOf(double v) { return static_cast<std::int64_t>(std::floor(v / kCell)); }

void CPointDuplicateIndex::Clear() { m_cells.clear(); }

void CPointDuplicateIndex::Rebuild(const std::vector<CScatteredPoint>& points) {
    m_cells.clear();
    for (int i = 0; i < static_cast<int>(points.size()); ++i) Insert(i, points[i].x, points[i].y);
}

void CPointDuplicateIndex::Insert(int row, double x, double y) {
    if (!Indexable(x, y)) return;
    m_cells[Key{CellOf(x), CellOf(y)}].push_back(row);
}

void CPointDuplicateIndex::Remove(int row, double x, double y) {
    if (!Indexable(x, y)) return;
    auto it = m_cells.find(Key{CellOf(x), CellOf(y)});
    if (it == m_cells.end()) return;
    auto& rows = it->second;
    rows.erase(std::remove(rows.begin(), rows.end(), row), rows.end());
    if (rows.empty()) m_cells.erase(it);
}

int CPointDuplicateIndex::FindNear(const std::vector<CScatteredPoint>& points, double x, double y,
                                   double tol) const {
    auto matches = [&](const CScatteredPoint& p) {
        // A removed point keeps its coordinates when a tracer clears its kind: it must not revive.
        return p.kind != 0 && std::fabs(p.x - x) < tol && std::fabs(p.y - y) < tol;
    };
    if (!Indexable(x, y)) {
        for (int i = 0; i < static_cast<int>(points.size()); ++i)
            if (matches(points[static_cast<std::size_t>(i)])) return i;
        return -1;
    }
    int best = -1;
    const std::int64_t cx = CellOf(x), cy = CellOf(y);
    for (std::int64_t dx = -1; dx <= 1; ++dx)
        for (std::int64_t dy = -1; dy <= 1; ++dy) {
            auto it = m_cells.find(Key{cx + dx, cy + dy});
            if (it == m_cells.end()) continue;
            for (int r : it->second)
                if ((best < 0 || r < best) && matches(points[static_cast<std::size_t>(r)])) best = r;
        }
    return best;
}

int CPointDuplicateIndex::FindExact(const std::vector<CScatteredPoint>& points, double x, double y,
                                    int below) const {
    if (!Indexable(x, y)) {
        for (int i = 0; i < below && i < static_cast<int>(points.size()); ++i)
            if (points[static_cast<std::size_t>(i)].x == x && points[static_cast<std::size_t>(i)].y == y) return i;
        return -1;
    }
    auto it = m_cells.find(Key{CellOf(x), CellOf(y)});
    if (it == m_cells.end()) return -1;
    int best = -1;
    for (int r : it->second) {
        const CScatteredPoint& p = points[static_cast<std::size_t>(r)];
        if (r < below && (best < 0 || r < best) && p.x == x && p.y == y) best = r;
    }
    return best;
}
