/*
 * Picks the fills and contour lines off a layer, reduces them to areas, outline rings or node
 * lists, and measures those against the region, the tracer's triangles or the cut lines. Lines are
 * judged as straight segments between their control nodes. The collected object pointers are
 * borrowed, so the layer has to outlive them. The segment, overlap and cut checks stop at their
 * first finding.
 */
#pragma once
// Property checks of a contour map as the own tracers leave it on the map's layers: fills
// that tile the region, contour lines whose segments each lie in one network triangle and
// that cross no cut line. Each returns an empty string when the property holds, else what
// broke.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ScatteredTracer.h"
#include "model/ScatteredData.h"
#include "platform/mapdoc/MapFill.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/style/GraphUtility.h"

namespace map_contour_checks {

inline std::vector<const CQWObjectFill*> Fills(const CQWLayer& layer) {
    std::vector<const CQWObjectFill*> out;
    for (int i = 0; i < layer.GetObjectCount(); ++i)
        if (auto* fill = dynamic_cast<const CQWObjectFill*>(layer.GetObjectG(i))) out.push_back(fill);
    return out;
}

// The contour lines ("等值线") of a layer, in layer order.
inline std::vector<const CQWObjectPolyline*> ContourLines(const CQWLayer& layer) {
    std::vector<const CQWObjectPolyline*> out;
    for (int i = 0; i < layer.GetObjectCount(); ++i) {
        auto* line = dynamic_cast<const CQWObjectPolyline*>(layer.GetObjectG(i));
        // The class alone does not decide: a polyline with another type name is left out, so the
        // line checks below never see it.
        if (line && line->GetTypeName() == "等值线") out.push_back(line);
    }
    return out;
}

inline std::vector<FLOATPOINT> Nodes(const CQWObjectPolyline& line) {
    std::vector<FLOATPOINT> out;
    for (int i = 0; i < line.GetNodeCount(); ++i) {
        const QWPOINT p = line.GetControlNodePoint(i);
        out.emplace_back(p.x, p.y);
    }
    return out;
}

// Filled area per fill name.
inline std::map<std::string, double> AreaByName(const CQWLayer& layer) {
    std::map<std::string, double> out;
    // A name's first use starts at zero, so several fills sharing a name add into one entry.
    for (const CQWObjectFill* fill : Fills(layer)) out[fill->GetName()] += fill->GetArea();
    return out;
}

// The fills' areas add up to the region's within a relative tolerance.
inline std::string FillsAddUp(const CQWLayer& layer, double regionArea, double relative = 1e-9) {
    double total = 0;
    for (const CQWObjectFill* fill : Fills(layer)) total += fill->GetArea();
    // The tolerance scales with the region: at 1e-9 an area of 2e6 may be off by 0.002. A gap and
    // an overlap of equal size cancel in this sum; FillsDoNotOverlap looks for overlaps
    // separately.
    if (std::fabs(total - regionArea) <= relative * std::fabs(regionArea)) return {};
    std::ostringstream os;
    os.precision(17);
    os << "fills cover " << total << " of a region of " << regionArea;
    return os.str();
}

// No probe on a grid over the box (inside the region, by `inRegion`) lies in two fills.
template <class InRegion>
std::string FillsDoNotOverlap(const CQWLayer& layer, FLOATRECT box, int perSide, InRegion inRegion) {
    const auto fills = Fills(layer);
    std::vector<std::vector<std::vector<FLOATPOINT>>> outlines;
    // Outlines are fetched once per fill here, not again for every probe.
    for (const CQWObjectFill* fill : fills) outlines.push_back(fill->GetOutlines());
    for (int i = 0; i < perSide; ++i)
        for (int j = 0; j < perSide; ++j) {
            // Irrational offsets keep the probes off lines and nodes.
            const FLOATPOINT p(box.left + (i + 0.5 + 0.1 * std::sqrt(2.0)) / perSide * (box.right - box.left),
                               box.bottom + (j + 0.5 + 0.1 * std::sqrt(3.0)) / perSide * (box.top - box.bottom));
            // With perSide 10 the probes sit at about 0.064 to 0.964 of the box width, so none
            // falls on the box's edge.
            if (!inRegion(p)) continue;
            int inside = 0;
            for (const auto& rings : outlines) {
                int crossings = 0;
                for (const auto& ring : rings) {
                    double pos;
                    crossings += CGraphUtility::PointInRegion(ring.data(), static_cast<int>(ring.size()), p, pos) == 2;
                }
                // Even-odd rule over a fill's rings: a probe inside the outer ring and a hole
                // counts 2 and is outside the fill, while one on an island within that hole counts
                // 3 and is inside.
                inside += crossings % 2;
            }
            if (inside > 1) {
                std::ostringstream os;
                os << "(" << p.x << ", " << p.y << ") lies in " << inside << " fills";
                return os.str();
            }
        }
    return {};
}

// Zero for a point that PointInRegion does not put outside, so the border counts as part of the
// triangle; otherwise the distance to the nearest of the three edges, the last running from t[2]
// back to t[0].
inline double DistanceToTriangle(FLOATPOINT p, const FLOATPOINT t[3]) {
    double pos;
    if (CGraphUtility::PointInRegion(t, 3, p, pos) != 0) return 0;
    double best = HUGE_VAL;
    for (int k = 0; k < 3; ++k) {
        FLOATPOINT foot;
        best = std::min(best, CGraphUtility::GetPointAndLineDistance(t[k], t[(k + 1) % 3], p, foot));
    }
    return best;
}

// Every segment of every contour line (the closing one of a closed line too) has both ends
// within `tolerance` of one triangle of the network.
inline std::string SegmentsInTriangles(const CQWLayer& lines, const CScatteredTracer& tracer, double tolerance) {
    // The tracer must already hold its data and its triangles, whose corner indices are used
    // unchecked.
    const CScatteredData& data = *tracer.GetScatteredData();
    const CScatteredPoint* pts = data.GetPointBuf();
    const int count = tracer.GetTriangleCount();
    std::vector<std::array<FLOATPOINT, 3>> tris(static_cast<std::size_t>(count));
    double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
    for (int t = 0; t < count; ++t)
        for (int k = 0; k < 3; ++k) {
            const CScatteredPoint& p = pts[tracer.GetTriangleArray()[t].GetPointIndex(static_cast<BYTE>(k))];
            tris[static_cast<std::size_t>(t)][static_cast<std::size_t>(k)] = FLOATPOINT(p.x, p.y);
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    // Buckets of triangles by their boxes.
    const int side = std::max(1, static_cast<int>(std::sqrt(count / 2.0)));
    // The side is chosen for about two triangles per bucket: 200 triangles give a 10 by 10 grid.
    // The tiny addend keeps the cell size from being zero when the network has no extent in one
    // direction.
    const double cw = (maxX - minX) / side + 1e-300, ch = (maxY - minY) / side + 1e-300;
    // A point exactly on the far edge would get index `side`; clamping puts it in the last cell,
    // and points slightly outside the box in the border cells.
    auto col = [&](double x) { return std::clamp(static_cast<int>((x - minX) / cw), 0, side - 1); };
    auto row = [&](double y) { return std::clamp(static_cast<int>((y - minY) / ch), 0, side - 1); };
    std::vector<std::vector<int>> buckets(static_cast<std::size_t>(side * side));
    for (int t = 0; t < count; ++t) {
        const auto& tri = tris[static_cast<std::size_t>(t)];
        // The box grows by the tolerance so that a point just outside a triangle still finds it in
        // its own bucket. Without this the search below, which looks in one bucket only, could
        // miss a valid triangle.
        const double x0 = std::min({tri[0].x, tri[1].x, tri[2].x}) - tolerance, x1 = std::max({tri[0].x, tri[1].x, tri[2].x}) + tolerance;
        const double y0 = std::min({tri[0].y, tri[1].y, tri[2].y}) - tolerance, y1 = std::max({tri[0].y, tri[1].y, tri[2].y}) + tolerance;
        for (int r = row(y0); r <= row(y1); ++r)
            for (int c = col(x0); c <= col(x1); ++c) buckets[static_cast<std::size_t>(r * side + c)].push_back(t);
    }
    for (const CQWObjectPolyline* line : ContourLines(lines)) {
        const std::vector<FLOATPOINT> nodes = Nodes(*line);
        // A closed line of 5 nodes has 5 segments, the last from node 4 back to node 0; an open
        // one has 4. For an open line without nodes the subtraction wraps to a huge number, and
        // the size test in the loop is what stops it.
        const std::size_t segments = line->GetClose() ? nodes.size() : nodes.size() - 1;
        for (std::size_t i = 0; i < segments && nodes.size() > 1; ++i) {
            const FLOATPOINT a = nodes[i], b = nodes[(i + 1) % nodes.size()];
            bool found = false;
            // The bucket of the first end is enough, since any triangle within tolerance of that
            // end is listed there.
            for (int t : buckets[static_cast<std::size_t>(row(a.y) * side + col(a.x))]) {
                const auto& tri = tris[static_cast<std::size_t>(t)];
                // Both ends must fit the same triangle. As a triangle is convex, the whole segment
                // then stays within the tolerance of it too.
                if (DistanceToTriangle(a, tri.data()) <= tolerance && DistanceToTriangle(b, tri.data()) <= tolerance) {
                    found = true;
                    break;
                }
            }
            if (!found) {
                std::ostringstream os;
                os.precision(12);
                os << "segment " << i << " (" << a.x << ", " << a.y << ")-(" << b.x << ", " << b.y << ") of line "
                   << line->GetName() << " lies in no single triangle";
                return os.str();
            }
        }
    }
    return {};
}

// True only when each segment's ends lie strictly on opposite sides of the other. (0,0)-(2,2) and
// (0,2)-(2,0) give -4, 4, 4, -4 and cross; a shared end, a touch or an overlap along one line
// gives a zero and does not, so a contour line may end on a cut.
inline bool ProperlyCross(FLOATPOINT a, FLOATPOINT b, FLOATPOINT c, FLOATPOINT d) {
    auto side = [](FLOATPOINT p, FLOATPOINT q, FLOATPOINT r) {
        return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    };
    const double d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// No contour-line segment crosses a segment of a cut line.
inline std::string NoLineCrossesCuts(const CQWLayer& lines, const std::vector<std::vector<FLOATPOINT>>& cuts) {
    for (const CQWObjectPolyline* line : ContourLines(lines)) {
        const std::vector<FLOATPOINT> nodes = Nodes(*line);
        // Counted as in SegmentsInTriangles, closing segment included. Cuts are taken as open, and
        // one with fewer than two points has no segment to cross.
        const std::size_t segments = line->GetClose() ? nodes.size() : nodes.size() - 1;
        for (std::size_t i = 0; i < segments && nodes.size() > 1; ++i)
            for (const auto& cut : cuts)
                for (std::size_t j = 0; j + 1 < cut.size(); ++j)
                    if (ProperlyCross(nodes[i], nodes[(i + 1) % nodes.size()], cut[j], cut[j + 1]))
                        return "line " + line->GetName() + " crosses a cut line";
    }
    return {};
}

}  // namespace map_contour_checks
