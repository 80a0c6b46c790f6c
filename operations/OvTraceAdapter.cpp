/*
 * Turns the active map's outlines and the scattered data into the coordinate lists that the
 * contouring library reads, kept as members for the runner. Outlines are flattened with a grid
 * step, thinned by one shared tolerance rule and dropped when too little is left. The loaders
 * append to their lists, so ClearLibraryData has to come before a new set of input. Hard data and
 * fixed flags need a network: CollectRegionDataPoints fills one list per region, and
 * MarkFixedNodes then pins nodes from those lists and from control lines.
 */
#include "operations/OvTraceAdapter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "model/ContourConfig.h"
#include "model/ScatteredData.h"
#include "operations/FaultBorderCheck.h"
#include "operations/OvTracerUser.h"
#include "operations/PolylineGeometry.h"
#include "operations/ProgressMess.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapFill.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/mapdoc/MapProperty.h"
#include "platform/style/GraphUtility.h"
#include "platform/ui/MessageBox.h"

namespace {

MlLine ToLibraryLine(const std::vector<QWPOINT>& points) {
    MlLine line;
    line.reserve(points.size());
    for (const QWPOINT& p : points) line.push_back({p.x, p.y, 0.0});
    return line;
}

void FlatToPoints(const std::vector<FLOATPOINT>& flat, std::vector<QWPOINT>& out) {
    out.clear();
    out.reserve(flat.size());
    for (const FLOATPOINT& p : flat) out.emplace_back(p.x, p.y, 0);
}

// The buffer has one spare place because ThinPoints can write every point and then the closing
// one: 4 corners with `closed` set give 5. The resize then cuts it to what was written.
std::vector<QWPOINT> Thinned(const std::vector<QWPOINT>& points, int closed, double tolerance) {
    std::vector<QWPOINT> out(points.size() + 1);
    out.resize(COvTraceAdapter::ThinPoints(points.data(), static_cast<int>(points.size()), closed, out.data(),
                                           tolerance));
    return out;
}

// How many different places the points name (a closed line repeats its first at the end).
std::size_t DistinctPointCount(const std::vector<QWPOINT>& points) {
    std::vector<std::pair<double, double>> xy;
    xy.reserve(points.size());
    for (const QWPOINT& p : points) xy.emplace_back(p.x, p.y);
    std::sort(xy.begin(), xy.end());
    return static_cast<std::size_t>(std::unique(xy.begin(), xy.end()) - xy.begin());
}

// Buckets of points `cell` wide, so that a node finds the data points within the matching
// tolerance without scanning the whole list.
class PointBuckets {
public:
    // Keeps a reference to the list, which must outlive the buckets and stay unchanged meanwhile.
    // The cell width must be positive, since Cell divides by it.
    PointBuckets(const std::vector<MlPoint>& points, double cell) : m_points(points), m_cell(cell) {
        for (int i = 0; i < static_cast<int>(points.size()); ++i)
            m_buckets[Key(Cell(points[i][0]), Cell(points[i][1]))].push_back(i);
    }
    // The first point in list order within `tolerance` of (x, y) in both x and y; -1 when none.
    int FindFirst(double x, double y, double tolerance) const {
        // Looks in the point's own cell and its eight neighbours, which is enough only while the
        // tolerance is no larger than the cell. With both at 0.1, x = 0.25 lies in cell 2 and its
        // matches, between 0.15 and 0.35, in cells 1 to 3.
        int best = -1;
        const long long cx = Cell(x), cy = Cell(y);
        for (long long i = cx - 1; i <= cx + 1; ++i)
            for (long long j = cy - 1; j <= cy + 1; ++j) {
                auto it = m_buckets.find(Key(i, j));
                if (it == m_buckets.end()) continue;
                for (int k : it->second) {
                    // The constructor filled each bucket in rising index order, so nothing from
                    // here on can precede the match already held.
                    if (best >= 0 && k >= best) break;
                    const MlPoint& p = m_points[k];
                    if (std::fabs(p[0] - x) < tolerance && std::fabs(p[1] - y) < tolerance) best = k;
                }
            }
        return best;
    }

private:
    long long Cell(double v) const { return static_cast<long long>(std::floor(v / m_cell)); }
    // Two cells may share a key and so a bucket; that costs time but gives no false match, because
    // FindFirst compares the real coordinates. The unsigned casts let negative cells wrap instead
    // of overflowing.
    static unsigned long long Key(long long i, long long j) {
        return (static_cast<unsigned long long>(i) * 0x9E3779B97F4A7C15ull) ^ static_cast<unsigned long long>(j);
    }
    const std::vector<MlPoint>& m_points;
    double m_cell;
    std::unordered_map<unsigned long long, std::vector<int>> m_buckets;
};

}  // namespace

COvTraceAdapter::COvTraceAdapter() {
    ClearLibraryData();
    m_pTracerUser = std::make_unique<COvTracerUser>(this);
}

COvTraceAdapter::~COvTraceAdapter() {
    // A worker still reads and writes our buffers: let it finish before they go.
    if (m_pTracerUser) m_pTracerUser->WaitForWorker();
    ClearLibraryData();
    m_pTracerUser.reset();
}

void COvTraceAdapter::ClearLibraryData() {
    m_boundaryPolygons.clear();
    m_faultLines.clear();
    m_reverseFaults.clear();
    m_dataPoints.clear();
    m_hardData.clear();
    m_contourValues.clear();
    m_fixedFlags.clear();
    {
        // The network view may draw while this runs, so the network is emptied under its content
        // lock. The inner block frees the lock before the other lists are cleared.
        auto lock = m_network.LockContent();
        m_network.Clear();
    }
    m_contourPoints.clear();
    m_contourLines.clear();
    m_contourLineValues.clear();
    m_fillRings.clear();
    m_fillValues.clear();
    m_faultIndexes.clear();
    m_reverseFaultIndexes.clear();
    m_highestStepIndex = 0;
    m_barrierCount = 0;
}

double COvTraceAdapter::MatchTolerance(double gridStep) { return PointMatchTolerance(gridStep); }

int COvTraceAdapter::ThinPoints(const QWPOINT* points, int count, int closed, QWPOINT* out, double tolerance) {
    if (count <= 0) return 0;
    int written = 0;
    out[written++] = points[0];
    for (int i = 1; i < count; ++i) {
        // Measured from the last point kept, not from the previous one, so small steps add up: at
        // tolerance 0.1 the x values 0, 0.06, 0.12 on one level keep 0 and 0.12.
        const QWPOINT& last = out[written - 1];
        if (std::fabs(points[i].x - last.x) >= tolerance || std::fabs(points[i].y - last.y) >= tolerance)
            out[written++] = points[i];
    }
    // The comparison is exact, so the closing point goes in even when it lies within the tolerance
    // of the last one kept. A single point equals itself and is not doubled.
    if (closed && (out[written - 1].x != out[0].x || out[written - 1].y != out[0].y)) out[written++] = out[0];
    return written;
}

// Flattens the object, thins it and hands it over only when enough is left. A rectangle is built
// from its centre, radii, angle and rounding, other lines from their nodes.
int COvTraceAdapter::BoundaryObjectToPoints(CQWObject* object, std::vector<QWPOINT>& out, int closed) {
    auto* line = dynamic_cast<CQWObjectLine*>(object);
    if (!line) return 0;
    const double step = CContourConfig::Instance()->dGridStep;
    std::vector<FLOATPOINT> flat;
    if (auto* rect = dynamic_cast<CQWObjectRect*>(object))
        CGraphUtility::ConvertRectToPolyline(rect->GetCenter(), rect->GetRadiusA(), rect->GetRadiusB(),
                                             rect->GetAngle(), rect->GetRoundSize(), flat);
    else
        CGraphUtility::ConvertBezierToPolylineAutoStep(line->GetPointBuffer(), line->GetNodeCount(),
                                                       line->GetClose(), flat, step);
    if (flat.size() <= 2) return 0;
    std::vector<QWPOINT> points;
    FlatToPoints(flat, points);
    std::vector<QWPOINT> thinned = Thinned(points, closed, MatchTolerance(step));
    // A sliver that thins to two points would reach the library as a two-point boundary
    // and fail the whole map: it is skipped, as one that thins to a point is.
    if (closed && DistinctPointCount(thinned) < 3) return 0;
    out = std::move(thinned);
    return 1;
}

// Follows the path of BoundaryObjectToPoints but accepts an open line of two points, since a fault
// may be a single segment. The line's own closed state steers the flattening, the argument only
// the thinning and the test for distinct points, so a block's walls can be taken as open lines.
int COvTraceAdapter::FaultLineToPoints(CQWObject* object, std::vector<QWPOINT>& out, int closed) {
    auto* line = dynamic_cast<CQWObjectLine*>(object);
    if (!line) return 0;
    const double step = CContourConfig::Instance()->dGridStep;
    std::vector<FLOATPOINT> flat;
    CGraphUtility::ConvertBezierToPolylineAutoStep(line->GetPointBuffer(), line->GetNodeCount(), line->GetClose(),
                                                   flat, step);
    if (flat.size() <= 1) return 0;
    std::vector<QWPOINT> points;
    FlatToPoints(flat, points);
    // A line that thins to a single point is no barrier, nor is a closed outline that thins
    // to two: they are skipped, not passed on.
    std::vector<QWPOINT> thinned = Thinned(points, closed, MatchTolerance(step));
    if (thinned.size() <= 1 || (closed && DistinctPointCount(thinned) < 3)) return 0;
    out = std::move(thinned);
    return 1;
}

// Expects a closed outline whose last point repeats the first, and leaves that last point out: a
// triangle given as 4 points is stored as 3. An open outline would lose a real corner here.
void COvTraceAdapter::AddBoundaryPolygon(const std::vector<QWPOINT>& outline) {
    // Reset before the size test, so that a refused outline leaves an inverted, empty box and not
    // the one of an earlier polygon.
    m_boundaryBox = OVBOUNDARYBOX{};
    if (outline.size() <= 2) return;
    MlLine polygon;
    polygon.reserve(outline.size() - 1);
    for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
        const QWPOINT& p = outline[i];
        polygon.push_back({p.x, p.y, 0.0});
        m_boundaryBox.minX = std::min(m_boundaryBox.minX, p.x);
        m_boundaryBox.maxX = std::max(m_boundaryBox.maxX, p.x);
        m_boundaryBox.minY = std::min(m_boundaryBox.minY, p.y);
        m_boundaryBox.maxY = std::max(m_boundaryBox.maxY, p.y);
    }
    m_boundaryPolygons.push_back(std::move(polygon));
}

// Adds the usable closed lines of the boundary layer as polygons, after making the layer and a
// default boundary where these are missing. One usable outline is enough for success.
int COvTraceAdapter::LoadBoundaries(int) {
    CQWMap* map = ActiveMap();
    if (!map) return 0;
    auto lock = m_pMapFile ? m_pMapFile->Lock() : std::unique_lock<std::recursive_mutex>();
    CQWLayer* layer = map->GetLayer(m_strBoundaryLayer);
    if (!layer) layer = map->NewLayer(m_strBoundaryLayer, 1);
    if (!layer) return 0;
    if (layer->GetObjectCount() == 0) {
        if (CreateDefaultBoundary(*map, *layer) != DefaultBoundaryResult::Made) return 0;
        if (layer->GetObjectCount() == 0) return 0;
    }
    int result = 0;
    for (int i = 0; i < layer->GetObjectCount(); ++i) {
        auto* line = dynamic_cast<CQWObjectLine*>(layer->GetObjectG(i));
        if (!line || !line->GetClose()) continue;
        std::vector<QWPOINT> points;
        if (!BoundaryObjectToPoints(line, points, 1)) continue;
        // Counted only when a polygon is really added: an outline that thins to two
        // points would otherwise report success with nothing to build in.
        const std::size_t before = m_boundaryPolygons.size();
        AddBoundaryPolygon(points);
        if (m_boundaryPolygons.size() > before) result = 1;
    }
    return result;
}

void COvTraceAdapter::AddFaultPoints(const FLOATPOINT* points, int count) {
    MlLine line;
    line.reserve(std::max(count, 0));
    for (int i = 0; i < count; ++i) line.push_back({points[i].x, points[i].y, 0.0});
    m_faultLines.push_back(std::move(line));
}

void COvTraceAdapter::AddFaultLine(const std::vector<QWPOINT>& line) { m_faultLines.push_back(ToLibraryLine(line)); }

void COvTraceAdapter::AddReverseFaultPair(const std::vector<QWPOINT>& first, const std::vector<QWPOINT>& second) {
    m_reverseFaults.emplace_back(ToLibraryLine(first), ToLibraryLine(second));
}

bool GetFaultBlockWalls(CQWObject* object, FAULTBLOCKWALLS& out) {
    auto* block = dynamic_cast<CQWObjectBlock*>(object);
    if (!block) return false;
    auto* fill = dynamic_cast<CQWObjectFill*>(block->GetObjectByTypeName(FAULT_POLYGON_TYPE_NAME));
    CQWFillBoundary* boundary = fill ? fill->GetBoundary(0) : nullptr;
    if (!boundary || boundary->GetObjectCount() < 2) return false;
    out.wall0 = boundary->GetObjectG(0);
    out.wall1 = boundary->GetObjectG(1);
    if (!out.wall0 || !out.wall1) return false;
    const CQWProperty* normal = block->GetProperty("正断层");
    out.normal = !normal || normal->GetBoolValue();
    return true;
}

int COvTraceAdapter::SetupBorders(CScatteredTracer*) {
    LoadFaultLayer();
    // Built once the faults are known, so that no barrier crosses one; they still go ahead
    // of the fault layer's lines in the fault input.
    if (!m_strNullValue.empty() && GetAbsenceMode() == AbsenceMode::Blank) BuildBlankBarriers();
    return 1;
}

// Sorts the layer's objects into the fault input: a polyline becomes one fault line, a normal
// block the outlines that StandDoubleFault makes, and a reverse block a wall pair. Each entry
// records the layer index of its object, so that a fault the library reports can be found on the
// map again.
void COvTraceAdapter::LoadFaultLayer() {
    CQWMap* map = ActiveMap();
    CQWLayer* layer = map ? map->GetLayer(m_strFaultLayer) : nullptr;
    if (!layer || !m_bUseFault) return;
    auto lock = m_pMapFile ? m_pMapFile->Lock() : std::unique_lock<std::recursive_mutex>();

    CProgressMess progress;
    progress.Create();
    const int count = layer->GetObjectCount();
    progress.Start(count, 1, "断层加载");
    CFaultBorderCheck check;
    for (int c = 0; c < count; ++c) {
        progress.SetPos(c + 1, "断层加载");
        CQWObject* object = layer->GetObjectG(c);
        if (object->IsKindOf(RUNTIME_CLASS(CQWObjectPolyline))) {
            auto* line = static_cast<CQWObjectPolyline*>(object);
            std::vector<QWPOINT> points;
            // Index and line are added together or not at all; SelectReportedFaults depends on the
            // two lists staying in step.
            if (FaultLineToPoints(line, points, line->GetClose())) {
                m_faultIndexes.push_back(c);
                AddFaultLine(points);
            }
            continue;
        }
        FAULTBLOCKWALLS walls;
        if (!GetFaultBlockWalls(object, walls)) continue;
        CQWObjectLine* wall0 = walls.wall0;
        CQWObjectLine* wall1 = walls.wall1;
        std::vector<QWPOINT> points0, points1;
        // The walls are taken as open lines whatever their own state. If either is lost in
        // thinning the whole block is skipped, since one wall alone makes neither an outline nor a
        // pair.
        if (!FaultLineToPoints(wall0, points0, 0) || !FaultLineToPoints(wall1, points1, 0)) continue;
        if (walls.normal) {
            QWPolygonArray polygons;
            check.StandDoubleFault(points1, points0, polygons);
            for (const auto& polygon : polygons) {
                if (!polygon || polygon->GetPointCount() == 0) continue;
                std::vector<FLOATPOINT> ring(polygon->GetPointArray(),
                                             polygon->GetPointArray() + polygon->GetPointCount());
                ring.push_back(ring.front());
                m_faultIndexes.push_back(c);
                AddFaultPoints(ring.data(), static_cast<int>(ring.size()));
            }
        } else {
            m_reverseFaultIndexes.push_back(c);
            // The pair is stored hanging wall first. Only wall 0's type name is looked at; with
            // any other name wall 1 is taken as the hanging one.
            if (wall0->GetTypeName() == "上盘")
                AddReverseFaultPair(points0, points1);
            else
                AddReverseFaultPair(points1, points0);
        }
    }
    // The reverse faults go behind all the fault lines, so that one index runs over both. A
    // polyline at 0, a reverse block at 1 and a normal block at 2 with two outlines give 0, 2, 2,
    // 1.
    m_faultIndexes.insert(m_faultIndexes.end(), m_reverseFaultIndexes.begin(), m_reverseFaultIndexes.end());
    progress.SetText("断层加载完毕");
    progress.Close();
}

void COvTraceAdapter::CopyContourValues() {
    for (const CONTOURSTEPVALUE& step : m_traceParam.StepValue) m_contourValues.push_back(step.dValue);
}

template <class F>
void COvTraceAdapter::ForEachLibraryPoint(F&& f) const {
    if (!m_pScatteredData) return;
    const int count = m_pScatteredData->GetDataCount();
    const CScatteredPoint* points = static_cast<const CScatteredData*>(m_pScatteredData)->GetPointBuf();
    for (int i = 0; i < count; ++i) {
        const CScatteredPoint& p = points[i];
        if (!p.IsValidPoint() && !p.IsAppendedPoint()) continue;
        const double v = m_pScatteredData->GetData(i, 0);
        // A blank point has no value the library could honour; it only shapes the barriers.
        if (!std::isfinite(v) || std::fabs(v) >= FLT_MAX) continue;
        f(p.x, p.y, v);
    }
}

void COvTraceAdapter::CopyDataPoints() {
    ForEachLibraryPoint([this](double x, double y, double v) { m_dataPoints.push_back({x, y, v}); });
}

// Gives each boundary polygon of the network its own list of the data points it holds. A point on
// an outline shared by two regions goes into both lists.
void COvTraceAdapter::CollectRegionDataPoints(CTriangleGrid* network) {
    if (!network) return;
    for (const GRIDLINE& polygon : network->GetBoundaryPolygons()) {
        std::vector<MlPoint> region;
        // Starts inverted: a polygon with no usable point keeps this box, and the box test below
        // then turns every data point away.
        double minX = FLT_MAX, maxX = -FLT_MAX, minY = FLT_MAX, maxY = -FLT_MAX;
        std::vector<FLOATPOINT> outline;
        for (const GRIDPOINT& p : polygon) {
            if (p.size() < 2) continue;
            outline.emplace_back(p[0], p[1]);
            minX = std::min(minX, p[0]);
            maxX = std::max(maxX, p[0]);
            minY = std::min(minY, p[1]);
            maxY = std::max(maxY, p[1]);
        }
        // Inside or on the outline, as CFaultBorderCheck::PointInPolyline answers, without
        // walking every edge for every point.
        const CPolygonStrips strips(std::move(outline));
        ForEachLibraryPoint([&](double x, double y, double v) {
            if (x < minX || x > maxX || y < minY || y > maxY) return;
            double position;
            if (strips.Test(position, FLOATPOINT(x, y)) >= 0) region.push_back({x, y, v});
        });
        // Pushed even when empty, because the position in the list is the region number that
        // MarkFixedNodes looks up.
        m_hardData.push_back(std::move(region));
    }
}

// Pins network nodes to known values in two passes: first from data points that coincide with a
// node, if the run asks for it, then from the control layer's lines. The second pass overwrites
// the node values of the first, so a control line wins over a data point.
void COvTraceAdapter::MarkFixedNodes(CTriangleGrid* network, const std::string& controlLayer) {
    if (!network) return;
    const int regions = network->GetRegionCount();
    const double tolerance = MatchTolerance(m_traceParam.dGridStep);
    m_fixedFlags.clear();
    // Counted through a const grid: a region shared with a stored copy is copied only if a node
    // of it is fixed below.
    const CTriangleGrid& counted = *network;
    for (int r = 0; r < regions; ++r) m_fixedFlags.emplace_back(counted.GetNodes(r).size(), 0);
    if (m_hardData.size() < static_cast<std::size_t>(regions)) m_hardData.resize(regions);

    if (m_traceParam.bUseOrigionPt) {
        for (int r = 0; r < regions; ++r) {
            GRIDNODES& nodes = network->GetNodes(r);
            PointBuckets buckets(m_hardData[r], tolerance);
            for (std::size_t k = 0; k < nodes.size(); ++k) {
                const int hit = buckets.FindFirst(nodes[k][0], nodes[k][1], tolerance);
                if (hit < 0) continue;
                nodes[k][2] = m_hardData[r][hit][2];
                m_fixedFlags[r][k] = 1;
            }
        }
    }

    if (controlLayer.empty()) return;
    struct ControlLine {
        std::vector<QWPOINT> points;
        int closed;
        double value;
    };
    std::vector<ControlLine> lines;
    {
        CQWMap* map = ActiveMap();
        auto lock = m_pMapFile ? m_pMapFile->Lock() : std::unique_lock<std::recursive_mutex>();
        CQWLayer* layer = map ? map->GetLayer(controlLayer) : nullptr;
        if (!layer) {
            // Released first: the message box waits for the user and must not hold the map
            // meanwhile.
            lock = {};
            AfxMessageBox("没有控制图层", MB_OK);
            return;
        }
        for (int i = 0; i < layer->GetObjectCount(); ++i) {
            CQWObject* object = layer->GetObjectG(i);
            if (!object->IsKindOf(RUNTIME_CLASS(CQWObjectPolyline))) continue;
            auto* line = static_cast<CQWObjectPolyline*>(object);
            std::vector<FLOATPOINT> flat;
            CGraphUtility::ConvertBezierToPolylineAutoStep(line->GetPointBuffer(), line->GetNodeCount(),
                                                           line->GetClose(), flat, m_traceParam.dGridStep);
            // The line's name is its value: "12.5" gives 12.5, and a name that starts with no
            // number gives 0.
            ControlLine control{{}, line->GetClose(), std::atof(line->GetName().c_str())};
            FlatToPoints(flat, control.points);
            lines.push_back(std::move(control));
        }
    }
    CFaultBorderCheck check;
    // One hard-data entry per node: a node listed twice or met by a later line would
    // otherwise give the interpolation coincident points with conflicting values.
    std::vector<std::unordered_map<long, std::size_t>> entries(regions);
    for (const ControlLine& line : lines) {
        if (line.points.empty()) continue;
        for (int r = 0; r < regions; ++r) {
            GRIDNODES& nodes = network->GetNodes(r);
            for (const GRIDINDEXLIST& list : network->GetNodeIndexLists(r))
                for (long k : list) {
                    if (k < 0 || k >= static_cast<long>(nodes.size())) continue;
                    const auto node = nodes[static_cast<std::size_t>(k)];
                    if (check.PointToPolyline(line.points, line.closed, node[0], node[1]) >= tolerance) continue;
                    m_fixedFlags[r][k] = 1;
                    node[2] = line.value;
                    // The size before the push is the index the new entry will get. With 5 points
                    // in the region, the first node pinned here becomes entry 5; a later line
                    // through that node rewrites entry 5, so the last line in layer order wins.
                    auto [it, added] = entries[r].try_emplace(k, m_hardData[r].size());
                    if (added)
                        m_hardData[r].push_back({node[0], node[1], line.value});
                    else
                        m_hardData[r][it->second][2] = line.value;
                }
        }
    }
}
