#pragma once
// A project of the command-line host: a map document NAME.map (JSON) beside its database
// NAME.db (SQLite: the well data and the general data).
#include <filesystem>
#include <memory>
#include <string>

#include <vector>

#include "platform/framework/FloatTypes.h"

class CQWLayer;
class CQWMapFile;
struct DEMOFIELD;

namespace host {

struct Project {
    std::filesystem::path mapPath;  // NAME.map
    std::filesystem::path dbPath;   // NAME.db
    std::unique_ptr<CQWMapFile> map;

    Project();
    ~Project();
    Project(Project&&) noexcept;
    Project& operator=(Project&&) noexcept;
};

// The database path that goes with a map path: the same name with ".db".
std::filesystem::path DatabasePathFor(const std::filesystem::path& mapPath);

// Loads the map document and opens its database (dbPath, else the one beside the map) as the
// process-wide well database. Raises CFileException naming the file that is missing or
// unreadable; nothing is changed on disk.
Project OpenProject(const std::filesystem::path& mapPath, const std::filesystem::path& dbPath = {});

// One well as the "Well" layer shows it: a named point of type "井位" in map coordinates.
struct WellMarker {
    std::string name;
    FLOATPOINT position;
};
// Adds the wells as small grey named points, so that the contour labels stay readable.
void AddWellMarkers(CQWLayer& layer, const std::vector<WellMarker>& wells);

// Puts the field's boundary, faults and wells on the layers "Boundary", "Fault" and "Well"
// of the document's active map (all in map coordinates).
void AddDemoFieldToMap(const DEMOFIELD& field, CQWMapFile& map);

// Writes the synthetic field's database and map document into dir (made when missing):
// dir/field.db and dir/field.map, and opens it.
Project CreateDemoProject(const std::filesystem::path& dir);

}  // namespace host
