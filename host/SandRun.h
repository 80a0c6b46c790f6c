#pragma once
// The host's steps of the two sand maps: the stratum their dialogs open with, the run, and
// the demo settings with which both run on the demo project without an answers file.
#include <string>

class CScatteredData;

namespace host {

struct Project;

struct SandRunOptions {
    bool multi = false;      // the multi-class connectivity map, else the oil-water map
    int grade = -1;          // -1: the sediment-unit grade
    std::string stratum;     // empty: the grade's first stratum
    std::string twinsDump;   // empty: the default under the work path
};

struct SandRunResult {
    bool done = false;
    std::string message;
};

// Runs the map on the project's map with the process-wide well database; `data` receives
// the data set the run leaves (the last pass's points).
SandRunResult RunSandMap(Project& project, const SandRunOptions& options, CScatteredData& data);

// The oil-water layers (made in the map, since its dialog offers only layers the map has)
// and remembered styles for the fluids and the classes.
bool SetDemoSandSettings(Project& project, std::string& message);

}  // namespace host
