// The network view: the last network of the outside-library adapter and the polylines the
// library reported as problems, drawn over the host's map view.
#include <cstdio>

#include "model/ScatteredData.h"
#include "operations/OvTraceAdapter.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/style/DeviceContext.h"
#include "platform/style/DrawTools.h"

namespace {

constexpr int kMeshPenStyle = 1001;
constexpr COLORREF kMeshColour = 255;  // pure red

POINT ToView(const CQWMap& map, const GRIDPOINT& p) {
    return map.MapToViewPoint(FLOATPOINT{p.size() > 0 ? p[0] : 0.0, p.size() > 1 ? p[1] : 0.0});
}
POINT ToView(const CQWMap& map, GRIDNODES::ConstRow p) { return map.MapToViewPoint(FLOATPOINT{p[0], p[1]}); }

bool HasCorner(GRIDTRIANGLES::ConstRow triangle, std::size_t element, long nodes) {
    return triangle[element] >= 0 && triangle[element] < nodes;
}

}  // namespace

void COvTraceAdapter::DrawNetwork(CDC& dc, const CQWMap& map) {
    CFont font;
    font.CreateFont(400, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, FF_SWISS, "Arial");
    CFont* previous = dc.SelectObject(&font);
    CQWLineTool* tool = AfxGetLineTool();
    QWLOGPEN pen;
    pen.lopnStyle = kMeshPenStyle;
    pen.lopnColor = pen.lopnColor2 = kMeshColour;
    pen.lopnWidth = 1.0f;
    CQWCanvas& canvas = dc.GetCanvas();
    {
        // A network worker fills the network under this lock.
        auto lock = m_network.LockContent();
        for (int r = 0; r < m_network.GetRegionCount(); ++r) {
            const CTriangleGrid& network = m_network;  // read only: never copies a shared region
            const GRIDNODES& nodes = network.GetNodes(r);
            const long n = static_cast<long>(nodes.size());
            for (const auto triangle : network.GetTriangles(r)) {
                if (!HasCorner(triangle, 0, n) || !HasCorner(triangle, 3, n) || !HasCorner(triangle, 6, n)) continue;
                const auto first = nodes[static_cast<std::size_t>(triangle[0])];
                const POINT a = ToView(map, first);
                const POINT b = ToView(map, nodes[static_cast<std::size_t>(triangle[3])]);
                const POINT c = ToView(map, nodes[static_cast<std::size_t>(triangle[6])]);
                tool->DrawLine(canvas, a, b, pen, 1.0);
                tool->DrawLine(canvas, b, c, pen, 1.0);
                tool->DrawLine(canvas, c, a, pen, 1.0);
                // Halfway between A and the centre of gravity, in integer view units.
                const POINT q{((a.x + b.x + c.x) / 3 + a.x) / 2, ((a.y + b.y + c.y) / 3 + a.y) / 2};
                dc.MoveTo(a.x, a.y);
                dc.LineTo(q.x, q.y);
                char text[64];
                std::snprintf(text, sizeof text, "%.2f", first[2]);
                dc.TextOut(q.x, q.y, text);
            }
        }
    }
    {
        // The network worker hands the reported polylines over under the document's lock.
        auto lock = m_pMapFile ? m_pMapFile->Lock() : std::unique_lock<std::recursive_mutex>();
        for (const MlLine& line : m_reportedPolylines)
            for (std::size_t i = 1; i < line.size(); ++i)
                tool->DrawLine(canvas, ToView(map, line[i - 1]), ToView(map, line[i]), pen, 1.0);
    }
    dc.SelectObject(previous);
    font.DeleteObject();
}

void CScatteredData::DrawOvmesh(CDC* dc, CView*, CQWMap* map) {
    if (!dc || !map) return;
    GetOvTraceAdapter()->DrawNetwork(*dc, *map);
}
