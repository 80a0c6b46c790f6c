#pragma once
// The host's zoning map: the data set's TraceRegion on a project's active map, its picture,
// and the settings the demo draws with.
#include <filesystem>
#include <string>

class CQWMapFile;

namespace host {

struct Project;

// What became of one zoning map.
struct ZoningRunResult {
    bool done = false;            // the map was traced
    bool precisionIgnored = false;  // the dialog's precision was changed; it has no effect
};

// Runs TraceRegion on the map document's active map with the well database that is open.
// The dialogs take their answers from the current user-interface services. The document is
// not saved.
ZoningRunResult RunZoningMap(CQWMapFile& map);

// Writes the picture of a zoning map: its two layers over the boundary, faults and wells,
// without the other maps the document may hold (a contour map's fills would hide it). The
// layers' visibility is put back afterwards.
void DrawZoningPicture(Project& project, const std::filesystem::path& svg);

// The demo's zoning settings in the process-wide options: the demo field's zone column of
// the well-head table, lines to "ZoneLine" and fills to "ZoneFill", wells without a zone left
// out; and the zones' colours in the step dialog's remembered text steps (options file of the
// work path). False, with a message, when the options file cannot be written.
bool SetDemoZoningSettings(std::string& message);

}  // namespace host
