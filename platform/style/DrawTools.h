#pragma once
// The shared drawing tools: a line or a figure outline with a pen, a figure filled with a
// brush, onto any canvas, in view units. The figure of a rectangle is the ellipse inscribed
// in it (a circle in a square).
#include "platform/framework/FloatTypes.h"
#include "platform/framework/WinTypes.h"
#include "platform/style/Canvas.h"
#include "platform/style/LogStyle.h"

// Pen draw mode that inverts what is under the line, so a second drawing removes it.
constexpr int QW_DRAWMODE_INVERT = 10;

class CQWLineTool {
public:
    // `scale` multiplies the pen's width (the view's zoom of line widths).
    void DrawLine(CQWCanvas& canvas, FLOATPOINT a, FLOATPOINT b, const QWLOGPEN& pen, double scale = 1.0) const;
    void DrawLine(CQWCanvas& canvas, POINT a, POINT b, const QWLOGPEN& pen, double scale = 1.0) const;
    void DrawFigure(CQWCanvas& canvas, const RECT& rect, const QWLOGPEN& pen, double scale = 1.0) const;
};

class CQWFillTool {
public:
    void FillFigure(CQWCanvas& canvas, const RECT& rect, const QWLOGBRUSH& brush) const;
};

CQWLineTool* AfxGetLineTool();
CQWFillTool* AfxGetFillTool();
