// The numeric-data tracer's run: contour lines traced across the valued network from the
// highest level down, the cells cut along them, and the band of every triangle.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/DataTracer.h"
#include "engine/ProgressGuard.h"
#include "model/ScatteredData.h"
#include "platform/framework/Exceptions.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/mapdoc/ObjectFactory.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr const char* CONTOUR_CLASS_NAME = "CQWObjectContour";
constexpr const char* CONTOUR_TYPE_NAME = "等值线";

inline BYTE Next(int k) { return static_cast<BYTE>((k + 1) % 3); }
inline BYTE Prev(int k) { return static_cast<BYTE>((k + 2) % 3); }

// The gap below level i of ascending levels: the lowest level takes 1.0, or the interval to
// the next level when that is smaller, so that its shift never reaches the next level.
double GapBelow(const std::vector<CONTOURSTEPVALUE>& steps, std::size_t i) {
    if (i > 0) return steps[i].dValue - steps[i - 1].dValue;
    if (steps.size() >= 2) return std::min(1.0, steps[1].dValue - steps[0].dValue);
    return 1.0;
}

std::string StepName(const CONTOURSTEPVALUE& step) {
    if (!step.GetText().empty()) return std::string(step.GetText());
    char text[64];
    std::snprintf(text, sizeof text, "%g", step.dValue);
    return text;
}

// A crossing of the line through one triangle, cut into the triangle's cells once the line's
// positions on both sides of it are known.
struct PendingCut {
    int triangle;
    EDGEKEY entryKey;
    double entryPos;
    EDGEKEY exitKey;
    double exitPos;
};

}  // namespace

std::string CDataTracer::CheckParameters(const TRACE_PARA& para) {
    if (!(para.dGridStep > 0.0) || !std::isfinite(para.dGridStep)) return "网格步长必须大于0!";
    if (para.StepValue.empty()) return "没有等值线值!";
    std::vector<const CONTOURSTEPVALUE*> sorted;
    for (const CONTOURSTEPVALUE& step : para.StepValue) {
        if (!std::isfinite(step.dValue)) return "等值线值 " + StepName(step) + " 无效!";
        sorted.push_back(&step);
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const CONTOURSTEPVALUE* a, const CONTOURSTEPVALUE* b) { return a->dValue < b->dValue; });
    for (std::size_t i = 1; i < sorted.size(); ++i)
        if (sorted[i]->dValue == sorted[i - 1]->dValue) return "等值线值 " + StepName(*sorted[i]) + " 重复!";
    return {};
}

void CDataTracer::ScatterTrace() {
    m_traced = 0;
    if (!m_pData) return;
    if (!m_pContourLineLayer || !m_pContourPolygonLayer) throw CInvalidArgException("tracer has no output layers");
    const bool hasColumn = m_currentColumn >= 0 && m_currentColumn < m_pData->GetTypeCount() &&
                           m_pData->GetDataCount() > 0;
    if (!hasColumn || m_pData->GetMinValue(m_currentColumn) == NO_VALUE ||
        m_pData->GetMaxValue(m_currentColumn) == -NO_VALUE) {
        AfxMessageBox("所选的数据都是空值!", MB_OK);
        return;
    }
    // Everything that can stop the run is asked before the layers are emptied.
    if (const std::string refusal = CheckParameters(m_para); !refusal.empty()) {
        AfxMessageBox(refusal, MB_OK);
        return;
    }
    // The band rule and the start search need ascending levels; each keeps its style.
    std::vector<CONTOURSTEPVALUE> steps = m_para.StepValue;
    std::stable_sort(steps.begin(), steps.end(),
                     [](const CONTOURSTEPVALUE& a, const CONTOURSTEPVALUE& b) { return a.dValue < b.dValue; });

    m_pContourLineLayer->Clear();
    m_pContourPolygonLayer->Clear();
    CreateBorderLine();
    m_labelSwitch = m_para.bLabel;
    m_labelFont = m_para.LabelFont;
    m_labelSpacing = m_para.dLabelDistance;
    ClearContour();
    SetLevelRange(m_para.dStartValue, m_para.dStopValue, m_para.dInterval);
    SetStepValueArray(steps);
    if (m_stepValues.empty()) return;
    if (m_pContourPolygonLayer->GetObjectCount() == 0) CreateDefaultBorder();

    if (!CreateTriangle(2)) {
        AfxMessageBox("构网失败!", MB_OK);
        return;
    }
    CheckTriangleNeighbor();
    AddDataValueToTriangle();
    InterpolateValue();
    if (m_para.dSmoothCoef < 1.0) SmoothGridData();

    TraceNoneValueBoundary();
    TraceFloatDataLine();
    BuildPolygon();
    CreateFill();
    CheckLineCloseOrNot();
    // Labels go along the lines as they are finally drawn, once their ends are fixed.
    for (int i = 0; i < m_pContourLineLayer->GetObjectCount(); ++i)
        if (auto* contour = dynamic_cast<CQWObjectContour*>(m_pContourLineLayer->GetObjectG(i)))
            if (contour->GetTypeName() == CONTOUR_TYPE_NAME) contour->BuildLabel();
    CreateColorMark();
    m_traced = 1;
}

double CDataTracer::GetTriangleFloatValueByPointFloatValue(double& a, double& b, double& c) {
    if (a == NO_VALUE || b == NO_VALUE || c == NO_VALUE) return NO_VALUE;
    const double m = std::min({a, b, c});
    // The highest level the lowest corner lies at or above. A corner closer below a level than
    // that level's tolerance counts as on it, as the line tracing moves it above.
    for (std::size_t j = m_stepValues.size(); j-- > 0;) {
        const double tolerance = GapBelow(m_stepValues, j) / 1000000;
        if (m > m_stepValues[j].dValue - tolerance) return m_stepValues[j].dValue;
    }
    return NO_VALUE;
}

double CDataTracer::CalculateFactor(double a, double b) const { return (m_currentStepValue - a) / (b - a); }

double CDataTracer::Adjusted(double value) const {
    return std::fabs(value - m_currentStepValue) < m_tolerance ? value + m_shift : value;
}

void CDataTracer::SetCurrentLevel(int step) {
    const auto i = static_cast<std::size_t>(step);
    m_currentStepValue = m_stepValues[i].dValue;
    m_levelGap = GapBelow(m_stepValues, i);
    m_shift = m_levelGap / 1000;
    m_tolerance = m_levelGap / 1000000;
}

double CDataTracer::LinePointTolerance() const { return PointMatchTolerance(m_para.dGridStep); }

void CDataTracer::TraceFloatDataLine() {
    if (m_stepValues.empty()) return;
    ClearContour();
    // ClearContour dropped the step groups with the cells: they come back for the same steps.
    std::vector<CONTOURSTEPVALUE> steps = m_stepValues;
    m_stepValues.clear();
    SetStepValueArray(steps);

    const int count = GetTriangleCount();
    for (int t = 0; t < count; ++t) {
        CScatteredTriangle& tri = m_triangles[static_cast<std::size_t>(t)];
        CContourCell* cell = NewCell(t);
        cell->SetNextCellIndex(-1);
        cell->ClearFlag();
        std::vector<POLYGONCREATORSEGMENT> ring(3);
        for (int k = 0; k < 3; ++k) {
            POLYGONCREATORSEGMENT& s = ring[static_cast<std::size_t>(k)];
            s.type = PCS_EDGE;
            CalculateEdgeKeyRange(tri.m_borders[k].m_startPoint, tri.m_borders[k].m_endPoint, s.key, s.head, s.end);
            s.edge = static_cast<BYTE>(k);
            s.index = t;
        }
        cell->SetSegmentArray(ring);
        double a = tri.GetValue(0), b = tri.GetValue(1), c = tri.GetValue(2);
        cell->SetValue(GetTriangleFloatValueByPointFloatValue(a, b, c));
    }

    const int levels = static_cast<int>(m_stepValues.size());
    CTracerProgress progress(m_showProgress != 0);
    progress.Start("追踪等值线......", levels);
    for (int i = levels - 1; i >= 0; --i) {
        SetCurrentLevel(i);
        m_startSearchPass = 0;
        m_searchTriangle = 0;
        m_searchEdge = 0;
        ClearTriangleBorderFlag();
        const CONTOURSTEPVALUE step = m_stepValues[static_cast<std::size_t>(i)];
        for (;;) {
            int t;
            unsigned char k;
            TraceFloatDataSearchStart(t, k);
            if (t < 0) break;
            TraceOneLine(t, k, step);
        }
        progress.SetPos(levels - i);
    }
}

void CDataTracer::TraceFloatDataSearchStart(int& triangle, unsigned char& edge) {
    triangle = -1;
    edge = 0;
    const int count = GetTriangleCount();
    while (m_startSearchPass <= 1) {
        const bool outlineOnly = m_startSearchPass == 0;
        for (int t = m_searchTriangle; t < count; ++t) {
            CScatteredTriangle& tri = m_triangles[static_cast<std::size_t>(t)];
            const int firstEdge = t == m_searchTriangle ? m_searchEdge : 0;
            if (tri.GetValue(0) == NO_VALUE || tri.GetValue(1) == NO_VALUE || tri.GetValue(2) == NO_VALUE) continue;
            for (int k = firstEdge; k < 3; ++k) {
                const CScatteredBorder& e = tri.m_borders[k];
                if (outlineOnly && e.m_neighbor >= 0) continue;
                if (e.GetFlag() != 0) continue;
                const double from = Adjusted(tri.GetValue(static_cast<BYTE>(k)));
                const double to = Adjusted(tri.GetValue(Next(k)));
                if (!(from > m_currentStepValue && m_currentStepValue > to)) continue;
                tri.SetBorderFlag(static_cast<BYTE>(k), 255);
                m_lastStartTriangle = t;
                m_lastStartEdge = static_cast<BYTE>(k);
                m_searchTriangle = t;
                m_searchEdge = k;
                triangle = t;
                edge = static_cast<unsigned char>(k);
                return;
            }
        }
        ++m_startSearchPass;
        m_searchTriangle = 0;
        m_searchEdge = 0;
    }
}

void CDataTracer::TraceOneLine(int startTriangle, unsigned char startEdge, const CONTOURSTEPVALUE& step) {
    auto* line = dynamic_cast<CQWObjectContour*>(AfxGetObjectFactory()->CreateObject(CONTOUR_CLASS_NAME));
    if (!line) throw CInvalidArgException("the object factory makes no contour lines");
    line->SetLayer(m_pContourLineLayer);
    m_pContourLineLayer->AddObject(line);
    line->SetTypeName(CONTOUR_TYPE_NAME);
    const std::string text(step.GetText());
    line->SetName(text);
    line->SetLabel(text);
    line->SetLogPen(step.LogPen);
    line->SetClose(0);
    line->SetLabelVisible(step.byteLabel);
    line->SetLogFont(m_labelFont);
    line->SetLabelDistance(m_labelSpacing);
    line->SetStartDistance(m_para.dStartDistance);

    const CScatteredData& data = *m_pData;
    const CScatteredPoint* pts = data.GetPointBuf();
    auto at = [&](int point) { return FLOATPOINT(pts[point].x, pts[point].y); };
    const double tolerance = LinePointTolerance();
    const double level = m_currentStepValue;

    // A point too close to the previous one is not stored, yet the cells of every triangle the
    // line crossed must be cut along the line as stored: the crossings since the last stored
    // point share the stretch from it to the next one, each its own part of it.
    std::vector<PendingCut> pending;
    int lastIndex = -1;
    FLOATPOINT previous{0, 0};
    auto cutPending = [&](double endPosition) {
        const double startPosition = lastIndex;
        const double share = (endPosition - startPosition) / static_cast<double>(pending.size());
        for (std::size_t i = 0; i < pending.size(); ++i) {
            const PendingCut& cut = pending[i];
            const double from = startPosition + share * static_cast<double>(i);
            const double to = i + 1 == pending.size() ? endPosition : from + share;
            CContourCell* cell = GetCell(cut.triangle, cut.entryKey, cut.entryPos, cut.exitKey, cut.exitPos);
            if (!cell) continue;
            std::vector<POLYGONCREATORSEGMENT> ring;
            cell->GetSegmentArray(ring);
            if (!cell->CutOff(cut.entryKey, cut.entryPos, cut.exitKey, cut.exitPos, line, from, to)) continue;
            CContourCell* above = NewCell(cut.triangle);
            above->SetSegmentArray(ring);
            above->CutOff(cut.exitKey, cut.exitPos, cut.entryKey, cut.entryPos, line, to, from);
            above->SetValue(level);
        }
        pending.clear();
    };
    auto append = [&](FLOATPOINT p) {
        line->AddPoint(p);
        const int index = line->GetPointCount() - 1;
        if (!pending.empty()) cutPending(index);
        lastIndex = index;
        previous = p;
    };

    int t = startTriangle, k = startEdge;
    // Each step flags a new edge, so a line has at most as many steps as the network has edges.
    for (long long guard = 3LL * GetTriangleCount() + 1; guard > 0; --guard) {
        CScatteredTriangle& tri = m_triangles[static_cast<std::size_t>(t)];
        const BYTE ka = static_cast<BYTE>(k), kb = Next(k), kc = Prev(k);
        const int A = tri.GetPointIndex(ka), B = tri.GetPointIndex(kb), C = tri.GetPointIndex(kc);
        const double a = Adjusted(tri.GetValue(ka)), b = Adjusted(tri.GetValue(kb)), c = Adjusted(tri.GetValue(kc));
        const FLOATPOINT pa = at(A), pb = at(B);

        const double f = CalculateFactor(b, a);
        const FLOATPOINT entry(pb.x + f * (pa.x - pb.x), pb.y + f * (pa.y - pb.y));
        if (lastIndex < 0 || std::fabs(entry.x - previous.x) >= tolerance || std::fabs(entry.y - previous.y) >= tolerance)
            append(entry);
        tri.SetBorderFlag(ka, 255);

        BYTE exitEdge;
        int s, e;
        double g;
        if (c > level) {
            exitEdge = kb;
            s = B;
            e = C;
            g = (level - b) / (c - b);
        } else {
            exitEdge = kc;
            s = C;
            e = A;
            g = (level - c) / (a - c);
        }
        PendingCut cut;
        cut.triangle = t;
        double head, end;
        CalculateEdgeKeyRange(B, A, cut.entryKey, head, end);
        cut.entryPos = head + (end - head) * f;
        CalculateEdgeKeyRange(s, e, cut.exitKey, head, end);
        cut.exitPos = head + (end - head) * g;
        pending.push_back(cut);

        int n, nf;
        const bool across = Neighbor(t, exitEdge, n, nf);
        const CScatteredTriangle* other = across ? &m_triangles[static_cast<std::size_t>(n)] : nullptr;
        // A neighbour without a value at a corner is outside the valued network: the line ends.
        if (!other || other->GetValue(0) == NO_VALUE || other->GetValue(1) == NO_VALUE || other->GetValue(2) == NO_VALUE) {
            // At the crossing of the adjusted values, where the cells were cut: the line and
            // the fills meet at the same point.
            const FLOATPOINT ps = at(s), pe = at(e);
            tri.SetBorderFlag(exitEdge, 255);
            append(FLOATPOINT(ps.x + g * (pe.x - ps.x), ps.y + g * (pe.y - ps.y)));
            return;
        }
        if (other->GetBorderFlag(static_cast<BYTE>(nf)) != 0) {
            tri.SetBorderFlag(exitEdge, 255);
            line->SetClose(1);
            // The closing stretch ends at the first point, written as the point count.
            cutPending(line->GetPointCount());
            return;
        }
        tri.SetBorderFlag(exitEdge, 255);
        t = n;
        k = nf;
    }
    if (!pending.empty()) cutPending(line->GetPointCount());
}
