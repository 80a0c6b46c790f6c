#pragma once
// The map drawing surface on a QPainter: view units (0.01 mm, y down) become pixels by a
// scale and an origin, so the map view and a picture of any size draw through the same
// painter as the SVG. Rubber-band lines toggle as the inverting lines of the host do and
// are drawn last, inverted.
#include <QPainter>
#include <QPainterPath>
#include <map>
#include <utility>

#include "platform/style/Canvas.h"

namespace uiqt {

class QtCanvas : public CQWCanvas {
public:
    // pixel = (view - origin) * scale
    QtCanvas(QPainter& painter, double scale, FLOATPOINT origin);
    ~QtCanvas() override;

    void SetPen(const QWLOGPEN& pen) override;
    void SetBrush(const QWLOGBRUSH& brush) override;
    void SetFont(const QWLOGFONT& font, double height) override;
    void MoveTo(FLOATPOINT p) override;
    void LineTo(FLOATPOINT p) override;
    void FillPolygon(const std::vector<std::vector<FLOATPOINT>>& rings) override;
    void DrawText(FLOATPOINT at, const std::string& utf8, double angle, QWTextAlign align) override;
    void SetTextHalo(COLORREF color, double width) override;
    void FillCircle(FLOATPOINT centre, double radius) override;
    void RubberBandLine(FLOATPOINT a, FLOATPOINT b) override;

    // Strokes the open path and draws the rubber bands; the destructor does it too.
    void Finish();

private:
    QPointF Px(FLOATPOINT p) const;
    QPen StrokePen() const;
    void FlushPath();

    QPainter& m_painter;
    double m_scale;
    FLOATPOINT m_origin;
    QWLOGPEN m_pen;
    QWLOGBRUSH m_brush;
    QFont m_font;
    QColor m_textColor;
    QColor m_haloColor;
    double m_haloWidth = 0;
    QPainterPath m_path;
    std::map<std::pair<std::pair<double, double>, std::pair<double, double>>, int> m_rubber;
};

// Collects only the rubber-band lines an editor draws while the mouse moves, for the view
// to draw them over the map at its next repaint.
class RubberBandCanvas : public CQWCanvas {
public:
    void SetPen(const QWLOGPEN&) override {}
    void SetBrush(const QWLOGBRUSH&) override {}
    void SetFont(const QWLOGFONT&, double) override {}
    void MoveTo(FLOATPOINT) override {}
    void LineTo(FLOATPOINT) override {}
    void FillPolygon(const std::vector<std::vector<FLOATPOINT>>&) override {}
    void DrawText(FLOATPOINT, const std::string&, double, QWTextAlign) override {}
    void FillCircle(FLOATPOINT, double) override {}
    void RubberBandLine(FLOATPOINT a, FLOATPOINT b) override;
    // Replays the lines still shown onto another canvas.
    void DrawOn(CQWCanvas& canvas) const;

private:
    std::map<std::pair<std::pair<double, double>, std::pair<double, double>>, int> m_lines;
};

}  // namespace uiqt
