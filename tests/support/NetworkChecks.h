#pragma once
// Validity of a tracer's triangulated network. Returns an empty string when it holds,
// else one line per fault found (the first few of each kind):
//  - every neighbour link is answered by the neighbour across the same edge, run the other way;
//  - corners are clockwise with y up;
//  - every edge without a neighbour carries the line it lies on;
//  - the positions of a line edge's ends lie on the line, within one stretch of each other,
//    and (when a tolerance is given) name points within it of the edge's ends. An outer
//    boundary counts as a ring even when its polyline is open, as the network is built.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "engine/ScatteredTriangle.h"
#include "model/ScatteredData.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/style/GraphUtility.h"

namespace network_checks {

inline std::string CheckNetwork(const CScatteredTriangle* tris, int count, const CScatteredData& data,
                                double pointTolerance = -1) {
    std::ostringstream out;
    int faults = 0;
    auto fault = [&](const std::string& text) {
        if (++faults <= 12) out << text << "\n";
    };
    const CScatteredPoint* pts = data.GetPointBuf();
    const int points = data.GetDataCount();
    for (int t = 0; t < count; ++t) {
        const CScatteredTriangle& tri = tris[t];
        int c[3];
        tri.GetPointIndex(c);
        bool cornersOk = true;
        for (int k = 0; k < 3; ++k)
            if (c[k] < 0 || c[k] >= points) {
                fault("triangle " + std::to_string(t) + " corner " + std::to_string(k) + " is no data point");
                cornersOk = false;
            }
        if (cornersOk) {
            const CScatteredPoint &a = pts[c[0]], &b = pts[c[1]], &d = pts[c[2]];
            const double area = (b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y);
            if (!(area < 0)) fault("triangle " + std::to_string(t) + " is not clockwise");
        }
        for (int k = 0; k < 3; ++k) {
            const CScatteredBorder& e = tri.m_borders[k];
            const std::string where = "edge " + std::to_string(t) + "/" + std::to_string(k);
            if (e.m_startPoint != c[k] || e.m_endPoint != c[(k + 1) % 3])
                fault(where + " ends do not match the corners");
            if (e.m_neighbor >= 0) {
                if (e.m_neighbor >= count || e.m_neighborEdge > 2) {
                    fault(where + " links outside the network");
                    continue;
                }
                const CScatteredBorder& back = tris[e.m_neighbor].m_borders[e.m_neighborEdge];
                if (back.m_neighbor != t || back.m_neighborEdge != k ||
                    !tri.IsSameBorder(static_cast<BYTE>(k), tris[e.m_neighbor], e.m_neighborEdge))
                    fault(where + " link to " + std::to_string(e.m_neighbor) + " is not mutual");
                continue;
            }
            if (!e.m_pBorderLine) {
                fault(where + " has neither neighbour nor line");
                continue;
            }
            const CQWObjectPolyline& line = *e.m_pBorderLine;
            const bool ring = line.GetClose() || line.GetTypeName() == "外边界";
            const double endPos = ring ? line.GetNodeCount() : line.GetEndPosition();
            const double s = e.m_startPosition, f = e.m_endPosition;
            if (!(s >= 0 && s <= endPos && f >= 0 && f <= endPos)) {
                fault(where + " positions " + std::to_string(s) + ", " + std::to_string(f) + " are off its line");
                continue;
            }
            if (std::fabs(s - f) > 1 + 1e-9) fault(where + " positions span more than one stretch");
            if (pointTolerance >= 0 && cornersOk) {
                const int ends[2] = {e.m_startPoint, e.m_endPoint};
                const double pos[2] = {s, f};
                for (int j = 0; j < 2; ++j) {
                    const FLOATPOINT at = CGraphUtility::GetBezierPoint(line.GetPointBuffer(), line.GetNodeCount(),
                                                                        ring ? 1 : 0, pos[j]);
                    const CScatteredPoint& p = pts[ends[j]];
                    if (std::hypot(at.x - p.x, at.y - p.y) > pointTolerance)
                        fault(where + " position " + std::to_string(pos[j]) + " is not at its end point");
                }
            }
        }
    }
    if (faults > 12) out << "... " << faults - 12 << " more\n";
    return out.str();
}

}  // namespace network_checks
