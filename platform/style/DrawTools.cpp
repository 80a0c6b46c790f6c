/*
 * Draws lines and ellipses on a canvas. DrawFigure and FillFigure take their points from the same
 * Ellipse polygon, so outline and filling coincide. The tools hold no state, and each is shared as
 * one instance.
 */
#include "platform/style/DrawTools.h"

#include <cmath>
#include <vector>

namespace {

QWLOGPEN Scaled(const QWLOGPEN& pen, double scale) {
    QWLOGPEN p = pen;
    // A scale of zero or less counts as 1 and keeps the pen's width.
    p.lopnWidth = static_cast<float>(pen.lopnWidth * (scale > 0 ? scale : 1.0));
    return p;
}

std::vector<FLOATPOINT> Ellipse(const RECT& r) {
    const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    // abs accepts swapped edges: left 10 and right 4 give a half width of 3.
    const double ax = std::abs(r.right - r.left) / 2.0, ay = std::abs(r.bottom - r.top) / 2.0;
    constexpr int kSides = 64;
    std::vector<FLOATPOINT> pts;
    // The start point is not repeated at the end; DrawPolyline's closed flag draws the last side.
    for (int i = 0; i < kSides; ++i) {
        const double t = 2 * 3.14159265358979323846 * i / kSides;
        pts.push_back({cx + ax * std::cos(t), cy + ay * std::sin(t)});
    }
    return pts;
}

}  // namespace

void CQWLineTool::DrawLine(CQWCanvas& canvas, FLOATPOINT a, FLOATPOINT b, const QWLOGPEN& pen, double scale) const {
    // Inverting lines bypass the pen and its scaling, so repeating the call with the same ends
    // removes the line.
    if (pen.lopnDrawMode == QW_DRAWMODE_INVERT) {
        canvas.RubberBandLine(a, b);
        return;
    }
    canvas.SetPen(Scaled(pen, scale));
    canvas.MoveTo(a);
    canvas.LineTo(b);
}

void CQWLineTool::DrawLine(CQWCanvas& canvas, POINT a, POINT b, const QWLOGPEN& pen, double scale) const {
    DrawLine(canvas, FLOATPOINT(a.x, a.y), FLOATPOINT(b.x, b.y), pen, scale);
}

void CQWLineTool::DrawFigure(CQWCanvas& canvas, const RECT& rect, const QWLOGPEN& pen, double scale) const {
    canvas.SetPen(Scaled(pen, scale));
    canvas.DrawPolyline(Ellipse(rect), true);
}

void CQWFillTool::FillFigure(CQWCanvas& canvas, const RECT& rect, const QWLOGBRUSH& brush) const {
    canvas.SetBrush(brush);
    canvas.FillPolygon({Ellipse(rect)});
}

CQWLineTool* AfxGetLineTool() {
    static CQWLineTool tool;  // stateless
    return &tool;
}

CQWFillTool* AfxGetFillTool() {
    static CQWFillTool tool;  // stateless
    return &tool;
}
