/*
 * Draws the facies map and replays scripted mouse and menu events on its virtual wells without a
 * window. A script is first parsed whole into events; the replay then feeds them in order to the
 * data set's control point editor, through a view and a recording canvas, and prints what each
 * call returned. A menu answer is stored in the right-press event it belongs to, because the
 * editor asks for it during that press. The demo settings name the source and layers that a facies
 * run reads from the process-wide options.
 */
#include "host/FaciesRun.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>

#include "model/ScatteredData.h"
#include "operations/AppendControlPointManager.h"
#include "operations/TraceAdapter.h"
#include "platform/framework/Encoding.h"
#include "platform/framework/Strings.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapView.h"
#include "platform/style/RecordingCanvas.h"
#include "platform/ui/ForwardingServices.h"
#include "platform/welldb/WellDataManager.h"
#include "platform/welldb/WellSchema.h"

namespace host {

namespace {

// Splits on any run of white space, so no field is empty and a blank line gives no fields.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string field; in >> field;) out.push_back(field);
    return out;
}

// The whole text must be a finite number: "12x" fails because text is left over, and "inf" fails
// the last test. `out` may be written even on failure, so callers use it only after true.
bool Number(const std::string& text, double& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

// The current services with the popup menu answered by the script.
class MenuAnswer : public ui::ForwardingServices {
public:
    // Wraps the services current at construction, so that dialogs and questions other than the
    // popup menu still reach them.
    explicit MenuAnswer(std::shared_ptr<ui::Services> inner) : ForwardingServices(std::move(inner)) {}
    unsigned choice = 0;

    unsigned TrackPopupMenu(const std::vector<ui::MenuItem>& items, POINT) override {
        // The answer counts only if the menu offers that item; otherwise the result is 0, as when
        // a menu is closed without a choice.
        for (const ui::MenuItem& item : items)
            if (item.id == choice) return choice;
        return 0;
    }
};

}  // namespace

bool ParseVirtualWellScript(const std::string& text, std::vector<VirtualWellEvent>& events, std::string& error) {
    events.clear();
    // Events collect here and are handed over only once every line has passed, so after an error
    // `events` is empty, not half filled.
    std::vector<VirtualWellEvent> parsed;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // Reads the current line and its number by reference and returns false, so a caller can report
    // and leave in one statement.
    auto bad = [&](const std::string& why) {
        error = "script line " + std::to_string(number) + ": " + why + ": " + line;
        return false;
    };
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so reported numbers match the script
        // as an editor shows it.
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string> f = Fields(line);
        if (f.empty() || f[0][0] == '#') continue;
        VirtualWellEvent e;
        e.line = number;
        e.text = line;
        const std::string& verb = f[0];
        if (verb == "press" || verb == "move" || verb == "release" || verb == "rpress") {
            // A right press takes exactly X and Y; the other three may add "shift" as a fourth
            // field.
            const bool shiftAllowed = verb != "rpress";
            if (f.size() < 3 || f.size() > (shiftAllowed ? 4u : 3u)) return bad("expected " + verb + " X Y" + (shiftAllowed ? " [shift]" : ""));
            if (!Number(f[1], e.x) || !Number(f[2], e.y)) return bad("X and Y must be numbers");
            if (f.size() == 4) {
                if (f[3] != "shift") return bad("the fourth field can only be \"shift\"");
                e.shift = true;
            }
            e.kind = verb == "press" ? VirtualWellEvent::Kind::Press
                     : verb == "move" ? VirtualWellEvent::Kind::Move
                     : verb == "release" ? VirtualWellEvent::Kind::Release
                                         : VirtualWellEvent::Kind::RightPress;
        } else if (verb == "choose") {
            // A choice is stored in the event before it. Blank and comment lines may stand
            // between, as they add no event, but a second "choose" for the same press is refused.
            if (parsed.empty() || parsed.back().kind != VirtualWellEvent::Kind::RightPress || parsed.back().choice >= 0)
                return bad("\"choose\" answers the menu of the rpress line just before it");
            // Taken from the raw line, not the fields, so that an item text keeps its inner
            // spaces. The 6 is the length of "choose": "choose none" leaves " none", trimmed to
            // "none".
            const std::string rest = line.substr(line.find("choose") + 6);
            const std::string choice(TrimView(rest));
            if (choice == DELETE_VIRTUAL_WELL_TEXT) parsed.back().choice = 1;
            else if (choice == "none") parsed.back().choice = 0;
            else return bad(std::string("expected choose ") + DELETE_VIRTUAL_WELL_TEXT + " or choose none");
            continue;
        } else if (verb == "command") {
            double id;
            // The order matters: `id` has a value only once Number succeeds. Range and fraction
            // are checked before the cast, so 12.5 and -1 are refused, not truncated or wrapped.
            if (f.size() != 2 || !Number(f[1], id) || id < 0 || id > 65535 || id != std::floor(id))
                return bad("expected command ID");
            e.kind = VirtualWellEvent::Kind::Command;
            e.command = static_cast<unsigned>(id);
        } else if (verb == "zoom") {
            if (f.size() != 2 || !Number(f[1], e.zoom)) return bad("expected zoom F");
            e.kind = VirtualWellEvent::Kind::Zoom;
        } else if (verb == "list") {
            if (f.size() != 1) return bad("\"list\" takes nothing");
            e.kind = VirtualWellEvent::Kind::List;
        } else {
            return bad("unknown event \"" + verb + "\"");
        }
        parsed.push_back(std::move(e));
    }
    events = std::move(parsed);
    return true;
}

bool RunFaciesMap(CQWMapFile& map, CScatteredData& data, const std::string& stratum, std::string& why) {
    data.SetMapFile(&map);
    data.SetWellDataManager(CWellDataManager::Instance());
    // With no stratum given, the data set keeps the one it has. Otherwise the table part of the
    // remembered data source decides the grade under which the name is set.
    if (!stratum.empty()) {
        const TRACEDATASOURCE source = SplitDataSource(CScatteredData::m_option.strTraceFaciesDataName);
        data.SetStratum(CWellDataManager::ConvertStratumTypeToStratumGrade(source.table), stratum.c_str());
    }
    if (data.TraceFacies()) return true;
    why = "the facies map was not drawn (data source \"" + CScatteredData::m_option.strTraceFaciesDataName +
          "\", layers \"" + CScatteredData::m_option.strTraceFaciesLineLayer + "\" and \"" +
          CScatteredData::m_option.strTraceFaciesPolygonLayer + "\")";
    return false;
}

int ReplayVirtualWellScript(CScatteredData& data, const std::vector<VirtualWellEvent>& events, std::ostream& out) {
    CQWMap* map = data.GetMap();
    // Without an active map nothing is replayed, and the count is 0 as for an empty script.
    if (!map) return 0;
    CAppendControlPointManager& editor = *data.GetAppendControlPointManager();
    // Must capture the current services before the scope below replaces them, or it would not have
    // the original ones to forward to.
    auto menu = std::make_shared<MenuAnswer>(ui::CurrentServices());
    ui::ScopedServices scope(menu);
    CQWMapView view(map);
    CRecordingCanvas canvas;
    int ran = 0;
    for (const VirtualWellEvent& e : events) {
        // Script positions are map coordinates, while the editor takes view points, so each is
        // converted just before its event is sent.
        const POINT at = map->MapToViewPoint(FLOATPOINT(e.x, e.y));
        const UINT shift = e.shift ? MK_SHIFT : 0;
        out << "line " << e.line << ": " << e.text << " -> ";
        switch (e.kind) {
            case VirtualWellEvent::Kind::Press: out << editor.OnLButtonDown(&view, &canvas, MK_LBUTTON | shift, at); break;
            // A scripted move is a drag, with the left button reported as held. The release omits
            // that flag, as the button is already up.
            case VirtualWellEvent::Kind::Move: out << editor.OnMouseMove(&view, &canvas, MK_LBUTTON | shift, at); break;
            case VirtualWellEvent::Kind::Release: out << editor.OnLButtonUp(&view, &canvas, shift, at); break;
            case VirtualWellEvent::Kind::RightPress: {
                // Set before the call, since the menu opens inside it, and reset on each right
                // press so that an earlier answer cannot carry over.
                menu->choice = e.choice == 1 ? ID_DELETE_VIRTUAL_WELL : 0;
                const int shown = editor.OnRButtonDown(&view, &canvas, MK_RBUTTON, at);
                out << shown;
                // The chosen item reaches the view as a command, which hands it to the editor.
                if (shown == 2 && e.choice == 1) out << ", command " << ID_DELETE_VIRTUAL_WELL << " -> "
                                       << editor.OnCommand(&view, &canvas, ID_DELETE_VIRTUAL_WELL, 0);
                break;
            }
            case VirtualWellEvent::Kind::Command: out << editor.OnCommand(&view, &canvas, e.command, 0); break;
            case VirtualWellEvent::Kind::Zoom:
                // The factor is read back from the editor, so the output shows the value in force,
                // not merely the one requested.
                editor.SetZoomFactor(e.zoom);
                out << "zoom " << editor.GetZoomFactor();
                break;
            case VirtualWellEvent::Kind::List: {
                out << editor.GetPointCount() << " virtual well(s)";
                const CAppendControlPoint* wells = editor.GetPointArray();
                for (int i = 0; i < editor.GetPointCount(); ++i) {
                    char xy[96];
                    std::snprintf(xy, sizeof xy, "%.4f %.4f", wells[i].x, wells[i].y);
                    out << "\n  " << i << ": " << xy << " " << FixedFieldText(wells[i].name);
                }
                break;
            }
        }
        out << "\n";
        // Counts events sent, whatever the editor returned. A "choose" line is part of its right
        // press and adds nothing.
        ++ran;
    }
    return ran;
}

void SetDemoFaciesSettings(CQWMapFile& map) {
    CScatteredDataOption& o = CScatteredData::m_option;
    // Table and column joined by a dot, the form RunFaciesMap splits again to find the stratum
    // grade.
    o.strTraceFaciesDataName = std::string(welldb::WELL_TABLE) + ".沉积相";
    o.strTraceFaciesLineLayer = "FaciesLine";
    o.strTraceFaciesPolygonLayer = "FaciesPolygon";
    o.bTraceFaciesUseFault = 1;
    o.bTraceFaciesUseBoundary = 1;
    o.iTraceFaciesAbsence = 0;
    o.strTraceFaciesAbsenceValue.clear();
    // The facies dialog offers only layers that exist: the demo map has its two, empty.
    if (CQWMap* active = map.GetActiveMap())
        for (const std::string& name : {o.strTraceFaciesLineLayer, o.strTraceFaciesPolygonLayer})
            GetOrCreateLayer(*active, name, 0);
}

}  // namespace host
