#pragma once
// The host's outline operations on a project's active map: the boundary and fault check
// with what it selected, and the fault standardisation. The document is not saved.
#include <string>
#include <vector>

class CQWMapFile;

namespace host {

// One object the check selected.
struct SELECTEDOBJECT {
    std::string layer;
    int index = -1;  // in its layer
    std::string name;
};

struct CheckBorderResult {
    int problems = 0;                      // CheckBorder's result: 1 when a problem was found
    std::vector<SELECTEDOBJECT> selected;  // on the map's selected layer, in selection order
};

// CheckBorder on the map document with the well database that is open.
CheckBorderResult RunCheckBorder(CQWMapFile& map);

// FaultPolygonSmt on the map document. False (with the system's message shown) when the map
// has no fault layer or the layer holds nothing, so that nothing needs saving.
bool RunFaultSmooth(CQWMapFile& map);

}  // namespace host
