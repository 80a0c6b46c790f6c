/*
 * Turns a map into canvas calls and, through an SVG canvas, into a picture. Draw walks the layers
 * twice, first for the objects and then for the selection, and sets m_world for each layer before
 * ToView converts its points. DrawObject and DrawSelected pick the drawing by run-time type and
 * call themselves for block members. For a picture, DrawnExtent measures the map, FitView turns
 * that extent into a view and a height, and only then can the canvas be made and drawn on.
 */
#include "platform/mapdoc/MapPainter.h"

#include <algorithm>
#include <cmath>

#include "platform/framework/Exceptions.h"
#include "platform/mapdoc/AtomicFile.h"
#include "platform/mapdoc/ColorMark.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapFill.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/mapdoc/SvgCanvas.h"

// World coordinates are first brought to map coordinates, then shifted and scaled. Map y grows
// upwards and view y downwards, hence the swapped subtraction: with origin (100, 500), scale 2 and
// zoom 1, the map point (110, 480) lands at (20, 40).
FLOATPOINT CQWMapPainter::ToView(FLOATPOINT p) const {
    if (m_world) p = m_map.WorldToMap(p);
    const double s = m_view.scale * m_view.zoom;
    return {(p.x - m_view.originX) * s, (m_view.originY - p.y) * s};
}

double CQWMapPainter::FontHeight(const QWLOGFONT& font) const {
    // A map height follows the map's zoom; a size in 0.1 mm stays the same on paper.
    if (font.lfMapHeight > 0) return font.lfMapHeight * m_view.scale * m_view.zoom;
    // View units are hundredths of a millimetre (RenderMapToSvg multiplies millimetres by 100), so
    // a size of 30 tenths becomes 300 units.
    return font.lfSize * 10.0;
}

void CQWMapPainter::Draw(CQWCanvas& canvas) const {
    for (int l = 0; l < m_map.GetLayerCount(); ++l) {
        const CQWLayer* layer = m_map.GetLayer(l);
        if (!layer->GetVisible()) continue;
        // ToView reads this flag, so it must be set before the layer's first object is drawn.
        m_world = layer->GetCoordinateType() == QW_COORDINATE_WORLD;
        for (int k = 0; k < layer->GetObjectCount(); ++k) DrawObject(canvas, *layer->GetObjectG(k));
    }
    // The selection on top of everything, so a checked object stands out whatever covers it.
    for (int l = 0; l < m_map.GetLayerCount(); ++l) {
        const CQWLayer* layer = m_map.GetLayer(l);
        if (!layer->GetVisible()) continue;
        m_world = layer->GetCoordinateType() == QW_COORDINATE_WORLD;
        for (const CQWObject* object : layer->GetSelectedObjects()) DrawSelected(canvas, *object);
    }
    // Reset so that a later direct call of DrawObject takes its points as map coordinates.
    m_world = false;
}

void CQWMapPainter::DrawSelected(CQWCanvas& canvas, const CQWObject& object) const {
    QWLOGPEN pen;
    pen.lopnColor = pen.lopnColor2 = RGB(230, 0, 200);
    std::vector<std::vector<FLOATPOINT>> outlines;
    std::vector<bool> closed;
    if (auto* line = dynamic_cast<const CQWObjectLine*>(&object)) {
        // The marking is 2.5 times as wide as the line but at least 10: a pen of 2 gives 10, a pen
        // of 8 gives 20.
        pen.lopnWidth = std::max(10.0f, line->GetLogPen().lopnWidth * 2.5f);
        outlines.emplace_back();
        line->Flatten(outlines.back(), 0);
        closed.push_back(line->GetClose() != 0);
    } else if (auto* fill = dynamic_cast<const CQWObjectFill*>(&object)) {
        pen.lopnWidth = 10.0f;
        outlines = fill->GetOutlines();
        closed.assign(outlines.size(), true);
    } else if (auto* block = dynamic_cast<const CQWObjectBlock*>(&object)) {
        // A block has no outline of its own; its members are marked one by one, each with a pen
        // chosen for its type.
        for (int k = 0; k < block->GetObjectCount(); ++k) DrawSelected(canvas, *block->GetObjectG(k));
        return;
    } else {
        pen.lopnWidth = 10.0f;
        // Other objects are marked by their extent. For a point or a text the four corners fall
        // together on its position.
        const FLOATRECT r = object.GetRect();
        outlines.push_back({{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}});
        closed.push_back(true);
    }
    canvas.SetPen(pen);
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        for (FLOATPOINT& p : outlines[i]) p = ToView(p);
        canvas.DrawPolyline(outlines[i], closed[i]);
    }
}

void CQWMapPainter::DrawObject(CQWCanvas& canvas, const CQWObject& object) const {
    // Tested before the type, so a hidden block hides its members whatever their own switch says.
    if (!object.IsVisible()) return;
    std::vector<FLOATPOINT> pts;
    if (auto* line = dynamic_cast<const CQWObjectLine*>(&object)) {
        line->Flatten(pts, 0);
        for (FLOATPOINT& p : pts) p = ToView(p);
        canvas.SetPen(line->GetLogPen());
        canvas.DrawPolyline(pts, line->GetClose() != 0);
        // A contour is drawn as a line first, so its labels and their halo lie over the stroke.
        if (auto* c = dynamic_cast<const CQWObjectContour*>(line); c && c->GetLabelVisible()) {
            const double h = FontHeight(c->GetLogFont());
            canvas.SetFont(c->GetLogFont(), h);
            canvas.SetTextHalo(RGB(255, 255, 255), h / 4);
            for (const QWCONTOURLABEL& label : c->GetLabels()) {
                // The label sits on the line: its middle on it, not its base line.
                const double rad = label.angle * 3.14159265358979323846 / 180;
                const FLOATPOINT v = ToView(label.point);
                // Moves the base line by 0.35 of the text height, across the reading direction.
                // With h = 100, a label at angle 0 shifts 35 units down and one at 90 degrees
                // shifts 35 units to the right.
                const FLOATPOINT at{v.x + std::sin(rad) * h * 0.35, v.y + std::cos(rad) * h * 0.35};
                canvas.DrawText(at, c->GetLabel(), label.angle, QWTextAlign::Center);
            }
            // The halo is a canvas setting and would otherwise carry over to the texts of later
            // objects.
            canvas.SetTextHalo(0, 0);
        }
        return;
    }
    if (auto* fill = dynamic_cast<const CQWObjectFill*>(&object)) {
        auto rings = fill->GetOutlines();
        for (auto& ring : rings) {
            for (FLOATPOINT& p : ring) p = ToView(p);
        }
        canvas.SetBrush(fill->GetLogBrush());
        // All rings go into one call as a single shape; the border follows ring by ring so that it
        // lies over the fill.
        canvas.FillPolygon(rings);
        QWLOGPEN pen;
        if (fill->GetLogPen(pen)) {
            canvas.SetPen(pen);
            for (const auto& ring : rings) canvas.DrawPolyline(ring, true);
        }
        return;
    }
    if (auto* mark = dynamic_cast<const CQWObjectColorMark*>(&object)) {
        const int n = mark->GetPalette().GetColorItemCount();
        QWLOGPEN frame;
        frame.lopnWidth = 1;
        QWLOGFONT font = mark->GetLogFont();
        for (int i = 0; i < n; ++i) {
            const FLOATRECT r = mark->GetItemRect(i);
            // Corner order matters below: 0 is left top, 1 right top, 2 right bottom and 3 left
            // bottom, so box[3].y - box[0].y is the height of the colour field.
            std::vector<FLOATPOINT> box = {ToView({r.left, r.top}), ToView({r.right, r.top}),
                                           ToView({r.right, r.bottom}), ToView({r.left, r.bottom})};
            QWLOGBRUSH brush;
            brush.lbColor = brush.lbColor2 = mark->GetPalette().GetColorItem(i).color;
            canvas.SetBrush(brush);
            canvas.FillPolygon({box});
            canvas.SetPen(frame);
            canvas.DrawPolyline(box, true);
            // The label may fill at most 80% of its field: a field 400 units high cuts a font
            // height of 500 down to 320.
            const double h = std::min(FontHeight(font), std::fabs(box[3].y - box[0].y) * 0.8);
            canvas.SetFont(font, h);
            const FLOATPOINT at{box[1].x + h * 0.5, (box[0].y + box[3].y) / 2 + h * 0.35};
            canvas.DrawText(at, mark->GetItemLabel(i), 0, QWTextAlign::Left);
        }
        return;
    }
    if (auto* point = dynamic_cast<const CQWObjectPoint*>(&object)) {
        const FLOATPOINT v = ToView(point->GetPosition());
        // Tenths of a millimetre become view units without scale or zoom, so the default size 10
        // is a radius of 100 units, or 1 mm, at any zoom.
        const double r = point->GetSymbolSize() * 10.0;
        QWLOGPEN pen;
        pen.lopnWidth = 1;
        canvas.SetPen(pen);
        canvas.SetBrush(point->GetLogBrush());
        canvas.FillCircle(v, r);
        if (!point->GetName().empty()) {
            const double h = FontHeight(point->GetLogFont());
            canvas.SetFont(point->GetLogFont(), h);
            canvas.DrawText({v.x + r * 1.5, v.y - r * 0.5}, point->GetName(), 0, QWTextAlign::Left);
        }
        return;
    }
    if (auto* text = dynamic_cast<const CQWObjectText*>(&object)) {
        canvas.SetFont(text->GetLogFont(), FontHeight(text->GetLogFont()));
        canvas.DrawText(ToView(text->GetPosition()), text->GetText(), text->GetLogFont().lfAngle, QWTextAlign::Left);
        return;
    }
    if (auto* block = dynamic_cast<const CQWObjectBlock*>(&object)) {
        for (int k = 0; k < block->GetObjectCount(); ++k) DrawObject(canvas, *block->GetObjectG(k));
    }
}

namespace {

// Width of a text in font heights: wide (CJK) characters 1, others about 0.6.
double TextWidthInHeights(const std::string& utf8) {
    double w = 0;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        const int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        w += len >= 3 ? 1.0 : 0.6;
        i += len;
    }
    return w;
}

// Widens r to the right by the longest legend label, with the same 80% limit and half-height gap
// that DrawObject uses.
void WidenByLegends(const CQWObject& o, FLOATRECT& r) {
    if (auto* block = dynamic_cast<const CQWObjectBlock*>(&o)) {
        for (int k = 0; k < block->GetObjectCount(); ++k) WidenByLegends(*block->GetObjectG(k), r);
        return;
    }
    auto* mark = dynamic_cast<const CQWObjectColorMark*>(&o);
    // A palette without items must leave here, since the item count is a divisor below.
    if (!mark || !mark->IsVisible() || mark->GetPalette().GetColorItemCount() == 0) return;
    const int n = mark->GetPalette().GetColorItemCount();
    // With GetRadiusB() 50 and 5 items, each field is 20 high and the band is 16. A font of 20 is
    // then cut to 16, and a widest label of 1.8 heights adds 16 * (0.5 + 1.8) = 36.8 map units.
    const double band = 2 * std::fabs(mark->GetRadiusB()) / n * 0.8;
    const double font = mark->GetLogFont().lfMapHeight;
    // A font sized for paper has no map height until the scale is known, and the scale depends on
    // this extent; the band is the largest height it can be drawn with.
    const double h = font > 0 ? std::min<double>(font, band) : band;
    double widest = 0;
    for (int i = 0; i < n; ++i) widest = std::max(widest, TextWidthInHeights(mark->GetItemLabel(i)));
    const FLOATRECT box = mark->GetRect();
    WidenRect(r, FLOATPOINT(box.right + h * (0.5 + widest), box.bottom));
}

}  // namespace

FLOATRECT CQWMapPainter::DrawnExtent(const CQWMap& map) {
    FLOATRECT r = map.GetMapRect();
    for (int l = 0; l < map.GetLayerCount(); ++l) {
        const CQWLayer* layer = map.GetLayer(l);
        if (!layer->GetVisible()) continue;
        for (int k = 0; k < layer->GetObjectCount(); ++k) WidenByLegends(*layer->GetObjectG(k), r);
    }
    return r;
}

QWVIEWTRANSFORM CQWMapPainter::FitView(const FLOATRECT& rect, double width, double margin, double& height) {
    QWVIEWTRANSFORM v;
    // Nothing to show: the default view and a square picture.
    if (IsEmptyMapRect(rect)) {
        height = width;
        return v;
    }
    const double l = std::min(rect.left, rect.right), r = std::max(rect.left, rect.right);
    const double b = std::min(rect.top, rect.bottom), t = std::max(rect.top, rect.bottom);
    // The lower limits keep the scale positive when the margins use up the width, and the division
    // defined when the rectangle has no width.
    const double inner = std::max(width - 2 * margin, 1.0);
    const double w = std::max(r - l, 1e-9);
    // A rectangle 1000 by 500 in a width of 20000 with margin 500 gives scale 19000 / 1000 = 19
    // and height 500 * 19 + 2 * 500 = 10500. The margin is divided by the scale because the origin
    // is in map units.
    v.scale = inner / w;
    v.originX = l - margin / v.scale;
    v.originY = t + margin / v.scale;
    height = (t - b) * v.scale + 2 * margin;
    return v;
}

std::string RenderMapToSvg(const CQWMapFile& doc, double widthMm) {
    // Held until the SVG text is complete, so extent and drawing see the same state of the
    // document.
    auto lock = doc.Lock();
    const CQWMap* active = doc.GetActiveMap();
    if (!active) throw CInvalidArgException("no map is open");
    const double width = widthMm * 100;
    double height = width;
    // A margin of one fortieth: 5 mm on each side of a picture 200 mm wide.
    const QWVIEWTRANSFORM view = CQWMapPainter::FitView(CQWMapPainter::DrawnExtent(*active), width, width / 40, height);
    CSvgCanvas canvas(width, height);
    CQWMapPainter(*active, view).Draw(canvas);
    return canvas.GetSvg();
}

void SaveMapAsSvg(const CQWMapFile& doc, const std::string& path, double widthMm) {
    // The picture is rendered before the write begins, so a failed rendering leaves an existing
    // file untouched.
    WriteFileAtomically(path, RenderMapToSvg(doc, widthMm), "picture");
}
