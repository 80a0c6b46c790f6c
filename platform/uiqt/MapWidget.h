#pragma once
// The map view: draws a map through the map painter on QPainter, pans (middle button drag),
// zooms (mouse wheel, around the pointer) and fits the map to the window. Left and right
// button presses, moves and releases go to a listener in view coordinates (0.01 mm, the
// map's own translation), with the Shift flag; what a listener draws over the map (an
// editor's circles) comes from the overlay callback at every repaint.
#include <QWidget>
#include <functional>

#include "platform/framework/FloatTypes.h"
#include "platform/framework/WinTypes.h"
#include "platform/uiqt/QtCanvas.h"

class CQWMap;
class CQWCanvas;

namespace uiqt {

struct MapMouseEvent {
    enum class Kind { Press, Move, Release, RightPress } kind = Kind::Move;
    POINT view{};        // view coordinates of the pointer
    bool left = false;   // the left button is held (moves) or is the button (press, release)
    bool shift = false;
};

class MapWidget : public QWidget {
public:
    explicit MapWidget(QWidget* parent = nullptr);

    // The map shown (not owned); null shows an empty view. Fits it to the window.
    void SetMap(CQWMap* map);
    CQWMap* GetMap() const { return m_map; }
    void SetMouseListener(std::function<void(const MapMouseEvent&)> listener) { m_listener = std::move(listener); }
    void SetOverlay(std::function<void(CQWCanvas&)> overlay) { m_overlay = std::move(overlay); }
    // What an editor draws as inverting lines while the mouse moves; shown until drawn again.
    RubberBandCanvas& RubberBands() { return m_rubber; }
    void ClearRubberBands() { m_rubber = RubberBandCanvas(); }

    void FitToMap();
    void ZoomAt(double factor, QPointF pixel);
    // The scale against the fitted one: 1 right after FitToMap.
    double ZoomFactor() const { return m_fitScale > 0 ? m_scale / m_fitScale : 1; }

    QPointF ViewToPixel(POINT view) const;
    POINT PixelToView(QPointF pixel) const;
    QPointF MapToPixel(FLOATPOINT map) const;

    // The map as the view shows it now, without the overlay, at the widget's size.
    QImage RenderMap() const;
    // The map fitted into a picture of the given size, as the SVG picture frames it.
    static QImage RenderFitted(const CQWMap& map, int width, int height);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void Send(MapMouseEvent::Kind kind, QMouseEvent* event, bool left);
    void DrawMap(QPainter& painter) const;

    CQWMap* m_map = nullptr;
    std::function<void(const MapMouseEvent&)> m_listener;
    std::function<void(CQWCanvas&)> m_overlay;
    RubberBandCanvas m_rubber;
    double m_scale = 1;      // pixels per view unit
    double m_fitScale = 0;
    FLOATPOINT m_origin;     // view point at the widget's top left
    bool m_panning = false;
    QPointF m_panFrom;
    bool m_fitted = false;
};

}  // namespace uiqt
