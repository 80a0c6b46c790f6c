#pragma once
// Hash grid over point rows so that adding a point finds its duplicate without scanning
// every point. Answers exactly what the scan in index order would: the lowest matching row.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "model/ScatteredPoint.h"

class CPointDuplicateIndex {
public:
    void Clear();
    void Rebuild(const std::vector<CScatteredPoint>& points);
    void Insert(int row, double x, double y);
    void Remove(int row, double x, double y);

    // Lowest row whose x and y both differ from (x, y) by strictly less than tol
    // (tol <= kMaxTolerance) and whose kind is not 0; -1 when none.
    int FindNear(const std::vector<CScatteredPoint>& points, double x, double y, double tol) const;
    // Lowest row below `below` whose x and y equal (x, y) exactly, whatever its kind; -1 when none.
    int FindExact(const std::vector<CScatteredPoint>& points, double x, double y, int below) const;

    static constexpr double kMaxTolerance = 1e-8;

private:
    // A cell four tolerances wide keeps a match within the 3x3 block even with rounding.
    static constexpr double kCell = 4 * kMaxTolerance;
    static bool Indexable(double x, double y);
    static std::int64_t CellOf(double v);

    struct Key {
        std::int64_t cx, cy;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const noexcept {
            std::uint64_t h = static_cast<std::uint64_t>(k.cx) * 0x9E3779B97F4A7C15ull;
            h ^= static_cast<std::uint64_t>(k.cy) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
            return static_cast<std::size_t>(h);
        }
    };
    std::unordered_map<Key, std::vector<int>, KeyHash> m_cells;
};
