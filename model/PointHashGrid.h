#pragma once
// Hash grid over numbered points for "lowest-numbered point within a tolerance" look-ups,
// which callers would otherwise answer by scanning every point in order.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

class CPointHashGrid {
public:
    // cell must be at least four times the largest tolerance asked: then a match lies in the
    // 3x3 block of cells around the query even with rounding in the cell computation.
    explicit CPointHashGrid(double cell) : m_cell(cell) {}

    void Clear() { m_cells.clear(); }

    // Beyond this the cell number no longer fits in 64 bits; such points are not indexed
    // and callers fall back to a scan for such a query.
    static bool Indexable(double x, double y) {
        constexpr double kLimit = 1e11;
        return std::isfinite(x) && std::isfinite(y) && std::fabs(x) < kLimit && std::fabs(y) < kLimit;
    }

    void Insert(int id, double x, double y) {
        if (Indexable(x, y)) m_cells[KeyOf(x, y)].push_back(id);
    }

    void Remove(int id, double x, double y) {
        if (!Indexable(x, y)) return;
        auto it = m_cells.find(KeyOf(x, y));
        if (it == m_cells.end()) return;
        auto& ids = it->second;
        ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
        if (ids.empty()) m_cells.erase(it);
    }

    // Lowest id near (x, y) that `accept` takes; -1 when none. The query must be Indexable.
    template <class Accept>
    int FindLowest(double x, double y, Accept&& accept) const {
        int best = -1;
        const std::int64_t cx = CellOf(x), cy = CellOf(y);
        for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                auto it = m_cells.find(Key{cx + dx, cy + dy});
                if (it == m_cells.end()) continue;
                for (int id : it->second)
                    if ((best < 0 || id < best) && accept(id)) best = id;
            }
        return best;
    }

private:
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
    std::int64_t CellOf(double v) const { return static_cast<std::int64_t>(std::floor(v / m_cell)); }
    Key KeyOf(double x, double y) const { return Key{CellOf(x), CellOf(y)}; }

    double m_cell;
    std::unordered_map<Key, std::vector<int>, KeyHash> m_cells;
};
