#pragma once
// One map of a document: layers in drawing order, the point series, the selection, and
// the translations world ↔ map (an affine transform, identity by default) and
// map ↔ view (a zoom and the map point at the view's origin; view y grows downwards,
// view units are 0.01 mm).
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/framework/FloatTypes.h"
#include "platform/framework/WinTypes.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/PointSeries.h"

class CQWMapFile;

// map = (a·x + b·y + c, d·x + e·y + f) of world (x, y).
struct QWAFFINE {
    double a = 1, b = 0, c = 0;
    double d = 0, e = 1, f = 0;
    friend bool operator==(const QWAFFINE&, const QWAFFINE&) = default;
};

// view = ((map x − origin x) · scale, (origin y − map y) · scale) · zoom.
struct QWVIEWTRANSFORM {
    double originX = 0;  // map point at view (0, 0)
    double originY = 0;
    double scale = 1;    // view units per map unit at zoom 1
    double zoom = 1;
    friend bool operator==(const QWVIEWTRANSFORM&, const QWVIEWTRANSFORM&) = default;
};

class CQWMap {
public:
    explicit CQWMap(CQWMapFile* file = nullptr, std::string name = "Map", int number = 0);
    ~CQWMap();
    CQWMap(const CQWMap&) = delete;
    CQWMap& operator=(const CQWMap&) = delete;

    CQWMapFile* GetMapFile() const { return m_file; }
    void SetMapFile(CQWMapFile* file) { m_file = file; }
    // Number of the map in its document; the first word of its series identities.
    int GetNumber() const { return m_number; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }

    // Layers. Null when absent.
    CQWLayer* GetLayer(const std::string& name) const;
    CQWLayer* GetLayer(int index) const;
    int GetLayerCount() const { return static_cast<int>(m_layers.size()); }
    int GetLayerIndex(const std::string& name) const;
    // Appends a new layer (last in the order, drawn on top). A name already in use
    // gives that layer back unchanged.
    CQWLayer* NewLayer(const std::string& name, int coordinateType);
    // 0 when there is no such layer.
    int DeleteLayer(const std::string& name);
    // Moves the layer to `position` of the order (0 = first, drawn under the others);
    // a position past the end puts it last. 0 when there is no such layer.
    int SetLayerOrder(const std::string& name, int position);

    // Extent of all objects in map coordinates (a layer of world coordinates through the
    // translation), EmptyMapRect() (sides at ±FLT_MAX) when there are none.
    FLOATRECT GetMapRect() const;

    // The extra arguments of the host (device context, view) have no meaning here.
    int SetSelectedLayer(const std::string& name, void* dc = nullptr, void* view = nullptr);
    CQWLayer* GetSelectedLayer() const { return m_selected; }

    CQWPointSeriesManager* GetSeriesManager() { return &m_series; }
    const CQWPointSeriesManager* GetSeriesManager() const { return &m_series; }
    // Identities of the series that some line of the map (in a layer, a block or a fill
    // boundary) was built from.
    std::set<POINTSERIESID> GetUsedSeries() const;
    // Deletes every series that no line of the map refers to; returns how many.
    int CompactSeries();

    // World ↔ map. Setting a transform that cannot be inverted raises the
    // invalid-argument exception and keeps the old one.
    const QWAFFINE& GetWorldToMap() const { return m_worldToMap; }
    void SetWorldToMap(const QWAFFINE& transform);
    void WorldToMap(double wx, double wy, double& mx, double& my) const;
    void MapToWorld(double mx, double my, double& wx, double& wy) const;
    FLOATPOINT WorldToMap(FLOATPOINT world) const;
    FLOATPOINT MapToWorld(FLOATPOINT map) const;

    // Map ↔ view.
    const QWVIEWTRANSFORM& GetViewTransform() const { return m_view; }
    void SetViewTransform(const QWVIEWTRANSFORM& view);
    double GetZoom() const { return m_view.zoom; }
    void SetZoom(double zoom);
    void MapToView(double mx, double my, double& vx, double& vy) const;
    void ViewToMap(double vx, double vy, double& mx, double& my) const;
    // Logical view points are whole units, rounded to nearest.
    POINT MapToViewPoint(FLOATPOINT map) const;
    FLOATPOINT ViewPointToMap(POINT view) const;

private:
    CQWMapFile* m_file;
    std::string m_name;
    int m_number;
    std::vector<std::unique_ptr<CQWLayer>> m_layers;
    CQWLayer* m_selected = nullptr;
    CQWPointSeriesManager m_series;
    QWAFFINE m_worldToMap;
    QWAFFINE m_mapToWorld;
    QWVIEWTRANSFORM m_view;
};
