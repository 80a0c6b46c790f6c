/*
 * Traces each text category of a data set's value column as outlined and filled areas on the map
 * layers. The entries differ in where their styled steps come from, but all end in
 * TraceStringDataWithStep, which turns step texts into category indexes and starts the pipeline.
 * The pipeline builds the network, gives the corners values, joins patches of one category, splits
 * the triangles outside the oil-water mode, and then traces lines, polygons and fills. Its stages
 * work on the same inherited triangles and steps, so their order matters. The cuts kept in
 * m_edgeCut make lines and cells meet at one spot on an edge.
 */
#include "operations/SandTracer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

#include "dialogs/ContourDialog.h"
#include "engine/ConnectionEnhance.h"
#include "model/ScatteredData.h"
#include "operations/SandText.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/Strings.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/ui/MessageBox.h"

namespace {

// Also written to midpoints between two different categories, so code that compares categories has
// to look up its index and treat it apart.
constexpr const char* kNullCategory = "NULL";
constexpr const char* kEmptyCategoriesMessage = "所选的数据都是空值!";

// Edge k of a triangle runs from corner k to corner Next(k), so edge 2 joins corners 2 and 0.
inline BYTE Next(int k) { return static_cast<BYTE>((k + 1) % 3); }

}  // namespace

void RemoveFirstNullStep(std::vector<CONTOURSTEPVALUE>& steps) {
    auto it = std::find_if(steps.begin(), steps.end(),
                           [](const CONTOURSTEPVALUE& s) { return s.GetText() == std::string_view(kNullCategory); });
    if (it != steps.end()) steps.erase(it);
}

CSandTracer::CSandTracer(CScatteredData* data) : CCategoryTracer(data) {}

CSandTracer::~CSandTracer() = default;

// The four settings survive this call but the well pairs do not, so direct enhancement needs
// SetDirectConnect again afterwards.
void CSandTracer::Clear() {
    CScatteredTracer::Clear();
    m_directConnect.clear();
    m_edgeCut.clear();
}

void CSandTracer::SetSettings(const SANDTRACESETTINGS& settings) {
    m_directEnhance = settings.directEnhance;
    m_subCount = settings.subCount;
    m_oilWater = settings.oilWater;
    m_relativePos = settings.relativePos;
}

SANDTRACESETTINGS CSandTracer::GetSettings() const {
    // The braces fill the struct by position, so this order must follow its fields; a swap of the
    // two neighbouring int fields would still compile.
    return SANDTRACESETTINGS{m_directEnhance, m_subCount, m_oilWater, m_relativePos};
}

// ---- network of the virtual call ----

const char* CSandTracer::GetSandTriangulationSwitches(int precision) {
    // Only the number after q changes: 10 for precision 0, 20 for 1, and 30 for every other value,
    // negative ones included.
    switch (precision) {
        case 0: return "pznq10.0";
        case 1: return "pznq20.0";
        default: return "pznq30.0";
    }
}

int CSandTracer::CreateTriangle(int precision) {
    NETWORKBUILD build;
    build.switches = GetSandTriangulationSwitches(precision);
    build.skipAppendedPoints = true;
    build.quietRefusedHoles = true;
    std::vector<double> lineValue;
    if (m_pData) {
        const double nullIndex = m_pData->GetTypeCount() > m_currentColumn
                                     ? m_pData->ConvertStringDataToData(m_currentColumn, kNullCategory)
                                     : -1.0;
        for (const POINT& pair : m_directConnect) {
            // A pair with an index outside the data is skipped before either push, which keeps
            // freeLines and lineValue parallel; the callback below relies on that to find a line's
            // value by its number.
            if (pair.x < 0 || pair.y < 0 || pair.x >= m_pData->GetDataCount() || pair.y >= m_pData->GetDataCount())
                continue;
            const double a = m_pData->GetData(pair.x, m_currentColumn), b = m_pData->GetData(pair.y, m_currentColumn);
            build.freeLines.push_back(DirectLine(pair.x, pair.y));
            // Two wells of value 3 give their line the value 3; wells of 3 and 5 give it the null
            // index, because the line then belongs to neither category.
            lineValue.push_back(a == b ? a : nullIndex);
        }
        build.placeFreeLinePoint = [this, &lineValue, nullIndex](const REAL_POINT& p, int line) {
            const double value = lineValue[static_cast<std::size_t>(line)];
            if (value == nullIndex) return m_pData->AddCellNodePoint(p.x, p.y);
            const int row = m_pData->AddOriginPoint(p.x, p.y);
            // Only a row at the very end of the data receives the line's value; when an earlier
            // row is returned, that point keeps the value it has.
            if (row == m_pData->GetDataCount() - 1) m_pData->SetData(row, m_currentColumn, value);
            return row;
        };
    }
    const int built = BuildNetwork(build);
    ClearTriangleBorderFlag();
    return built;
}

std::vector<REAL_POINT> CSandTracer::DirectLine(int p, int q) const {
    const CScatteredData& data = *m_pData;
    const CScatteredPoint* pts = data.GetPointBuf();
    const FLOATPOINT a = PointOf(p), b = PointOf(q);
    const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
    // Wells the line runs through become its nodes: a segment passing a hair beside a
    // vertex makes the quality refinement split without end.
    std::vector<std::pair<double, int>> through;
    // With p and q at the same place length2 is 0, so the loop is skipped, the division by it
    // never happens, and the line is just its two ends.
    for (int i = 0; i < data.GetDataCount() && length2 > 0; ++i) {
        if (i == p || i == q || !pts[i].IsValidPoint() || pts[i].IsAppendedPoint()) continue;
        // The position of the well's projection along the line, 0 at p and 1 at q; wells level
        // with or beyond either end are left out.
        const double t = ((pts[i].x - a.x) * dx + (pts[i].y - a.y) * dy) / length2;
        if (!(t > 0 && t < 1)) continue;
        const double cross = (pts[i].x - a.x) * dy - (pts[i].y - a.y) * dx;
        if (cross * cross <= 1e-14 * length2 * length2) through.push_back({t, i});
    }
    // Sorting by t puts the nodes in order from p to q; without it the line would run back and
    // forth over itself.
    std::sort(through.begin(), through.end());
    std::vector<REAL_POINT> line{REAL_POINT{-1, a.x, a.y}};
    for (const auto& [t, i] : through) line.push_back(REAL_POINT{-1, pts[i].x, pts[i].y});
    line.push_back(REAL_POINT{-1, b.x, b.y});
    return line;
}

// ---- entries ----

std::vector<CONTOURSTEPVALUE> CSandTracer::StepsForTexts(const std::vector<std::string>& texts, bool trim) const {
    std::vector<CONTOURSTEPVALUE> steps = m_stepValues;
    std::vector<std::string> names = texts;
    if (trim)
        for (std::string& n : names) n = Trim(n, " ");
    MatchStepsToCategories(steps, names);
    return steps;
}

// The caller's steps receive their indexes too, while the returned list holds only those to trace.
// A text returned by the matching is shown to the user but does not stop the trace.
std::vector<CONTOURSTEPVALUE> CSandTracer::IndexSteps(std::vector<CONTOURSTEPVALUE>& steps) const {
    const std::string shared = SetStepValuesFromCategories(steps);
    if (!shared.empty()) AfxMessageBox(shared);
    std::vector<CONTOURSTEPVALUE> traced;
    for (const CONTOURSTEPVALUE& s : steps)
        if (s.dValue >= 0) traced.push_back(s);
    return traced;
}

// The layers are emptied and the border drawn before the steps are looked at, so an empty list
// wipes the old map and leaves no category areas. The indexes must be set before
// SetStepValueArray, since the tracer gets the filtered list.
void CSandTracer::TraceStringDataWithStep(std::vector<CONTOURSTEPVALUE>& steps, int calcArea) {
    if (!m_pData) return;
    if (m_pContourLineLayer) m_pContourLineLayer->DeleteAllObject();
    if (m_pContourPolygonLayer) m_pContourPolygonLayer->DeleteAllObject();
    CreateBorderLine();
    if (steps.empty()) return;
    const std::vector<CONTOURSTEPVALUE> traced = IndexSteps(steps);
    ClearContour();
    SetStepValueArray(traced);
    // Needed only when nothing has entered the polygon layer since it was emptied above.
    if (m_pContourPolygonLayer && m_pContourPolygonLayer->GetObjectCount() == 0) CreateDefaultBorder();
    TraceOneStringData2(calcArea);
}

// On false the steps are left as they were. True does not promise a step: if "NULL" was the only
// text, the list comes back empty.
bool CSandTracer::StepsNamed(const std::vector<std::string>& texts, bool trim, std::vector<CONTOURSTEPVALUE>& steps) const {
    if (texts.empty()) {
        AfxMessageBox(kEmptyCategoriesMessage);
        return false;
    }
    steps = StepsForTexts(texts, trim);
    RemoveFirstNullStep(steps);
    return true;
}

// Needs a data set; callers test m_pData first and rely on || to stop before this call.
std::vector<std::string> CSandTracer::Categories() const {
    std::vector<std::string> categories;
    m_pData->GetStringDataTypeArray(m_currentColumn, categories);
    return categories;
}

namespace {

// The step dialog in text mode on the steps; false on Cancel.
bool EditSteps(const char* title, std::vector<CONTOURSTEPVALUE>& steps, int& calcArea) {
    CContourDialog dialog;
    dialog.SetTitle(title);
    dialog.SetFloatValue(0);
    dialog.SetStepValueArray(steps);
    // Cancel returns before anything is read back, so steps and calcArea keep the caller's values.
    if (dialog.DoModal() != IDOK) return false;
    dialog.GetStepValueArray(steps);
    calcArea = dialog.m_bCalculateArea;
    return true;
}

}  // namespace

void CSandTracer::TraceStringData2(const CONTOURSTEPVALUE& style, int calcArea) {
    std::vector<CONTOURSTEPVALUE> steps;
    if (!m_pData || !StepsNamed(Categories(), false, steps) || steps.empty()) return;
    for (CONTOURSTEPVALUE& s : steps) {
        s.LogPen = style.LogPen;
        s.LogBrush = style.LogBrush;
        // This 0 lasts only with direct enhancement; otherwise TraceOneStringData2 sets every step
        // to 255.
        s.byteEnhanceConnection = 0;
    }
    TraceStringDataWithStep(steps, calcArea);
}

void CSandTracer::TraceStringDataWithStepDialog(const std::vector<std::string>& fluids,
                                                const std::vector<std::string>& categories) {
    std::vector<CONTOURSTEPVALUE> edited;
    int calcArea = 0;
    // The fluids are trimmed here because FluidKey returns trimmed text, and the two must match
    // exactly. A cancelled dialog returns before the layers are touched, so the old map stays.
    if (!m_pData || !StepsNamed(fluids, true, edited) || !EditSteps("生成油水分布图", edited, calcArea)) return;
    std::unordered_map<std::string, const CONTOURSTEPVALUE*> byFluid;
    // Going backwards lets the first of several steps with the same text win, as its assignment
    // comes last. The map points into edited, which must not change size while byFluid is in use.
    for (auto it = edited.rbegin(); it != edited.rend(); ++it) byFluid[std::string(it->GetText())] = &*it;
    std::vector<CONTOURSTEPVALUE> drawn(categories.size());
    for (std::size_t i = 0; i < categories.size(); ++i) {
        // For example "C3", 17 blanks and "oil" make 22 bytes; with a sub-count of 20 the cut
        // leaves the blanks and "oil", and the key is "oil".
        auto found = byFluid.find(FluidKey(categories[i], m_subCount));
        // A category whose fluid has no step keeps an empty text and traces nothing.
        if (found == byFluid.end()) continue;
        drawn[i].SetText(categories[i]);
        drawn[i].LogPen = found->second->LogPen;
        drawn[i].LogBrush = found->second->LogBrush;
    }
    TraceStringDataWithStep(drawn, calcArea);
}

void CSandTracer::TraceStringData() {
    std::vector<CONTOURSTEPVALUE> steps;
    int calcArea = 0;
    if (!m_pData || !StepsNamed(Categories(), false, steps) || !EditSteps("生成连通分布图", steps, calcArea)) return;
    TraceStringDataWithStep(steps, calcArea);
}

// ---- the pipeline ----

void CSandTracer::TraceOneStringData2(int calcArea) {
    // The base network without quality refinement: the virtual one is for outside callers.
    NETWORKBUILD build;
    build.switches = GetTriangulationSwitches(-1);
    // If no network is built the run ends here, after the caller has already emptied the layers.
    if (!BuildNetwork(build)) return;
    CheckTriangleNeighbor();
    AddDataValueToTriangle();
    InterpolateValue();
    if (m_directEnhance) {
        EnhanceDirectConnect();
    } else {
        for (CONTOURSTEPVALUE& s : m_stepValues) s.byteEnhanceConnection = 255;
        EnhanceConnection();
    }
    // The split comes after the joining because it derives the midpoint values from the corner
    // values the joining leaves. It replaces all triangles, hence the second neighbour check.
    if (!m_oilWater) {
        DealWithIndivide();
        CheckTriangleNeighbor();
    }
    // Cuts are keyed by point indexes and reused when found, so any left from an earlier run could
    // put this run's lines at an old relative position.
    m_edgeCut.clear();
    TraceStringDataLine();
    BuildPolygon();
    CreateFill();
    CheckLineCloseOrNot();
    if (calcArea) CalculateArea();
}

void CSandTracer::EnhanceDirectConnect() {
    if (!m_pData) return;
    ClearTriangleBorderFlag();
    m_currentConnectionLevel = 255;
    const int points = m_pData->GetDataCount();
    // An index outside the data set counts as a border point and never reaches IsBorderPoint.
    auto isBorder = [&](int p) { return p < 0 || p >= points || IsBorderPoint(p); };
    for (CScatteredTriangle& t : m_triangles)
        for (int k = 0; k < 3; ++k) {
            const int p = t.GetPointIndex(static_cast<BYTE>(k)), q = t.GetPointIndex(Next(k));
            if (isBorder(p) || (isBorder(q) && t.GetValue(Next(k)) == t.GetValue(static_cast<BYTE>(k))))
                t.SetBorderFlag(static_cast<BYTE>(k), 255);
        }
    const double nullIndex = m_pData->ConvertStringDataToData(m_currentColumn, kNullCategory);
    // The triangles at each point, kept through the corridors' splits: a join is not a scan
    // of the network.
    CCornerTriangleIndex corners;
    for (const POINT& pair : m_directConnect) {
        if (pair.x < 0 || pair.y < 0 || pair.x >= points || pair.y >= points) continue;
        const double value = m_pData->GetData(pair.x, m_currentColumn);
        // A corridor carries p's category: only between two wells of that one category.
        if (value == NO_VALUE || value == nullIndex || m_pData->GetData(pair.y, m_currentColumn) != value) continue;
        // Level and value travel in members rather than arguments, so both are set afresh for each
        // pair.
        m_currentConnectionLevel = 255;
        m_currentStepValue = value;
        TryConnectTwoRegion(pair.x, pair.y, corners);
    }
}

// Works in two passes: the first adds a point at the middle of each edge, the second builds four
// triangles from each old one into a separate list. The old list must stay whole until the end,
// because neighbour numbers in it are translated as the new triangles are made.
void CSandTracer::DealWithIndivide() {
    if (!m_pData) return;
    const int n = GetTriangleCount();
    const int column = 0;
    std::vector<std::array<int, 3>> mids(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const CScatteredTriangle& t = m_triangles[static_cast<std::size_t>(i)];
        for (int k = 0; k < 3; ++k) {
            int s, e;
            t.GetBorderPointIndex(static_cast<BYTE>(k), s, e);
            const double x = (m_pData->GetX(s) + m_pData->GetX(e)) / 2, y = (m_pData->GetY(s) + m_pData->GetY(e)) / 2;
            const std::string startText = m_pData->GetStringData(s, column);
            // Ends "C1" and "C1" give the midpoint "C1"; "C1" and "C2" give it "NULL".
            const std::string text = startText == m_pData->GetStringData(e, column) ? startText : kNullCategory;
            const int m = t.IsBorderBorder(static_cast<BYTE>(k)) ? m_pData->AddBorderPoint(x, y)
                                                                   : m_pData->AddCellNodePoint(x, y);
            m_pData->SetStringData(m, column, text.c_str());
            mids[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] = m;
        }
    }
    const double nullValue = m_pData->ConvertStringDataToData(column, kNullCategory);

    // Old triangle i becomes 4i to 4i+3, the last being the middle one, so triangle 5 turns into
    // 20 to 23. This fixed numbering lets links be written to triangles not yet built.
    std::vector<CScatteredTriangle> split(static_cast<std::size_t>(n) * 4);
    for (int i = 0; i < n; ++i) {
        const CScatteredTriangle& old = m_triangles[static_cast<std::size_t>(i)];
        const auto& m = mids[static_cast<std::size_t>(i)];
        int P[3];
        old.GetPointIndex(P);
        const double V[3] = {old.m_values[0], old.m_values[1], old.m_values[2]};
        // mv[k]: the value of the midpoint on edge k.
        double mv[3];
        // Uses the triangle's own corner values, not the texts of the points. Corners 2, 2, 5 give
        // midpoints 2, null, null, so the corner triangles hold (2, 2, null), (2, 2, null) and
        // (null, null, 5), and the middle one (null, null, 2).
        for (int k = 0; k < 3; ++k) mv[k] = V[k] == V[Next(k)] ? V[k] : nullValue;
        // Corner triangles 4i+k hold P(k) and the midpoints of the edges on either side of it.
        const int corners[4][3] = {{P[0], m[0], m[2]}, {m[0], P[1], m[1]}, {m[2], m[1], P[2]}, {m[1], m[2], m[0]}};
        const double values[4][3] = {{V[0], mv[0], mv[2]}, {mv[0], V[1], mv[1]}, {mv[2], mv[1], V[2]}, {mv[1], mv[2], mv[0]}};
        for (int j = 0; j < 4; ++j) {
            CScatteredTriangle& t = split[static_cast<std::size_t>(4 * i + j)];
            for (int c = 0; c < 3; ++c) {
                t.SetPointIndex(static_cast<BYTE>(c), corners[j][c]);
                t.SetValue(static_cast<BYTE>(c), values[j][c]);
            }
            // Neighbour -1 with edge 255 means no neighbour, and it remains on halves for which
            // the code below finds none.
            for (auto& b : t.m_borders) {
                b.m_neighbor = -1;
                b.m_neighborEdge = 255;
                b.SetNoBorderBorder();
                b.ClearFlag();
            }
        }
        // The middle triangle faces each corner triangle over the edge of the same number.
        const int inner[3][2] = {{4 * i + 2, 0}, {4 * i, 1}, {4 * i + 1, 2}};
        for (int e = 0; e < 3; ++e) {
            split[static_cast<std::size_t>(inner[e][0])].SetNeighbor(static_cast<BYTE>(inner[e][1]), 4 * i + 3,
                                                                     static_cast<BYTE>(e));
            split[static_cast<std::size_t>(4 * i + 3)].SetNeighbor(static_cast<BYTE>(e), inner[e][0],
                                                                   static_cast<BYTE>(inner[e][1]));
        }
        // The halves of old edge k: the one at P(k) in 4i+k, the one at P(k+1) in 4i+k+1,
        // both as their edge k.
        for (int k = 0; k < 3; ++k) {
            const CScatteredBorder& oldEdge = old.m_borders[k];
            CScatteredBorder& first = split[static_cast<std::size_t>(4 * i + k)].m_borders[k];
            CScatteredBorder& second = split[static_cast<std::size_t>(4 * i + Next(k))].m_borders[k];
            int u = -1;
            BYTE f = 255;
            old.GetNeighbor(static_cast<BYTE>(k), u, f);
            // Neighbours run along a shared edge in opposite directions, so the half at P(k) meets
            // the neighbour's corner f+1 and the other half its corner f. If edge 0 of triangle 5
            // meets edge 2 of triangle 8, the halves in 20 and 21 link to 32 and 34, both at edge
            // 2. Only this side is written; the neighbour writes its own on its turn.
            if (u >= 0 && u < n && f < 3) {
                first.m_neighbor = 4 * u + (f + 1) % 3;
                first.m_neighborEdge = f;
                second.m_neighbor = 4 * u + f;
                second.m_neighborEdge = f;
            }
            if (oldEdge.IsBorderBorder()) {
                // The positions are halved like the edge: a stretch from 10 to 14 becomes 10 to 12
                // and 12 to 14.
                const double mean = (oldEdge.m_startPosition + oldEdge.m_endPosition) / 2;
                first.m_pBorderLine = second.m_pBorderLine = oldEdge.m_pBorderLine;
                first.m_startPosition = oldEdge.m_startPosition;
                first.m_endPosition = mean;
                second.m_startPosition = mean;
                second.m_endPosition = oldEdge.m_endPosition;
            }
        }
    }
    m_triangles.swap(split);
    // Cells named the old triangles; the steps' polygon groups stay.
    m_cells.clear();
    m_firstCell.clear();
}

// Returns the cut as a fraction from the lower point index to the higher, whichever triangle asks.
// The first call for an edge decides it; a later call gets the same cut even from the other
// corner. categoryCorner must be an end of the edge.
double CSandTracer::CellCutPosition(int triangle, int edge, int categoryCorner) const {
    const CScatteredTriangle& t = m_triangles[static_cast<std::size_t>(triangle)];
    int s, e;
    t.GetBorderPointIndex(static_cast<BYTE>(edge), s, e);
    EDGEKEY key;
    CalculateEdgeKey(s, e, key);
    auto it = m_edgeCut.find(key);
    if (it != m_edgeCut.end()) return it->second;
    const int from = t.GetPointIndex(static_cast<BYTE>(categoryCorner));
    const int other = from == s ? e : s;
    const double r = m_relativePos;
    // With a relative position of 0.8, a category at point 3 facing point 9 gives 0.8. A category
    // at point 9 facing point 3 gives 0.2, which is again 0.8 of the way from its own corner.
    const double cut = from < other ? r : 1.0 - r;
    m_edgeCut.emplace(key, cut);
    return cut;
}

FLOATPOINT CSandTracer::EdgeCrossing(int triangle, int from, int to) const {
    // When to does not follow from, from must follow to, so the edge carries to's number: both 2
    // to 0 and 0 to 2 give edge 2.
    const int edge = to == Next(from) ? from : to;
    const double cut = CellCutPosition(triangle, edge, from);
    const CScatteredTriangle& t = m_triangles[static_cast<std::size_t>(triangle)];
    int s, e;
    t.GetBorderPointIndex(static_cast<BYTE>(edge), s, e);
    // In key direction, so both triangles of the edge give the same point.
    const FLOATPOINT lo = PointOf(std::min(s, e)), hi = PointOf(std::max(s, e));
    return FLOATPOINT(lo.x + cut * (hi.x - lo.x), lo.y + cut * (hi.y - lo.y));
}

// ---- the data set's sand tracer ----

void CScatteredData::SandTracerDeleter::operator()(CSandTracer* tracer) const { delete tracer; }

// Made on the first request and owned by the data set; callers borrow the pointer and must not
// delete it.
CSandTracer* CScatteredData::GetSandTracer() {
    if (!m_pSandTracer) m_pSandTracer.reset(new CSandTracer(this));
    return m_pSandTracer.get();
}

void CScatteredData::ClearTracers() {
    // Empties the tracer without destroying it, so pointers handed out by GetSandTracer stay
    // valid; none is created just to be cleared.
    if (m_pSandTracer) m_pSandTracer->Clear();
}
