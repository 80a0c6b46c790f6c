// Barriers around the points whose value is to be left blank. The outside library cannot
// leave a hole by itself, so every blank point is fenced off by a small closed polygon that
// it takes as a fault line: the polygon runs through the points 0.6 of the way to the blank
// point's neighbours in a network of all points, so no contour reaches into its area.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <utility>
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
constexpr const char* kBlankOnObstacle = "有空白值井点位于断层或边界上，无法隔开";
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

// The fault lines and boundary outlines that a barrier must keep clear of: the library
// refuses a network whose fault lines cross, and a barrier reaching over a fault would blank
// the block on its far side.
class Obstacles {
public:
    void Add(const std::vector<FLOATPOINT>& line, bool closed) {
        const std::size_t n = line.size();
        for (std::size_t i = 0; i + 1 < n; ++i) m_segments.push_back({line[i], line[i + 1]});
        if (closed && n > 2) m_segments.push_back({line[n - 1], line[0]});
    }
    bool Empty() const { return m_segments.empty(); }

    // Pulls each corner of the barrier around p back to half way to the first obstacle on
    // its way from p, then shrinks the whole barrier towards p until no edge meets an
    // obstacle. False when that cannot be done (p on an obstacle).
    bool Clear(const FLOATPOINT& p, std::vector<FLOATPOINT>& corners) const {
        if (m_segments.empty() || corners.empty()) return true;
        // The segments near this barrier, in coordinates relative to p (fields lie near 2e7).
        double minX = 0, maxX = 0, minY = 0, maxY = 0;
        for (const FLOATPOINT& c : corners) {
            minX = std::min(minX, c.x - p.x);
            maxX = std::max(maxX, c.x - p.x);
            minY = std::min(minY, c.y - p.y);
            maxY = std::max(maxY, c.y - p.y);
        }
        std::vector<std::pair<FLOATPOINT, FLOATPOINT>> near;
        for (const auto& [a0, b0] : m_segments) {
            const FLOATPOINT a(a0.x - p.x, a0.y - p.y), b(b0.x - p.x, b0.y - p.y);
            if (std::max(a.x, b.x) < minX || std::min(a.x, b.x) > maxX || std::max(a.y, b.y) < minY ||
                std::min(a.y, b.y) > maxY)
                continue;
            near.emplace_back(a, b);
        }
        if (near.empty()) return true;
        std::vector<FLOATPOINT> local;
        for (const FLOATPOINT& c : corners) local.emplace_back(c.x - p.x, c.y - p.y);
        for (FLOATPOINT& v : local) {
            double first = 2;
            for (const auto& [a, b] : near) first = std::min(first, FirstHit(v, a, b));
            if (first <= 1) v = FLOATPOINT(v.x * 0.5 * first, v.y * 0.5 * first);
        }
        for (int round = 0; round < 40; ++round) {
            if (!EdgesMeet(local, near)) {
                for (std::size_t k = 0; k < corners.size(); ++k) corners[k] = FLOATPOINT(p.x + local[k].x, p.y + local[k].y);
                return true;
            }
            for (FLOATPOINT& v : local) v = FLOATPOINT(v.x * 0.5, v.y * 0.5);
        }
        return false;
    }

private:
    // The fraction along 0 -> v where it first meets segment a-b; 2 when it does not.
    static double FirstHit(const FLOATPOINT& v, const FLOATPOINT& a, const FLOATPOINT& b) {
        const double sx = b.x - a.x, sy = b.y - a.y;
        const double d = v.x * sy - v.y * sx;
        const double ax = a.x, ay = a.y;
        if (d == 0) {
            // Parallel: on the same line it is in the way from the start.
            return ax * v.y - ay * v.x == 0 && CGraphUtility::SegmentsIntersect(FLOATPOINT(0, 0), v, a, b) ? 0 : 2;
        }
        const double t = (ax * sy - ay * sx) / d;
        const double u = (ax * v.y - ay * v.x) / d;
        return t >= 0 && t <= 1 && u >= 0 && u <= 1 ? t : 2;
    }
    static bool EdgesMeet(const std::vector<FLOATPOINT>& ring,
                          const std::vector<std::pair<FLOATPOINT, FLOATPOINT>>& segments) {
        for (std::size_t k = 0; k < ring.size(); ++k) {
            const FLOATPOINT& a = ring[k];
            const FLOATPOINT& b = ring[(k + 1) % ring.size()];
            for (const auto& [c, d] : segments)
                if (CGraphUtility::SegmentsIntersect(a, b, c, d)) return true;
        }
        return false;
    }

    std::vector<std::pair<FLOATPOINT, FLOATPOINT>> m_segments;
};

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

    Obstacles obstacles;
    auto toFlat = [](const MlLine& line) {
        std::vector<FLOATPOINT> out;
        for (const MlPoint& v : line) out.emplace_back(v[0], v[1]);
        return out;
    };
    for (const MlLine& line : m_faultLines) obstacles.Add(toFlat(line), false);
    for (const MlLinePair& pair : m_reverseFaults) {
        obstacles.Add(toFlat(pair.first), false);
        obstacles.Add(toFlat(pair.second), false);
    }
    for (const std::vector<FLOATPOINT>& border : borders) obstacles.Add(border, true);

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

    // The triangles around every vertex, in triangle order, from one pass (offsets into one
    // flat list), so no search walks all triangles once per blank point.
    const int nv = static_cast<int>(vertices.size());
    std::vector<int> first(static_cast<std::size_t>(nv) + 1, 0);
    for (const TRI_RELATION& t : triangles)
        for (int c : t.corner)
            if (c >= 0 && c < nv) ++first[c + 1];
    for (int k = 0; k < nv; ++k) first[k + 1] += first[k];
    std::vector<int> around(static_cast<std::size_t>(first[nv]));
    {
        std::vector<int> fill(first.begin(), first.end() - 1);
        for (int t = 0; t < static_cast<int>(triangles.size()); ++t)
            for (int c : triangles[t].corner)
                if (c >= 0 && c < nv) around[fill[c]++] = t;
    }

    // Vertices within the matching tolerance of a blank point are the same place: a well
    // there keeps its value (no barrier, as when the two had merged), a blank there is
    // fenced with it, and the barrier goes through the neighbours of the whole group. A
    // corner that close would be thinned away or pinch the barrier, and the quality mesh
    // crowds extra points around near-duplicates.
    const double tolerance = MatchTolerance(m_traceParam.dGridStep);
    std::vector<char> covered(blankVertices.size(), 0);
    std::vector<std::size_t> stamp(vertices.size(), 0);
    std::vector<std::unique_ptr<CQWPolygon>> barriers;
    bool onObstacle = false;
    for (std::size_t b = 0; b < blankVertices.size(); ++b) {
        if (covered[b]) continue;
        const std::size_t mark = b + 1;
        const int v = blankVertices[b];
        const FLOATPOINT p(vertices[v].x, vertices[v].y);
        std::vector<int> group{v};
        stamp[v] = mark;
        std::vector<FLOATPOINT> neighbours;
        bool valued = false;
        for (std::size_t g = 0; g < group.size(); ++g)
            for (int k = first[group[g]]; k < first[group[g] + 1]; ++k)
                for (int c : triangles[around[k]].corner) {
                    if (c < 0 || stamp[c] == mark) continue;
                    stamp[c] = mark;
                    if (std::fabs(vertices[c].x - p.x) < tolerance && std::fabs(vertices[c].y - p.y) < tolerance) {
                        if (holdsValue[c]) valued = true;
                        if (blankSlot[c] >= 0) covered[blankSlot[c]] = 1;
                        group.push_back(c);
                        continue;
                    }
                    neighbours.emplace_back(vertices[c].x, vertices[c].y);
                }
        if (valued) continue;
        std::vector<FLOATPOINT> outline = BarrierAround(p, neighbours);
        if (!obstacles.Clear(p, outline)) {
            onObstacle = true;
            continue;
        }
        auto polygon = std::make_unique<CQWPolygon>(outline.data(), static_cast<int>(outline.size()), 1);
        polygon->UpdateRect();
        barriers.push_back(std::move(polygon));
    }
    MergeOverlapping(barriers);

    const double step = CContourConfig::Instance()->dGridStep;
    std::vector<std::vector<QWPOINT>> made;
    for (const auto& barrier : barriers) {
        if (barrier->GetPointCount() < 2) continue;
        std::vector<QWPOINT> corners;
        corners.reserve(barrier->GetPointCount());
        for (const FLOATPOINT& p : barrier->Points()) corners.emplace_back(p.x, p.y, 0);
        std::vector<QWPOINT> line(corners.size() + 1);
        line.resize(ThinPoints(corners.data(), static_cast<int>(corners.size()), 1, line.data(), tolerance));
        DensifyBarrier(line, step);
        made.push_back(line);
    }
    // Ahead of the fault lines already loaded, which the fault index list counts from.
    std::vector<MlLine> lines;
    lines.reserve(made.size());
    for (const std::vector<QWPOINT>& line : made) {
        AddFaultLine(line);
        lines.push_back(std::move(m_faultLines.back()));
        m_faultLines.pop_back();
    }
    m_faultLines.insert(m_faultLines.begin(), std::make_move_iterator(lines.begin()),
                        std::make_move_iterator(lines.end()));
    m_barrierCount += static_cast<int>(lines.size());
    if (onObstacle) AfxMessageBox(kBlankOnObstacle, MB_OK);

    // The blank points have done their work: neither the network's data points nor the hard
    // data may see them.
    CScatteredPoint* writable = m_pScatteredData->GetPointBuf();
    for (int i : blanks) writable[i].kind = 0;
}
