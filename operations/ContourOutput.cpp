// The contour output of the outside library turned into map objects: labelled contour
// lines, colour fills whose boundaries share the lines' point series, and the legend.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "model/ContourConfig.h"
#include "operations/OvTraceAdapter.h"
#include "platform/framework/Exceptions.h"
#include "platform/mapdoc/ColorMark.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapFill.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/mapdoc/ObjectFactory.h"
#include "platform/mapdoc/PointSeries.h"
#include "platform/style/GraphUtility.h"

namespace {

std::string FormatLabel(double value, int decimals) {
    decimals = std::clamp(decimals, 0, 15);
    char format[16];
    std::snprintf(format, sizeof format, "%%.%df", decimals);
    char text[512];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Series id of a POINTINDEX that no contour line has filled; OutputSimpleFillPolygon compares
// against it to find the points that need a series of their own.
const POINTSERIESID kNoSeries{};

// The first pair (a, b), b >= a + 2, of positions holding the same point: a from `from`
// upward, for each a the smallest b. False when there is none.
bool FindRepeat(const std::vector<int>& ring, int from, int& a, int& b) {
    const int n = static_cast<int>(ring.size());
    // Filled from the back, so `seen` holds the nearest later position of each point and the whole
    // search stays linear. The ring 1 2 3 2 1 gives next = 4 3 -1 -1 -1: from 0 the pair is (0,
    // 4), from 1 it is (1, 3).
    std::vector<int> next(n, -1);  // next position of the same point
    std::unordered_map<int, int> seen;
    for (int i = n - 1; i >= 0; --i) {
        auto it = seen.find(ring[i]);
        if (it != seen.end()) next[i] = it->second;
        seen[ring[i]] = i;
    }
    for (int i = std::max(from, 0); i < n; ++i) {
        int j = next[i];
        // A point repeated directly behind itself encloses nothing, so the search moves on to the
        // occurrence after that one, or to -1 when there is none.
        if (j == i + 1) j = next[j];
        if (j >= 0) {
            a = i;
            b = j;
            return true;
        }
    }
    return false;
}

}  // namespace

// The first step within 1e-7 of the value wins; -1 means no step matches, and both callers in
// OutputContours handle that case.
int COvTraceAdapter::FindStepIndex(double value) const {
    const auto& steps = m_traceParam.StepValue;
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (std::fabs(steps[i].dValue - value) < 1e-7) return static_cast<int>(i);
    return -1;
}

// Lines go first because they fill `identities`, which the fills then use to refer to the same
// point series. Without a line layer name, an active map or the line layer itself nothing is
// drawn.
void COvTraceAdapter::OutputContours(int clear, IProgressMess* progress) {
    if (m_strLineLayer.empty()) return;
    CQWMap* map = ActiveMap();
    if (!map) return;
    // Without a map file the lock object is empty and holds no mutex.
    auto lock = m_pMapFile ? m_pMapFile->Lock() : std::unique_lock<std::recursive_mutex>();
    CQWLayer* fillLayer = m_strFillLayer.empty() ? nullptr : GetOrCreateLayer(m_strFillLayer, 0);
    CQWLayer* lineLayer = GetOrCreateLayer(m_strLineLayer, clear);
    if (!lineLayer) return;
    CQWPointSeriesManager* manager = map->GetSeriesManager();
    // Every index of lines and rings is checked before the first object is created, since the
    // loops below index m_contourPoints and `identities` directly.
    const int pointCount = static_cast<int>(m_contourPoints.size());
    for (const auto& line : m_contourLines)
        for (int index : line) CheckIndex("contour point", index, pointCount);
    for (const auto& ring : m_fillRings)
        for (int index : ring) CheckIndex("contour point", index, pointCount);

    std::vector<POINTINDEX> identities(m_contourPoints.size());
    if (!m_contourLines.empty()) {
        if (progress) progress->Start(static_cast<int>(m_contourLines.size()), 1, "生成等值线");
        for (std::size_t l = 0; l < m_contourLines.size(); ++l) {
            const std::vector<int>& indexes = m_contourLines[l];
            if (indexes.empty()) {
                if (progress) progress->Step(1);
                continue;
            }
            auto* contour = static_cast<CQWObjectContour*>(AfxGetObjectFactory()->CreateObject("CQWObjectContour"));
            lineLayer->AddObject(contour);
            contour->SetTypeName("等值线");
            contour->SetLogFont(m_traceParam.LabelFont);
            contour->SetLabelDistance(m_traceParam.dLabelDistance * 100);
            contour->SetStartDistance(m_traceParam.dStartDistance * 100);
            contour->SetClose(0);
            const double value = l < m_contourLineValues.size() ? m_contourLineValues[l] : 0.0;
            const int s = FindStepIndex(value);
            // A line whose value matches no step is still drawn, but gets no name, pen or label
            // text here. The highest step that has a line is remembered for fills whose value
            // matches no step.
            if (s >= 0) {
                const CONTOURSTEPVALUE& step = m_traceParam.StepValue[s];
                contour->SetName(std::string(step.GetText()));
                contour->SetLogPen(step.LogPen);
                contour->SetLabel(FormatLabel(step.dValue, m_traceParam.iDotCount));
                contour->SetLabelVisible(step.byteLabel);
                m_highestStepIndex = std::max(m_highestStepIndex, s);
            }
            std::vector<FLOATPOINT> points;
            points.reserve(indexes.size());
            for (int index : indexes) points.emplace_back(m_contourPoints[index][0], m_contourPoints[index][1]);
            CQWPointSeries* series = manager->NewSeries();
            series->SetPointArray(points.data(), static_cast<int>(points.size()), 1);
            for (std::size_t k = 0; k < indexes.size(); ++k)
                identities[indexes[k]] = POINTINDEX(series->GetID(), static_cast<int>(k));
            const int count = static_cast<int>(points.size());
            CQWSegment* segment = AfxGetSegmentFactory()->NewSegment(manager, series, 0, count - 1, 1);
            // A closed line repeats its first index at the end. Only an open line has real ends,
            // and those two are excluded from smoothing.
            const bool closed = indexes.size() > 1 && indexes.front() == indexes.back();
            if (!closed) {
                segment->NoSmoothPoint(0, 1);
                segment->NoSmoothPoint(count - 1, 1);
            }
            contour->SetPoint(segment);
            // The segment only carries the points to the contour and is given back in the same
            // pass; the series stays, because `identities` refers to it.
            AfxGetSegmentFactory()->DeleteSegment(segment);
            if (closed) contour->SetClose(1);
            // Labels are built last, once text, font, distances, points and the closed state are
            // all set.
            contour->BuildLabel();
            if (progress) progress->Step(1);
        }
        if (progress) progress->SetText("生成等值线完毕");
    }
    // A region whose values all lie in one band has no line but still its fill.
    if (!fillLayer) return;

    if (progress) progress->Start(static_cast<int>(m_fillRings.size()), 1, "生成填充区域");
    const int stepCount = static_cast<int>(m_traceParam.StepValue.size());
    for (std::size_t r = 0; r < m_fillRings.size(); ++r) {
        if (progress) progress->Step(1);
        if (m_fillRings[r].size() < 3) continue;
        const double value = r < m_fillValues.size() ? m_fillValues[r] : 0.0;
        // A fill value without a step belongs to the band above the highest traced line. With 5
        // steps and lines up to index 3 it takes step 4; with lines up to index 4 the result 5 is
        // cut back to 4. An empty step list would turn the index into -1, which CheckIndex
        // receives with a count of 0.
        int s = FindStepIndex(value);
        if (s < 0) s = m_highestStepIndex + 1;
        if (s >= stepCount) s = stepCount - 1;
        CheckIndex("step", s, stepCount);
        const CONTOURSTEPVALUE& step = m_traceParam.StepValue[s];

        std::unique_ptr<CQWObjectFill> fill(AfxGetObjectFactory()->CreateFill());
        fill->SetTypeName("等值线填充");
        fill->SetName(std::string(step.GetText()));
        fill->SetLogBrush(step.LogBrush);
        // The layer takes ownership on insertion, so this plain pointer is kept for adding the
        // boundaries afterwards. Inserting at 0 puts each fill ahead of those inserted before it.
        CQWObjectFill* placed = fill.get();
        fillLayer->InsertObject(0, fill.release());

        std::vector<CQWObjectLine*> lines;
        // OutputFillLoop uses up the ring it is given, hence the copy.
        std::vector<int> ring = m_fillRings[r];
        OutputFillLoop(lines, ring, manager, identities.data(), fillLayer);
        // The outer boundary first: the largest line, ties keeping the earlier one.
        double largest = 0;
        std::size_t front = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const double area =
                std::fabs(CGraphUtility::CalculateArea(lines[i]->GetPointBuffer(), lines[i]->GetPointBufferSize()));
            if (area > largest) {
                largest = area;
                front = i;
            }
        }
        // Moves the largest line to the front and keeps the order of the others: L0 L1 L2 L3 with
        // front 2 becomes L2 L0 L1 L3.
        if (front != 0) std::rotate(lines.begin(), lines.begin() + front, lines.begin() + front + 1);
        // From here the lines have owners; each one moves into a boundary of its own, which passes
        // to the fill.
        std::vector<std::unique_ptr<CQWObjectLine>> owned(lines.begin(), lines.end());
        for (auto& line : owned) {
            auto boundary = std::unique_ptr<CQWFillBoundary>(AfxGetFillBoundaryFactory()->NewFillBoundary());
            boundary->AddObject(std::move(line));
            placed->AddBoundary(std::move(boundary));
        }
    }
    if (progress) progress->SetText("生成填充区域完毕");
    map->SetLayerOrder(m_strFillLayer, 0);
    map->SetLayerOrder(m_strLineLayer, 1);
    if (CQWMessageWnd* window = m_pMapFile ? m_pMapFile->GetMessageWnd() : nullptr) {
        window->InvalidateRect(false);
        window->UpdateWindow();
    }
}

// Cuts a ring that touches itself into simple loops, one line each. For 1 2 3 4 2 5 1 the closing
// pair of 1 is passed over, 2 3 4 2 is split off by recursion, and 1 2 5 1 remains as the last
// polygon. Each split-off loop is shorter than its ring, so the recursion ends. `ring` is empty on
// return.
void COvTraceAdapter::OutputFillLoop(std::vector<CQWObjectLine*>& out, std::vector<int>& ring,
                                     CQWPointSeriesManager* manager, POINTINDEX* identities, CQWLayer* layer) {
    bool split = false;
    while (!ring.empty()) {
        int a = 0, b = 0;
        bool found = FindRepeat(ring, 0, a, b);
        // First and last position holding the same point merely close the ring, so the search
        // restarts behind the first one.
        if (found && a == 0 && b == static_cast<int>(ring.size()) - 1) found = FindRepeat(ring, 1, a, b);
        if (!found) {
            OutputSimpleFillPolygon(out, ring, manager, identities, layer, split ? 1 : 0);
            ring.clear();
            break;
        }
        // P Q ... Q P: the ring goes out along P-Q and back; the loop is Q ... Q and the
        // spike P-Q-P leaves the rest of the ring with the loop.
        const bool neck = b - a >= 4 && ring[a + 1] == ring[b - 1];
        std::vector<int> loop = neck ? std::vector<int>(ring.begin() + a + 1, ring.begin() + b)
                                     : std::vector<int>(ring.begin() + a, ring.begin() + b + 1);
        OutputFillLoop(out, loop, manager, identities, layer);
        // The shared point stays once in the rest, which goes on describing the same boundary.
        ring.erase(ring.begin() + a + 1, ring.begin() + b + 1);
        split = true;
    }
}

// Builds one closed line from a ring without inner repeats. Stretches that follow a contour line
// reuse its series, so both share the same points; the stretches between get new series. The
// caller owns the line added to `out`.
void COvTraceAdapter::OutputSimpleFillPolygon(std::vector<CQWObjectLine*>& out, std::vector<int>& ring,
                                              CQWPointSeriesManager* manager, POINTINDEX* identities,
                                              CQWLayer* layer, int split) {
    // Rings of one or two points are dropped unless they are what a split left over.
    if (ring.empty() || (ring.size() <= 2 && !split)) return;
    const int n = static_cast<int>(ring.size());
    std::vector<POINTINDEX> ids(n);
    for (int k = 0; k < n; ++k) ids[k] = identities[ring[k]];
    // A single point is never shared with a line.
    std::vector<POINTINDEX> shared = ids;
    for (int k = 0; k < n; ++k) {
        // Neighbours are taken cyclically and from `ids`, not `shared`, so an entry already reset
        // cannot influence the next one. With series A A - B - the lone B is reset, and the last
        // three positions form one run.
        const POINTSERIESID& prev = ids[(k + n - 1) % n].series;
        const POINTSERIESID& next = ids[(k + 1) % n].series;
        if (ids[k].series != prev && ids[k].series != next) shared[k] = POINTINDEX();
    }
    for (int k = 0; k < n;) {
        if (shared[k].series != kNoSeries) {
            ++k;
            continue;
        }
        // Each run of unshared points becomes one new series, numbered from 0. A run that crosses
        // the ring's end yields two series. They are not entered in `identities`, so another fill
        // along the same stretch creates its own.
        int end = k;
        while (end < n && shared[end].series == kNoSeries) ++end;
        std::vector<FLOATPOINT> points;
        for (int i = k; i < end; ++i) points.emplace_back(m_contourPoints[ring[i]][0], m_contourPoints[ring[i]][1]);
        CQWPointSeries* series = manager->NewSeries();
        series->SetPointArray(points.data(), static_cast<int>(points.size()), 0);
        for (int i = k; i < end; ++i) shared[i] = POINTINDEX(series->GetID(), i - k);
        k = end;
    }
    auto* line = AfxGetObjectFactory()->CreateLine();
    line->SetLayer(layer);
    line->BuildLineByIndexArray(shared);
    line->SetClose(1);
    out.push_back(line);
}

void COvTraceAdapter::CreateColorLegend() {
    CQWMap* map = ActiveMap();
    if (!map || m_strFillLayer.empty()) return;
    auto lock = m_pMapFile ? m_pMapFile->Lock() : std::unique_lock<std::recursive_mutex>();

    bool hasOld = false;
    FLOATRECT rect;
    // The old legend's rectangle is read before the layer is requested with 1, so a legend the
    // user has moved or resized keeps its place and size. Only the first one found counts.
    if (CQWLayer* old = map->GetLayer(m_strFillLayer)) {
        for (int i = 0; i < old->GetObjectCount(); ++i) {
            auto* mark = dynamic_cast<CQWObjectColorMark*>(old->GetObjectG(i));
            if (!mark) continue;
            const FLOATPOINT c = mark->GetCenter();
            rect = FLOATRECT(c.x - mark->GetRadiusA(), c.y + mark->GetRadiusB(), c.x + mark->GetRadiusA(),
                             c.y - mark->GetRadiusB());
            hasOld = true;
            break;
        }
    }
    CQWLayer* layer = GetOrCreateLayer(m_strFillLayer, 1);
    if (!layer) return;
    if (!hasOld) {
        // Measured before the new legend is in the map, which would widen the extent.
        const FLOATRECT mapRect = map->GetMapRect();
        if (!IsEmptyMapRect(mapRect)) {
            // A new legend stands right of the map, one legend width away, with its foot at the
            // map's bottom. A map of 10000 by 8000 gives width 500 and height 4000, the larger of
            // 5 * 500 and half the map height. The limits of 1000 and 5000 keep it moderate on
            // large maps.
            const double w = std::min(std::fabs(mapRect.right - mapRect.left) / 20, 1000.0);
            const double right = std::max(mapRect.right, mapRect.left);
            const double bottom = std::min(mapRect.bottom, mapRect.top);
            const double half = std::min(std::fabs(mapRect.top - mapRect.bottom) / 2, 5000.0);
            rect = FLOATRECT(right + w, bottom + std::max(5 * w, half), right + 2 * w, bottom);
        }
    }
    auto* legend = static_cast<CQWObjectColorMark*>(AfxGetObjectFactory()->CreateObject("CQWObjectColorMark"));
    layer->AddObject(legend);
    CQWPalette palette;
    palette.ClearColorItem();
    palette.SetType(1);
    for (std::size_t i = 0; i < m_traceParam.StepValue.size(); ++i) {
        const CONTOURSTEPVALUE& step = m_traceParam.StepValue[i];
        palette.AddColorItem(std::string(step.GetText()), step.dValue, static_cast<int>(i) + 20,
                             step.LogBrush.lbColor);
    }
    legend->SetPalette(palette);
    // Centre and radii are the rectangle turned back into the form it was read from above; the
    // text height is a twentieth of its height, so 4000 gives 200.
    legend->SetCenter(FLOATPOINT((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
    legend->SetRadiusA(std::fabs(rect.right - rect.left) / 2);
    legend->SetRadiusB(std::fabs(rect.top - rect.bottom) / 2);
    QWLOGFONT font;
    font.lfMapHeight = static_cast<float>(std::fabs(rect.top - rect.bottom) / 20);
    legend->SetLogFont(font);
    legend->SetDecimal(m_traceParam.iDotCount);
}
