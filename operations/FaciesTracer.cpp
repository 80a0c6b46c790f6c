/*
 * Turns points with text categories into a map of boundary lines and filled areas. TraceStringData
 * drives the work: Prepare numbers the categories and builds the triangle net if there is none,
 * each triangle becomes a cell, TraceStringDataLine cuts the cells along the boundaries, and the
 * pieces are joined into polygons and filled. The current step value, the border flags and the
 * cells are shared by the search and the tracing. SavePointMoved has to run before the old lines
 * are deleted, so that AddSavedPointToTriangle can put the user's edits into the new net.
 */
#include "operations/FaciesTracer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "model/ScatteredData.h"
#include "platform/framework/Exceptions.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/mapdoc/ObjectFactory.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ProcessDialog.h"
#include "platform/welldb/FaciesType.h"

namespace {

// Corner and border numbers run cyclically, and border k joins corner k to corner Next(k).
inline BYTE Next(int k) { return static_cast<BYTE>((k + 1) % 3); }
// Adding 2 instead of subtracting 1 keeps the operand of % non-negative: Prev(0) is 2.
inline BYTE Prev(int k) { return static_cast<BYTE>((k + 2) % 3); }

// A user's move shorter than this in x and in y is taken for rounding, not an edit.
constexpr double kMovedTolerance = 0.001;
// A kept point belongs to the edge whose midpoint lies this close to its computed position.
constexpr double kEdgeMatchTolerance = 0.1;

// Without a catalogue no category counts as null, so the reordering in Prepare then changes
// nothing.
bool IsNullFacies(const CFaciesTypeManager* types, const CONTOURSTEPVALUE& step) {
    return types && types->IsNullNameByCode(step.GetText());
}

}  // namespace

CFaciesTracer::CFaciesTracer() : CScatteredTracer(nullptr) { SetProcessBar(0); }

void CFaciesTracer::Clear() { CScatteredTracer::Clear(); }

// Returns where the boundary of the current facies crosses this edge, or NO_VALUE, in which case
// value and step stay untouched. With step 1, ends 1 and 3 give a cut, while ends 0 and 2 do not.
// The order flag does not affect the position; it selects whose value is handed back: the edge's
// first corner for 1, its second for 0.
double CFaciesTracer::CalculateCutPosition(int triangle, BYTE edge, int order, double& value, double& step) const {
    CheckIndex("triangle", triangle, GetTriangleCount());
    CheckIndex("edge", edge, 3);
    const CScatteredTriangle& t = m_triangles[static_cast<std::size_t>(triangle)];
    const double a = t.GetValue(order ? edge : Next(edge));
    const double b = t.GetValue(order ? Next(edge) : edge);
    // Categories have no order: a boundary of a facies crosses only the edges with exactly one
    // end of that facies. Taking the numbers as levels would also cut an edge between the
    // facies just below and just above, and send the boundary through the wrong side.
    if (a == b || (a == m_currentStepValue) == (b == m_currentStepValue)) return NO_VALUE;
    value = a;
    step = m_currentStepValue;
    return t.m_borders[edge].m_cutPosition;
}

// The cut position is measured from the lower point index to the higher one. Two triangles sharing
// an edge may list its ends in opposite order, yet both get exactly the same point, so lines and
// cells meet without gaps. With f = 0.25 and x running from 0 to 8, the cut lies at x = 2.
FLOATPOINT CFaciesTracer::CalculateCutPoint(int triangle, BYTE edge) const {
    CheckIndex("triangle", triangle, GetTriangleCount());
    CheckIndex("edge", edge, 3);
    const CScatteredBorder& e = m_triangles[static_cast<std::size_t>(triangle)].m_borders[edge];
    const FLOATPOINT lo = PointOf(std::min(e.m_startPoint, e.m_endPoint));
    const FLOATPOINT hi = PointOf(std::max(e.m_startPoint, e.m_endPoint));
    const double f = e.m_cutPosition;
    return {lo.x + f * (hi.x - lo.x), lo.y + f * (hi.y - lo.y)};
}

// Entry point of the tracing. Needs the current column and the layers set beforehand; a column
// without any category ends in a message and draws nothing.
void CFaciesTracer::TraceStringData(int precision) {
    if (!m_pData) return;
    std::vector<std::string> texts;
    if (m_currentColumn >= 0 && m_currentColumn < m_pData->GetTypeCount() && m_pData->GetDataCount() > 0)
        m_pData->GetStringDataTypeArray(m_currentColumn, texts);
    if (texts.empty()) {
        AfxMessageBox("所选的 " + CScatteredData::m_option.strTraceFaciesDataName + " 数据都是空值!", MB_OK);
        return;
    }
    // An existing net is used again without calling Prepare, so its numbering and corner values
    // still apply.
    if (m_triangles.empty() && !Prepare(precision)) return;

    const int count = GetTriangleCount();
    m_cells.clear();
    // -1 means that a triangle has no cell yet; it has to be in place before NewCell is called for
    // the triangles.
    m_firstCell.assign(static_cast<std::size_t>(count), -1);
    for (int i = 0; i < count; ++i) {
        const CScatteredTriangle& tri = m_triangles[static_cast<std::size_t>(i)];
        CContourCell* cell = NewCell(i);
        for (int k = 0; k < 3; ++k) {
            const CScatteredBorder& e = tri.m_borders[k];
            POLYGONCREATORSEGMENT s;
            s.type = PCS_EDGE;
            CalculateEdgeKeyRange(e.m_startPoint, e.m_endPoint, s.key, s.head, s.end);
            s.index = i;
            s.edge = static_cast<BYTE>(k);
            cell->AddSegment(s);
        }
        const bool valued = tri.GetValue(0) != NO_VALUE && tri.GetValue(1) != NO_VALUE && tri.GetValue(2) != NO_VALUE;
        // The first corner's value is right at once for a triangle of one facies. In a mixed
        // triangle it is provisional: the tracing cuts the cell and gives both parts their own
        // value. One corner without a value leaves the whole cell without a facies.
        cell->SetValue(valued ? tri.GetValue(0) : NO_VALUE);
    }
    ClearTriangleBorderFlag();

    // The order matters: the lines cut the cells, the polygons are assembled from the cut cells,
    // and the fills are made from the polygons.
    TraceStringDataLine();
    BuildPolygon();
    CreateFill();
    CheckLineCloseOrNot();

    // Cells and polygon groups serve a single run and are emptied, while the triangles stay for a
    // later call. The first-cell entries are reset too, as they would otherwise refer to cells
    // that no longer exist.
    for (const auto& group : m_polygonGroups) group->Clear();
    m_cells.clear();
    std::fill(m_firstCell.begin(), m_firstCell.end(), -1);
}

// Orders and renumbers the categories, then builds the net with its corner values. Returns 0 when
// there is no data, no category or no border object to work with. It changes the data set as well:
// numbers and category texts in the current column are rewritten to the new order.
int CFaciesTracer::Prepare(int precision) {
    if (!m_pData) return 0;
    std::vector<std::string> texts;
    m_pData->GetStringDataTypeArray(m_currentColumn, texts);
    const CFaciesTypeManager* types = m_pFaciesTypeManager;

    auto makeStep = [](double value, const std::string& code, const QWLOGPEN& pen, const QWLOGBRUSH& brush) {
        CONTOURSTEPVALUE step;
        step.dValue = value;
        step.SetText(code);  // a code past 127 bytes is cut at a character boundary
        step.LogPen = pen;
        step.LogBrush = brush;
        return step;
    };
    std::vector<CONTOURSTEPVALUE> steps;
    // Marks categories that already have a step. A code listed twice in the catalogue therefore
    // gives one step, styled by its first entry, and the later loop adds just the categories the
    // catalogue does not know.
    std::vector<bool> taken(texts.size(), false);
    if (types) {
        for (int i = 0; i < types->GetFaciesCount(); ++i) {
            const std::string& code = types->GetFaciesCode(i);
            const auto at = std::find(texts.begin(), texts.end(), code);
            if (at == texts.end()) continue;
            const auto position = static_cast<std::size_t>(at - texts.begin());
            if (taken[position]) continue;
            taken[position] = true;
            steps.push_back(makeStep(static_cast<double>(position), code, types->GetFaciesLogPen(i),
                                     types->GetFaciesLogBrush(i)));
        }
    }
    const CFaciesTypeManager fallback;
    const CFaciesTypeManager& catalogue = types ? *types : fallback;
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (!taken[i])
            steps.push_back(makeStep(static_cast<double>(i), texts[i], catalogue.GetFaciesLogPenByCode(""),
                                     catalogue.GetFaciesLogBrushByCode("")));

    if (steps.size() > 1) {
        const auto null = std::find_if(steps.begin(), steps.end(),
                                       [&](const CONTOURSTEPVALUE& s) { return IsNullFacies(types, s); });
        // Moves the null facies to the end, so it gets the highest number. Take texts B, N, A with
        // N null and catalogue order A, N, B: the steps come out as A, N, B with old numbers 2, 1,
        // 0 and are now turned into A, B, N.
        if (null != steps.end()) std::rotate(null, null + 1, steps.end());
    }
    if (steps.empty()) {
        AfxMessageBox("所选的数据没有有效的沉积相类型!", MB_OK);
        return 0;
    }

    // Recode the data: a category's number becomes its step's position.
    {
        // Each row is looked up once by its old number. Recoding category by category in place
        // would mix old and new numbers: in the example B goes from 0 to 1, and would then be
        // taken for the old 1 and moved on to 2. Rows whose value is no category keep it.
        std::unordered_map<double, double> position;
        for (std::size_t s = steps.size(); s-- > 0;) position[steps[s].dValue] = static_cast<double>(s);
        for (int row = 0; row < m_pData->GetDataCount(); ++row) {
            const double v = m_pData->GetData(row, m_currentColumn);
            const auto found = position.find(v);
            if (found != position.end()) m_pData->SetData(row, m_currentColumn, found->second);
        }
    }
    std::vector<std::string> ordered;
    for (const CONTOURSTEPVALUE& s : steps) ordered.emplace_back(s.GetText());
    // A category's number is its index in the text list, so the texts have to be stored in the
    // same order as the recoded rows. This also has to precede the second rotation, which alters
    // the order of the steps but not their numbers.
    m_pData->SetStringDataTypeArray(m_currentColumn, ordered);
    for (std::size_t s = 0; s < steps.size(); ++s) steps[s].dValue = static_cast<double>(s);
    if (steps.size() > 1) {
        const auto null = std::find_if(steps.begin(), steps.end(),
                                       [&](const CONTOURSTEPVALUE& s) { return IsNullFacies(types, s); });
        // The null facies now goes to the front while keeping its number, so its boundaries are
        // traced first. In the example the steps end as N (2), A (0), B (1).
        if (null != steps.end()) std::rotate(steps.begin(), null, null + 1);
    }

    if (m_pContourPolygonLayer) {
        // The boundaries are given by their nodes; smoothed, they would bulge past them and
        // the map would cover more than the boundary holds.
        const int smooth = m_pContourPolygonLayer->GetSmooth();
        m_pContourPolygonLayer->SetSmooth(0);
        CreateBorderLine();
        m_pContourPolygonLayer->SetSmooth(smooth);
    }
    SetStepValueArray(steps);
    if (m_pContourLineLayer) m_pContourLineLayer->SetFlag(1);

    if (!m_pContourPolygonLayer || m_pContourPolygonLayer->GetObjectCount() == 0) return 0;
    // The net needs an outer border polyline; if the layer holds other objects but none of these,
    // the default border is requested.
    bool hasOuter = false;
    for (int i = 0; i < m_pContourPolygonLayer->GetObjectCount() && !hasOuter; ++i) {
        const CQWObject* o = m_pContourPolygonLayer->GetObjectG(i);
        hasOuter = o->GetTypeName() == OUT_BORDER_TYPE_NAME && o->IsKindOf(RUNTIME_CLASS(CQWObjectPolyline));
    }
    if (!hasOuter) CreateDefaultBorder();

    CreateTriangle(precision);
    CheckTriangleNeighbor();
    // Data values come first because InterpolateValue fills in just the corners that are still
    // without one.
    AddDataValueToTriangle();
    InterpolateValue();

    // Objects are remembered by pointer, not by index, since an insertion may shift the indices.
    // Whatever the next call adds to the layer can thus be picked out and typed as an inner
    // border.
    std::unordered_set<const CQWObject*> before;
    for (int i = 0; i < m_pContourPolygonLayer->GetObjectCount(); ++i) before.insert(m_pContourPolygonLayer->GetObjectG(i));
    TraceNoneValueBoundary();
    for (int i = 0; i < m_pContourPolygonLayer->GetObjectCount(); ++i) {
        CQWObject* o = m_pContourPolygonLayer->GetObjectG(i);
        if (!before.count(o)) o->SetTypeName(INNER_BORDER_TYPE_NAME);
    }

    // Has to wait until the triangles and their neighbours are final, as the saved moves are
    // matched to edges of this net.
    AddSavedPointToTriangle();
    return 1;
}

// Gives the points added by the triangulation a value taken from nearby data. Corners that already
// have one are left alone.
void CFaciesTracer::InterpolateValue() {
    if (!m_pData) return;
    CInterpolator* interpolator = m_pData->GetInterpolator();
    interpolator->SetInterpolatePoint(5);
    interpolator->SetCalculateMethod(0);
    const int count = GetTriangleCount();
    CProcessDialog progress;
    if (GetProcessBar()) {
        progress.Initialize("插值......");
        progress.SetMaxValue(count);
    }
    for (int t = 0; t < count; ++t) {
        if (GetProcessBar() && t % 10 == 0) progress.SetPos(t);
        for (int k = 0; k < 3; ++k) {
            const CScatteredTriangle& tri = m_triangles[static_cast<std::size_t>(t)];
            if (tri.GetValue(static_cast<BYTE>(k)) != NO_VALUE) continue;
            const int p = tri.GetPointIndex(static_cast<BYTE>(k));
            if (p == INVALID_POINT_INDEX) continue;
            CScatteredPoint point;
            m_pData->GetPoint(p, point);
            // Data points keep no value: the data said so.
            if (point.kind == 0 || point.IsOriginPoint()) continue;
            // The index list built here is the one the interpolator reads in the next call, and
            // its length matches the five points set above.
            BuildDistanceIndex(t, static_cast<BYTE>(k), interpolator->GetInterpolateDataIndexArray(), 5);
            const double value = interpolator->Interpolate(point.x, point.y, m_currentColumn, nullptr);
            SetTriangleValue(t, static_cast<BYTE>(k), value);
            m_pData->SetData(p, 0, value);
        }
    }
    if (GetProcessBar()) progress.DestroyWindow();
}

// Finds an untraced boundary of the current step and returns the edge where its line should begin,
// or triangle -1 if none is left. Starting at the first hit could split an open line in two, so
// the chain is followed backwards from there.
void CFaciesTracer::TraceStringDataSearchStart(int& triangle, BYTE& edge) {
    triangle = -1;
    edge = 0;
    const int count = GetTriangleCount();
    const double step = m_currentStepValue;
    int t0 = -1;
    BYTE e0 = 0;
    // Flags only ever go from 0 to 255 while one step is traced, so a triangle without a start
    // stays without one: the search goes on where the last one was found.
    for (int t = std::max(0, m_searchFrom); t < count && t0 < 0; ++t) {
        const CScatteredTriangle& tri = m_triangles[static_cast<std::size_t>(t)];
        if (tri.GetValue(0) == NO_VALUE || tri.GetValue(1) == NO_VALUE || tri.GetValue(2) == NO_VALUE) continue;
        for (int k = 0; k < 3; ++k) {
            if (tri.GetBorderFlag(static_cast<BYTE>(k)) != 0) continue;
            // Fixes the direction of the walk: the facies lies at the edge's first corner and
            // something else at its second. The tracing loop depends on this.
            if (tri.GetValue(static_cast<BYTE>(k)) == step && tri.GetValue(Next(k)) != step) {
                t0 = t;
                e0 = static_cast<BYTE>(k);
                break;
            }
        }
    }
    if (t0 < 0) {
        m_searchFrom = count;
        return;
    }
    // The next search looks at this triangle again rather than at the one after it, since the line
    // may begin elsewhere and just a flag on the edge rules it out.
    m_searchFrom = t0;

    // Back to the chain's beginning: the net border, a crossing whose cell an earlier line
    // has already cut, or once round to the start.
    int t = t0;
    BYTE e = e0;
    // The limit is the number of triangle edges, for instance 12 for four triangles, so the walk
    // ends even if the chain does not return to its start.
    for (int steps = 0; steps < 3 * count; ++steps) {
        int n, f;
        if (!Neighbor(t, e, n, f)) break;
        double v, s;
        const double cutF = CalculateCutPosition(n, static_cast<BYTE>(f), 1, v, s);
        const double cut1 = CalculateCutPosition(n, Next(f), 0, v, s);
        const double cut2 = CalculateCutPosition(n, Prev(f), 0, v, s);
        BYTE way;
        double cutWay;
        // In the neighbour, one end of the shared edge is of the facies and the other is not, so
        // the third corner decides which of the two remaining edges the chain came through.
        if (cut1 == NO_VALUE) {
            if (cut2 == NO_VALUE) break;
            way = Prev(f);
            cutWay = cut2;
        } else if (cut2 == NO_VALUE) {
            way = Next(f);
            cutWay = cut1;
        } else {
            way = Prev(f);
            cutWay = cut2;
        }
        if (n == t0 && way == e0) break;
        const CScatteredTriangle& tn = m_triangles[static_cast<std::size_t>(n)];
        EDGEKEY keyF, keyWay;
        CalculateEdgeKey(tn.m_borders[f].m_startPoint, tn.m_borders[f].m_endPoint, keyF);
        CalculateEdgeKey(tn.m_borders[way].m_startPoint, tn.m_borders[way].m_endPoint, keyWay);
        // No cell holding both crossings means that an earlier line has separated them, so the
        // present line begins on this side.
        if (!GetCell(n, keyF, cutF, keyWay, cutWay)) break;
        t = n;
        e = way;
    }
    triangle = t;
    edge = e;
    m_lastStartTriangle = t;
    m_lastStartEdge = e;
}

// Looks for a corner of the triangle on the cell's outline that is not of the current facies and
// returns its value. Segment positions run from 0 at the lower point index to 1 at the higher;
// something like 0.4 is a cut and names no corner. NO_VALUE means that no such corner is left.
double CFaciesTracer::CornerValueOfCell(int triangle, const CContourCell& cell) const {
    const CScatteredTriangle& tri = m_triangles[static_cast<std::size_t>(triangle)];
    for (int i = 0; i < cell.GetSegmentCount(); ++i) {
        const POLYGONCREATORSEGMENT& s = cell.GetSegmentArray()[i];
        if (s.type != PCS_EDGE || s.index != triangle || s.edge > 2) continue;
        const CScatteredBorder& e = tri.m_borders[s.edge];
        const int lo = std::min(e.m_startPoint, e.m_endPoint), hi = std::max(e.m_startPoint, e.m_endPoint);
        for (double position : {s.head, s.end}) {
            const int point = position == 0.0 ? lo : position == 1.0 ? hi : -1;
            if (point < 0) continue;
            for (int k = 0; k < 3; ++k)
                if (tri.GetPointIndex(static_cast<BYTE>(k)) == point) {
                    const double v = tri.GetValue(static_cast<BYTE>(k));
                    if (v != NO_VALUE && v != m_currentStepValue) return v;
                }
        }
    }
    return NO_VALUE;
}

// Draws the boundary lines of all steps and splits the cells beneath them. A line needs a layer to
// go into, hence the exception without one.
void CFaciesTracer::TraceStringDataLine() {
    if (!m_pContourLineLayer) throw CInvalidArgException("tracer has no contour-line layer");
    // Cleared once for all steps, not per step. A boundary shared by two facies is flagged by the
    // step that comes first, so the later one does not start a second line on it.
    ClearTriangleBorderFlag();
    const int count = GetTriangleCount();
    // Iterates over a copy, so the loop stays valid even if a call inside it changes m_stepValues.
    for (const CONTOURSTEPVALUE& step : std::vector<CONTOURSTEPVALUE>(m_stepValues)) {
        m_currentStepValue = step.dValue;
        m_searchFrom = 0;
        const std::string code(step.GetText());
        for (;;) {
            int t;
            BYTE e;
            TraceStringDataSearchStart(t, e);
            if (t < 0) break;
            const int startT = t;
            const BYTE startE = e;

            CQWObjectPolyline* line = AfxGetObjectFactory()->CreateLine();
            line->SetLayer(m_pContourLineLayer);
            line->SetTypeName(FACIES_LINE_TYPE_NAME);
            line->SetName(code);
            line->SetLogPen(step.LogPen);
            line->SetClose(0);
            m_pContourLineLayer->InsertObject(0, line);
            CQWObjectPolyline* twin = AfxGetObjectFactory()->CreateLine();
            twin->SetLayer(m_pContourLineLayer);
            twin->SetTypeName(FACIES_TWIN_TYPE_NAME);
            twin->SetName(code);
            twin->SetVisible(false);
            twin->SetClose(0);
            // Inserted at 0 after the line, the twin lands directly before it, which is how
            // SavePointMoved finds the pair. The hidden twin keeps the computed positions against
            // which a user's move is measured.
            m_pContourLineLayer->InsertObject(0, twin);

            // Every pass appends a point, and a chain crosses each edge once.
            for (int guard = 0; guard <= 3 * count; ++guard) {
                CScatteredTriangle& tri = m_triangles[static_cast<std::size_t>(t)];
                EDGEKEY keys[3];
                for (int k = 0; k < 3; ++k) CalculateEdgeKey(tri.m_borders[k].m_startPoint, tri.m_borders[k].m_endPoint, keys[k]);
                double entryValue = NO_VALUE, v1 = NO_VALUE, v2 = NO_VALUE, s;
                const double cutE = CalculateCutPosition(t, e, 0, entryValue, s);
                const double cut1 = CalculateCutPosition(t, Next(e), 1, v1, s);
                const double cut2 = CalculateCutPosition(t, Prev(e), 1, v2, s);

                const FLOATPOINT cut = CalculateCutPoint(t, e);
                const FLOATPOINT& attached = tri.m_borders[e].m_attachedPoint;
                // A kept move shapes the visible line alone. The twin gets the computed point, so
                // the move is still recognised in the next run.
                line->AddPoint(attached.x != NO_VALUE ? attached : cut);
                twin->AddPoint(cut);
                if (tri.GetBorderFlag(e) == 0) tri.SetBorderFlag(e, 255);
                if (cutE == NO_VALUE) break;

                // Corner e is of the facies and Next(e) is not, so exactly one other edge is
                // crossed. For step 1 and corners 1, 0, 2 with e = 0, edge 1 has ends 0 and 2 and
                // gives no cut, edge 2 has ends 2 and 1 and is the exit. entryValue is then 0 and
                // exitValue 2.
                const BYTE exit = cut1 != NO_VALUE ? Next(e) : Prev(e);
                const double cutX = cut1 != NO_VALUE ? cut1 : cut2;
                const double exitValue = cut1 != NO_VALUE ? v1 : v2;
                if (cutX == NO_VALUE) break;
                if (tri.GetBorderFlag(exit) == 0) tri.SetBorderFlag(exit, 255);

                CContourCell* cell = GetCell(t, keys[e], cutE, keys[exit], cutX);
                if (!cell) break;
                std::vector<POLYGONCREATORSEGMENT> ring;
                // The outline is copied before the first CutOff, because both parts are cut from
                // the same uncut ring.
                cell->GetSegmentArray(ring);
                const double n = line->GetPointCount();
                // The cut follows the line from its point n - 1, just appended, to point n, which
                // the next pass or the border case appends. The second CutOff runs the same
                // stretch backwards, so the two parts share it.
                cell->CutOff(keys[e], cutE, keys[exit], cutX, line, n - 1, n);
                // The part off the facies takes the facies of a corner it still holds; only a
                // part without a corner falls back on the nearer of the two numbers.
                double other = CornerValueOfCell(t, *cell);
                if (other == NO_VALUE)
                    other = std::fabs(entryValue - m_currentStepValue) < std::fabs(exitValue - m_currentStepValue)
                                ? entryValue
                                : exitValue;
                cell->SetValue(other);
                CContourCell* inside = NewCell(t);
                inside->SetSegmentArray(ring);
                inside->CutOff(keys[exit], cutX, keys[e], cutE, line, n, n - 1);
                inside->SetValue(m_currentStepValue);

                int nb, nbEdge;
                // At the edge of the net no further pass will add the exit point, so it is added
                // here and the line stays open.
                if (!Neighbor(t, exit, nb, nbEdge)) {
                    const FLOATPOINT end = CalculateCutPoint(t, exit);
                    const FLOATPOINT& kept = tri.m_borders[exit].m_attachedPoint;
                    line->AddPoint(kept.x != NO_VALUE ? kept : end);
                    twin->AddPoint(end);
                    break;
                }
                // Back at the starting edge: the line is closed by its flag and the first point is
                // not repeated.
                if (nb == startT && nbEdge == startE) {
                    line->SetClose(1);
                    twin->SetClose(1);
                    break;
                }
                t = nb;
                e = static_cast<BYTE>(nbEdge);
            }
        }
    }
}

// Collects the nodes a user has dragged, as pairs of computed and present position. Both lists are
// emptied first, so without a line layer no old move is applied again.
void CFaciesTracer::SavePointMoved() {
    m_savedBefore.clear();
    m_savedAfter.clear();
    if (!m_pContourLineLayer) return;
    CQWLayer* layer = m_pContourLineLayer;
    // Each line is paired with the twin of its name directly before it, not by position in
    // the layer: a line deleted by the tidying or by the user would shift every later pair.
    for (int i = 1; i < layer->GetObjectCount(); ++i) {
        auto* line = dynamic_cast<CQWObjectPolyline*>(layer->GetObjectG(i));
        auto* twin = dynamic_cast<CQWObjectPolyline*>(layer->GetObjectG(i - 1));
        if (!line || !twin || line->GetTypeName() != FACIES_LINE_TYPE_NAME ||
            twin->GetTypeName() != FACIES_TWIN_TYPE_NAME || line->GetName() != twin->GetName())
            continue;
        const int count = line->GetPointCount();
        // Nodes can be compared one to one just while both lines have equally many; after nodes
        // were added or removed, the line's moves are not taken over.
        if (count != twin->GetPointCount()) continue;
        // The ends of an open line sit on the net border or on another line: never kept.
        const int first = line->GetClose() ? 0 : 1;
        // With five points, a closed line is compared from 0 to 4 and an open one from 1 to 3.
        const int last = line->GetClose() ? count - 1 : count - 2;
        std::vector<QWPOINT> moved, computed;
        line->GetControlNodePointArray(moved);
        twin->GetControlNodePointArray(computed);
        for (int k = first; k <= last; ++k) {
            const QWPOINT& a = computed[static_cast<std::size_t>(k)];
            const QWPOINT& b = moved[static_cast<std::size_t>(k)];
            if (std::fabs(a.x - b.x) >= kMovedTolerance || std::fabs(a.y - b.y) >= kMovedTolerance) {
                m_savedBefore.emplace_back(a.x, a.y);
                m_savedAfter.emplace_back(b.x, b.y);
            }
        }
    }
}

void CFaciesTracer::AddSavedPointToTriangle() {
    // NO_VALUE marks an edge without a kept point, which the tracing tests for. Resetting all
    // edges first removes moves from an earlier run.
    for (CScatteredTriangle& t : m_triangles)
        for (CScatteredBorder& b : t.m_borders) b.m_attachedPoint = FLOATPOINT(NO_VALUE, NO_VALUE);
    if (m_savedBefore.empty()) return;

    // The kept points in cells of the match tolerance, so each edge looks at the few kept
    // points around its midpoint instead of all of them; the first edge in network order
    // still wins, as a scan of the whole network per point would find.
    auto cellOf = [](double v) { return static_cast<std::int64_t>(std::floor(v / kEdgeMatchTolerance)); };
    // Packs both cell numbers into one key. The mask keeps the sign bits of a negative cy, such as
    // -1, out of the half that holds cx. Should two cells still share a key, the distance test
    // below rejects the wrong points.
    auto keyOf = [](std::int64_t cx, std::int64_t cy) { return (cx << 32) ^ (cy & 0xffffffff); };
    std::unordered_map<std::int64_t, std::vector<std::size_t>> grid;
    for (std::size_t i = 0; i < m_savedBefore.size(); ++i)
        grid[keyOf(cellOf(m_savedBefore[i].x), cellOf(m_savedBefore[i].y))].push_back(i);
    std::vector<bool> placed(m_savedBefore.size(), false);
    std::size_t remaining = m_savedBefore.size();

    for (int t = 0; t < GetTriangleCount() && remaining > 0; ++t) {
        for (int k = 0; k < 3; ++k) {
            const CScatteredBorder& e = m_triangles[static_cast<std::size_t>(t)].m_borders[k];
            const FLOATPOINT a = PointOf(e.m_startPoint), b = PointOf(e.m_endPoint);
            const FLOATPOINT mid((a.x + b.x) / 2, (a.y + b.y) / 2);
            const std::int64_t cx = cellOf(mid.x), cy = cellOf(mid.y);
            std::vector<std::size_t> matching;
            // The cell size equals the tolerance, so a point within reach is at most one cell
            // away. A midpoint at 0.29 lies in cell 2 and a kept point at 0.35 in cell 3.
            for (std::int64_t dx = -1; dx <= 1; ++dx)
                for (std::int64_t dy = -1; dy <= 1; ++dy) {
                    const auto found = grid.find(keyOf(cx + dx, cy + dy));
                    if (found == grid.end()) continue;
                    for (std::size_t i : found->second)
                        if (!placed[i] && std::fabs(mid.x - m_savedBefore[i].x) < kEdgeMatchTolerance &&
                            std::fabs(mid.y - m_savedBefore[i].y) < kEdgeMatchTolerance)
                            matching.push_back(i);
                }
            // Pairs that meet at one edge: the later pair's point stays, as in pair order.
            std::sort(matching.begin(), matching.end());
            for (std::size_t i : matching) {
                // A placed point is not offered to later edges, and once none remain the outer
                // loop stops early.
                placed[i] = true;
                --remaining;
                m_triangles[static_cast<std::size_t>(t)].m_borders[k].m_attachedPoint = m_savedAfter[i];
                int n, f;
                // A shared edge is stored in both triangles. Without this copy, a line entering
                // from the other side would find no kept point and use the computed one.
                if (Neighbor(t, k, n, f)) m_triangles[static_cast<std::size_t>(n)].m_borders[f].m_attachedPoint = m_savedAfter[i];
            }
        }
    }
}
