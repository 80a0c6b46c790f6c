#pragma once
// Triangle and edge records of the tracers' networks, and the edge key that names an
// undirected edge the same way from both triangles that share it.
#include <climits>
#include <cstdint>
#include <iosfwd>

#include "model/ScatteredRecords.h"

class CQWObjectPolyline;

// A point index that marks a corner or edge as invalid.
constexpr int INVALID_POINT_INDEX = INT_MAX;

// Edge keys are 64-bit integers ordered as (smaller index, larger index): a double
// min * 1e6 + max is ambiguous once a network has a million points.
using EDGEKEY = std::int64_t;

inline void CalculateEdgeKey(int i, int j, EDGEKEY& key) {
    const int lo = i < j ? i : j, hi = i < j ? j : i;
    key = (static_cast<EDGEKEY>(lo) << 32) | static_cast<std::uint32_t>(hi);
}

// Also the positions of the two given points in key direction (0 at the smaller index).
inline void CalculateEdgeKeyRange(int i, int j, EDGEKEY& key, double& head, double& end) {
    CalculateEdgeKey(i, j, key);
    head = i < j ? 0.0 : 1.0;
    end = i < j ? 1.0 : 0.0;
}

// The members are ordered widest first: a network of a million points holds two million
// triangles, and padding between narrow members made a fifth of their memory.
class CScatteredBorder {
public:
    CQWObjectPolyline* m_pBorderLine = nullptr;  // boundary or no-value line the edge lies on (borrowed)
    double m_cutPosition = 0.5;       // in key direction
    FLOATPOINT m_attachedPoint{NO_VALUE, NO_VALUE};  // the facies tracer's hand-moved point
    double m_startPosition = NO_VALUE;  // along the border line
    double m_endPosition = NO_VALUE;
    int m_neighbor = -1;              // triangle across the edge; -1 none
    int m_startPoint = -1;
    int m_endPoint = -1;
    BYTE m_neighborEdge = 255;        // the shared edge's number in that triangle; 255 none
    BYTE m_spare = 0;
    BYTE m_flag = 0;                  // 0 untouched, 1 visited by a search, 255 used or closed

    void ClearFlag() { m_flag = 0; }
    void SetFlag(BYTE flag) { m_flag = flag; }
    BYTE GetFlag() const { return m_flag; }
    int IsValid() const {
        return (m_startPoint == INVALID_POINT_INDEX || m_endPoint == INVALID_POINT_INDEX) ? 0 : 1;
    }
    int IsBorderBorder() const { return m_pBorderLine != nullptr ? 1 : 0; }
    void SetNoBorderBorder() {
        m_pBorderLine = nullptr;
        m_startPosition = NO_VALUE;
        m_endPosition = NO_VALUE;
    }
    void Reverse() {
        int p = m_startPoint;
        m_startPoint = m_endPoint;
        m_endPoint = p;
        double d = m_startPosition;
        m_startPosition = m_endPosition;
        m_endPosition = d;
    }
    int GetPointIndex(BYTE which) const { return which ? m_endPoint : m_startPoint; }
};

class CScatteredTriangle {
public:
    double m_values[3] = {NO_VALUE, NO_VALUE, NO_VALUE};
    CScatteredBorder m_borders[3];  // edge k from corner k to corner k+1
    int m_spare[3] = {-1, -1, 0};
    BYTE m_flag = 0;

    void ClearNeighbors() {
        for (auto& b : m_borders) b.m_neighbor = -1;
    }
    void ClearNeighbor(BYTE edge) { m_borders[edge].m_neighbor = -1; }
    void SetNeighbor(BYTE edge, int triangle, BYTE neighborEdge) {
        m_borders[edge].m_neighbor = triangle;
        m_borders[edge].m_neighborEdge = neighborEdge;
    }
    void GetNeighbor(BYTE edge, int& triangle, BYTE& neighborEdge) const {
        triangle = m_borders[edge].m_neighbor;
        neighborEdge = m_borders[edge].m_neighborEdge;
    }
    CScatteredBorder* GetBorder(BYTE edge) { return &m_borders[edge]; }
    const CScatteredBorder* GetBorder(BYTE edge) const { return &m_borders[edge]; }
    int IsBorderBorder(BYTE edge) const { return m_borders[edge].IsBorderBorder(); }
    void SetNoBorderBorder(BYTE edge) { m_borders[edge].SetNoBorderBorder(); }
    void ClearBorderFlag() {
        for (auto& b : m_borders) b.m_flag = 0;
    }
    void SetBorderFlag(BYTE edge, BYTE flag) { m_borders[edge].m_flag = flag; }
    BYTE GetBorderFlag(BYTE edge) const { return m_borders[edge].m_flag; }

    // A corner is the start of its edge and the end of the edge before it; both stay equal.
    void SetPointIndex(BYTE corner, int point) {
        m_borders[corner].m_startPoint = point;
        m_borders[(corner + 2) % 3].m_endPoint = point;
    }
    int GetPointIndex(BYTE corner) const { return m_borders[corner].m_startPoint; }
    void GetPointIndex(int out[3]) const {
        for (int k = 0; k < 3; ++k) out[k] = m_borders[k].m_startPoint;
    }
    void GetBorderPointIndex(BYTE edge, int& start, int& end) const {
        start = m_borders[edge].m_startPoint;
        end = m_borders[edge].m_endPoint;
    }
    void SetValue(BYTE corner, double value) { m_values[corner] = value; }
    double GetValue(BYTE corner) const { return m_values[corner]; }
    void GetBorderValue(BYTE edge, double& first, double& second) const {
        first = m_values[edge];
        second = m_values[(edge + 1) % 3];
    }
    // The same edge seen from the neighbour runs the other way.
    int IsSameBorder(BYTE edge, const CScatteredTriangle& other, BYTE otherEdge) const {
        const CScatteredBorder& a = m_borders[edge];
        const CScatteredBorder& b = other.m_borders[otherEdge];
        return (a.m_startPoint == b.m_endPoint && a.m_endPoint == b.m_startPoint) ? 1 : 0;
    }
    void SetFlag() { m_flag = 1; }
    void ClearFlag() { m_flag = 0; }
    int GetFlag() const { return m_flag != 0 ? 1 : 0; }
};

std::ostream& operator<<(std::ostream& os, const CScatteredTriangle& t);
