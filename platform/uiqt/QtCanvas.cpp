/*
 * Turns drawing calls in view units into QPainter calls. Lines gather in one open path, which is
 * stroked as soon as the pen changes or something else is to be painted, so what is drawn later
 * lies on top. Rubber-band lines wait in a map instead and are drawn by Finish, or are held by the
 * collecting canvas until DrawOn replays them. The painter must outlive the canvas, because the
 * destructor still draws through it.
 */
#include "platform/uiqt/QtCanvas.h"
#include "platform/uiqt/QtText.h"

#include <QFontMetricsF>
#include <cmath>

namespace uiqt {

namespace {
using LineKey = std::pair<std::pair<double, double>, std::pair<double, double>>;
// Ends are compared as exact doubles and in order, so only a call with the same two points in the
// same order toggles a line off.
LineKey Key(FLOATPOINT a, FLOATPOINT b) { return {{a.x, a.y}, {b.x, b.y}}; }
}  // namespace

QtCanvas::QtCanvas(QPainter& painter, double scale, FLOATPOINT origin) :
    m_painter(painter), m_scale(scale), m_origin(origin) {
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.setRenderHint(QPainter::TextAntialiasing);
}

QtCanvas::~QtCanvas() { Finish(); }

// With scale 0.1 and origin (100, 200), the view point (350, 200) lands on pixel (25, 0).
QPointF QtCanvas::Px(FLOATPOINT p) const { return {(p.x - m_origin.x) * m_scale, (p.y - m_origin.y) * m_scale}; }

QPen QtCanvas::StrokePen() const {
    // Pen widths are 0.1 mm, view units 0.01 mm; a zero width is the thinnest line.
    const double w = m_pen.lopnWidth > 0 ? m_pen.lopnWidth * 10.0 * m_scale : 1.0;
    // A width of 2 at scale 0.1 gives 2 * 10 * 0.1 = 2 pixels; at scale 0.01 it gives 0.2, which
    // is raised to 0.5.
    QPen pen(ColorOf(m_pen.lopnColor), std::max(w, 0.5));
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

void QtCanvas::FlushPath() {
    if (m_path.isEmpty()) return;
    m_painter.strokePath(m_path, StrokePen());
    m_path = QPainterPath();
}

void QtCanvas::SetPen(const QWLOGPEN& pen) {
    // The lines gathered so far belong to the old pen and must be stroked before it is replaced.
    FlushPath();
    m_pen = pen;
}

void QtCanvas::SetBrush(const QWLOGBRUSH& brush) { m_brush = brush; }

void QtCanvas::SetFont(const QWLOGFONT& font, double height) {
    // The faces the SVG picture names, in its order, so that both pictures pick the same one.
    m_font = QFont();
    m_font.setFamilies({QString::fromUtf8(std::string(font.GetFaceName()).c_str()), "Noto Sans CJK SC",
                        "WenQuanYi Micro Hei", "sans-serif"});
    m_font.setPixelSize(std::max(1, static_cast<int>(std::lround(height * m_scale))));
    m_font.setBold(font.lfWeight >= 700);
    m_font.setItalic(font.lfItalic != 0);
    m_textColor = ColorOf(font.lfColor);
}

void QtCanvas::MoveTo(FLOATPOINT p) { m_path.moveTo(Px(p)); }

void QtCanvas::LineTo(FLOATPOINT p) {
    // A flush also drops the current point, so the first LineTo after one only sets a start and
    // draws nothing.
    if (m_path.elementCount() == 0) m_path.moveTo(Px(p));
    else m_path.lineTo(Px(p));
}

void QtCanvas::FillPolygon(const std::vector<std::vector<FLOATPOINT>>& rings) {
    FlushPath();
    if (m_brush.lbStyle == QW_BS_NULL) return;
    QPainterPath path;
    // With odd-even filling, a ring inside another becomes a hole, whichever way it runs.
    path.setFillRule(Qt::OddEvenFill);
    for (const auto& ring : rings) {
        if (ring.size() < 3) continue;
        QPolygonF polygon;
        for (FLOATPOINT p : ring) polygon << Px(p);
        path.addPolygon(polygon);
        path.closeSubpath();
    }
    m_painter.fillPath(path, ColorOf(m_brush.lbColor));
}

void QtCanvas::DrawText(FLOATPOINT at, const std::string& utf8, double angle, QWTextAlign align) {
    FlushPath();
    if (utf8.empty()) return;
    const QString text = QString::fromUtf8(utf8.c_str());
    QPainterPath path;
    // Only Center shifts the text: an advance of 40 pixels starts it at -20. The path is laid out
    // around zero so that the rotation below turns it about its anchor point.
    const double x = align == QWTextAlign::Center ? -QFontMetricsF(m_font).horizontalAdvance(text) / 2 : 0;
    path.addText(QPointF(x, 0), m_font, text);
    m_painter.save();
    m_painter.translate(Px(at));
    m_painter.rotate(-angle);  // view y runs down: counter-clockwise is a negative turn
    if (m_haloWidth > 0) {
        QPen halo(m_haloColor, m_haloWidth * m_scale);
        halo.setJoinStyle(Qt::RoundJoin);
        // Stroked before the fill, so the glyphs cover the inner half of the halo and half its
        // width shows outside them.
        m_painter.strokePath(path, halo);
    }
    m_painter.fillPath(path, m_textColor);
    m_painter.restore();
}

void QtCanvas::SetTextHalo(COLORREF color, double width) {
    m_haloColor = ColorOf(color);
    m_haloWidth = width;
}

void QtCanvas::FillCircle(FLOATPOINT centre, double radius) {
    FlushPath();
    m_painter.setPen(StrokePen());
    m_painter.setBrush(m_brush.lbStyle == QW_BS_NULL ? QBrush(Qt::NoBrush) : QBrush(ColorOf(m_brush.lbColor)));
    m_painter.drawEllipse(Px(centre), radius * m_scale, radius * m_scale);
}

void QtCanvas::RubberBandLine(FLOATPOINT a, FLOATPOINT b) {
    // A first call leaves the count at 1 and a second erases the entry, so the map holds just the
    // lines now visible.
    if (++m_rubber[Key(a, b)] % 2 == 0) m_rubber.erase(Key(a, b));
}

void QtCanvas::Finish() {
    FlushPath();
    if (m_rubber.empty()) return;
    m_painter.save();
    m_painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // White combined by exclusive-or inverts what is below: a channel of 200 becomes 55.
    m_painter.setPen(QPen(Qt::white, 1));
    for (const auto& [ends, count] : m_rubber)
        m_painter.drawLine(Px({ends.first.first, ends.first.second}), Px({ends.second.first, ends.second.second}));
    m_painter.restore();
    // Emptied so that the destructor, which calls Finish again, does not invert the same lines
    // back.
    m_rubber.clear();
}

void RubberBandCanvas::RubberBandLine(FLOATPOINT a, FLOATPOINT b) {
    if (++m_lines[Key(a, b)] % 2 == 0) m_lines.erase(Key(a, b));
}

// The lines stay stored, so every repaint can replay them. On the target they toggle as usual.
void RubberBandCanvas::DrawOn(CQWCanvas& canvas) const {
    for (const auto& [ends, count] : m_lines)
        canvas.RubberBandLine({ends.first.first, ends.first.second}, {ends.second.first, ends.second.second});
}

}  // namespace uiqt
