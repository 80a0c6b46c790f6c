#pragma once
// The host's facies map and its virtual-well editor driven from a script: each line of the
// script is one mouse event or command of the map view, given in map coordinates.
//
//   press X Y [shift]     left button down (Shift held with "shift")
//   move X Y [shift]      mouse moved with the left button held
//   release X Y [shift]   left button up
//   rpress X Y            right button down; a "choose" line right after it answers its
//                         menu: "choose 删除虚拟井" picks the item, "choose none" dismisses it
//   command ID            a menu command reaching the view
//   zoom F                the view's zoom factor
//   list                  prints the virtual wells
//   # ...                 a comment; blank lines are skipped
#include <ostream>
#include <string>
#include <vector>

class CQWMapFile;
class CScatteredData;

namespace host {

struct VirtualWellEvent {
    enum class Kind { Press, Move, Release, RightPress, Command, Zoom, List } kind = Kind::List;
    int line = 0;        // in the script, from 1
    double x = 0, y = 0;  // map coordinates
    bool shift = false;
    unsigned command = 0;
    double zoom = 1;
    int choice = -1;     // after a right press: 1 the delete item, 0 none, -1 no choose line
    std::string text;    // the line as written
};

// The whole script, checked before anything runs. False with `error` naming the first bad
// line; `events` is then empty.
bool ParseVirtualWellScript(const std::string& text, std::vector<VirtualWellEvent>& events, std::string& error);

// Runs TraceFacies on the document with the well database that is open (the data set's
// stratum as given; empty keeps none). False with `why` when the map was not drawn.
bool RunFaciesMap(CQWMapFile& map, CScatteredData& data, const std::string& stratum, std::string& why);

// Replays the events on the data set's virtual-well editor through a view of the active map,
// printing one line per event with the handler's result. Returns how many events ran.
int ReplayVirtualWellScript(CScatteredData& data, const std::vector<VirtualWellEvent>& events, std::ostream& out);

// The demo's facies settings: the well table's facies column, layers "FaciesLine" and
// "FaciesPolygon" (made on the map when missing, as the dialog lists only existing layers),
// faults used, wells without a facies left out.
void SetDemoFaciesSettings(CQWMapFile& map);

}  // namespace host
