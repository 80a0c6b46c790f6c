#pragma once
// A project from a user's own data: outlines read from the files GIS tools export (CSV of
// x,y rows with a line id, or GeoJSON), checked whole before anything is written, and the
// map document made from them and the wells of the database.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/framework/FloatTypes.h"

class CQWMapFile;
class CWellDataManager;

namespace host {

// One outline read from a file: its points in file order, without a repeated closing point.
struct ImportedLine {
    std::string name;  // the line id of a CSV, or "feature N" (with its name, when it has one)
    std::vector<FLOATPOINT> points;
    bool closed = false;
    bool hole = false;  // a polygon's inner ring
};

enum class OutlineKind {
    Boundary,  // closed rings: CSV lines are rings, GeoJSON (multi)polygons (holes kept)
    Faults,    // lines: CSV lines are open, GeoJSON (multi)lines, and polygon rings as closed lines
};

// Reads a CSV (".csv", ".txt": comma, semicolon or tab separated; columns x, y and a line id,
// by header names or in that order) or GeoJSON (".json", ".geojson") file. Raises
// CFileException naming the file and the line or feature with the reason for the first
// fault: unreadable or malformed file, a number that is not one, a ring of fewer than three
// distinct points or one that crosses itself, a hole outside its ring, a line of fewer than
// two distinct points, no outline at all.
std::vector<ImportedLine> ReadOutlines(const std::filesystem::path& file, OutlineKind kind);
// The same from the file's text already read; `file` names it in messages and its extension
// chooses the format.
std::vector<ImportedLine> ParseOutlines(const std::string& text, const std::filesystem::path& file, OutlineKind kind);

struct NewProjectRequest {
    std::filesystem::path mapPath;     // NAME.map to write
    std::filesystem::path dbPath;      // the database with the wells
    std::filesystem::path boundary;    // empty: no boundary (the runs offer their rectangle)
    std::filesystem::path faults;      // empty: no faults
    bool replace = false;              // an existing map document may be replaced
};

// What NewProject made, for the user.
struct NewProjectSummary {
    int wells = 0;
    int boundaries = 0;
    int holes = 0;
    int faults = 0;
};

// Reads and checks everything first, then writes the map document (atomically): the "Well"
// layer with a named "井位" point per well of the database that has a position, the
// "Boundary" layer with the outer rings, and the "Fault" layer with the faults. A polygon's
// holes become closed lines of the "Fault" layer typed "下盘", which every map leaves out.
// Map coordinates are the database's world coordinates. Raises CFileException (nothing
// written) for a bad file, a database without wells, or an existing map without `replace`.
NewProjectSummary NewProject(const NewProjectRequest& request);

}  // namespace host
