#pragma once
// Finds the duplicate of a point being added without scanning every point. Answers exactly
// what the scan in row order would: the lowest matching row.
#include <vector>

#include "model/PointHashGrid.h"
#include "model/ScatteredPoint.h"

class CPointDuplicateIndex {
public:
    void Clear() { m_grid.Clear(); }
    void Rebuild(const std::vector<CScatteredPoint>& points);
    void Insert(int row, double x, double y) { m_grid.Insert(row, x, y); }
    void Remove(int row, double x, double y) { m_grid.Remove(row, x, y); }

    // Lowest row whose x and y both differ from (x, y) by strictly less than tol
    // (tol <= kMaxTolerance) and whose kind is not 0; -1 when none.
    int FindNear(const std::vector<CScatteredPoint>& points, double x, double y, double tol) const;
    // Lowest row below `below` whose x and y equal (x, y) exactly, whatever its kind; -1 when none.
    int FindExact(const std::vector<CScatteredPoint>& points, double x, double y, int below) const;

    static constexpr double kMaxTolerance = 1e-8;

private:
    CPointHashGrid m_grid{4 * kMaxTolerance};
};
