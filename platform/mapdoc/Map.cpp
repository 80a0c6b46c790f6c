/*
 * Keeps one map's layers, series and selection, and converts points between world, map and view.
 * The layer vector is the drawing order, and the selection is a bare pointer to one of its layers.
 * World and map are joined by a transform and its inverse, which SetWorldToMap sets together; map
 * and view by scale times zoom with the y axis turned over. Both transform setters check before
 * they assign, so a refused value leaves the old one in force.
 */
#include "platform/mapdoc/Map.h"

#include <algorithm>
#include <cmath>

#include "platform/framework/Exceptions.h"
#include "platform/mapdoc/MapFill.h"
#include "platform/mapdoc/MapObject.h"

CQWMap::CQWMap(CQWMapFile* file, std::string name, int number)
    : m_file(file), m_name(std::move(name)), m_number(number), m_series(number) {}

CQWMap::~CQWMap() = default;

CQWLayer* CQWMap::GetLayer(const std::string& name) const {
    const int i = GetLayerIndex(name);
    return i < 0 ? nullptr : m_layers[i].get();
}

CQWLayer* CQWMap::GetLayer(int index) const {
    if (index < 0 || index >= GetLayerCount()) return nullptr;
    return m_layers[index].get();
}

int CQWMap::GetLayerIndex(const std::string& name) const {
    for (size_t i = 0; i < m_layers.size(); ++i) {
        if (m_layers[i]->GetName() == name) return static_cast<int>(i);
    }
    return -1;
}

CQWLayer* CQWMap::NewLayer(const std::string& name, int coordinateType) {
    if (CQWLayer* existing = GetLayer(name)) return existing;
    m_layers.push_back(std::make_unique<CQWLayer>(this, name, coordinateType));
    return m_layers.back().get();
}

int CQWMap::DeleteLayer(const std::string& name) {
    const int i = GetLayerIndex(name);
    if (i < 0) return 0;
    // The selection does not own its layer, so it is cleared before the erase destroys that layer.
    if (m_selected == m_layers[i].get()) m_selected = nullptr;
    m_layers.erase(m_layers.begin() + i);
    return 1;
}

int CQWMap::SetLayerOrder(const std::string& name, int position) {
    const int i = GetLayerIndex(name);
    if (i < 0) return 0;
    std::unique_ptr<CQWLayer> layer = std::move(m_layers[i]);
    m_layers.erase(m_layers.begin() + i);
    // The count is taken after the removal, so `position` is the index in the finished order: of
    // layers A, B, C, moving A to 2 gives B, C, A.
    const int at = std::clamp(position, 0, GetLayerCount());
    m_layers.insert(m_layers.begin() + at, std::move(layer));
    return 1;
}

FLOATRECT CQWMap::GetMapRect() const {
    FLOATRECT r = EmptyMapRect();
    for (const auto& layer : m_layers) {
        const FLOATRECT lr = layer->GetMapRect();
        // An empty layer skips the transform, which would turn its ±FLT_MAX sides into corners
        // that look like a real extent.
        if (layer->GetCoordinateType() != QW_COORDINATE_WORLD || IsEmptyMapRect(lr)) {
            WidenRect(r, lr);
            continue;
        }
        // A layer in world coordinates: its corners as they land on the map.
        for (const FLOATPOINT& c : {FLOATPOINT(lr.left, lr.top), FLOATPOINT(lr.right, lr.top),
                                    FLOATPOINT(lr.right, lr.bottom), FLOATPOINT(lr.left, lr.bottom)}) {
            WidenRect(r, WorldToMap(c));
        }
    }
    return r;
}

int CQWMap::SetSelectedLayer(const std::string& name, void*, void*) {
    // A name that no layer has clears the earlier selection and returns 0.
    m_selected = GetLayer(name);
    return m_selected ? 1 : 0;
}

namespace {
void CollectSeries(const CQWObject* o, std::set<POINTSERIESID>& used) {
    if (auto* line = dynamic_cast<const CQWObjectPolyline*>(o)) {
        for (const POINTINDEX& i : line->GetSeriesIndexes()) used.insert(i.series);
    } else if (auto* block = dynamic_cast<const CQWObjectBlock*>(o)) {
        for (int k = 0; k < block->GetObjectCount(); ++k) CollectSeries(block->GetObjectG(k), used);
    } else if (auto* fill = dynamic_cast<const CQWObjectFill*>(o)) {
        for (int b = 0; b < fill->GetBoundaryCount(); ++b) {
            const CQWFillBoundary* boundary = fill->GetBoundary(b);
            for (int k = 0; k < boundary->GetObjectCount(); ++k) {
                // A boundary piece can be null once its line has been deleted; it then refers to
                // no series.
                if (const CQWObjectLine* l = boundary->GetObjectG(k)) CollectSeries(l, used);
            }
        }
    }
}
}  // namespace

std::set<POINTSERIESID> CQWMap::GetUsedSeries() const {
    std::set<POINTSERIESID> used;
    for (const auto& layer : m_layers) {
        for (int k = 0; k < layer->GetObjectCount(); ++k) CollectSeries(layer->GetObjectG(k), used);
    }
    return used;
}

int CQWMap::CompactSeries() {
    const std::set<POINTSERIESID> used = GetUsedSeries();
    int removed = 0;
    for (const CQWPointSeries* s : m_series.GetAllSeries()) {
        if (!used.count(s->GetID())) removed += m_series.DeleteSeries(s->GetID());
    }
    return removed;
}

void CQWMap::SetWorldToMap(const QWAFFINE& t) {
    const double det = t.a * t.e - t.b * t.d;
    // The offsets are tested too, since an infinite c or f would spoil both directions even with a
    // good determinant.
    if (!std::isfinite(det) || det == 0 || !std::isfinite(t.c) || !std::isfinite(t.f)) {
        throw CInvalidArgException("world-to-map transform cannot be inverted");
    }
    m_worldToMap = t;
    // world = M⁻¹ (map − (c, f)); kept as its own affine so both ways cost the same.
    QWAFFINE inv;
    // Example: a = e = 2, b = d = 0, c = 10 gives det 4, inv.a = 2 / 4 = 0.5 and inv.c = -(0.5 ·
    // 10) = -5.
    inv.a = t.e / det;
    inv.b = -t.b / det;
    inv.d = -t.d / det;
    inv.e = t.a / det;
    inv.c = -(inv.a * t.c + inv.b * t.f);
    inv.f = -(inv.d * t.c + inv.e * t.f);
    m_mapToWorld = inv;
}

void CQWMap::WorldToMap(double wx, double wy, double& mx, double& my) const {
    const QWAFFINE& t = m_worldToMap;
    mx = t.a * wx + t.b * wy + t.c;
    my = t.d * wx + t.e * wy + t.f;
}

void CQWMap::MapToWorld(double mx, double my, double& wx, double& wy) const {
    // Subtract the offset first: at oil-field coordinates (2e7) folding it into the
    // inverse would cost digits.
    const QWAFFINE& t = m_worldToMap;
    const QWAFFINE& i = m_mapToWorld;
    // Only the inverse's a, b, d and e are used here. With a = 2 and c = 10, map x 30 becomes 20
    // and then world x 10.
    const double x = mx - t.c, y = my - t.f;
    wx = i.a * x + i.b * y;
    wy = i.d * x + i.e * y;
}

FLOATPOINT CQWMap::WorldToMap(FLOATPOINT w) const {
    FLOATPOINT m;
    WorldToMap(w.x, w.y, m.x, m.y);
    return m;
}

FLOATPOINT CQWMap::MapToWorld(FLOATPOINT m) const {
    FLOATPOINT w;
    MapToWorld(m.x, m.y, w.x, w.y);
    return w;
}

void CQWMap::SetViewTransform(const QWVIEWTRANSFORM& view) {
    // Written as !(x > 0) so that NaN, which fails every comparison, is refused along with zero
    // and negatives; ViewToMap divides by the product.
    if (!(view.scale > 0) || !(view.zoom > 0) || !std::isfinite(view.scale) || !std::isfinite(view.zoom)) {
        throw CInvalidArgException("view scale and zoom must be positive");
    }
    m_view = view;
}

void CQWMap::SetZoom(double zoom) {
    // Works on a copy so that the new zoom passes SetViewTransform's check before m_view changes.
    QWVIEWTRANSFORM v = m_view;
    v.zoom = zoom;
    SetViewTransform(v);
}

void CQWMap::MapToView(double mx, double my, double& vx, double& vy) const {
    const double s = m_view.scale * m_view.zoom;
    vx = (mx - m_view.originX) * s;
    // With originY 100, map y 90 and s = 2, view y is (100 - 90) · 2 = 20, so lower map points get
    // larger view y.
    vy = (m_view.originY - my) * s;
}

void CQWMap::ViewToMap(double vx, double vy, double& mx, double& my) const {
    const double s = m_view.scale * m_view.zoom;
    mx = m_view.originX + vx / s;
    my = m_view.originY - vy / s;
}

POINT CQWMap::MapToViewPoint(FLOATPOINT m) const {
    double vx, vy;
    MapToView(m.x, m.y, vx, vy);
    // lround takes halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3; going back through
    // ViewPointToMap can differ by half a view unit.
    return POINT{static_cast<int>(std::lround(vx)), static_cast<int>(std::lround(vy))};
}

FLOATPOINT CQWMap::ViewPointToMap(POINT v) const {
    FLOATPOINT m;
    ViewToMap(v.x, v.y, m.x, m.y);
    return m;
}
