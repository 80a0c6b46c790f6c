#pragma once
// A canvas that keeps every call, for tests: one readable line per call.
#include <string>
#include <vector>

#include "platform/style/Canvas.h"

class CRecordingCanvas : public CQWCanvas {
public:
    void SetPen(const QWLOGPEN& pen) override;
    void SetBrush(const QWLOGBRUSH& brush) override;
    void SetFont(const QWLOGFONT& font, double height) override;
    void MoveTo(FLOATPOINT p) override;
    void LineTo(FLOATPOINT p) override;
    void FillPolygon(const std::vector<std::vector<FLOATPOINT>>& rings) override;
    void DrawText(FLOATPOINT at, const std::string& utf8, double angle, QWTextAlign align) override;
    void FillCircle(FLOATPOINT centre, double radius) override;
    void RubberBandLine(FLOATPOINT a, FLOATPOINT b) override;

    // "pen PEN ...", "brush BRUSH ...", "font <height> FONT ...", "move x y", "line x y",
    // "fill <rings> <points>", "text <x> <y> <angle> <text>", "circle x y r", "rubber x1 y1 x2 y2".
    const std::vector<std::string>& Calls() const { return m_calls; }
    // Calls that begin with `prefix`.
    int Count(const std::string& prefix) const;
    // Rings of every fill call, in order.
    const std::vector<std::vector<std::vector<FLOATPOINT>>>& Fills() const { return m_fills; }
    // Texts drawn, in order.
    const std::vector<std::string>& Texts() const { return m_texts; }
    const QWLOGBRUSH& CurrentBrush() const { return m_brush; }
    const QWLOGPEN& CurrentPen() const { return m_pen; }

private:
    std::vector<std::string> m_calls;
    std::vector<std::vector<std::vector<FLOATPOINT>>> m_fills;
    std::vector<std::string> m_texts;
    QWLOGPEN m_pen;
    QWLOGBRUSH m_brush;
};
