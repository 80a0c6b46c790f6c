#pragma once
// What map drawing needs of a surface. Coordinates are view units (0.01 mm, y down);
// pen widths come in the pen record's 0.1 mm; font heights are given in view units.
#include <string>
#include <vector>

#include "platform/framework/FloatTypes.h"
#include "platform/style/LogStyle.h"

enum class QWTextAlign { Left, Center };

class CQWCanvas {
public:
    virtual ~CQWCanvas() = default;

    virtual void SetPen(const QWLOGPEN& pen) = 0;
    virtual void SetBrush(const QWLOGBRUSH& brush) = 0;
    virtual void SetFont(const QWLOGFONT& font, double height) = 0;

    // A path stroked with the current pen: MoveTo starts a stretch, LineTo extends it.
    virtual void MoveTo(FLOATPOINT p) = 0;
    virtual void LineTo(FLOATPOINT p) = 0;
    virtual void DrawPolyline(const std::vector<FLOATPOINT>& points, bool closed);
    // Rings filled with the current brush, even-odd (an inner ring is a hole); no outline.
    virtual void FillPolygon(const std::vector<std::vector<FLOATPOINT>>& rings) = 0;
    // Text in the current font, turned `angle` degrees counter-clockwise around `at`;
    // `at` is the left end or the centre of the text's base line.
    virtual void DrawText(FLOATPOINT at, const std::string& utf8, double angle, QWTextAlign align) = 0;
    // A band of `color` around the letters of the texts that follow, `width` view units
    // wide (0: none), so that a label stays readable over the line it names.
    virtual void SetTextHalo(COLORREF color, double width) { (void)color; (void)width; }
    // A circle filled with the current brush and outlined with the current pen.
    virtual void FillCircle(FLOATPOINT centre, double radius) = 0;
    // An inverting line: drawing the same line again removes it (mouse rubber bands).
    virtual void RubberBandLine(FLOATPOINT a, FLOATPOINT b) = 0;
};
