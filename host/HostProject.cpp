/*
 * Opens a map document together with its well database, and builds a demo project to open.
 * CreateDemoProject writes the synthetic field into a new database, draws that same field on an
 * empty document, saves it and then goes through OpenProject, so the demo is loaded back from disk
 * like any other project. Project keeps only the path of its database; the open database itself is
 * held by the process-wide CWellDataManager instance.
 */
#include "host/HostProject.h"

#include <system_error>

#include "platform/framework/Exceptions.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/mapdoc/MapObject.h"
#include "platform/mapdoc/ObjectFactory.h"
#include "platform/style/LogStyle.h"
#include "platform/welldb/DemoField.h"
#include "platform/welldb/WellDataManager.h"

namespace host {

// Defaulted here and not in the header, which only forward-declares CQWMapFile: the unique_ptr
// needs the complete type wherever it may delete the map.
Project::Project() = default;
Project::~Project() = default;
Project::Project(Project&&) noexcept = default;
Project& Project::operator=(Project&&) noexcept = default;

std::filesystem::path DatabasePathFor(const std::filesystem::path& mapPath) {
    std::filesystem::path db = mapPath;
    // Only the last extension is replaced: dir/field.map gives dir/field.db, and a name without an
    // extension gets ".db" appended.
    db.replace_extension(".db");
    return db;
}

Project OpenProject(const std::filesystem::path& mapPath, const std::filesystem::path& dbPath) {
    Project p;
    p.mapPath = mapPath;
    p.dbPath = dbPath.empty() ? DatabasePathFor(mapPath) : dbPath;
    // Both files are looked for before Load and Open, so a missing one raises while the
    // process-wide database is still as it was.
    if (!std::filesystem::exists(mapPath)) throw CFileException("no map document " + mapPath.string());
    if (!std::filesystem::exists(p.dbPath)) throw CFileException("no project database " + p.dbPath.string());
    p.map = std::make_unique<CQWMapFile>();
    p.map->Load(mapPath.string());
    CWellDataManager::Instance()->Open(p.dbPath.string());
    return p;
}

namespace {

// An existing layer of that name is reused, so drawing on a document that already has it adds to
// that layer.
CQWLayer* LayerOf(CQWMap& map, const std::string& name) {
    CQWLayer* layer = map.GetLayer(name);
    return layer ? layer : map.NewLayer(name, QW_COORDINATE_MAP);
}

CQWObjectPolyline* LineOf(const std::vector<DEMOPOINT>& points, bool closed, COLORREF colour, float width) {
    CQWObjectPolyline* line = AfxGetObjectFactory()->CreateLine();
    for (const auto& p : points) line->AddPoint(FLOATPOINT(p.x, p.y));
    // Closing is a flag on the line; the points need not repeat the first one at the end.
    line->SetClose(closed ? 1 : 0);
    line->NoSmoothLine();
    QWLOGPEN pen;
    pen.lopnColor = pen.lopnColor2 = colour;
    pen.lopnWidth = width;
    line->SetLogPen(pen);
    return line;
}

}  // namespace

void AddDemoFieldToMap(const DEMOFIELD& field, CQWMapFile& doc) {
    // Held to the end of the function, so the layers and their objects are added under one lock.
    auto lock = doc.Lock();
    CQWMap* map = doc.GetActiveMap();
    if (!map) map = doc.NewMap("Map");

    CQWLayer* boundary = LayerOf(*map, "Boundary");
    boundary->AddObject(LineOf(field.boundary, true, RGB(0, 0, 0), 5.0f));

    CQWLayer* faults = LayerOf(*map, "Fault");
    for (const auto& f : field.faults) faults->AddObject(LineOf(f, false, RGB(200, 0, 0), 4.0f));

    std::vector<WellMarker> markers;
    // Stops at the shorter of the two lists, so a name without a head, or a head without a name,
    // gets no marker.
    for (std::size_t i = 0; i < field.wellNames.size() && i < field.wellHeads.size(); ++i)
        markers.push_back({field.wellNames[i], FLOATPOINT(field.wellHeads[i].x, field.wellHeads[i].y)});
    AddWellMarkers(*LayerOf(*map, "Well"), markers);
}

void AddWellMarkers(CQWLayer& layer, const std::vector<WellMarker>& wells) {
    for (const WellMarker& well : wells) {
        auto* point = new CQWObjectPoint();
        point->SetName(well.name);
        point->SetTypeName("井位");
        point->SetPosition(well.position);
        QWLOGFONT font;
        font.lfSize = 22.0f;
        font.lfColor = RGB(60, 60, 60);
        point->SetLogFont(font);
        point->SetSymbolSize(6);
        layer.AddObject(point);
    }
}

Project CreateDemoProject(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) throw CFileException("cannot make the folder " + dir.string() + ": " + ec.message());
    const std::filesystem::path mapPath = dir / "field.map";
    const std::filesystem::path dbPath = DatabasePathFor(mapPath);
    // A new demo replaces an old one whole: the field is written into a fresh database.
    std::filesystem::remove(dbPath, ec);
    // The returned field is the one drawn below, so the wells on the map and those in the database
    // come from the same data.
    DEMOFIELD field = WriteDemoField(dbPath.string());

    CQWMapFile doc;
    AddDemoFieldToMap(field, doc);
    doc.Save(mapPath.string());
    // No database path is passed: OpenProject derives it with DatabasePathFor, which gives the
    // same dbPath as above.
    return OpenProject(mapPath);
}

}  // namespace host
