#pragma once
// Contour lines and filled bands over a triangulated network, on flat arrays.
//
// Values equal to a level count as lying above it everywhere (lines, bands and
// the band of every node), so a node sitting exactly on a level never opens a
// gap or an overlap; crossings that fall on such a node share the node's point.
#include <cstdint>
#include <iosfwd>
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
    bool Trace(const ContourMesh& mesh, const std::vector<double>& levels, ContourResult& out,
               std::string& error);

    // Levels as traced: finite, sorted, duplicates removed.
    static std::vector<double> NormaliseLevels(const std::vector<double>& levels);
    // The value of the open band above the highest level (above every level).
    static double AboveValue(const std::vector<double>& sortedLevels);

private:
    struct Impl;
};

}  // namespace meshline
