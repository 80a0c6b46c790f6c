#pragma once
// The tracer of numeric values: a valued network (on a regular triangular lattice or on the
// data points), node values interpolated from the nearest data along the network and
// smoothed once, then contour lines, band polygons and fills over it.
#include <string>
#include <vector>

#include "engine/ScatteredTracer.h"
#include "model/TraceParameters.h"

struct REAL_POINT;

// The data points that lie in each triangle of the last lattice network. One table per
// process, shared by every data set: the network search of the numeric-data tracer reads it.
class CTrianglePointTable {
public:
    // The process-wide table.
    static CTrianglePointTable& Instance();
    // Empties it (tests, a new project).
    static void ResetInstance();

    // Extends the network input by a lattice of spacing `step` over the extent of `points`
    // (keepData nonzero), or replaces them by it (keepData 0); the result is the point count.
    // A lattice beyond the point limit is refused with a message and the points stay. A step
    // that is not a positive finite number leaves them too: callers refuse it beforehand.
    static int AddLatticePoints(std::vector<REAL_POINT>& points, double step, int keepData);
    // The lattice size as AddLatticePoints counts it, in 64 bits so that a tiny step cannot
    // wrap past the limit; -1 for a step that is not positive and finite or without points.
    static long long LatticeNodeCount(double width, double height, double step);
    static constexpr long long kMaxLatticePoints = 178956970;

    // One list per triangle of the data points 0 .. dataCount-1 (of any kind but 0) lying in
    // it or on its outline, ascending; a point on a shared edge is in several lists.
    void BuildTrianglePoints(const CScatteredData* data, int dataCount, const CScatteredTriangle* triangles,
                             int triangleCount);
    void GetTrianglePoints(std::vector<int>& out, int triangle) const;
    // The list without a copy; empty outside the table.
    const std::vector<int>& TrianglePoints(int triangle) const;
    int GetTriangleCount() const { return static_cast<int>(m_lists.size()); }
    void Clear() { m_lists.clear(); }

private:
    std::vector<std::vector<int>> m_lists;
};

class CDataTracer final : public CScatteredTracer {
public:
    explicit CDataTracer(CScatteredData* data);
    // Not virtual, as the base's.
    ~CDataTracer() = default;

    TRACE_PARA* GetParameter() { return &m_para; }

    // The whole run: checks, boundaries, network, values, lines, bands, fills and legend.
    void ScatterTrace() override;
    // The network: the lattice (or data points plus lattice), the boundaries flattened at the
    // cell width, always with the switches "pznq20.7"; the argument is not used.
    int CreateTriangle(int precision) override;
    // Up to `count` data points nearest to the node by distance along the network, nearest
    // first; entries not filled have index -1.
    void BuildDistanceIndex(int triangle, unsigned char corner, SCATTEREDDATAINDEX* list, int count) override;
    using CScatteredTracer::BuildDistanceIndex;

    void InterpolateValue();
    void SmoothGridData();
    void GetNeighborPoints(std::vector<int>& out, int triangle, unsigned char corner) const;
    // Merges one candidate into a list kept ascending by distance; 1 when the list then holds
    // more than 3 * n entries.
    static int EmergeArrays(std::vector<SCATTEREDDATAINDEX>& list, const SCATTEREDDATAINDEX& entry, int n);

    // The contour lines of every level, cutting the cells as they go.
    void TraceFloatDataLine();
    // The next start edge of the current level; triangle -1 when none.
    void TraceFloatDataSearchStart(int& triangle, unsigned char& edge);
    // The band of a triangle with these corner values: the level at or below its lowest
    // corner, NO_VALUE below the first level or with a corner without value.
    double GetTriangleFloatValueByPointFloatValue(double& a, double& b, double& c);
    // Where the current level crosses an edge running from value a to value b.
    double CalculateFactor(double a, double b) const;

    // The message that stops a run of these parameters before anything changes, else "".
    // Steps are checked as given; ScatterTrace sorts them.
    static std::string CheckParameters(const TRACE_PARA& para);

    // 1 when the last ScatterTrace got to its end, 0 when it stopped with a message.
    int GetTraced() const { return m_traced; }
    double GetLevelGap() const { return m_levelGap; }
    int GetDataPointCount() const { return m_dataPointCount; }

private:
    // A corner value as the tracing sees it: moved up by the shift when it lies on the level.
    double Adjusted(double value) const;
    void SetCurrentLevel(int step);
    // Line points closer than this to the previous one in x and in y are not stored.
    double LinePointTolerance() const;
    void TraceOneLine(int triangle, unsigned char edge, const CONTOURSTEPVALUE& step);

    double m_levelGap = 1.0;   // current level minus the next lower one
    int m_dataPointCount = 0;  // data-set points when the network was last built
    TRACE_PARA m_para;
    int m_traced = 0;

    // Start-search cursors of the current level: within a level flags are only ever set, so
    // an edge passed over once stays passed over and a search can resume where it stopped.
    int m_searchTriangle = 0;
    int m_searchEdge = 0;
    // Scratch of the network search, kept between calls.
    std::vector<SCATTEREDDATAINDEX> m_searchFound;
    std::vector<BUILDDISTANCEBORDER> m_searchRing;
    std::vector<BUILDDISTANCEBORDER> m_searchNext;
    double m_shift = 0.001;
    double m_tolerance = 0.000001;
};
