#pragma once
// Base of every tracer: the stored boundaries, the triangulated network built from the
// data points and the boundary polylines of the contour-polygon layer, corner values,
// the nearest-data search along the network and the lines that fence off unvalued parts.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ContourCell.h"
#include "engine/ContourPolygon.h"
#include "engine/ScatteredTriangle.h"
#include "engine/TriAdapter.h"
#include "model/ScatteredRecords.h"
#include "model/StepValue.h"
#include "platform/framework/QWTypes.h"
#include "platform/style/LogStyle.h"

class CScatteredData;
class CQWLayer;
class CQWObject;
class CQWObjectPolyline;
class CCornerTriangleIndex;
struct REAL_POINT;

// Type names of the boundary polylines in a tracer's polygon layer.
inline constexpr const char* OUT_BORDER_TYPE_NAME = "外边界";
inline constexpr const char* INNER_BORDER_TYPE_NAME = "内边界";

// Kinds of a stored boundary.
enum SCATTEREDBORDERKIND : int {
    SBK_OUTER = 0,       // outer boundary, always closed
    SBK_INNER_OPEN = 1,  // fault or cut line
    SBK_INNER_HOLE = 2,  // closed inner boundary
};

class CScatteredTracer {
public:
    // A front edge of the distance search: edge `edge` of `triangle`, whose first end is
    // `point`, reached at path distance `distance`; open 0 once it can no longer be crossed.
    struct BUILDDISTANCEBORDER {
        int triangle;
        BYTE edge;
        double distance;
        int point;
        int open;
    };

    explicit CScatteredTracer(CScatteredData* data);
    // Not virtual: tracers are destroyed through their own type.
    ~CScatteredTracer();
    CScatteredTracer(const CScatteredTracer&) = delete;
    CScatteredTracer& operator=(const CScatteredTracer&) = delete;

    virtual void ScatterTrace() {}
    virtual void Clear();
    // Builds the network; 1 when it holds triangles, 0 when the triangulation kept none.
    virtual int CreateTriangle(int precision);
    virtual void BuildDistanceIndex(int triangle, unsigned char corner, SCATTEREDDATAINDEX* list, int count);
    // The switches CreateTriangle gives the triangulation for a precision.
    static const char* GetTriangulationSwitches(int precision);

    // Set-up and access
    void SetScatteredData(CScatteredData* data) { m_pData = data; }
    CScatteredData* GetScatteredData() const { return m_pData; }
    void SetContourLineLayer(CQWLayer* layer) { m_pContourLineLayer = layer; }
    void SetContourPolygonLayer(CQWLayer* layer) { m_pContourPolygonLayer = layer; }
    CQWLayer* GetContourLineLayer() const { return m_pContourLineLayer; }
    CQWLayer* GetContourPolygonLayer() const { return m_pContourPolygonLayer; }
    void SetCurrentDataType(int column);
    int GetCurrentDataType() const { return m_currentColumn; }
    void SetProcessBar(int show) { m_showProgress = show; }
    int GetProcessBar() const { return m_showProgress; }
    CScatteredTriangle* GetTriangleArray() { return m_triangles.data(); }
    const CScatteredTriangle* GetTriangleArray() const { return m_triangles.data(); }
    int GetTriangleCount() const { return static_cast<int>(m_triangles.size()); }
    // Raises the invalid-argument exception outside the network.
    CScatteredTriangle& GetTriangle(int index);

    // Stored boundaries
    void AddOutBorder(const QWPOINT* points, int count, int closed);
    void AddInnerBorder(const QWPOINT* points, int count, int closed);
    int GetBorderCount() const { return static_cast<int>(m_borders.size()); }
    const std::vector<QWPOINT>& GetBorder(int index) const;
    int GetBorderKind(int index) const;

    // Network
    void CreateBorderLine();
    // 0 when the data set has no origin or border point to frame.
    int CreateDefaultBorder();
    void CheckTriangleNeighbor();
    void BuildTriangleNeighbor();
    void ClearTriangleBorderFlag();
    double CalculateCellWidth() const { return CalculateCellWidth(10.0); }
    // The mean cell width of the data box widened by `margin` on every side.
    double CalculateCellWidth(double margin) const;
    int PointInRegion(double x, double y) const;
    void CheckPointInRegion();
    int PointCrossBorder(double x1, double y1, double x2, double y2) const;

    // Corner values and searches
    void AddDataValueToTriangle();
    void SetTriangleValue(int triangle, unsigned char corner, double value);
    void BuildDistanceIndex(double x, double y, SCATTEREDDATAINDEX* list, int count);
    void TraceNoneValueBoundary();

    // Where `level` crosses edge `edge` of `triangle`, in key direction (0 at the end with
    // the smaller point index). Worked out from the two ends in key order, so both triangles
    // of an edge get the same bits and their cells match exactly. NO_VALUE when an end has
    // no value or both ends have the same value.
    double GetCrossPosition(int triangle, BYTE edge, double level) const;

    // The start edge found last by a line search.
    int GetLastStartTriangle() const { return m_lastStartTriangle; }
    BYTE GetLastStartEdge() const { return m_lastStartEdge; }

    // Contour cells. A cell's address stays valid until ClearContour or Clear.
    CContourCell* NewCell(int triangle);
    int GetCellCount(int triangle) const;
    CContourCell* GetCell(int triangle, int k);
    CContourCell* GetCell(int triangle, EDGEKEY key1, double pos1, EDGEKEY key2, double pos2);
    CContourCell* GetCell(int triangle, EDGEKEY key, double head, double end);
    int GetTotalCellCount() const { return static_cast<int>(m_cells.size()); }

    // Steps and band polygons
    // 0 nothing changed, 1 only pens or brushes changed, 2 steps replaced and groups rebuilt.
    int SetStepValueArray(const std::vector<CONTOURSTEPVALUE>& steps);
    void GetStepValueArray(std::vector<CONTOURSTEPVALUE>& out) const { out = m_stepValues; }
    int GetPolygonGroupCount() const { return static_cast<int>(m_polygonGroups.size()); }
    CContourPolygonGroup* GetPolygonGroup(int index) const;
    CContourPolygonGroup* GetPolygonGroupByValue(double value) const;
    void ClearContour();
    void BuildPolygon();
    void CreateFill();
    void CheckLineCloseOrNot();
    // Shows the filled area per step (AreaReport) in a message box.
    void CalculateArea();
    std::string AreaReport() const;
    // 0 when the polygon layer has nothing to place the legend by.
    int CreateColorMark();

    // Connection of category regions (corridors of split triangles between patches).
    void EnhanceConnection();
    int TryConnectTwoRegion(std::vector<int>& first, std::vector<int>& second);
    int TryConnectTwoRegion(int from, int to);
    // The same join with the triangles at each point looked up in `corners` (built on first
    // use, kept up to date through the splits): for many joins on one network.
    int TryConnectTwoRegion(int from, int to, CCornerTriangleIndex& corners);
    void EnhanceConnectionSplitTriangleA(int triangle, unsigned char entryEdge);
    void EnhanceConnectionSplitTriangleB(int triangle, unsigned char exitEdge, unsigned char entryEdge);
    void EnhanceConnectionSplitTriangleC(int triangle, unsigned char crossedEdge);
    void SimpleEnhanceConnection();
    // Triangles appended; 0 when the ring cannot be cut, and then nothing changed.
    int CreateTriangleOfPolygon(std::vector<CScatteredBorder>& ring);

    double GetLevelStart() const { return m_levelStart; }
    double GetLevelEnd() const { return m_levelEnd; }
    double GetLevelInterval() const { return m_levelInterval; }
    void SetLevelRange(double start, double end, double interval) {
        m_levelStart = start;
        m_levelEnd = end;
        m_levelInterval = interval;
    }

protected:
    // How BuildNetwork builds a network; the base's CreateTriangle uses the defaults.
    struct NETWORKBUILD {
        const char* switches = "pzn";
        // The points to triangulate; null: the data set's valid points.
        const std::vector<REAL_POINT>* input = nullptr;
        // Pass over a boundary the triangulation cannot take (fewer than two nodes, a closed
        // one of two) without a message.
        bool quietBorders = false;
        double flattenStep = 0;  // boundaries flattened at this step; the cell width when not positive
        bool skipAppendedPoints = false;  // leave the virtual wells out
        bool quietRefusedHoles = false;   // a closed inner border the triangulation refuses: no message
        // Open lines that place points but cut no edge link; an output point on line l
        // becomes the data-set row placeFreeLinePoint(point, l) returns.
        std::vector<std::vector<REAL_POINT>> freeLines;
        std::function<int(const REAL_POINT&, int)> placeFreeLinePoint;
    };
    // The marker the free lines' segments carry once triangulated.
    static constexpr int kFreeLineMarker = -100;
    int BuildNetwork(const NETWORKBUILD& build);

    // Neighbour of (triangle, edge) with the shared edge; false without one or for a link
    // that leaves the network.
    bool Neighbor(int triangle, int edge, int& neighbor, int& neighborEdge) const;
    bool IsBorderPoint(int point) const;
    FLOATPOINT PointOf(int point) const;
    // Visit stamps of the distance search: a triangle is visited when its stamp equals
    // the current one, so a search never has to reset the whole network.
    void BeginVisit();
    bool Visited(int triangle) const;
    void Visit(int triangle);
    // The first front of a distance search from the node at (triangle, corner): the edges
    // facing it round its fan, open, and closed ones where the fan meets the outline, with
    // their straight distances; marks the fan's triangles visited and tells `entered` each.
    void WalkDistanceFan(int triangle, unsigned char corner, std::deque<BUILDDISTANCEBORDER>& front,
                         const std::function<void(int)>& entered);
    // Best path distance of a point in the current search; NO_VALUE when not reached yet.
    double BestDistance(int point) const;
    void SetBestDistance(int point, double distance);

public:
    int m_labelSwitch = 0;           // copied from the tracing parameters by the numeric-data tracer
    QWLOGFONT m_labelFont;           // font of contour-line labels
    double m_labelSpacing = 0;       // distance between labels along a contour line

protected:
    std::vector<std::vector<QWPOINT>> m_borders;  // stored boundaries, thinned
    std::vector<int> m_borderKinds;               // SCATTEREDBORDERKIND, parallel to m_borders
    CScatteredData* m_pData;                      // borrowed
    BYTE m_currentConnectionLevel = 0;            // set per step by the connection enhancement
    double m_currentStepValue = 0;                // level traced or category connected
    int m_lastStartTriangle = -1;
    BYTE m_lastStartEdge = 0;
    int m_startSearchPass = 0;                    // pass of the derived tracers' line-start search
    double m_levelStart = 0;
    double m_levelEnd = 0;
    double m_levelInterval = 0;
    std::vector<CONTOURSTEPVALUE> m_stepValues;
    int m_currentColumn = 0;
    CQWLayer* m_pContourLineLayer = nullptr;      // borrowed; receives contour lines
    CQWLayer* m_pContourPolygonLayer = nullptr;   // borrowed; boundaries, no-value lines, fills, legend
    std::vector<CScatteredTriangle> m_triangles;  // the network
    int m_showProgress = 1;
    std::vector<std::unique_ptr<CContourPolygonGroup>> m_polygonGroups;  // one per step
    std::vector<int> m_firstCell;                 // per triangle, -1 none
    std::deque<CContourCell> m_cells;             // a deque: cells keep their address as it grows
    // The fills the last CreateFill made: the area report sums these only.
    std::vector<std::shared_ptr<CQWObject* const>> m_fillsMade;

private:
    // Scratch of the distance search, kept between calls so that a call costs only what
    // it visits.
    std::vector<std::uint32_t> m_triangleStamp;
    std::vector<std::uint32_t> m_pointStamp;
    std::vector<double> m_bestDistance;
    std::vector<int> m_touchedPoints;
    std::uint32_t m_stamp = 0;

    // One merge of a neighbour cell into the ring; false when no edge piece of it can merge.
    bool GrowRing(CContourPolygon& polygon, int ringIndex);
    void RebuildDistanceList(int origin, SCATTEREDDATAINDEX* list, int count) const;

    // Connection helpers; `corners` (may be null) lists the triangles at each point and is
    // kept up to date through the splits.
    int ConnectPoints(int from, int to, CCornerTriangleIndex* corners);
    // Pieces of a split triangle as corner references: 0..2 the old corners, 3 and up the
    // nodes on the crossed edges in their order.
    struct SplitPiece {
        int corner[3];
    };
    void SplitForCorridor(int triangle, const SplitPiece* pieces, int pieceCount, const int* crossedEdges,
                          int crossedCount, int corridorFrom, int corridorTo, double nodeValue);
};
