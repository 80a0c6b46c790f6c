/*
 * Draws the borders between areas of equal category over a triangle network and cuts the triangles
 * into cells along them. A category is handled as its index in the data's category list, so the
 * steps need their indices, and empty corners their values, before TraceStringDataLine runs. It
 * makes one cell per triangle, clears the edge flags, then for each step alternates between
 * searching for a start and walking a line from there. The flags are shared by all steps and keep
 * a border from being drawn twice.
 */
#include "operations/CategoryTracer.h"

#include <algorithm>
#include <map>

#include "model/Interpolator.h"
#include "model/ScatteredData.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/mapdoc/ObjectFactory.h"
#include "platform/ui/ProcessDialog.h"

namespace {

// Edge k runs from corner k to corner Next(k), and corner Prev(k) lies opposite; Next(2) is 0 and
// Prev(0) is 2.
inline int Next(int k) { return (k + 1) % 3; }
inline int Prev(int k) { return (k + 2) % 3; }

constexpr const char* CONTOUR_LINE_TYPE_NAME = "等值线";
// The zoning tracer's lines cross every edge at its middle, where its cells are cut too.
constexpr double kCellCut = 0.5;

// Closes the shared progress window on every way out.
class ProgressWindow {
public:
    ProgressWindow(bool show, const char* title, int maximum) : m_dialog(show ? AfxGetProcessDialog() : nullptr) {
        if (!m_dialog) return;
        m_dialog->Initialize(title);
        m_dialog->SetMaxValue(maximum);
        m_dialog->SetPos(0);
    }
    ~ProgressWindow() {
        if (m_dialog) m_dialog->Uninitialize();
    }
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;
    void SetPos(int position) {
        if (m_dialog) m_dialog->SetPos(position);
    }

private:
    CProcessDialog* m_dialog;
};

}  // namespace

void CCategoryTracer::MatchStepsToCategories(std::vector<CONTOURSTEPVALUE>& steps,
                                             const std::vector<std::string>& categories) {
    steps.resize(categories.size());
    for (std::size_t i = 0; i < categories.size(); ++i) steps[i].SetText(categories[i]);
}

// Gives each step the index of its category, or -1 without a match, and returns a message when
// long names were cut to the same text. If categories 4 and 7 share a cut text, the first step
// with it gets 4, the second 7 and a third -1.
std::string CCategoryTracer::SetStepValuesFromCategories(std::vector<CONTOURSTEPVALUE>& steps) const {
    std::vector<std::string> categories;
    if (m_pData) m_pData->GetStringDataTypeArray(m_currentColumn, categories);
    // Categories too long for a step, by the text a step keeps of them, in enumeration order.
    std::map<std::string, std::vector<int>, std::less<>> cut;
    for (std::size_t i = 0; i < categories.size(); ++i) {
        CONTOURSTEPVALUE probe;
        probe.SetText(categories[i]);
        if (probe.GetText().size() != categories[i].size()) cut[std::string(probe.GetText())].push_back(static_cast<int>(i));
    }
    std::map<std::string, std::size_t, std::less<>> taken;  // steps of a cut text seen so far
    std::string shared;
    for (CONTOURSTEPVALUE& step : steps) {
        const std::string text(step.GetText());
        int index = -1;
        for (std::size_t i = 0; i < categories.size() && index < 0; ++i)
            if (categories[i] == text) index = static_cast<int>(i);
        if (auto it = cut.find(text); index < 0 && it != cut.end()) {
            std::size_t& k = taken[text];
            if (k < it->second.size()) index = it->second[k];
            ++k;
            // k is 1 only at the first step with this text, so a shared text is listed once.
            if (it->second.size() > 1 && k == 1) {
                shared += shared.empty() ? "" : "\n";
                for (std::size_t j = 0; j < it->second.size(); ++j)
                    shared += (j ? "、" : "") + categories[static_cast<std::size_t>(it->second[j])];
            }
        }
        step.dValue = index;
    }
    if (shared.empty()) return shared;
    return "以下分类名称过长，截短后相同，按顺序对应:\n" + shared;
}

FLOATPOINT CCategoryTracer::CrossingPoint(const FLOATPOINT& categoryCorner, const FLOATPOINT& otherCorner) const {
    return {(categoryCorner.x + otherCorner.x) / 2, (categoryCorner.y + otherCorner.y) / 2};
}

// Must name the same place as CrossingPoint, or the cells would part from the drawn line. The
// middle is the same from either end, so the arguments do not matter.
double CCategoryTracer::CellCutPosition(int, int, int) const { return kCellCut; }

FLOATPOINT CCategoryTracer::CornerPoint(int triangle, int corner) const {
    return PointOf(m_triangles[static_cast<std::size_t>(triangle)].GetPointIndex(static_cast<BYTE>(corner)));
}

FLOATPOINT CCategoryTracer::EdgeCrossing(int triangle, int from, int to) const {
    return CrossingPoint(CornerPoint(triangle, from), CornerPoint(triangle, to));
}

bool CCategoryTracer::IsCurrent(int triangle, int corner) const {
    return m_triangles[static_cast<std::size_t>(triangle)].GetValue(static_cast<BYTE>(corner)) == m_currentStepValue;
}

bool CCategoryTracer::AllCornersValued(int triangle) const {
    const CScatteredTriangle& t = m_triangles[static_cast<std::size_t>(triangle)];
    return t.GetValue(0) != NO_VALUE && t.GetValue(1) != NO_VALUE && t.GetValue(2) != NO_VALUE;
}

bool CCategoryTracer::Flagged(int triangle, int edge) const {
    return m_triangles[static_cast<std::size_t>(triangle)].GetBorderFlag(static_cast<BYTE>(edge)) != 0;
}

// Uses the nearest-point method because a mean of category indices would name an unrelated
// category: 1 and 3 would give 2. Corners that already have a value keep it.
void CCategoryTracer::InterpolateValue() {
    if (!m_pData) return;
    CInterpolator* interpolator = m_pData->GetInterpolator();
    const int neighbours = interpolator->GetInterpolatePoint();
    interpolator->SetCalculateMethod(IM_NEAREST);
    const int count = GetTriangleCount();
    ProgressWindow progress(m_showProgress != 0, "插值......", count);
    for (int t = 0; t < count; ++t) {
        for (int k = 0; k < 3; ++k) {
            if (m_triangles[static_cast<std::size_t>(t)].GetValue(static_cast<BYTE>(k)) != NO_VALUE) continue;
            const int p = m_triangles[static_cast<std::size_t>(t)].GetPointIndex(static_cast<BYTE>(k));
            if (p < 0 || p >= m_pData->GetDataCount()) continue;
            const CScatteredPoint point = static_cast<const CScatteredData&>(*m_pData).GetPointBuf()[p];
            if (!point.IsValidPoint() || point.IsOriginPoint()) continue;
            BuildDistanceIndex(t, static_cast<unsigned char>(k), interpolator->GetInterpolateDataIndexArray(), neighbours);
            const double value = interpolator->Interpolate(point.x, point.y, m_currentColumn, nullptr);
            SetTriangleValue(t, static_cast<unsigned char>(k), value);
        }
        if (t % 10 == 0) progress.SetPos(t);
    }
}

void CCategoryTracer::MakeTriangleCells() {
    for (int t = 0; t < GetTriangleCount(); ++t) {
        const CScatteredTriangle& tri = m_triangles[static_cast<std::size_t>(t)];
        CContourCell* cell = NewCell(t);
        for (int k = 0; k < 3; ++k) {
            POLYGONCREATORSEGMENT s;
            s.type = PCS_EDGE;
            CalculateEdgeKeyRange(tri.GetPointIndex(static_cast<BYTE>(k)), tri.GetPointIndex(static_cast<BYTE>(Next(k))),
                                  s.key, s.head, s.end);
            s.index = t;
            s.edge = static_cast<BYTE>(k);
            cell->AddSegment(s);
        }
        cell->ClearFlag();
        // Corner 0 speaks for the whole triangle when all corners agree; where they differ, the
        // cuts made while tracing set the values anew.
        cell->SetValue(AllCornersValued(t) ? tri.GetValue(0) : NO_VALUE);
    }
}

// Finds where the next line of the current step begins; triangle is -1 when there is none. Pass 0
// tries the network's border, pass 1 junctions with lines already drawn, pass 2 the free edges
// left, as on closed rings. This order lets an open line begin at its end and not in its middle.
void CCategoryTracer::TraceStringDataSearchStart(int& triangle, BYTE& edge) {
    triangle = -1;
    edge = 0;
    const int count = GetTriangleCount();
    for (; m_startSearchPass <= 2 && triangle < 0; ++m_startSearchPass) {
        for (int t = 0; t < count && triangle < 0; ++t) {
            if (!AllCornersValued(t)) continue;
            const CScatteredTriangle& tri = m_triangles[static_cast<std::size_t>(t)];
            switch (m_startSearchPass) {
                case 0:
                    for (int j = 0; j < 3; ++j) {
                        if (tri.m_borders[j].m_neighbor >= 0 || !IsCurrent(t, j) || IsCurrent(t, Next(j))) continue;
                        // A flagged border edge can still start a line. With A at j, B at Next(j)
                        // and C at Prev(j), B's line flags edges j and Next(j); A's line then
                        // starts at the same point of edge j and leaves through the free edge
                        // Prev(j).
                        const bool farIn = !Flagged(t, Next(j)) && IsCurrent(t, Prev(j));
                        const bool farOut = !Flagged(t, Prev(j)) && !IsCurrent(t, Prev(j));
                        if (!farIn && !farOut && Flagged(t, j)) continue;
                        m_triangles[static_cast<std::size_t>(t)].SetBorderFlag(static_cast<BYTE>(j), 255);
                        triangle = t;
                        edge = static_cast<BYTE>(j);
                        break;
                    }
                    break;
                case 1: {
                    int current = 0, k = -1;
                    for (int c = 0; c < 3; ++c)
                        if (IsCurrent(t, c)) {
                            ++current;
                            k = c;
                        }
                    // Looks for a triangle where only corner k is current, edge k already carries
                    // a line and edge Prev(k) is free, as where three categories meet. The new
                    // line starts on the opposite edge and parts k from Prev(k).
                    if (current != 1 || !Flagged(t, k) || Flagged(t, Prev(k))) break;
                    int u;
                    BYTE f;
                    tri.GetNeighbor(static_cast<BYTE>(Next(k)), u, f);
                    // The far side would carry the line straight on: it starts from there.
                    if (u >= 0 && u < count && f <= 2 && !Flagged(u, Prev(f)) && IsCurrent(u, Prev(f))) break;
                    triangle = t;
                    edge = static_cast<BYTE>(Next(k));
                    break;
                }
                default:
                    for (int k = 0; k < 3; ++k)
                        if (!Flagged(t, k) && IsCurrent(t, k) && !IsCurrent(t, Next(k))) {
                            triangle = t;
                            edge = static_cast<BYTE>(k);
                            break;
                        }
                    break;
            }
        }
        // Leaves before the loop raises the pass, so the next call repeats the same pass from
        // triangle 0.
        if (triangle >= 0) break;
    }
    m_lastStartTriangle = triangle;
    m_lastStartEdge = triangle >= 0 ? edge : 0;
}

// Walks from triangle to triangle, entering t through edge e. Corner e is current and corner a is
// not, and the choice of exit keeps this true in the next triangle; only a start from pass 1 has
// the far corner b current instead.
void CCategoryTracer::TraceOneLine(int t, BYTE e, CQWObjectPolyline* line) {
    const int count = GetTriangleCount();
    // Every pass through a triangle flags an edge or ends the line; the guard only stops a
    // walk on a damaged network.
    for (long long guard = 6LL * count + 6; guard > 0; --guard) {
        CScatteredTriangle& tri = m_triangles[static_cast<std::size_t>(t)];
        const int a = Next(e), b = Prev(e);
        line->AddPoint(EdgeCrossing(t, e, a));
        if (!Flagged(t, e)) tri.SetBorderFlag(e, 255);
        // If b is current, the line cuts off a alone and leaves through edge a; otherwise it
        // leaves through edge b, between b and e. An edge b already taken by an earlier line also
        // sends it to edge a.
        const int x = (IsCurrent(t, b) || Flagged(t, b)) ? a : b;

        // The cell of t that the line crosses, split into the rest and the traced part.
        const int n = line->GetNodeCount();
        EDGEKEY entryKey, exitKey;
        CalculateEdgeKey(tri.GetPointIndex(e), tri.GetPointIndex(static_cast<BYTE>(a)), entryKey);
        CalculateEdgeKey(tri.GetPointIndex(static_cast<BYTE>(x)), tri.GetPointIndex(static_cast<BYTE>(Next(x))), exitKey);
        const double entryCut = CellCutPosition(t, e, e), exitCut = CellCutPosition(t, x, Next(x));
        if (CContourCell* cell = GetCell(t, entryKey, entryCut, exitKey, exitCut)) {
            std::vector<POLYGONCREATORSEGMENT> ring;
            cell->GetSegmentArray(ring);
            // Node n - 1 is the entry point just added, and n stands for the exit point, which is
            // not added yet. The ring was copied beforehand so that the second cut, with its ends
            // swapped, can keep the other side.
            cell->CutOff(entryKey, entryCut, exitKey, exitCut, line, n - 1, n);
            // With exit a the rest holds corner a alone. Otherwise it holds a and b and takes b's
            // value for now; if a differs, the line that parts them cuts this cell again.
            const bool restIsA = x == a || (Flagged(t, a) && Flagged(t, b));
            cell->SetValue(tri.GetValue(static_cast<BYTE>(restIsA ? a : b)));
            CContourCell* traced = NewCell(t);
            traced->SetSegmentArray(ring);
            traced->CutOff(exitKey, exitCut, entryKey, entryCut, line, n, n - 1);
            traced->SetValue(m_currentStepValue);
        }

        int u;
        BYTE f;
        tri.GetNeighbor(static_cast<BYTE>(x), u, f);
        if (u < 0 || u >= count || f > 2) {
            line->AddPoint(EdgeCrossing(t, Next(x), x));
            if (!Flagged(t, x)) tri.SetBorderFlag(static_cast<BYTE>(x), 255);
            return;
        }
        if (Flagged(t, x)) {
            // The exit edge already carries a line. The walk goes on only if the neighbour's far
            // corner is current and its next edge is free; otherwise the line ends on the old one.
            if (!Flagged(u, Next(f)) && IsCurrent(u, Prev(f))) {
                t = u;
                e = f;
                continue;
            }
            line->AddPoint(EdgeCrossing(t, Next(x), x));
            return;
        }
        tri.SetBorderFlag(static_cast<BYTE>(x), 255);
        // A line begun inside the network flagged its first edge on the starting triangle's side
        // only. Meeting that flag from the other side means the ring is complete, and its first
        // point need not be added again.
        if (Flagged(u, f)) {
            line->SetClose(1);
            return;
        }
        t = u;
        e = f;
    }
}

void CCategoryTracer::TraceStringDataLine() {
    if (m_stepValues.empty()) return;
    MakeTriangleCells();
    ClearTriangleBorderFlag();
    const int stepCount = static_cast<int>(m_stepValues.size());
    ProgressWindow progress(m_showProgress != 0, LineTraceTitle(), stepCount);
    // Flags are not cleared between steps, so a border between two categories gets the name and
    // pen of whichever step comes first; the later step finds it flagged.
    for (int s = 0; s < stepCount; ++s) {
        const CONTOURSTEPVALUE step = m_stepValues[static_cast<std::size_t>(s)];
        m_currentStepValue = step.dValue;
        m_startSearchPass = 0;
        const std::string name(step.GetText());
        // Each line flags at least one edge that was free, so a step has at most as many
        // lines as the network has edges.
        for (long long lines = 3LL * GetTriangleCount() + 1; lines > 0; --lines) {
            int t;
            BYTE e;
            TraceStringDataSearchStart(t, e);
            if (t < 0) break;
            CQWObjectPolyline* line = AfxGetObjectFactory()->CreateLine();
            line->SetLayer(m_pContourLineLayer);
            m_pContourLineLayer->InsertObject(0, line);
            line->SetTypeName(CONTOUR_LINE_TYPE_NAME);
            line->SetName(name);
            line->SetLogPen(step.LogPen);
            line->SetClose(0);
            TraceOneLine(t, e, line);
        }
        progress.SetPos(s);
    }
}
