/*
 * Draws a sand map for an open project from command-line options, and prepares the settings with
 * which the demo project can be drawn. RunSandMap settles the stratum, binds the caller's
 * CScatteredData to the project and the open well database, runs the single or multi trace and
 * reads the outcome back from it. SetDemoSandSettings leaves its choices in shared places: layer
 * names in the static options of CScatteredData, and colours in the options file.
 */
#include "host/SandRun.h"

#include <algorithm>
#include <iterator>

#include "dialogs/SandTraceValue.h"
#include "host/HostProject.h"
#include "model/OptionsFile.h"
#include "model/ScatteredData.h"
#include "model/XmlAttribute.h"
#include "operations/SandDistributing2.h"
#include "platform/config/XmlConfig.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/welldb/WellDataManager.h"

namespace host {

namespace {

constexpr const char* kDemoLineLayer = "OilWaterLine";
constexpr const char* kDemoFillLayer = "OilWaterFill";


// The stratum the dialogs open with: as given, else the first sediment unit.
bool StartStratum(const SandRunOptions& args, int& grade, std::string& name, std::string& message) {
    const CWellDataManager& wells = *CWellDataManager::Instance();
    // A negative grade means none was given. The range test covers both sources, so a given grade
    // of 7 is refused just like a database without a grade.
    grade = args.grade >= 0 ? args.grade : wells.GetSedimentUnitGrade();
    if (grade < 0 || grade > 4) {
        message = "the database names no sediment-unit grade: give --grade";
        return false;
    }
    name = args.stratum;
    // Only an empty name is replaced. A name that was given but does not exist in the grade is
    // refused below, not swapped for the first stratum.
    if (name.empty() && wells.GetStratumCount(grade) > 0) name = wells.GetStratumName(grade, 0);
    if (wells.FindStratum(grade, name) < 0) {
        message = "no stratum \"" + name + "\" in grade " + std::to_string(grade);
        return false;
    }
    return true;
}

// Styles of the demo's classes and fluids, so that the maps read without an answers file.
void SetDemoStyles() {
    const std::filesystem::path path = GetOptionsFilePath();
    const COLORREF classColours[] = {RGB(250, 220, 120), RGB(160, 210, 120), RGB(120, 190, 230),
                                     RGB(230, 160, 200), RGB(200, 180, 140), RGB(170, 170, 230)};
    std::vector<SANDTRACEVALUE> classes;
    sandtracevalue::Read(path, classes);
    // Grows the list but never cuts it: two stored classes become six, while of nine the first six
    // are restyled and the rest kept.
    if (classes.size() < std::size(classColours)) classes.resize(std::size(classColours));
    for (std::size_t i = 0; i < std::size(classColours); ++i) {
        SANDTRACEVALUE& v = classes[i];
        const COLORREF c = classColours[i];
        // Each channel is halved for the hatching and outlines, so RGB(250, 220, 120) gets
        // RGB(125, 110, 60).
        const COLORREF dark = RGB(GetRValue(c) / 2, GetGValue(c) / 2, GetBValue(c) / 2);
        v.logbrush.lbColor = v.logbrush.lbColor2 = c;
        v.validlogbrush.lbStyle = QW_BS_HATCHED;
        v.validlogbrush.lbHatch = 2;
        v.validlogbrush.lbColor = v.validlogbrush.lbColor2 = dark;
        v.validlogbrush.lbBackColor = c;
        for (QWLOGPEN* pen : {&v.logpen, &v.dotlogpen, &v.validlogpen, &v.dotvalidlogpen}) {
            pen->lopnColor = pen->lopnColor2 = dark;
            pen->lopnWidth = 3.0f;
        }
        // Set after the loop, which gives the four pens the same colour and width; only these two
        // become dotted.
        v.dotlogpen.lopnStyle = v.dotvalidlogpen.lopnStyle = QW_PS_DOT;
    }
    sandtracevalue::Write(path, classes);

    // The fluids in the text steps the step dialog remembers, beside whatever is there.
    struct Fluid {
        const char* name;
        COLORREF colour;
    };
    const Fluid fluids[] = {{"油层", RGB(230, 80, 60)}, {"油水同层", RGB(240, 170, 60)}, {"水层", RGB(70, 130, 220)},
                            {"干层", RGB(200, 200, 200)}};
    auto doc = XML::CzelXmlConfigerFactory::GetInstance()->GetConfigerPtr(path);
    XML::XMLElementPtr section = doc->getXMLElementPtr("StringDataStepValue");
    std::vector<CONTOURSTEPVALUE> steps;
    XML::XML_GetStepValues(section, steps);
    for (const Fluid& f : fluids) {
        // Matched by text, so running this again restyles the same four entries and adds no
        // duplicates.
        auto it = std::find_if(steps.begin(), steps.end(), [&](const CONTOURSTEPVALUE& s) { return s.GetText() == f.name; });
        // insert may move the elements, so `it` is taken from its result and not reused from the
        // search.
        if (it == steps.end()) it = steps.insert(steps.end(), CONTOURSTEPVALUE{});
        it->SetText(f.name);
        it->LogBrush.lbColor = it->LogBrush.lbColor2 = f.colour;
        it->LogPen.lopnColor = it->LogPen.lopnColor2 = RGB(60, 60, 60);
        it->LogPen.lopnWidth = 3.0f;
        it->byteLineColorCal = it->byteFillColorCal = 0;
    }
    // Writes the whole list back, including the steps read above that are not fluids.
    XML::XML_SetStepValues(section, steps);
}

}  // namespace

SandRunResult RunSandMap(Project& project, const SandRunOptions& options, CScatteredData& data) {
    int grade = 0;
    std::string stratum, message;
    // Returns before `data` or the dump path is touched, so a refused stratum leaves both as they
    // were.
    if (!StartStratum(options, grade, stratum, message)) return {false, message};
    // Set on each run, also when the option is empty, so that a path from an earlier run does not
    // stay in force.
    CSandDistributing2::SetTwinsDumpPath(options.twinsDump);
    data.SetMapFile(project.map.get());
    data.SetWellDataManager(CWellDataManager::Instance());
    data.SetStratum(grade, stratum.c_str());
    if (options.multi) data.TraceMultiSandDistributing();
    else data.TraceSandDistributing();
    // The trace calls hand nothing back here; whether a map was drawn, and the message, are read
    // from the outcome kept in `data`.
    const SANDMAPOUTCOME& outcome = data.GetLastSandOutcome();
    return {outcome.drawn != 0, outcome.message};
}

bool SetDemoSandSettings(Project& project, std::string& message) {
    // Tested before anything is changed: without an active map neither the options nor the styles
    // are written.
    CQWMap* map = project.map->GetActiveMap();
    if (!map) {
        message = "the demo map has no active map";
        return false;
    }
    // Layers already on the map are kept with their contents; only missing ones are made.
    for (const char* name : {kDemoLineLayer, kDemoFillLayer})
        if (!map->GetLayer(name)) map->NewLayer(name, QW_COORDINATE_MAP);
    // These options are static, so the layer names apply to each CScatteredData in the process,
    // not to one project.
    CScatteredData::m_option.strTraceContourLineLayer = kDemoLineLayer;
    CScatteredData::m_option.strTraceContourPolygonLayer = kDemoFillLayer;
    SetDemoStyles();
    return true;
}

}  // namespace host
