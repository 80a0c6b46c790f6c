#pragma once
// Exact plane predicates on integer lattice coordinates, and the small spatial
// indexes the network builder needs. Coordinates are snapped to an integer grid
// (a quantum of about 1e-10 of the region's extent) so that every in/on/crossing
// decision is exact and identical wherever the field sits on the globe.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace meshline {

struct IPt {
    int64_t x = 0, y = 0;
    bool operator==(const IPt&) const = default;
};

inline __int128 Orient(IPt a, IPt b, IPt c) {
    return static_cast<__int128>(b.x - a.x) * (c.y - a.y) - static_cast<__int128>(b.y - a.y) * (c.x - a.x);
}

inline int Sign(__int128 v) { return (v > 0) - (v < 0); }

// p lies on the closed segment ab (ab not degenerate).
inline bool OnSegment(IPt a, IPt b, IPt p) {
    if (Orient(a, b, p) != 0) return false;
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

// p lies on ab strictly between its ends.
inline bool StrictlyInsideSegment(IPt a, IPt b, IPt p) { return !(p == a) && !(p == b) && OnSegment(a, b, p); }

// Segments ab and cd cross at one point interior to both.
inline bool ProperCross(IPt a, IPt b, IPt c, IPt d) {
    int o1 = Sign(Orient(a, b, c)), o2 = Sign(Orient(a, b, d));
    int o3 = Sign(Orient(c, d, a)), o4 = Sign(Orient(c, d, b));
    return o1 * o2 < 0 && o3 * o4 < 0;
}

// The parameter t in (0,1) along ab of its crossing with cd (a proper or touching crossing).
inline double CrossParameter(IPt a, IPt b, IPt c, IPt d) {
    long double rx = b.x - a.x, ry = b.y - a.y, sx = d.x - c.x, sy = d.y - c.y;
    long double den = rx * sy - ry * sx;
    if (den == 0) return -1;
    long double t = ((c.x - a.x) * sy - (c.y - a.y) * sx) / den;
    return static_cast<double>(t);
}

// Point-in-polygon over horizontal strips, so a query looks at a few edges only.
// Exact: the answer is inside, outside or on the border.
class StripPolygon {
public:
    enum Where { kOutside = 0, kInside = 1, kOnBorder = 2 };

    explicit StripPolygon(std::vector<IPt> ring) : m_ring(std::move(ring)) {
        const std::size_t n = m_ring.size();
        m_y0 = INT64_MAX;
        int64_t y1 = INT64_MIN;
        for (const IPt& p : m_ring) {
            m_y0 = std::min(m_y0, p.y);
            y1 = std::max(y1, p.y);
            m_minX = std::min(m_minX, p.x);
            m_maxX = std::max(m_maxX, p.x);
        }
        m_y1 = y1;
        m_strips = std::max<std::size_t>(1, n);
        m_height = static_cast<long double>(y1 - m_y0) + 1;
        std::vector<std::size_t> count(m_strips + 1, 0);
        for (std::size_t i = 0; i < n; ++i) {
            auto [s0, s1] = EdgeStrips(i);
            for (std::size_t s = s0; s <= s1; ++s) ++count[s + 1];
        }
        for (std::size_t s = 0; s < m_strips; ++s) count[s + 1] += count[s];
        m_first = count;
        m_edges.resize(count[m_strips]);
        for (std::size_t i = 0; i < n; ++i) {
            auto [s0, s1] = EdgeStrips(i);
            for (std::size_t s = s0; s <= s1; ++s) m_edges[count[s]++] = static_cast<uint32_t>(i);
        }
    }

    Where Locate(IPt p) const {
        if (p.y < m_y0 || p.y > m_y1 || p.x < m_minX || p.x > m_maxX) return kOutside;
        const std::size_t s = Strip(p.y), n = m_ring.size();
        bool inside = false;
        for (std::size_t k = m_first[s]; k < m_first[s + 1]; ++k) {
            const uint32_t i = m_edges[k];
            const IPt a = m_ring[i], b = m_ring[(i + 1) % n];
            if (OnSegment(a, b, p)) return kOnBorder;
            const bool up = a.y <= p.y && p.y < b.y, down = b.y <= p.y && p.y < a.y;
            if (!up && !down) continue;
            const int o = Sign(Orient(a, b, p));
            if ((up && o > 0) || (down && o < 0)) inside = !inside;
        }
        return inside ? kInside : kOutside;
    }

    const std::vector<IPt>& Ring() const { return m_ring; }

private:
    std::size_t Strip(int64_t y) const {
        auto s = static_cast<std::size_t>(static_cast<long double>(y - m_y0) / m_height * m_strips);
        return std::min(s, m_strips - 1);
    }
    std::pair<std::size_t, std::size_t> EdgeStrips(std::size_t i) const {
        const IPt a = m_ring[i], b = m_ring[(i + 1) % m_ring.size()];
        return {Strip(std::min(a.y, b.y)), Strip(std::max(a.y, b.y))};
    }

    std::vector<IPt> m_ring;            // the polygon, without closing point
    int64_t m_y0 = 0, m_y1 = 0;         // y range
    int64_t m_minX = INT64_MAX, m_maxX = INT64_MIN;
    long double m_height = 1;           // y range + 1
    std::size_t m_strips = 1;           // number of strips
    std::vector<std::size_t> m_first;   // per strip, first entry in m_edges
    std::vector<uint32_t> m_edges;      // edge indexes per strip
};

// Open-addressing map from a 64-bit cell key to a list head; values are chained
// through a caller-owned next array. Much faster than std::unordered_map for
// a million points.
class CellHash {
public:
    explicit CellHash(std::size_t expected) {
        std::size_t cap = 16;
        while (cap < expected * 2) cap <<= 1;
        m_slots.assign(cap, Slot{});
        m_mask = cap - 1;
    }
    // The head slot for key (created empty when new). Valid until the next Head call.
    int32_t& Head(uint64_t key) {
        if ((m_size + 1) * 2 > m_slots.size()) Grow();
        std::size_t h = Mix(key) & m_mask;
        while (m_slots[h].key != kEmpty && m_slots[h].key != key) h = (h + 1) & m_mask;
        if (m_slots[h].key == kEmpty) {
            m_slots[h].key = key;
            ++m_size;
        }
        return m_slots[h].head;
    }
    // Hides the cache miss of a later Head or Find on key.
    void Prefetch(uint64_t key) const { __builtin_prefetch(&m_slots[Mix(key) & m_mask]); }
    int32_t Find(uint64_t key) const {
        std::size_t h = Mix(key) & m_mask;
        while (m_slots[h].key != kEmpty) {
            if (m_slots[h].key == key) return m_slots[h].head;
            h = (h + 1) & m_mask;
        }
        return -1;
    }
    static uint64_t Key(int64_t cx, int64_t cy) {
        return (static_cast<uint64_t>(cx) * 0x9E3779B97F4A7C15ull) ^ static_cast<uint64_t>(cy);
    }

private:
    static constexpr uint64_t kEmpty = 0xFFFFFFFFFFFFFFFFull;
    struct Slot {
        uint64_t key = kEmpty;
        int32_t head = -1;
    };
    static std::size_t Mix(uint64_t k) {
        k ^= k >> 33;
        k *= 0xff51afd7ed558ccdull;
        k ^= k >> 33;
        return static_cast<std::size_t>(k);
    }
    void Grow() {
        std::vector<Slot> old;
        old.swap(m_slots);
        m_slots.assign(old.size() * 2, Slot{});
        m_mask = m_slots.size() - 1;
        for (const Slot& s : old)
            if (s.key != kEmpty) {
                std::size_t h = Mix(s.key) & m_mask;
                while (m_slots[h].key != kEmpty) h = (h + 1) & m_mask;
                m_slots[h] = s;
            }
    }

    std::vector<Slot> m_slots;  // one probe touches key and head together
    std::size_t m_mask = 0;
    std::size_t m_size = 0;
};

}  // namespace meshline
