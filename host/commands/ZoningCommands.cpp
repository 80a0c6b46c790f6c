// The zoning map: the areas of a text-valued property (a zone or unit name per well), each
// filled with its category's brush and bounded by boundary lines.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>
#include <memory>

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

// The picture of a zoning map: its two layers over the boundary, faults and wells, without
// the other maps the document may hold (a contour map's fills would hide it). The layers'
// own visibility is put back afterwards; the saved document is not touched.
void DrawZoningPicture(Project& project, const std::string& svg) {
    CQWMap* map = project.map->GetActiveMap();
    std::vector<std::pair<CQWLayer*, int>> hidden;
    if (map) {
        const CScatteredDataOption& option = CScatteredData::m_option;
        const std::vector<std::string> shown = {option.strTraceRegionLineLayer, option.strTraceRegionPolygonLayer,
                                                "Boundary", "Fault", "Well"};
        for (int i = 0; i < map->GetLayerCount(); ++i) {
            CQWLayer* layer = map->GetLayer(i);
            if (std::find(shown.begin(), shown.end(), layer->GetName()) != shown.end()) continue;
            hidden.emplace_back(layer, layer->GetVisible());
            layer->SetVisible(0);
        }
    }
    DrawPicture(project, svg);
    for (auto [layer, visible] : hidden) layer->SetVisible(visible);
}

// The zoning map on the project's map with the dialogs' answers from the current services.
int ZoningAndSave(Project& project, const ProjectArgs& args) {
    CScatteredData data;
    data.SetMapFile(project.map.get());
    data.SetWellDataManager(CWellDataManager::Instance());
    REGIONRUNREPORT report;
    const bool done = data.TraceRegion(&report) != 0;
    if (report.ignoredPrecision >= 0)
        std::cerr << "zelmap: the precision choice of the zoning dialog has no effect: the zoning map is always "
                     "refined with the high precision (minimum angle 20.7 degrees)\n";
    ProjectArgs withoutPicture = args;
    withoutPicture.svg.clear();
    const int status = FinishMapRun(project, withoutPicture, done,
                                    "the zoning map was not drawn (cancelled, refused, no categories or no "
                                    "boundary; see the messages above)");
    if (status == 0 && !args.svg.empty()) DrawZoningPicture(project, args.svg);
    return status;
}

// Remembered zoning settings for the demo field's zone column, and the zones' colours in the
// remembered text steps of the step dialog.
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
    if (!steps.SaveStringDataToXML()) {
        message = "the demo's zone colours could not be written to the options file";
        return false;
    }
    return true;
}

ZELMAP_DEMO_SETTINGS({"zoning settings", 30,
                      [](Project&, std::string& message) { return SetDemoZoningSettings(message); }});

ZELMAP_COMMAND({"zoning",
                "draw the zoning map (the areas of a text column's categories, their boundary lines and fills) of a "
                "project and save it",
                40, [](CLI::App& command, GlobalOptions& global) {
                    auto args = std::make_shared<ProjectArgs>();
                    AddProjectOptions(command, *args, global);
                    return std::function<int()>([args] {
                        Project project = OpenProjectOf(*args);
                        return ZoningAndSave(project, *args);
                    });
                }});

}  // namespace

}  // namespace host
