#pragma once
// The host's contour map: the data set's TraceContour on a project's active map, waited for
// until the worker has drawn the map (or failed), and the settings the demo draws with.
#include <string>

class CQWMapFile;
class CScatteredData;

namespace host {

// What became of one contour map.
struct ContourRunResult {
    bool done = false;      // the worker drew the map
    std::string message;    // why not, for the user
};

// Runs TraceContour on the map document's active map with the well database that is open,
// waits for the worker and tells whether the map was drawn. The dialogs take their answers
// from the current user-interface services. The document is not saved. `data` is the data
// set to run on (kept for a look at the run afterwards); null runs on one of its own.
ContourRunResult RunContourMap(CQWMapFile& map, CScatteredData* data = nullptr);

// The demo's contour settings in the process-wide contour configuration: source A is the
// column `column` of the well-head table, lines go to "Contour" and fills with the legend to
// "ContourFill", faults are used, and the steps are tidy levels over the column's range with
// a blue-to-red fill gradient and labels on every other level. The well database must be
// open and the map must hold the demo field. False, with a message, when the column holds
// no value.
bool SetDemoContourSettings(CQWMapFile& map, const std::string& column, std::string& message);

}  // namespace host
