#pragma once
// The adapter behind the contour maps made by the outside library: it turns what the map
// shows into the library's input (boundary polygons, fault lines, reverse-fault wall pairs,
// data points, per-region hard data and fixed-node flags, contour values), keeps the
// library's output (the network, one region's contour and fill lists) and makes the map
// objects from it. The library calls themselves are made by its runner COvTracerUser.
#include <memory>
#include <string>
#include <vector>

#include "model/TraceParameters.h"
#include "operations/FloatTraceAdapter.h"
#include "platform/datastore/TriangleGrid.h"
#include "platform/framework/QWTypes.h"
#include "platform/meshline/Meshline.h"

class CContourConfig;
class COvTracerUser;
class CQWObject;
class CQWObjectLine;
class CQWLayer;
class CQWPointSeriesManager;
class CDC;
class CQWMap;
class IProgressMess;

// The box of the last boundary polygon added.
struct OVBOUNDARYBOX {
    double minX = FLT_MAX;
    double maxX = -FLT_MAX;
    double minY = FLT_MAX;
    double maxY = -FLT_MAX;
};

// The two wall lines of a fault block (a "断层多边形" fill's first boundary, lines 0 and 1)
// and its kind: normal unless its bool property "正断层" says 0.
struct FAULTBLOCKWALLS {
    CQWObjectLine* wall0 = nullptr;
    CQWObjectLine* wall1 = nullptr;
    bool normal = true;
};
// False when the object is no fault block with two walls.
bool GetFaultBlockWalls(CQWObject* object, FAULTBLOCKWALLS& out);

// Cuts every edge of a barrier at least `step` long into m = trunc(3 d / step) equal pieces;
// a step that is not positive cuts nothing.
void DensifyBarrier(std::vector<QWPOINT>& points, double step);

class COvTraceAdapter : public CContourTraceAdapter {
public:
    COvTraceAdapter();
    ~COvTraceAdapter() override;

    // The whole contour map: settings, library input, then the worker; 1 once it started.
    int Trace(int unused = 0) override;
    // The parameter dialog of the contour-map run.
    int AskParameters() override;
    // Starts the whole run on the worker; 1 once it started.
    virtual int RunAll();
    // Blank-value barriers and faults into the fault input; always 1. The tracer is not used.
    int SetupBorders(CScatteredTracer* tracer) override;
    // Empties every input and output of the library (not the boundary box and not the
    // reported polylines).
    virtual void ClearLibraryData();
    // One region's lines and fills from the contour output (in ContourOutput.cpp).
    virtual void OutputContours(int clear, IProgressMess* progress);
    // 1 iff a boundary polygon was added. The argument is not used.
    virtual int LoadBoundaries(int unused = 0);
    // Splits a ring that touches itself into closed boundary lines.
    virtual void OutputFillLoop(std::vector<CQWObjectLine*>& out, std::vector<int>& ring,
                                CQWPointSeriesManager* manager, POINTINDEX* identities, CQWLayer* layer);
    virtual void OutputSimpleFillPolygon(std::vector<CQWObjectLine*>& out, std::vector<int>& ring,
                                         CQWPointSeriesManager* manager, POINTINDEX* identities,
                                         CQWLayer* layer, int split);
    // 1 iff the outline has more than 2 points; `out` is left as it was otherwise.
    virtual int BoundaryObjectToPoints(CQWObject* object, std::vector<QWPOINT>& out, int closed);
    // 1 iff the line keeps more than 1 point after thinning.
    virtual int FaultLineToPoints(CQWObject* object, std::vector<QWPOINT>& out, int closed);

    // ---- outline checks and fault standardisation (OvTraceAdapterChecks.cpp) ----
    // The boundaries, then, when they are sound, the faults; 1 when a problem was found
    // (its objects selected on the map), else 0.
    virtual int CheckBorder();
    // Replaces every fault polyline of the fault layer by standardised outlines; 0.
    virtual int FaultPolygonSmt();
    virtual int CheckBoundaries();
    virtual int CheckFaults();
    virtual int StandardiseFaults();
    // Selects on the fault layer the faults that the outside library named in the problem
    // report of the runner's progress object (after a refused network run). A problem on a
    // blank-value barrier selects nothing and is said once.
    virtual void SelectReportedFaults();
    // Drops every entry that repeats an earlier one; the first occurrences keep their order.
    static void RemoveDuplicates(std::vector<CQWObject*>& objects);

    // Fences every blank point of the data set off with a barrier polygon, put ahead of the
    // fault lines already loaded and kept clear of them and of the boundary, then removes
    // the blank points from the data set (BlankBarriers.cpp).
    void BuildBlankBarriers();
    // The number of fault-line entries ahead of the fault layer's: the barriers.
    int GetBarrierCount() const { return m_barrierCount; }

    // Copies the first point, then every point that moves at least `tolerance` from the last
    // one copied in x or in y; a closed list gets its first point again when the last copied
    // differs. `out` has room for count + 1; returns the number written.
    static int ThinPoints(const QWPOINT* points, int count, int closed, QWPOINT* out, double tolerance = 0.1);
    // The matching tolerance of thinning and node matching: 0.1 in map metres, but never more
    // than a thousandth of the grid step, so maps in kilometres or degrees keep their shape.
    static double MatchTolerance(double gridStep);

    void AddBoundaryPolygon(const std::vector<QWPOINT>& outline);
    void AddFaultPoints(const FLOATPOINT* points, int count);
    void AddFaultLine(const std::vector<QWPOINT>& line);
    void AddReverseFaultPair(const std::vector<QWPOINT>& first, const std::vector<QWPOINT>& second);
    void CopyContourValues();
    void CopyDataPoints();
    void CollectRegionDataPoints(CTriangleGrid* network);
    void MarkFixedNodes(CTriangleGrid* network, const std::string& controlLayer);

    // The step whose value is within 1e-7 of `value`; -1 when none.
    int FindStepIndex(double value) const;
    // The colour legend of the steps on the fill layer (which it empties).
    void CreateColorLegend();

    // ---- the single stages (OvTraceAdapterStages.cpp) ----
    // Each asks its dialog, fills the library's input and starts its stage on the worker:
    // 1 once started, 0 when refused or cancelled.
    virtual int OnlyCreateTriNet();
    virtual int OnlyInterploate();
    virtual int OnlyContourLineFill();
    // The formula calculator; 1.
    virtual int OnlyPropCalculate();
    // On the caller's thread once the stage's worker has ended: a network or property grid
    // that was made is registered under its name, replacing the old one of that name; a
    // refused network selects the faults the library named. A failed stage registers
    // nothing. False while the worker still runs; true otherwise, also with nothing to do.
    bool FinishStage();
    // Draws the last network and the reported polylines (OvMeshDrawing.cpp) under the locks
    // their writers take, so it may run while a worker fills them.
    void DrawNetwork(CDC& dc, const CQWMap& map);

    // ---- state ----
    std::vector<int>& GetFaultIndexes() { return m_faultIndexes; }
    std::vector<int>& GetReverseFaultIndexes() { return m_reverseFaultIndexes; }
    const OVBOUNDARYBOX& GetBoundaryBox() const { return m_boundaryBox; }
    std::vector<MlLine>& GetBoundaryPolygons() { return m_boundaryPolygons; }
    std::vector<MlLine>& GetFaultLines() { return m_faultLines; }
    std::vector<MlLinePair>& GetReverseFaults() { return m_reverseFaults; }
    std::vector<MlPoint>& GetDataPoints() { return m_dataPoints; }
    std::vector<std::vector<int>>& GetFixedFlags() { return m_fixedFlags; }
    std::vector<std::vector<MlPoint>>& GetHardData() { return m_hardData; }
    std::vector<double>& GetContourValues() { return m_contourValues; }
    std::vector<MlPoint>& GetContourPoints() { return m_contourPoints; }
    std::vector<std::vector<int>>& GetContourLines() { return m_contourLines; }
    std::vector<double>& GetContourLineValues() { return m_contourLineValues; }
    std::vector<std::vector<int>>& GetFillRings() { return m_fillRings; }
    std::vector<double>& GetFillValues() { return m_fillValues; }
    CTriangleGrid& GetNetwork() { return m_network; }
    int GetHighestStepIndex() const { return m_highestStepIndex; }
    TRACE_PARA& GetTraceParameters() { return m_traceParam; }
    const TRACE_PARA& GetTraceParameters() const { return m_traceParam; }
    COvTracerUser* GetTracerUser() const { return m_pTracerUser.get(); }
    std::vector<MlLine>& GetReportedPolylines() { return m_reportedPolylines; }

protected:
    std::vector<int> m_faultIndexes;          // fault-layer index of every fault-line entry from the layer, then the reverse faults
    std::vector<int> m_reverseFaultIndexes;   // fault-layer index of every reverse-fault block
    OVBOUNDARYBOX m_boundaryBox;              // of the last boundary polygon offered
    std::vector<MlLine> m_boundaryPolygons;   // [x, y, 0], closing point left out
    std::vector<MlLine> m_faultLines;         // fault polylines, normal-fault outlines, barriers
    std::vector<MlLinePair> m_reverseFaults;  // hanging wall first
    std::vector<MlPoint> m_dataPoints;        // [x, y, v] that control the network
    std::vector<std::vector<int>> m_fixedFlags;      // per region, one per node
    std::vector<std::vector<MlPoint>> m_hardData;    // per region, [x, y, v]
    std::vector<double> m_contourValues;             // the step values in step order
    std::vector<MlPoint> m_contourPoints;            // one region's output from here on
    std::vector<std::vector<int>> m_contourLines;
    std::vector<double> m_contourLineValues;
    std::vector<std::vector<int>> m_fillRings;
    std::vector<double> m_fillValues;
    CTriangleGrid m_network;                  // of the last whole run; drawn by the network view
    int m_highestStepIndex = 0;               // largest step index given to a line so far
    TRACE_PARA m_traceParam;                  // the run's parameters
    std::unique_ptr<COvTracerUser> m_pTracerUser;
    std::vector<MlLine> m_reportedPolylines;  // what the library reported in the last network run
    int m_barrierCount = 0;                   // barrier entries at the head of the fault lines

private:
    // The fault layer's polylines and blocks into the fault input (when faults are used).
    void LoadFaultLayer();
    // The data points that may go to the library: valid or appended, with a real value.
    template <class F>
    void ForEachLibraryPoint(F&& f) const;

    // What a single stage leaves to FinishStage.
    enum class PendingStage { None, Network, Property, Contour };
    // The worker is free and what it last left is finished; false (with the message) while
    // it still runs.
    bool BeginSingleStage();
    PendingStage m_pendingStage = PendingStage::None;
    std::string m_pendingName;                    // the name to register the result under
    std::unique_ptr<CTriangleGrid> m_pendingGrid;  // the property grid being made or contoured
};

// The data set's embedded adapter set up for a host operation on the data set's map and well
// database; null, after the message, while its worker runs (the worker reads the data set and
// the adapter's input). `clear` empties the data set first.
COvTraceAdapter* SetUpOvTraceAdapter(CScatteredData& data, bool clear = true);

// The contour stage's parameters from the configuration: labels, decimals, levels, grid and
// line step, steps and label font.
void FillContourTraceParameters(const CContourConfig& config, TRACE_PARA& parameters);
