#pragma once
// Hash grid over numbered points for "lowest-numbered point within a tolerance" look-ups,
// which callers would otherwise answer by scanning every point in order.
//
// Flat storage: the cells sit in one open-addressing table and their ids in one pool of
// list nodes, so a million points cost a few large arrays instead of a million small
// vectors (the allocations dominated building a network).
#include <cmath>
#include <cstdint>
#include <vector>

class CPointHashGrid {
public:
    // cell must be at least four times the largest tolerance asked.
    explicit CPointHashGrid(double cell) : m_cell(cell) {}

    void Clear() {
        m_slots.clear();
        m_used = 0;
        m_ids.clear();
        m_next.clear();
        m_free = -1;
    }

    // Room for `count` points without growing.
    void Reserve(std::size_t count) {
        if (count * 2 > m_slots.size()) Rehash(TableSizeFor(count));
        m_ids.reserve(count);
        m_next.reserve(count);
    }

    // Beyond this the cell number no longer fits in 64 bits; such points are not indexed
    // and callers fall back to a scan for such a query.
    static bool Indexable(double x, double y) {
        constexpr double kLimit = 1e11;
        return std::isfinite(x) && std::isfinite(y) && std::fabs(x) < kLimit && std::fabs(y) < kLimit;
    }

    void Insert(int id, double x, double y) {
        if (!Indexable(x, y)) return;
        if ((m_used + 1) * 2 > m_slots.size()) Rehash(TableSizeFor(m_used + 1));
        Slot& slot = m_slots[FindSlot(CellOf(x), CellOf(y))];
        if (!slot.used) {
            slot = Slot{CellOf(x), CellOf(y), -1, true};
            ++m_used;
        }
        int node;
        if (m_free >= 0) {
            node = m_free;
            m_free = m_next[static_cast<std::size_t>(node)];
            m_ids[static_cast<std::size_t>(node)] = id;
        } else {
            node = static_cast<int>(m_ids.size());
            m_ids.push_back(id);
            m_next.push_back(-1);
        }
        m_next[static_cast<std::size_t>(node)] = slot.head;
        slot.head = node;
    }

    void Remove(int id, double x, double y) {
        if (!Indexable(x, y) || m_slots.empty()) return;
        Slot& slot = m_slots[FindSlot(CellOf(x), CellOf(y))];
        if (!slot.used) return;
        // Every entry of the id goes, as the erase of all equal ids did.
        for (int* link = &slot.head; *link >= 0;) {
            const int node = *link;
            if (m_ids[static_cast<std::size_t>(node)] != id) {
                link = &m_next[static_cast<std::size_t>(node)];
                continue;
            }
            *link = m_next[static_cast<std::size_t>(node)];
            m_next[static_cast<std::size_t>(node)] = m_free;
            m_free = node;
        }
        // An emptied cell keeps its slot: the open addressing has no tombstones to manage.
    }

    // Lowest id within `tolerance` of (x, y) that `accept` takes; -1 when none. The query must
    // be Indexable and the tolerance at most a quarter of the cell. Only the cells that such
    // points can lie in are looked at (one to four); the box is widened twice over, so rounding
    // in the caller's own distance test cannot put a match outside it.
    template <class Accept>
    int FindLowestWithin(double x, double y, double tolerance, Accept&& accept) const {
        int best = -1;
        if (m_slots.empty()) return best;
        const double reach = 2 * tolerance;
        const std::int64_t x0 = CellOf(x - reach), x1 = CellOf(x + reach);
        const std::int64_t y0 = CellOf(y - reach), y1 = CellOf(y + reach);
        for (std::int64_t cx = x0; cx <= x1; ++cx)
            for (std::int64_t cy = y0; cy <= y1; ++cy) {
                const Slot& slot = m_slots[FindSlot(cx, cy)];
                if (!slot.used) continue;
                for (int node = slot.head; node >= 0; node = m_next[static_cast<std::size_t>(node)]) {
                    const int id = m_ids[static_cast<std::size_t>(node)];
                    if ((best < 0 || id < best) && accept(id)) best = id;
                }
            }
        return best;
    }

private:
    struct Slot {
        std::int64_t cx = 0, cy = 0;
        int head = -1;  // first list node of the cell's ids, -1 none
        bool used = false;
    };

    static std::size_t TableSizeFor(std::size_t cells) {
        std::size_t size = 16;
        while (size < cells * 2) size *= 2;
        return size;
    }
    static std::size_t Hash(std::int64_t cx, std::int64_t cy) {
        std::uint64_t h = static_cast<std::uint64_t>(cx) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(cy);
        h ^= h >> 30;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 27;
        h *= 0x94D049BB133111EBull;
        h ^= h >> 31;
        return static_cast<std::size_t>(h);
    }
    // The slot of the cell, or the free slot where it would go.
    std::size_t FindSlot(std::int64_t cx, std::int64_t cy) const {
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = Hash(cx, cy) & mask;; i = (i + 1) & mask) {
            const Slot& s = m_slots[i];
            if (!s.used || (s.cx == cx && s.cy == cy)) return i;
        }
    }
    void Rehash(std::size_t size) {
        std::vector<Slot> old;
        old.swap(m_slots);
        m_slots.assign(size, Slot{});
        for (const Slot& s : old)
            if (s.used) m_slots[FindSlot(s.cx, s.cy)] = s;
    }
    std::int64_t CellOf(double v) const { return static_cast<std::int64_t>(std::floor(v / m_cell)); }

    double m_cell;
    std::vector<Slot> m_slots;  // size a power of two, at most half used
    std::size_t m_used = 0;
    std::vector<int> m_ids;     // list nodes: the id
    std::vector<int> m_next;    // list nodes: the next node of the cell, or of the free list
    int m_free = -1;
};
