#pragma once
// The outside algorithm library: triangulated network, interpolation on it, and
// contour lines with fill rings. Three calls, one region per call, and a
// progress/problem interface that the caller owns and publishes in g_pIProgress.
//
// Geometry passes as vectors of double: a point is {x, y, ...}, a line is a
// vector of points. Inputs are only read; outputs are cleared and filled.
//
// Network records (outputs of OvGenerateTriangleNet, inputs of the other two), each table
// one flat array of fixed-width records (MlNodes, MlTriangles):
//   nodes[k]      {x, y, z, kind}: z is the data value for a node made from a
//                 data point, else 0 (the interpolation overwrites it). kind is a
//                 NodeKind. A node on a fault is split: one copy per side, same
//                 x and y, so values may differ across the fault.
//   index lists   exactly one list; it holds every node index 0..n-1 once, in
//                 order. Callers that walk the lists see each node once.
//   triangles[t]  9 integers, three per corner, corners counter-clockwise:
//                   [3i]   node index of corner i (i = 0, 1, 2)
//                   [3i+1] triangle across edge i (corner i -> corner i+1), -1 if none
//                   [3i+2] kind of edge i, an EdgeKind
//                 A fault or boundary edge has no triangle across it, so a walk over
//                 neighbours never crosses a barrier.
#include <string>
#include <utility>
#include <vector>

#include "platform/framework/FlatRecords.h"

using MlPoint = std::vector<double>;                  // {x, y, ...}
using MlLine = std::vector<MlPoint>;                  // a polyline or polygon
using MlLinePair = std::pair<MlLine, MlLine>;         // reverse fault: hanging wall first
using MlIndexLists = std::vector<std::vector<long>>;  // node-index lists
using MlNodes = NetNodeRecords;                       // {x, y, z, kind} per node
using MlTriangles = NetTriangleRecords;               // 9 integers per triangle

enum class NodeKind : int { Laid = 0, Data = 1, Boundary = 2, Fault = 3 };
enum class EdgeKind : long { Interior = 0, Boundary = 1, Fault = 2 };

// Problem codes the library reports through IProgressMess::ReportProblem.
enum MeshlineProblem : unsigned {
    kProblemFault = 1,      // index: the fault's position in the fault input (lines, then reverse pairs)
    kProblemBoundary = 2,   // index 0; the boundary polygon is degenerate or folds over itself
    kProblemDataPoint = 3,  // index: the data point (NaN, infinite or FLT_MAX coordinate)
    kProblemTooFew = 4,     // fewer than three distinct points to triangulate
    kProblemInput = 5,      // any other malformed input or a failed solve (index: 0)
};

// Progress and problem reports. The order of the four operations and of the
// four data members is fixed: the caller's implementation is built against it.
class IProgressMess {
public:
    virtual void Start(int maximum, int step, const std::string& text) = 0;
    virtual void Step(int n) = 0;
    virtual void SetPos(int position, const std::string& text) = 0;
    virtual void SetText(const std::string& text) = 0;

    std::vector<unsigned> m_problemCodes;    // one per reported problem
    std::vector<unsigned> m_problemIndexes;  // per problem, the index of what it names
    std::vector<std::string> m_problemTexts; // the library's own words, UTF-8
    std::vector<MlLine> m_problemLines;      // shapes to draw; one per problem that has one

    // Appends one problem; an empty line adds no shape.
    void ReportProblem(unsigned code, unsigned index, const std::string& text, const MlLine& line = {}) {
        m_problemCodes.push_back(code);
        m_problemIndexes.push_back(index);
        m_problemTexts.push_back(text);
        if (!line.empty()) m_problemLines.push_back(line);
    }

protected:
    // Never deleted through this interface: the caller owns the object.
    ~IProgressMess() = default;
};

// The one process-wide receiver of the library's reports; null means nobody
// listens. Owned by the caller; the library only null-checks and reports.
extern IProgressMess* g_pIProgress;
// The same pointer behind an accessor (tests reset it through this).
IProgressMess*& MeshlineProgress();

// Threads the interpolation's node loop runs on: 0 (the default) uses every core of the
// machine. The values do not depend on it: each node is computed alone, the same way.
int& MeshlineThreads();

// Networks of more laid nodes than this are triangulated in overlapping strips of about this
// many nodes, one strip at a time, so that Triangle's mesh of a field of ten million nodes is
// never held whole. The network is the same; only its numbering differs. Tests set it low.
std::size_t& MeshlineStripNodes();

// Wall-clock seconds spent inside each of the three calls since the last reset, summed over
// calls and regions: for benchmarks and reports that show where a map's time goes.
struct MeshlineStageSeconds {
    double network = 0, interpolation = 0, contour = 0;
};
MeshlineStageSeconds& MeshlineStageClock();

// One region's network inside one boundary polygon (no closing point).
// faultLines: open lines are barriers; a line whose last point equals its first is a
// closed ring and becomes a hole. reverseFaults: both walls are barriers (the strip
// between them stays in the network). Lines are cut at the boundary; what lies outside
// the region is ignored. dataPoints {x, y, v}: when not empty they are the network's
// nodes (points outside the region or in a hole are left out); when empty, nodes are
// laid inside the boundary about `step` apart. Returns nonzero on success; on failure
// the outputs are empty and the problems that stopped it are reported.
int OvGenerateTriangleNet(const std::vector<MlLine>& faultLines, const std::vector<MlLinePair>& reverseFaults,
                          const MlLine& boundary, const std::vector<MlPoint>& dataPoints, double step,
                          MlNodes& nodes, MlIndexLists& nodeIndexLists, MlTriangles& triangles);

// Method codes of OvInterploateTrangleNet.
enum MeshlineMethod : unsigned {
    kMethodInverseDistance = 0,
    kMethodUnsupported = 1,  // never valid: answered with failure
    kMethodKriging = 2,
    kMethodThinPlateSpline = 3,
    kMethodDiscreteSmooth = 4,
};

// One value per node from the hard data {x, y, v} (v == FLT_MAX: skipped). Nodes
// whose fixed flag is 1 keep their z. useFaults: influence follows the network, so
// nothing reaches across a fault. smoothFactor and smoothCount drive the smoothing
// passes after the interpolation. Raw values: the caller applies scale and offset.
int OvInterploateTrangleNet(const std::vector<MlLinePair>& reverseFaults, const MlNodes& nodes,
                            const MlIndexLists& nodeIndexLists, const MlTriangles& triangles,
                            const std::vector<int>& fixedFlags, const std::vector<MlPoint>& hardData,
                            unsigned method, int useFaults, unsigned smoothFactor, int smoothCount,
                            std::vector<double>& values);

// Contour lines for every level and fill rings tiling the region. points: {x, y, z};
// lines and rings index into points; a line whose first and last index are equal is
// closed. lineValues/ringValues: one per line/ring.
int OvGenerateAndFillContour(const MlNodes& nodes, const MlIndexLists& nodeIndexLists,
                             const MlTriangles& triangles, const std::vector<double>& contourValues, double step,
                             std::vector<MlPoint>& points, std::vector<std::vector<int>>& lines,
                             std::vector<double>& lineValues, std::vector<std::vector<int>>& fillRings,
                             std::vector<double>& fillValues);
