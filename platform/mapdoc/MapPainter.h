#pragma once
// Draws a map onto a canvas through the map's view translation: layers in order, each
// layer's objects in order (index 0 first), hidden layers and objects left out; then the
// selected objects of every visible layer once more, outlined in a marking colour.
#include <string>

#include "platform/style/Canvas.h"
#include "platform/mapdoc/Map.h"

class CQWMapFile;
class CQWObject;

class CQWMapPainter {
public:
    explicit CQWMapPainter(const CQWMap& map) : m_map(map), m_view(map.GetViewTransform()) {}
    // Draws through another view than the map's own (a picture of the whole map).
    CQWMapPainter(const CQWMap& map, const QWVIEWTRANSFORM& view) : m_map(map), m_view(view) {}
    void Draw(CQWCanvas& canvas) const;
    void DrawObject(CQWCanvas& canvas, const CQWObject& object) const;

    // The map's extent widened by what is drawn beyond its objects (legend labels).
    static FLOATRECT DrawnExtent(const CQWMap& map);
    // A view that shows `rect` (map units) inside a picture `width` view units wide,
    // with `margin` view units around it; the picture's height follows.
    static QWVIEWTRANSFORM FitView(const FLOATRECT& rect, double width, double margin, double& height);

private:
    void DrawSelected(CQWCanvas& canvas, const CQWObject& object) const;
    FLOATPOINT ToView(FLOATPOINT p) const;
    double FontHeight(const QWLOGFONT& font) const;

    const CQWMap& m_map;
    QWVIEWTRANSFORM m_view;
    mutable bool m_world = false;  // the layer being drawn keeps world coordinates
};

// The active map of a document as SVG, `widthMm` millimetres wide, fitted to the map's
// extent. The document's view is left as it was. Holds the document lock while drawing.
std::string RenderMapToSvg(const CQWMapFile& doc, double widthMm = 200);
// The same written to a file, replacing it only by a complete picture.
void SaveMapAsSvg(const CQWMapFile& doc, const std::string& path, double widthMm = 200);
