/*
 * Keeps the virtual wells of one map and layer, draws them, lets the mouse add, move and delete
 * them, and stores them in a text file beside the map. The list holds map coordinates and UTF-8
 * codes, while the file holds world coordinates and CP936 codes, converted in SaveToFile and
 * LoadFromFile. A press sets m_hit, a row of the owner's data set; the release or the menu command
 * finds the list entry from it, changes the list, calls Edited and then SaveAndTrace. That order
 * matters, because SaveToFile does nothing unless m_modified is set.
 */
#include "operations/AppendControlPointManager.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "model/ScatteredData.h"
#include "operations/FaciesTracer.h"
#include "platform/config/AtomicFile.h"
#include "platform/framework/Encoding.h"
#include "platform/framework/Exceptions.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapView.h"
#include "platform/style/DrawTools.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PopupMenu.h"
#include "platform/welldb/WellDataManager.h"

namespace {

// A press this far (logical units) from every point hits nothing.
constexpr int kHitDistance = 400;
// The data set's merge tolerance of appended points: a virtual well and its point agree
// within it.
constexpr double kSamePosition = 1e-8;

// Works on the raw CP936 bytes of a line. The second byte of a two-byte character is 0x40 or
// higher there, so a blank found here is never half a character.
bool IsFileBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// The tokens are views into the line and are valid as long as the caller leaves that line
// unchanged.
std::vector<std::string_view> Tokens(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsFileBlank(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !IsFileBlank(line[i])) ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// The whole token as a number, the same in every locale; false for anything else.
bool ParseNumber(std::string_view token, double& out) {
    const char* first = token.data();
    // from_chars refuses a leading '+', so it is stepped over here.
    if (!token.empty() && token.front() == '+') ++first;
    const auto [end, error] = std::from_chars(first, token.data() + token.size(), out);
    // from_chars also reads "inf" and "nan"; isfinite turns them away so that they cannot become
    // coordinates.
    return error == std::errc() && end == token.data() + token.size() && std::isfinite(out);
}

// Four decimals with a point in every locale: 1234.56789 is appended as 1234.5679.
void AppendFixed(std::string& out, double value) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
    if (error == std::errc()) out.append(buffer, end);
}

// True for "area.map", false for "area.mp3" and "area.json": the last four characters must be a
// dot and three ASCII letters.
bool IsThreeLetterExtension(const std::string& name) {
    if (name.size() < 4 || name[name.size() - 4] != '.') return false;
    for (std::size_t i = name.size() - 3; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    }
    return true;
}

// The owner's own well data goes first; the shared instance serves when there is no owner or it
// has none.
const CFaciesTypeManager* Catalogue(const CScatteredData* owner) {
    const CWellDataManager* wells = owner && owner->GetWellDataManager() ? owner->GetWellDataManager()
                                                                         : CWellDataManager::Instance();
    return wells->GetFaciesTypeManager();
}

}  // namespace

CAppendControlPoint::CAppendControlPoint(double px, double py, const char* code) : x(px), y(py) {
    CopyToFixedField(name, code ? code : "");
}

// Accepts just the codes that survive a trip through the file. A blank would split the code into
// two tokens on loading. The length is counted in CP936, where a common Chinese character takes
// two bytes instead of the three of UTF-8, and a character without a CP936 form makes the code
// unusable.
bool IsVirtualWellCode(const std::string& code) {
    if (code.empty()) return false;
    for (unsigned char c : code)
        if (c <= 0x20 || c == 0x7f) return false;
    try {
        return Utf8ToCp936(code).size() <= VIRTUAL_WELL_CODE_BYTES;
    } catch (const CEncodingException&) {
        return false;
    }
}

std::string VirtualWellFileName(const std::string& mapFile, const std::string& layer) {
    std::string base = mapFile;
    if (IsThreeLetterExtension(base)) base.resize(base.size() - 4);
    std::string encoded;
    for (unsigned char c : layer) {
        // Separators would point into another folder. The percent sign is escaped as well, so
        // different layers keep different names: "A/1" becomes "A%2F1", while a layer really
        // called "A%2F1" becomes "A%252F1".
        if (c == '/' || c == '\\' || c == '%' || c < 0x20 || c == 0x7f) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            encoded += hex;
        } else {
            encoded += static_cast<char>(c);
        }
    }
    return base + "_" + encoded + "_虚拟井.txt";
}

void CAppendControlPointManager::SetZoomFactor(double zoom) {
    // Other values are ignored and the last good zoom stays, since Draw takes its square root.
    if (std::isfinite(zoom) && zoom > 0) m_zoom = zoom;
}

void CAppendControlPointManager::Edited() {
    // Rearms the failure message too, so a save that fails after a new edit is reported again.
    m_modified = 1;
    m_failureShown = false;
}

void CAppendControlPointManager::Clear() {
    if (m_modified && !SaveToFile()) return;  // a list that could not be saved is not dropped
    m_wells.clear();
    // With the names emptied, the next LoadFromFile for the same map and layer reads the file
    // again instead of taking the list as loaded.
    m_mapFile.clear();
    m_layer.clear();
    m_modified = 0;
    m_failureShown = false;
}

int CAppendControlPointManager::SaveToFile() {
    if (!m_modified) return 1;
    // A list not yet tied to a file fails without a message and stays marked as modified.
    if (m_mapFile.empty() || m_layer.empty()) return 0;
    const std::string path = VirtualWellFileName(m_mapFile, m_layer);
    // Shows one message for a run of failures: repeated saves of the same unsaved edit return 0
    // silently until Edited, a good save or a change of list resets the flag.
    auto fail = [&](const std::string& why) {
        if (!m_failureShown) AfxMessageBox("虚拟井文件\"" + path + "\"保存失败: " + why, MB_OK);
        m_failureShown = true;
        return 0;
    };
    CFaciesTracer* tracer = m_pOwner ? m_pOwner->GetFaciesTracer() : nullptr;
    if (!tracer || tracer->GetTriangleCount() == 0) return fail("沉积相图没有三角网");
    const CQWMap* map = m_pOwner->GetMap();

    // The whole text is built before the file is touched, so a code that cannot be encoded leaves
    // the stored file as it was.
    std::string text;
    try {
        for (const CAppendControlPoint& well : m_wells) {
            // Without a map the map coordinates are written unchanged; LoadFromFile does the same
            // in the other direction.
            double wx = well.x, wy = well.y;
            if (map) map->MapToWorld(well.x, well.y, wx, wy);
            AppendFixed(text, wx);
            text += ' ';
            AppendFixed(text, wy);
            text += ' ';
            text += Utf8ToCp936(FixedFieldText(well.name));
            text += '\n';
        }
    } catch (const CEncodingException& e) {
        return fail(e.GetErrorMessage());
    }
    std::string error;
    if (!WriteFileAtomically(path, text, error)) return fail(error);
    // Cleared after the write has succeeded; a failed save leaves the list modified, so Clear and
    // LoadFromFile will try again before they drop it.
    m_modified = 0;
    m_failureShown = false;
    return 1;
}

int CAppendControlPointManager::LoadFromFile(const std::string& mapFile, const std::string& layer) {
    // The same map and layer count as loaded, so the wells in memory, with any unsaved edits, are
    // kept and the file is not read.
    if (mapFile == m_mapFile && layer == m_layer) return 1;
    // Must run before the names change, because the old wells belong in the old file. If they
    // cannot be saved, the old list stays and the new one is not loaded.
    if (m_modified && !SaveToFile()) return 0;
    m_wells.clear();
    // Set before the file is opened: when there is no file yet, the empty list is already tied to
    // this map and layer, and the first well added is saved there.
    m_mapFile = mapFile;
    m_layer = layer;
    m_modified = 0;
    m_failureShown = false;
    m_skippedLines = 0;

    std::ifstream in(VirtualWellFileName(mapFile, layer), std::ios::binary);
    if (!in) return 0;
    const CQWMap* map = m_pOwner ? m_pOwner->GetMap() : nullptr;
    std::string line;
    while (std::getline(in, line)) {
        // The file is read in binary, so CRLF lines keep their '\r'. Taking it off lets an empty
        // line pass as empty instead of counting as unreadable.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        const std::vector<std::string_view> tokens = Tokens(line);
        double wx, wy;
        std::string code;
        // The token count is tested first, which keeps the two index accesses in range; wx and wy
        // are used further down just for usable lines.
        bool usable = tokens.size() == 3 && ParseNumber(tokens[0], wx) && ParseNumber(tokens[1], wy);
        if (usable) {
            try {
                code = Cp936ToUtf8(tokens[2]);
            } catch (const CEncodingException&) {
                usable = false;
            }
        }
        // A cut code would be another facies: such a line gives no well.
        if (!usable || !IsVirtualWellCode(code)) {
            ++m_skippedLines;
            continue;
        }
        double mx = wx, my = wy;
        if (map) map->WorldToMap(wx, wy, mx, my);
        m_wells.emplace_back(mx, my, code.c_str());
    }
    if (m_skippedLines > 0)
        AfxMessageBox("虚拟井文件\"" + VirtualWellFileName(mapFile, layer) + "\"有" + std::to_string(m_skippedLines) +
                          "行无法读取，已跳过!",
                      MB_OK);
    m_modified = 0;
    return 1;
}

void CAppendControlPointManager::Draw(CQWCanvas* dc, CQWMapView* view) {
    if (m_wells.empty() || !dc || !view || !view->GetMap()) return;
    // The size grows with the square root of the zoom: at zoom 4 the squares are twice as wide as
    // at zoom 1. r is half the side.
    const int r = static_cast<int>(std::sqrt(m_zoom) * CScatteredData::m_option.dCircleRadius);
    const CFaciesTypeManager* types = Catalogue(m_pOwner);
    QWLOGPEN outline;
    outline.lopnStyle = 999;
    outline.lopnColor = outline.lopnColor2 = 0;
    outline.lopnWidth = 0;
    for (const CAppendControlPoint& well : m_wells) {
        const POINT p = view->GetMap()->MapToViewPoint(FLOATPOINT(well.x, well.y));
        const RECT square{p.x - r, p.y - r, p.x + r, p.y + r};
        // Filled first, so that the outline lies on top of the fill.
        AfxGetFillTool()->FillFigure(*dc, square, types->GetFaciesLogBrushByCode(FixedFieldText(well.name)));
        AfxGetLineTool()->DrawFigure(*dc, square, outline);
    }
}

// Finds the data point nearest to the press among the corners of the triangle network, measured in
// view coordinates, and returns its row or -1. A corner shared by several triangles is measured
// more than once, which changes nothing, because a later point must be strictly nearer to win.
int CAppendControlPointManager::HitTest(POINT point) const {
    if (!m_pOwner) return -1;
    CScatteredData& owner = *m_pOwner;
    const CQWMap* map = owner.GetMap();
    const CFaciesTracer* tracer = owner.GetFaciesTracer();
    if (!map || tracer->GetTriangleCount() == 0) return -1;
    const CScatteredData& data = owner;
    const CScatteredPoint* points = data.GetPointBuf();
    int best = -1;
    long long bestDistance = 0;
    const CScatteredTriangle* triangles = tracer->GetTriangleArray();
    for (int t = 0; t < tracer->GetTriangleCount(); ++t)
        for (int k = 0; k < 3; ++k) {
            const int p = triangles[t].GetPointIndex(static_cast<BYTE>(k));
            if (p < 0 || p >= data.GetDataCount()) continue;
            // Border points and grid nodes added by a tracer are corners too, but cannot be
            // picked.
            if (!(points[p].kind & (SPK_ORIGIN | SPK_APPENDED))) continue;
            const POINT v = map->MapToViewPoint(FLOATPOINT(points[p].x, points[p].y));
            const double dx = static_cast<double>(v.x) - point.x, dy = static_cast<double>(v.y) - point.y;
            // Truncated to whole units, so 399.9 still counts as 399 and hits, while 400 misses.
            const auto distance = static_cast<long long>(std::sqrt(dx * dx + dy * dy));
            if (best < 0 || distance < bestDistance) {
                best = p;
                bestDistance = distance;
            }
        }
    return best >= 0 && bestDistance < kHitDistance ? best : -1;
}

int CAppendControlPointManager::OnLButtonDown(CQWMapView* view, CQWCanvas*, UINT flags, POINT point) {
    m_dragMode = 0;
    m_hit = HitTest(point);
    if (m_hit >= 0) {
        // Both start at the press, so the first band that OnMouseMove takes away has no length.
        m_press = m_last = point;
        // Mode 2, with Shift, moves or deletes a virtual well; mode 1 drags a new one out of the
        // hit point.
        m_dragMode = (flags & MK_SHIFT) ? 2 : 1;
        // The capture keeps moves and the release coming when the pointer leaves the view;
        // OnLButtonUp gives it back.
        if (view) SetCapture(view->GetSafeHwnd());
    }
    return 1;
}

int CAppendControlPointManager::OnMouseMove(CQWMapView*, CQWCanvas* dc, UINT flags, POINT point) {
    if (m_hit < 0 || !(flags & MK_LBUTTON)) return 1;
    if (dc) {
        QWLOGPEN band;
        band.lopnStyle = 997;
        band.lopnDrawMode = QW_DRAWMODE_INVERT;
        // The pen inverts: the first line takes the last band away, the second draws the new one.
        AfxGetLineTool()->DrawLine(*dc, m_press, m_last, band, 1.0);
        AfxGetLineTool()->DrawLine(*dc, m_press, point, band, 1.0);
    }
    // The next move must invert exactly the line drawn now to remove it.
    m_last = point;
    return 1;
}

bool CAppendControlPointManager::HitIsVirtualWell() const {
    // m_hit outlives the press that set it, so it is checked against the present row count before
    // it is used as an index.
    if (!m_pOwner || m_hit < 0 || m_hit >= m_pOwner->GetDataCount()) return false;
    const CScatteredData& data = *m_pOwner;
    return (data.GetPointBuf()[m_hit].kind & SPK_APPENDED) != 0;
}

// A data row holds no link to its list entry, so the two are matched by position, each axis within
// kSamePosition. The first match wins, and -1 means that no well lies there.
int CAppendControlPointManager::FindWellAtHitPoint() const {
    if (!m_pOwner || m_hit < 0 || m_hit >= m_pOwner->GetDataCount()) return -1;
    const double x = m_pOwner->GetX(m_hit), y = m_pOwner->GetY(m_hit);
    for (std::size_t i = 0; i < m_wells.size(); ++i)
        if (std::fabs(m_wells[i].x - x) <= kSamePosition && std::fabs(m_wells[i].y - y) <= kSamePosition)
            return static_cast<int>(i);
    return -1;
}

void CAppendControlPointManager::SaveAndTrace() {
    // The result is not needed here: the trace runs even when the save fails, and the list then
    // stays modified.
    SaveToFile();
    if (m_pOwner) {
        CWaitCursor wait;
        m_pOwner->TraceFacies();
    }
}

int CAppendControlPointManager::OnLButtonUp(CQWMapView* view, CQWCanvas*, UINT, POINT point) {
    ReleaseCapture();
    if (m_hit < 0) return 0;
    // The view's map is preferred and the owner's is the fallback; with neither, the release point
    // is used unconverted.
    const CQWMap* map = view && view->GetMap() ? view->GetMap() : (m_pOwner ? m_pOwner->GetMap() : nullptr);
    FLOATPOINT release(point.x, point.y);
    if (map) release = map->ViewPointToMap(point);

    if (m_dragMode == 2) {
        // With Shift on an ordinary data point this gives -1, so the list is left alone.
        const int well = HitIsVirtualWell() ? FindWellAtHitPoint() : -1;
        if (well >= 0) {
            // A release on the very point of the press is a click and deletes the well; any other
            // release moves it there.
            if (point == m_press) {
                m_wells.erase(m_wells.begin() + well);
            } else {
                m_wells[static_cast<std::size_t>(well)].x = release.x;
                m_wells[static_cast<std::size_t>(well)].y = release.y;
            }
            Edited();
        }
        // m_hit is a row of the data set that is about to be traced again, so it is dropped first.
        m_hit = -1;
        SaveAndTrace();
    } else if (m_dragMode == 1 && !(point == m_press)) {
        // The new well takes the value text of the pressed point as its code and the release as
        // its position. The text must be fetched before m_hit is cleared. A click without movement
        // does not get here and adds nothing.
        const std::string code = m_pOwner->ConvertDataToStringData(0, m_pOwner->GetData(m_hit, 0));
        m_hit = -1;
        if (!IsVirtualWellCode(code)) {
            AfxMessageBox("沉积相\"" + code + "\"不能用作虚拟井的相代码(不能为空、不能含空格、不能超过15字节)!", MB_OK);
        } else {
            m_wells.emplace_back(release.x, release.y, code.c_str());
            Edited();
            SaveAndTrace();
        }
    }
    m_hit = -1;
    m_dragMode = 0;
    return 2;
}

int CAppendControlPointManager::OnRButtonDown(CQWMapView* view, CQWCanvas*, UINT, POINT point) {
    CPopupMenu menu;
    menu.CreatePopupMenu();
    // A right press that hits nothing forgets the last hit, so a later command cannot act on it.
    m_hit = HitTest(point);
    // The hit stays in m_hit while the menu is open, because OnCommand finds the well to delete
    // from it.
    if (m_hit >= 0 && HitIsVirtualWell()) menu.AppendMenu(MF_STRING, ID_DELETE_VIRTUAL_WELL, DELETE_VIRTUAL_WELL_TEXT);
    if (menu.GetMenuItemCount() == 0) return 0;
    // The press arrives in logical units, while the menu is placed on the screen: logical to
    // device first, then client to screen.
    const POINT screen = view ? view->ClientToScreen(view->LPtoDP(point)) : point;
    menu.TrackPopupMenu(screen);
    return 2;
}

int CAppendControlPointManager::OnCommand(CQWMapView*, CQWCanvas*, unsigned id, long) {
    if (id != ID_DELETE_VIRTUAL_WELL) return 0;
    // The entry is looked up before m_hit is cleared, since both calls depend on it.
    const int well = HitIsVirtualWell() ? FindWellAtHitPoint() : -1;
    m_hit = -1;
    if (well < 0) return 0;
    m_wells.erase(m_wells.begin() + well);
    Edited();
    SaveAndTrace();
    return 2;
}
