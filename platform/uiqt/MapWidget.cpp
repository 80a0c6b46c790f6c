/*
 * Shows a map in a Qt widget and turns pointer input into panning, zooming and listener calls.
 * m_origin and m_scale place everything: pixel = (view - origin) * scale, shared by the
 * conversions, the canvas and the pan and zoom handlers. FitToMap sets both from the drawn extent,
 * and resizing repeats the fit until a pan or wheel zoom clears m_fitted. Painting goes in layers:
 * the map, the overlay, then the rubber bands.
 */
#include "platform/uiqt/MapWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapPainter.h"

namespace uiqt {

namespace {

// The view rectangle of what is drawn of the map, in view units.
bool DrawnViewRect(const CQWMap& map, const QWVIEWTRANSFORM& view, FLOATPOINT& low, FLOATPOINT& high) {
    const FLOATRECT r = CQWMapPainter::DrawnExtent(map);
    (void)view;
    double x1, y1, x2, y2;
    map.MapToView(r.left, r.top, x1, y1);
    map.MapToView(r.right, r.bottom, x2, y2);
    // The translation can reverse an axis, so the corners are sorted again into low and high.
    low = {std::min(x1, x2), std::min(y1, y2)};
    high = {std::max(x1, x2), std::max(y1, y2)};
    // A straight line, with extent in one direction only, still counts; a single point does not.
    return high.x > low.x || high.y > low.y;
}

}  // namespace

MapWidget::MapWidget(QWidget* parent) : QWidget(parent) {
    // Without tracking, Qt reports moves only while a button is held.
    setMouseTracking(true);
    setAutoFillBackground(false);
    setMinimumSize(200, 150);
}

void MapWidget::SetMap(CQWMap* map) {
    m_map = map;
    ClearRubberBands();
    FitToMap();
}

void MapWidget::FitToMap() {
    m_fitted = true;
    FLOATPOINT low, high;
    // m_map is tested first because the next test dereferences it. With nothing to fit, the fit
    // scale of 0 makes ZoomFactor report 1.
    if (!m_map || !DrawnViewRect(*m_map, m_map->GetViewTransform(), low, high) || width() <= 0 || height() <= 0) {
        m_scale = 1;
        m_fitScale = 0;
        m_origin = {};
        update();
        return;
    }
    const double margin = 0.04;
    // The floor keeps a flat extent, such as a horizontal line, from dividing by zero.
    const double w = std::max(high.x - low.x, 1e-9), h = std::max(high.y - low.y, 1e-9);
    // The tighter direction decides: 20000 by 10000 units in an 800 by 600 widget gives min(0.04,
    // 0.06) * 0.92 = 0.0368, so the map is 736 pixels wide with 32 left on each side.
    m_scale = std::min(width() / w, height() / h) * (1 - 2 * margin);
    m_fitScale = m_scale;
    // Centre the drawn rectangle.
    m_origin = {(low.x + high.x) / 2 - width() / 2.0 / m_scale, (low.y + high.y) / 2 - height() / 2.0 / m_scale};
    update();
}

void MapWidget::ZoomAt(double factor, QPointF pixel) {
    if (factor <= 0) return;
    // The view point under the pixel stays put. With origin 0 and scale 0.04, pixel 400 is view
    // 10000; factor 1.25 makes the scale 0.05 and the origin 10000 - 8000 = 2000.
    const FLOATPOINT at{m_origin.x + pixel.x() / m_scale, m_origin.y + pixel.y() / m_scale};
    m_scale *= factor;
    m_origin = {at.x - pixel.x() / m_scale, at.y - pixel.y() / m_scale};
    update();
}

QPointF MapWidget::ViewToPixel(POINT view) const {
    return {(view.x - m_origin.x) * m_scale, (view.y - m_origin.y) * m_scale};
}

POINT MapWidget::PixelToView(QPointF pixel) const {
    return {static_cast<decltype(POINT::x)>(std::lround(m_origin.x + pixel.x() / m_scale)),
            static_cast<decltype(POINT::x)>(std::lround(m_origin.y + pixel.y() / m_scale))};
}

QPointF MapWidget::MapToPixel(FLOATPOINT map) const {
    double vx = 0, vy = 0;
    if (m_map) m_map->MapToView(map.x, map.y, vx, vy);
    return {(vx - m_origin.x) * m_scale, (vy - m_origin.y) * m_scale};
}

void MapWidget::DrawMap(QPainter& painter) const {
    painter.fillRect(QRectF(0, 0, width(), height()), Qt::white);
    if (!m_map) return;
    QtCanvas canvas(painter, m_scale, m_origin);
    CQWMapPainter(*m_map).Draw(canvas);
}

QImage MapWidget::RenderMap() const {
    QImage image(size(), QImage::Format_RGB32);
    QPainter painter(&image);
    DrawMap(painter);
    return image;
}

QImage MapWidget::RenderFitted(const CQWMap& map, int width, int height) {
    // The SVG picture's framing: the drawn extent fitted to the width, with its margin.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    double pictureHeight = 0;
    const double pictureWidth = 20000;  // 200 mm in view units, as the SVG picture
    const QWVIEWTRANSFORM view =
        CQWMapPainter::FitView(CQWMapPainter::DrawnExtent(map), pictureWidth, 500, pictureHeight);
    QPainter painter(&image);
    {
        // The width alone sets the scale: 800 pixels give 0.04 pixels per view unit.
        QtCanvas canvas(painter, width / pictureWidth, {0, 0});
        CQWMapPainter(map, view).Draw(canvas);
    }
    return image;
}

void MapWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    DrawMap(painter);
    QtCanvas canvas(painter, m_scale, m_origin);
    if (m_overlay) m_overlay(canvas);
    m_rubber.DrawOn(canvas);
}

void MapWidget::resizeEvent(QResizeEvent*) {
    if (m_fitted) FitToMap();
}

void MapWidget::Send(MapMouseEvent::Kind kind, QMouseEvent* event, bool left) {
    if (!m_listener || !m_map) return;
    MapMouseEvent e;
    e.kind = kind;
    e.view = PixelToView(event->position());
    e.left = left;
    e.shift = (event->modifiers() & Qt::ShiftModifier) != 0;
    m_listener(e);
    // The listener may have changed what is drawn, so the view is repainted after it returns.
    update();
}

void MapWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) {
        m_panning = true;
        m_panFrom = event->position();
        return;
    }
    if (event->button() == Qt::LeftButton) Send(MapMouseEvent::Kind::Press, event, true);
    else if (event->button() == Qt::RightButton) Send(MapMouseEvent::Kind::RightPress, event, false);
}

void MapWidget::mouseMoveEvent(QMouseEvent* event) {
    // Moves during a pan do not reach the listener. Dragging 50 pixels right at scale 0.04 lowers
    // the origin's x by 1250.
    if (m_panning) {
        const QPointF d = event->position() - m_panFrom;
        m_panFrom = event->position();
        m_origin = {m_origin.x - d.x() / m_scale, m_origin.y - d.y() / m_scale};
        m_fitted = false;
        update();
        return;
    }
    Send(MapMouseEvent::Kind::Move, event, (event->buttons() & Qt::LeftButton) != 0);
}

void MapWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) {
        m_panning = false;
        return;
    }
    if (event->button() == Qt::LeftButton) Send(MapMouseEvent::Kind::Release, event, true);
}

void MapWidget::wheelEvent(QWheelEvent* event) {
    // One wheel notch is 120, a factor of 1.25; two notches back give 0.64.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0) return;
    m_fitted = false;
    ZoomAt(std::pow(1.25, steps), event->position());
}

}  // namespace uiqt
