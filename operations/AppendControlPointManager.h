#pragma once
// The virtual-well editor of the facies map: the user drops extra control points (virtual
// wells) on the map with the mouse. A plain drag from a well or virtual well drops a new
// virtual well of its facies where the mouse is released; a Shift-drag moves a virtual well,
// a Shift-click or the popup command "删除虚拟井" deletes it. Every edit is saved to the
// virtual-well file beside the map document and the facies map is traced again.
//
// The host calls the handlers from its map view with the view's logical points; each returns
// 0, 1 or 2, and 2 means the map was traced again and wants a repaint.
#include <string>
#include <vector>

#include "model/ScatteredRecords.h"
#include "platform/framework/WinTypes.h"

class CQWCanvas;
class CQWMapView;
class CScatteredData;

// The popup command that deletes the virtual well under the right button.
inline constexpr unsigned ID_DELETE_VIRTUAL_WELL = 32961;
inline constexpr const char* DELETE_VIRTUAL_WELL_TEXT = "删除虚拟井";

// One virtual well: map coordinates and a facies code of at most 15 bytes (code page 936).
struct CAppendControlPoint {
    double x = NO_VALUE;
    double y = NO_VALUE;
    char name[16] = {};

    CAppendControlPoint() = default;
    CAppendControlPoint(double px, double py, const char* code);
};

// Longest facies code a virtual well holds, in bytes of code page 936.
inline constexpr std::size_t VIRTUAL_WELL_CODE_BYTES = 15;
// True for a code a virtual well can hold and its file can give back: not empty, no blank or
// control character, at most VIRTUAL_WELL_CODE_BYTES in code page 936.
bool IsVirtualWellCode(const std::string& code);

// The virtual-well file of a map document and facies layer: the document's name less a
// three-letter extension, "_", the layer name and "_虚拟井.txt", beside the document. The
// layer part is percent-encoded where it could name another folder ("/", "\") or is not
// printable, and "%" itself, so the file always lies beside the document.
std::string VirtualWellFileName(const std::string& mapFile, const std::string& layer);

class CAppendControlPointManager {
public:
    CAppendControlPointManager() = default;
    CAppendControlPointManager(const CAppendControlPointManager&) = delete;
    CAppendControlPointManager& operator=(const CAppendControlPointManager&) = delete;

    void SetScatteredData(CScatteredData* owner) { m_pOwner = owner; }
    // A zoom that is not a positive number is ignored.
    void SetZoomFactor(double zoom);
    double GetZoomFactor() const { return m_zoom; }
    int GetModifyFlag() const { return m_modified; }
    CAppendControlPoint* GetPointArray() { return m_wells.data(); }
    int GetPointCount() const { return static_cast<int>(m_wells.size()); }
    const std::string& GetMapFileName() const { return m_mapFile; }
    const std::string& GetLayerName() const { return m_layer; }
    int GetHitPoint() const { return m_hit; }

    // Saves an unsaved list, then forgets it; a list whose save failed is kept.
    void Clear();
    // 1 written or nothing to write; 0 when it was not written (after a message naming the
    // file, unless the names are empty), and then the list stays modified.
    int SaveToFile();
    // 1 loaded or already loaded; 0 without a file (empty list) or when the unsaved list of
    // another document could not be saved (that list is kept).
    int LoadFromFile(const std::string& mapFile, const std::string& layer);
    // Lines of the last loaded file that gave no virtual well.
    int GetSkippedLineCount() const { return m_skippedLines; }

    void Draw(CQWCanvas* dc, CQWMapView* view);
    // The data point or virtual well of the facies network nearest the logical point, when
    // nearer than 400 units; -1 otherwise.
    int HitTest(POINT point) const;
    int OnLButtonDown(CQWMapView* view, CQWCanvas* dc, UINT flags, POINT point);
    int OnMouseMove(CQWMapView* view, CQWCanvas* dc, UINT flags, POINT point);
    int OnLButtonUp(CQWMapView* view, CQWCanvas* dc, UINT flags, POINT point);
    int OnRButtonDown(CQWMapView* view, CQWCanvas* dc, UINT flags, POINT point);
    int OnCommand(CQWMapView* view, CQWCanvas* dc, unsigned id, long extra);

private:
    // The virtual well at the hit point's position (within the data set's merge tolerance),
    // -1 when none.
    int FindWellAtHitPoint() const;
    bool HitIsVirtualWell() const;
    void Edited();
    void SaveAndTrace();

    CScatteredData* m_pOwner = nullptr;  // borrowed
    int m_dragMode = 0;                  // 0 none, 1 copy, 2 move or delete
    std::string m_mapFile;               // map document of the loaded list
    std::string m_layer;                 // facies polygon layer of the loaded list
    std::vector<CAppendControlPoint> m_wells;
    int m_modified = 0;
    int m_hit = -1;                      // data-set point under the last press
    POINT m_press{};
    POINT m_last{};
    double m_zoom = 1.0;
    bool m_failureShown = false;         // the failed save of this list was already reported
    int m_skippedLines = 0;
};
