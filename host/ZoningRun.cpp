/*
 * Traces a zoning map on a map document, draws its picture with the unrelated layers hidden, and
 * fills the process-wide options with the demo's zones. The three parts meet in
 * CScatteredData::m_option: the demo settings put the line and fill layer names there, and the
 * picture reads the same names to decide which layers stay visible. Tracing uses a data set that
 * lives for one call and hands back two flags.
 */
#include "host/ZoningRun.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "dialogs/ContourDialog.h"
#include "host/Command.h"
#include "host/HostProject.h"
#include "model/ScatteredData.h"
#include "operations/RegionTraceAdapter.h"
#include "operations/TraceAdapter.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/welldb/DemoField.h"
#include "platform/welldb/WellDataManager.h"

namespace host {

namespace {

constexpr const char* kDemoZoneLineLayer = "ZoneLine";
constexpr const char* kDemoZoneFillLayer = "ZoneFill";

// The demo's zones with the colours they are remembered with.
struct DemoZone {
    const char* name;
    COLORREF fill;
};
constexpr DemoZone kDemoZones[] = {
    {"西北区", RGB(166, 206, 227)},
    {"西南区", RGB(178, 223, 138)},
    {"东区", RGB(253, 191, 111)},
    {"高产区", RGB(227, 26, 28)},
};

}  // namespace

ZoningRunResult RunZoningMap(CQWMapFile& map) {
    CScatteredData data;
    data.SetMapFile(&map);
    data.SetWellDataManager(CWellDataManager::Instance());
    REGIONRUNREPORT report;
    ZoningRunResult result;
    result.done = data.TraceRegion(&report) != 0;
    // A negative value means there is no ignored precision to report, so 0 already counts as one.
    result.precisionIgnored = report.ignoredPrecision >= 0;
    return result;
}

void DrawZoningPicture(Project& project, const std::filesystem::path& svg) {
    CQWMap* map = project.map->GetActiveMap();
    std::vector<std::pair<CQWLayer*, int>> hidden;
    // Without an active map nothing is hidden, and the picture is still drawn.
    if (map) {
        const CScatteredDataOption& option = CScatteredData::m_option;
        const std::vector<std::string> shown = {option.strTraceRegionLineLayer, option.strTraceRegionPolygonLayer,
                                                "Boundary", "Fault", "Well"};
        for (int i = 0; i < map->GetLayerCount(); ++i) {
            CQWLayer* layer = map->GetLayer(i);
            if (std::find(shown.begin(), shown.end(), layer->GetName()) != shown.end()) continue;
            // The visibility is stored before it is cleared, so a layer that was already hidden
            // stays hidden when the values are put back.
            hidden.emplace_back(layer, layer->GetVisible());
            layer->SetVisible(0);
        }
    }
    DrawPicture(project, svg);
    for (auto [layer, visible] : hidden) layer->SetVisible(visible);
}

bool SetDemoZoningSettings(std::string& message) {
    CScatteredDataOption& option = CScatteredData::m_option;
    option.strTraceRegionDataName = std::string(WELL_HEAD_TABLE) + "." + demofield::ZONE;
    option.strTraceRegionLineLayer = kDemoZoneLineLayer;
    option.strTraceRegionPolygonLayer = kDemoZoneFillLayer;
    option.bTraceRegionUseBoundary = 1;
    option.iTraceRegionAbsence = 0;  // wells without a zone are left out
    option.strTraceRegionAbsenceValue.clear();

    CContourDialog steps;
    steps.SetFloatValue(0);
    steps.LoadStringDataFromXML();
    for (const DemoZone& zone : kDemoZones) {
        CONTOURSTEPVALUE step;
        step.SetText(zone.name);
        step.LogPen.lopnColor = step.LogPen.lopnColor2 = RGB(60, 60, 60);
        step.LogPen.lopnWidth = 3.0f;
        step.LogBrush.lbColor = step.LogBrush.lbColor2 = zone.fill;
        step.byteLineColorCal = 0;
        step.byteFillColorCal = 0;
        steps.m_StepValueArray.push_back(step);
    }
    // The layer names and flags above are already in the process-wide options at this point; a
    // failed write returns false but does not undo them.
    if (!steps.SaveStringDataToXML()) {
        message = "the demo's zone colours could not be written to the options file";
        return false;
    }
    return true;
}

}  // namespace host
