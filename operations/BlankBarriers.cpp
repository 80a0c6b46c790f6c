// Barriers around the points whose value is to be left blank. The outside library cannot
// leave a hole by itself, so every blank point is fenced off by a small closed polygon that
// it takes as a fault line: the polygon runs through the points 0.6 of the way to the blank
// point's neighbours in a network of all points, so no contour reaches into its area.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/TriAdapter.h"
#include "model/ContourConfig.h"
#include "model/ScatteredData.h"
#include "operations/OvTraceAdapter.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/style/GraphUtility.h"
#include "platform/style/QWPolygon.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr double kTwoPi = 6.28318530717958647692;
constexpr const char* kNoBoundaryForBlanks = "没有边界图层，空白值井点无法隔开，图中不会留出空白区";
constexpr const char* kNoNetworkForBlanks = "空白值井点构网失败，空白值井点无法隔开，图中不会留出空白区";

// The closed polygon through the points 0.6 of the way from p to each neighbour, in the
// order of their angle counter-clockwise from straight up (equal angles keep their order).
std::vector<FLOATPOINT> BarrierAround(const FLOATPOINT& p, const std::vector<FLOATPOINT>& neighbours) {
    struct Corner {
        double angle;
        FLOATPOINT point;
    };
    std::vector<Corner> corners;
    corners.reserve(neighbours.size());
    const FLOATPOINT up(p.x, p.y + 1000);
    for (const FLOATPOINT& q : neighbours) {
        const FLOATPOINT v = CGraphUtility::GetPointInLine(p, q, 0.6);
        double a = CGraphUtility::rotateangle(v, p, up);
        while (a < 0) a += kTwoPi;
        while (a > kTwoPi) a -= kTwoPi;
        corners.push_back({a, v});
    }
    std::stable_sort(corners.begin(), corners.end(),
                     [](const Corner& a, const Corner& b) { return a.angle < b.angle; });
    std::vector<FLOATPOINT> out;
    out.reserve(corners.size());
    for (const Corner& c : corners) out.push_back(c.point);
    return out;
}

bool BoxesApart(const FLOATRECT& a, const FLOATRECT& b) { return !CGraphUtility::HaveIntersection(a, b); }

// Merges barriers until no two overlap. Merging only neighbours in the list would leave
// overlapping barriers of blank points that are neighbours in the network but not in the
// list, and overlapping fault lines make the library refuse the network.
void MergeOverlapping(std::vector<std::unique_ptr<CQWPolygon>>& barriers) {
    for (std::size_t i = 0; i < barriers.size(); ++i) {
        if (barriers[i]->GetPointCount() < 3) continue;
        bool grew = true;
        while (grew) {
            grew = false;
            for (std::size_t j = i + 1; j < barriers.size(); ++j) {
                CQWPolygon& a = *barriers[i];
                CQWPolygon& b = *barriers[j];
                if (b.GetPointCount() < 3 || BoxesApart(a.GetRect(), b.GetRect())) continue;
                if (CGraphUtility::PolygonInPolygon(a, b) <= 0) continue;
                std::vector<std::unique_ptr<CQWPolygon>> united;
                if (CGraphUtility::SubPolygon(a, b, united) < 1) continue;
                // The outer outline covers both; holes it may enclose are fenced in with it.
                united.front()->UpdateRect();
                barriers[i] = std::move(united.front());
                barriers.erase(barriers.begin() + static_cast<std::ptrdiff_t>(j));
                grew = true;
                break;
            }
        }
    }
}

}  // namespace

// Cuts every edge at least `step` long into m = trunc(3 d / step) equal pieces, so barrier
// edges stay near a third of the grid step. A step that is not positive cuts nothing.
void DensifyBarrier(std::vector<QWPOINT>& points, double step) {
    if (!(step > 0) || !std::isfinite(step) || points.size() < 2) return;
    std::vector<QWPOINT> out;
    out.reserve(points.size());
    out.push_back(points.front());
    for (std::size_t e = 0; e + 1 < points.size(); ++e) {
        const FLOATPOINT a(points[e].x, points[e].y), b(points[e + 1].x, points[e + 1].y);
        const double d = CGraphUtility::TwoPointDistance(a, b);
        if (d >= step) {
            const int m = static_cast<int>(3 * d / step);
            for (int j = 1; j < m; ++j) {
                const FLOATPOINT v = CGraphUtility::GetPointInLine(a, b, static_cast<double>(j) / m);
                out.emplace_back(v.x, v.y, 0);
            }
        }
        out.push_back(points[e + 1]);
    }
    points.swap(out);
}

void COvTraceAdapter::BuildBlankBarriers() {
    if (!m_pScatteredData) return;
    const int count = m_pScatteredData->GetDataCount();
    const CScatteredPoint* points = static_cast<const CScatteredData*>(m_pScatteredData)->GetPointBuf();
    std::vector<int> blanks;
    for (int i = 0; i < count; ++i)
        if (points[i].kind == SPK_BLANK) blanks.push_back(i);
    if (blanks.empty()) return;

    // Every valid or appended point, blank points included, in data-set order.
    std::vector<int> rows;
    std::vector<REAL_POINT> input;
    for (int i = 0; i < count; ++i) {
        if (!points[i].IsValidPoint() && !points[i].IsAppendedPoint()) continue;
        rows.push_back(i);
        input.push_back(REAL_POINT{-1, points[i].x, points[i].y});
    }

    std::vector<std::vector<FLOATPOINT>> borders;
    {
        CQWMap* map = ActiveMap();
        auto lock = m_pMapFile ? m_pMapFile->Lock() : std::unique_lock<std::recursive_mutex>();
        CQWLayer* layer = map ? map->GetLayer(m_strBoundaryLayer) : nullptr;
        if (!layer) {
            lock = {};
            AfxMessageBox(kNoBoundaryForBlanks, MB_OK);
            return;
        }
        for (int i = 0; i < layer->GetObjectCount(); ++i) {
            auto* line = dynamic_cast<CQWObjectPolyline*>(layer->GetObjectG(i));
            if (!line) continue;
            std::vector<FLOATPOINT> flat;
            CGraphUtility::ConvertBezierToPolylineAutoStep(line->GetPointBuffer(), line->GetNodeCount(),
                                                           line->GetClose(), flat, m_traceParam.dGridStep);
            if (flat.size() >= 2) borders.push_back(std::move(flat));
        }
    }

    CTriAdapter network;
    const std::vector<int> vertexOf = network.AddScatteredPoints(input);
    for (const std::vector<FLOATPOINT>& border : borders) {
        std::vector<REAL_POINT> ring;
        ring.reserve(border.size());
        for (const FLOATPOINT& p : border) ring.push_back(REAL_POINT{-1, p.x, p.y});
        network.AddOutBorder(ring);  // the adapter closes the ring itself
    }
    if (!network.Triangulate("pznq20.7")) {
        AfxMessageBox(kNoNetworkForBlanks, MB_OK);
        return;
    }
    const std::vector<REAL_POINT>& vertices = *network.GetPointArray();
    const std::vector<TRI_RELATION>& triangles = *network.GetTriangleArray();

    // Each blank point's own vertex, taken from the input mapping rather than looked up by
    // position, so a near-duplicate cannot make it be found twice or not at all. A blank
    // point merged with a valid one has no vertex of its own and gets no barrier.
    std::vector<char> holdsValue(vertices.size(), 0);
    std::vector<int> blankSlot(vertices.size(), -1);
    std::vector<int> blankVertices;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const int v = vertexOf[k];
        if (v < 0 || v >= static_cast<int>(vertices.size())) continue;
        if (points[rows[k]].kind != SPK_BLANK) holdsValue[v] = 1;
    }
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const int v = vertexOf[k];
        if (v < 0 || v >= static_cast<int>(vertices.size()) || points[rows[k]].kind != SPK_BLANK) continue;
        if (holdsValue[v] || blankSlot[v] >= 0) continue;
        blankSlot[v] = static_cast<int>(blankVertices.size());
        blankVertices.push_back(v);
    }

    // The triangles around every blank vertex, in triangle order, from one pass.
    std::vector<std::vector<int>> around(blankVertices.size());
    for (int t = 0; t < static_cast<int>(triangles.size()); ++t)
        for (int c : triangles[t].corner) {
            if (c < 0 || c >= static_cast<int>(vertices.size()) || blankSlot[c] < 0) continue;
            std::vector<int>& list = around[blankSlot[c]];
            if (list.empty() || list.back() != t) list.push_back(t);
        }

    std::vector<std::unique_ptr<CQWPolygon>> barriers;
    for (std::size_t b = 0; b < blankVertices.size(); ++b) {
        const int v = blankVertices[b];
        std::vector<int> seen;
        std::vector<FLOATPOINT> neighbours;
        for (int t : around[b])
            for (int c : triangles[t].corner) {
                if (c == v || c < 0 || std::find(seen.begin(), seen.end(), c) != seen.end()) continue;
                seen.push_back(c);
                neighbours.emplace_back(vertices[c].x, vertices[c].y);
            }
        const FLOATPOINT p(vertices[v].x, vertices[v].y);
        const std::vector<FLOATPOINT> outline = BarrierAround(p, neighbours);
        auto polygon = std::make_unique<CQWPolygon>(outline.data(), static_cast<int>(outline.size()), 1);
        polygon->UpdateRect();
        barriers.push_back(std::move(polygon));
    }
    MergeOverlapping(barriers);

    const double tolerance = MatchTolerance(m_traceParam.dGridStep);
    const double step = CContourConfig::Instance()->dGridStep;
    for (const auto& barrier : barriers) {
        if (barrier->GetPointCount() < 2) continue;
        std::vector<QWPOINT> corners;
        corners.reserve(barrier->GetPointCount());
        for (const FLOATPOINT& p : barrier->Points()) corners.emplace_back(p.x, p.y, 0);
        std::vector<QWPOINT> line(corners.size() + 1);
        line.resize(ThinPoints(corners.data(), static_cast<int>(corners.size()), 1, line.data(), tolerance));
        DensifyBarrier(line, step);
        AddFaultLine(line);
        ++m_barrierCount;
    }

    // The blank points have done their work: neither the network's data points nor the hard
    // data may see them.
    CScatteredPoint* writable = m_pScatteredData->GetPointBuf();
    for (int i : blanks) writable[i].kind = 0;
}
