// The hand-over of the map's boundaries and faults to one of the system's own tracers.
#include <memory>
#include <vector>

#include "engine/ScatteredTracer.h"
#include "model/ScatteredData.h"
#include "operations/TraceAdapter.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapFill.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/mapdoc/MapObject.h"

namespace {

constexpr const char* kBoundaryLayer = "Boundary";
constexpr const char* kFaultLayer = "Fault";
// Only the footwall line of a fault fences off the network; its hanging-wall twin would
// cut the same fault a second time.
constexpr const char* kFootwallTypeName = "下盘";

// A rectangle boundary as the corners of its bounds, closed by the first corner again. The
// corners stay in the layer's coordinates, as the nodes of a polyline boundary do: the
// tracer's data points are in those coordinates too.
std::vector<QWPOINT> RectangleOutline(const CQWObjectRect& rect) {
    const FLOATRECT r = rect.GetBounds();
    return {QWPOINT(r.left, r.top), QWPOINT(r.right, r.top), QWPOINT(r.right, r.bottom),
            QWPOINT(r.left, r.bottom), QWPOINT(r.left, r.top)};
}

}  // namespace

int CScatteredData::AddBorderToTracer(CScatteredTracer* tracer, int& useBoundary, int useFault) {
    // Until an outer boundary has reached the tracer, the answer is "none".
    useBoundary = 0;
    CQWMap* map = m_pMapFile ? m_pMapFile->GetActiveMap() : nullptr;
    if (!map || !tracer) return 0;

    CQWLayer* faultLayer = map->GetLayer(kFaultLayer);
    if (!faultLayer) useFault = 0;
    CQWLayer* boundaryLayer = map->GetLayer(kBoundaryLayer);
    if (!boundaryLayer) boundaryLayer = map->NewLayer(kBoundaryLayer, QW_COORDINATE_MAP);

    if (boundaryLayer->GetObjectCount() == 0) {
        switch (CreateDefaultBoundary(*map, *boundaryLayer)) {
            case DefaultBoundaryResult::Declined: return 0;
            // The map has nothing to frame: the caller goes on without a boundary.
            case DefaultBoundaryResult::NoExtent: return 1;
            case DefaultBoundaryResult::Made: break;
        }
    }

    int outerCount = 0;
    for (int i = 0; i < boundaryLayer->GetObjectCount(); ++i) {
        const CQWObject* o = boundaryLayer->GetObjectG(i);
        std::vector<QWPOINT> points;
        if (o->IsKindOf(RUNTIME_CLASS(CQWObjectRect)))
            points = RectangleOutline(*static_cast<const CQWObjectRect*>(o));
        else if (o->IsKindOf(RUNTIME_CLASS(CQWObjectPolyline)))
            static_cast<const CQWObjectPolyline*>(o)->GetControlNodePointArray(points);
        else
            continue;
        if (points.size() <= 2) continue;
        tracer->AddOutBorder(points.data(), static_cast<int>(points.size()), 1);
        ++outerCount;
    }
    if (outerCount == 0) return 0;
    useBoundary = 1;

    if (!useFault) return 1;
    for (int i = 0; i < faultLayer->GetObjectCount(); ++i) {
        const CQWObject* o = faultLayer->GetObjectG(i);
        std::vector<QWPOINT> points;
        int closed = 1;
        if (o->IsKindOf(RUNTIME_CLASS(CQWObjectPolyline))) {
            if (o->GetTypeName() != kFootwallTypeName) continue;
            const auto* line = static_cast<const CQWObjectPolyline*>(o);
            points = ThinnedFaultNodes(*line);
            closed = line->GetClose();
        } else if (o->IsKindOf(RUNTIME_CLASS(CQWObjectBlock))) {
            points = FaultBlockOutline(*static_cast<const CQWObjectBlock*>(o));
        }
        if (points.empty()) continue;
        tracer->AddInnerBorder(points.data(), static_cast<int>(points.size()), closed);
    }
    return 1;
}
