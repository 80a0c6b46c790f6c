/*
 * Strokes a polyline through MoveTo and LineTo, closing it only from three points up.
 */
#include "platform/style/Canvas.h"

void CQWCanvas::DrawPolyline(const std::vector<FLOATPOINT>& points, bool closed) {
    if (points.empty()) return;
    MoveTo(points.front());
    for (size_t i = 1; i < points.size(); ++i) LineTo(points[i]);
    if (closed && points.size() > 2) LineTo(points.front());
}
