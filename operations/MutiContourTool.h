#pragma once
// The batch map tool: makes the map of one batch entry on the data set's map document by the
// entry's calculation type (contour, zoning, facies or sand-control map), and proposes a level
// range and a list of steps with colours for the batch dialog.
//
// CScatteredData::MultiContour runs it on one entry with the data set; the batch dialog makes
// short-lived tools without a data set for its proposals. The tool borrows the entry, the
// well database and the data set and frees none of them.
#include <string>
#include <vector>

#include "operations/MutiContourPara.h"
#include "platform/framework/WinTypes.h"

class CQWMap;
class CScatteredData;
class CScatteredTracer;
class CWellDataManager;

// Shown when a data source does not split into table and column.
inline constexpr const char* MULTI_NOT_CONTOUR_DATA_MESSAGE = "选择的数据不是等值线数据类型！";
inline constexpr const char* MULTI_NOT_STRING_DATA_MESSAGE = "选择的数据不是字符数据类型！";
// Shown when a range is asked of data without a single value.
inline constexpr const char* MULTI_NO_VALUE_MESSAGE = "没有找到数据值，范围保持不变！";
// The source the facies proposal searches for its categories.
inline constexpr const char* MULTI_FACIES_SOURCE = "单元界限数据.沉积相";

// The 256 colours of the proposals, blue through white to red, and the entry step k of n
// takes.
COLORREF MultiRampColor(int index);
COLORREF MultiStepColor(int k, int n);

// The map kind of a calculation type (0 to 3) as the list shows it, "?" for any other.
const char* MultiCalcTypeName(int type);

// Why an entry cannot run, naming the field; empty when it can. Checked for every entry of a
// list before any map is touched: a wrong type or missing-value mode, a source that does not
// split into table and column, a null or fixed value that is no number, a grid step that is
// not positive, an output layer that is an input layer of the run.
std::string CheckMutiContourEntry(const MutiContourSinglePara& entry);

class CMutiContourTool {
public:
    CMutiContourTool() = default;
    CMutiContourTool(const CMutiContourTool&) = default;
    CMutiContourTool& operator=(const CMutiContourTool&) = default;
    virtual ~CMutiContourTool();

    // The dialog passes no data set.
    void SetFaciesPlane(CWellDataManager* wells, CScatteredData* data) {
        m_pWellDataManager = wells;
        m_pScatteredData = data;
    }
    void SetMutiContourSinglePara(MutiContourSinglePara* entry) { m_pPara = entry; }

    // The map of the entry's type. 1 when it was traced; 0 when the entry was refused (before
    // any layer was touched) or had nothing to draw. GetLastMessage says which.
    int CreateContour();
    const std::string& GetLastMessage() const { return m_message; }

    // Proposed steps of the entry's type: the texts and one ramp colour each. The step count,
    // or -1 when none can be proposed; the entry's steps are removed only when a proposal is
    // made.
    int CreateStepValue(std::vector<std::string>& texts, std::vector<COLORREF>& colours);

    // Proposed level range and interval of a contour entry: the values found, widened to a
    // tidy unit. False, with the three kept as they were, when no value was found (which is
    // shown).
    bool GetMaxMin(float& max, float& min, float& step);

    // The names of all sediment units, in order.
    void GetMapLayers(std::vector<std::string>& names) const;
    // Brush colours interpolated between the steps whose fill flag is set.
    void ReCaculateColor();

private:
    int CreateFloatContour();
    int CreateRegionContour();
    int CreateFaciesContour();
    int CreateSandCtrlContour();
    int CreateContourValue(std::vector<std::string>& texts, std::vector<COLORREF>& colours);
    int CreateRegionValue(std::vector<std::string>& texts, std::vector<COLORREF>& colours);
    int CreateFaciesValue(std::vector<std::string>& texts, std::vector<COLORREF>& colours);
    // 1 when a value was found, 0 when none, -1 for a source that names no column (shown).
    int GetContourMaxMin(float& max, float& min);
    void GetStringValue(std::vector<std::string>& texts);
    int GetSedimentUnitIndex(const std::string& name) const;
    const CWellDataManager& Wells() const;
    CQWMap* ActiveMap() const;
    // The entry's two layers on the active map, added when missing, handed to the tracer.
    CQWMap* PrepareLayers(CScatteredTracer& tracer);
    int Refuse(std::string message);

    MutiContourSinglePara* m_pPara = nullptr;        // borrowed
    CWellDataManager* m_pWellDataManager = nullptr;  // borrowed; the process-wide one when null
    CScatteredData* m_pScatteredData = nullptr;      // borrowed
    std::string m_message;                           // what the last map run did or why not
};
