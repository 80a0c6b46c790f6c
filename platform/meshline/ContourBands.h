#pragma once
// Contour lines and filled bands over a triangulated network, on flat arrays.
//
// Values equal to a level count as lying above it everywhere (lines, bands and
// the band of every node), so a node sitting exactly on a level never opens a
// gap or an overlap; crossings that fall on such a node share the node's point.
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <iterator>
#include <string>
#include <vector>

namespace meshline {

// A network as flat arrays. Triangle t has corners corners[3t..3t+2]; edge i of
// t runs from corner i to corner i+1. neighbours[3t+i] is the triangle across
// edge i or -1 (the region's boundary or a fault). Empty or inconsistent
// neighbours: derived from shared corner indexes, so nodes split along a fault
// keep it a barrier. Clockwise triangles are turned round.
struct ContourMesh {
    std::vector<double> x, y, z;       // per node
    std::vector<int32_t> corners;      // 3 per triangle, either orientation
    std::vector<int32_t> neighbours;   // 3 per triangle, or empty
};

// Every stride-th element of an array, read in place: the tracer reads a network from the
// library's own records (x at 0 of every 4 doubles, a corner at 0 of every 3 integers) as it
// reads the plain arrays above, without copying either.
template <class T>
class Strided {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;
        Iterator() = default;
        // By index, so the end never points past the array.
        Iterator(const T* p, std::size_t i, std::size_t stride) : m_p(p), m_i(i), m_stride(stride) {}
        const T& operator*() const { return m_p[m_i * m_stride]; }
        Iterator& operator++() {
            ++m_i;
            return *this;
        }
        Iterator operator++(int) {
            Iterator t = *this;
            ++m_i;
            return t;
        }
        bool operator==(const Iterator& o) const { return m_i == o.m_i; }

    private:
        const T* m_p = nullptr;
        std::size_t m_i = 0, m_stride = 1;
    };

    Strided() = default;
    Strided(const T* first, std::size_t count, std::size_t stride) : m_p(first), m_n(count), m_stride(stride) {}
    Strided(const std::vector<T>& v) : m_p(v.data()), m_n(v.size()), m_stride(1) {}  // NOLINT: a plain array is a view of stride 1
    const T& operator[](std::size_t i) const { return m_p[i * m_stride]; }
    std::size_t size() const { return m_n; }
    bool empty() const { return m_n == 0; }
    Iterator begin() const { return Iterator(m_p, 0, m_stride); }
    Iterator end() const { return Iterator(m_p, m_n, m_stride); }

private:
    const T* m_p = nullptr;
    std::size_t m_n = 0, m_stride = 1;
};

// A network as the tracer reads it: views of coordinates, values, corners and neighbours, laid
// out as in ContourMesh (corners[3t + i], neighbours[3t + i]).
struct ContourMeshView {
    Strided<double> x, y, z;
    Strided<int32_t> corners, neighbours;
    ContourMeshView() = default;
    ContourMeshView(const ContourMesh& mesh);  // NOLINT: the plain arrays, read as they are
};
inline ContourMeshView::ContourMeshView(const ContourMesh& mesh)
    : x(mesh.x), y(mesh.y), z(mesh.z), corners(mesh.corners), neighbours(mesh.neighbours) {}

// Output points are shared: a ring point lying on a contour line is that line's
// point. Lines and rings are index lists into the points; closed ones repeat
// their first index at the end. A line runs with higher values on its left and
// every segment lies in one triangle; a ring runs counter-clockwise round its
// band (its holes, hung on by bridges, clockwise).
struct ContourResult {
    std::vector<double> px, py, pz;            // points (pz: the level, or the node value)
    std::vector<std::vector<int>> lines;       // per level in ascending order
    std::vector<double> lineValues;
    std::vector<std::vector<int>> rings;       // one per band polygon, holes bridged on
    std::vector<double> ringValues;            // the band's upper level
};

std::ostream& operator<<(std::ostream& os, const ContourMesh& mesh);

// Traces every level's lines and every band's rings in one pass over the network.
// A band polygon with holes is one ring: ..., A, B, (hole from B round to B), A, ...
// The band above the highest level gets AboveValue(levels).
class CContourBandTracer {
public:
    CContourBandTracer() = default;
    CContourBandTracer(const CContourBandTracer&) = delete;
    CContourBandTracer& operator=(const CContourBandTracer&) = delete;

    // Returns false with a message in error on malformed input (nothing in out then).
    bool Trace(const ContourMeshView& mesh, const std::vector<double>& levels, ContourResult& out,
               std::string& error);

    // Levels as traced: finite, sorted, duplicates removed.
    static std::vector<double> NormaliseLevels(const std::vector<double>& levels);
    // The value of the open band above the highest level (above every level).
    static double AboveValue(const std::vector<double>& sortedLevels);

private:
    struct Impl;
};

}  // namespace meshline
