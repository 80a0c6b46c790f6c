/*
 * Runs the boundary check and the fault smoothing outside the dialogs. Each function binds a
 * temporary CScatteredData to the caller's document and to the open well database, so that
 * database must be open beforehand. Changes stay in the document in memory for the caller to save.
 */
#include "host/OutlineRun.h"

#include "model/ScatteredData.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapObject.h"
#include "platform/welldb/WellDataManager.h"

namespace host {

CheckBorderResult RunCheckBorder(CQWMapFile& map) {
    CheckBorderResult result;
    CScatteredData data;
    data.SetMapFile(&map);
    data.SetWellDataManager(CWellDataManager::Instance());
    result.problems = data.CheckBorder();
    // The selection is read only after CheckBorder has returned, as that is where the check leaves
    // the objects it found. Without an active map or a selected layer the list stays empty,
    // whatever the problem count is.
    auto lock = map.Lock();
    const CQWMap* active = map.GetActiveMap();
    const CQWLayer* layer = active ? active->GetSelectedLayer() : nullptr;
    if (!layer) return result;
    for (const CQWObject* object : layer->GetSelectedObjects())
        result.selected.push_back({layer->GetName(), layer->FindObject(object), object->GetName()});
    return result;
}

bool RunFaultSmooth(CQWMapFile& map) {
    bool changes = false;
    {
        // Looked up before the smoothing, because the return value rests on this test and not on
        // FaultPolygonSmt. The inner scope releases the lock before that call.
        auto lock = map.Lock();
        const CQWMap* active = map.GetActiveMap();
        const CQWLayer* layer = active ? active->GetLayer("Fault") : nullptr;
        changes = layer && layer->GetObjectCount() > 0;
    }
    CScatteredData data;
    data.SetMapFile(&map);
    data.SetWellDataManager(CWellDataManager::Instance());
    data.FaultPolygonSmt();
    return changes;
}

}  // namespace host
