// The facies map as host operations of the data set: its dialog, the map traced from the
// remembered settings, and the data set's facies tracer and virtual-well editor.
#include <memory>
#include <string>
#include <vector>

#include "dialogs/TraceFaciesDialog.h"
#include "model/ScatteredData.h"
#include "operations/AppendControlPointManager.h"
#include "operations/FaciesTracer.h"
#include "operations/StringTraceAdapter.h"
#include "operations/TraceAdapter.h"
#include "platform/datastore/GeneralDataManager.h"
#include "platform/framework/Strings.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapFill.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/MessageBox.h"
#include "platform/welldb/QWVariant.h"
#include "platform/welldb/WellDataManager.h"

namespace {

constexpr const char* kWellLayer = "Well";
constexpr const char* kFaultLayer = "Fault";
constexpr const char* kBoundaryLayer = "Boundary";
constexpr const char* kWellGroupProperty = "WellGroupName";
constexpr const char* kFaciesFillTypeName = "沉积相填充";
constexpr const char* kGroupGoneMessage = "所使用井组已经不存在，请重新生成底图！";

// The adapters' list helpers, for the facies dialog's lists; it asks nothing.
class CFaciesListSource : public CStringTraceAdapter {
public:
    int AskParameters() override { return 0; }
};

}  // namespace

// Deletion is placed here because the includes above give the tracer's full definition; delete
// through a pointer to an incomplete class would not run its destructor properly.
void CScatteredData::FaciesTracerDeleter::operator()(CFaciesTracer* tracer) const { delete tracer; }
void CScatteredData::AppendControlPointManagerDeleter::operator()(CAppendControlPointManager* manager) const {
    delete manager;
}

// Built on first use and kept afterwards, so the layers, saved moves and net of one call are still
// there in the next. The data set owns the tracer; callers borrow the pointer.
CFaciesTracer* CScatteredData::GetFaciesTracer() {
    if (!m_pFaciesTracer) {
        m_pFaciesTracer.reset(new CFaciesTracer());
        m_pFaciesTracer->SetScatteredData(this);
    }
    return m_pFaciesTracer.get();
}

CAppendControlPointManager* CScatteredData::GetAppendControlPointManager() {
    if (!m_pAppendControlPointManager) {
        m_pAppendControlPointManager.reset(new CAppendControlPointManager());
        m_pAppendControlPointManager->SetScatteredData(this);
    }
    return m_pAppendControlPointManager.get();
}

// Gives null without a map file as well as without an active map, so a non-null result also proves
// that m_pMapFile is set. TraceFacies relies on this when it uses the file unchecked.
CQWMap* CScatteredData::GetMap() const { return m_pMapFile ? m_pMapFile->GetActiveMap() : nullptr; }

// Works on the members rather than through the getters, so clearing does not create an editor or a
// tracer that was not there.
void CScatteredData::ClearFaciesMap() {
    // The editor first: saving its list needs the facies network the tracer still holds.
    if (m_pAppendControlPointManager) m_pAppendControlPointManager->Clear();
    if (m_pFaciesTracer) m_pFaciesTracer->Clear();
}

// Runs the dialog on copies of the settings and returns 1 on OK, otherwise 0. Pending virtual-well
// edits are written before the tracer is cleared. Cancelling leaves stratum and options as they
// were, but the tracer has been emptied by then.
int CScatteredData::SetupTraceFacies() {
    CAppendControlPointManager* editor = GetAppendControlPointManager();
    if (editor->GetModifyFlag()) editor->SaveToFile();
    GetFaciesTracer()->Clear();

    CTraceFaciesDialog dialog;
    dialog.m_strTitle = "生成沉积相图";
    dialog.SetWellDataManager(m_pWellDataManager);

    if (const CQWMap* map = GetMap())
        for (int i = 0; i < map->GetLayerCount(); ++i) dialog.m_LayerNames.push_back(map->GetLayer(i)->GetName());
    const CFaciesTypeManager* types = CWellDataManager::Instance()->GetFaciesTypeManager();
    for (int i = 0; i < types->GetFaciesCount(); ++i) dialog.m_FaciesCodes.push_back(types->GetFaciesCode(i));
    CFaciesListSource lists;
    lists.SetMapFile(m_pMapFile);
    lists.SetWellDataManager(m_pWellDataManager);
    // Well heads, the stratum tables of grades 0 to 4 and the point data share one list. It is
    // restricted to text types because the tracing works on categories, not on measured numbers.
    lists.ListWellTableColumns(&dialog.m_DataNames, WELL_HEAD_TABLE, COLUMN_TYPE_TEXT);
    for (int grade = 0; grade < 5; ++grade)
        lists.ListWellTableColumns(&dialog.m_DataNames, CWellDataManager::GetStratumTableName(grade), COLUMN_TYPE_TEXT);
    lists.ListPointDataNames(&dialog.m_DataNames, POINTDATA_TYPE_TEXT);

    // m_option is static and o refers to it, so the values written back after OK are the ones
    // TraceFacies reads later; nothing else is passed between the two calls.
    CScatteredDataOption& o = m_option;
    dialog.m_strStratumName = m_stratumName;
    dialog.m_strDataName = o.strTraceFaciesDataName;
    dialog.m_strLineLayer = o.strTraceFaciesLineLayer;
    dialog.m_strFillLayer = o.strTraceFaciesPolygonLayer;
    dialog.m_iAbsence = o.iTraceFaciesAbsence;
    dialog.m_bUseBoundary = o.bTraceFaciesUseBoundary;
    dialog.m_bUseFault = o.bTraceFaciesUseFault;
    dialog.m_strFixedFacies = o.strTraceFaciesAbsenceValue;
    dialog.m_bClearLineLayer = o.bClearLineLayer;
    dialog.m_bClearFillLayer = o.bClearFillLayer;
    if (dialog.DoModal() != IDOK) return 0;

    // The table part of the chosen name gives the stratum grade, which is set together with the
    // stratum name from the dialog. TraceFacies later looks the stratum up by that name.
    const TRACEDATASOURCE source = SplitDataSource(dialog.m_strDataName);
    SetStratum(CWellDataManager::ConvertStratumTypeToStratumGrade(source.table), dialog.m_strStratumName.c_str());
    o.strTraceFaciesDataName = dialog.m_strDataName;
    o.strTraceFaciesLineLayer = dialog.m_strLineLayer;
    o.strTraceFaciesPolygonLayer = dialog.m_strFillLayer;
    o.iTraceFaciesAbsence = dialog.m_iAbsence;
    o.bTraceFaciesUseBoundary = dialog.m_bUseBoundary;
    o.bTraceFaciesUseFault = dialog.m_bUseFault;
    o.strTraceFaciesAbsenceValue = dialog.m_strFixedFacies;
    o.bClearLineLayer = dialog.m_bClearLineLayer;
    o.bClearFillLayer = dialog.m_bClearFillLayer;
    return 1;
}

// Loads the chosen source into text column 0, lets the tracer draw from it, then styles the fills.
// Returns 1 once a net has been traced and 0 on every early exit. Exits before the two
// DeleteAllObject calls leave the old drawing in place, although the data set itself is cleared at
// the start.
int CScatteredData::TraceFacies() {
    Clear();
    const CScatteredDataOption& o = m_option;
    const std::string source = o.strTraceFaciesDataName;
    const std::string nullText(TrimView(o.strTraceFaciesAbsenceValue));
    // A stored number that is no valid mode becomes Ignore, so the switch below meets just the
    // modes it handles.
    const AbsenceMode mode = CScatteredDataOption::IsValidAbsenceMode(o.iTraceFaciesAbsence)
                                 ? static_cast<AbsenceMode>(o.iTraceFaciesAbsence)
                                 : AbsenceMode::Ignore;
    CQWMap* map = GetMap();
    if (!map) return 0;
    CWellDataManager* wells = m_pWellDataManager ? m_pWellDataManager : CWellDataManager::Instance();

    // The output layers are emptied below: refuse any that the run reads, before anything changes.
    for (const std::string& output : {o.strTraceFaciesLineLayer, o.strTraceFaciesPolygonLayer}) {
        const std::string refusal = OutputLayerRefusal(output, {kBoundaryLayer, kFaultLayer, kWellLayer});
        if (!refusal.empty()) {
            AfxMessageBox(refusal, MB_OK);
            return 0;
        }
    }
    if (o.strTraceFaciesLineLayer.empty() || o.strTraceFaciesPolygonLayer.empty()) return 0;

    // A missing value by the mode: the fixed code as stored, a blank point, or no point. Points
    // are dropped all at once at the end: one by one, the data set would re-index per row.
    std::vector<int> dropped;
    // With absence text "9", a blank row and a row holding "9" both end as "9" under FixedValue
    // and empty under Blank. Under Ignore both are emptied and listed in dropped. The row keeps
    // its slot in all three cases, so row numbers stay valid while loading goes on.
    auto storeMissing = [&](int row) {
        switch (mode) {
            case AbsenceMode::FixedValue: SetStringData(row, 0, o.strTraceFaciesAbsenceValue.c_str()); return;
            case AbsenceMode::Blank: SetStringData(row, 0, ""); return;
            case AbsenceMode::Ignore: break;
        }
        SetStringData(row, 0, "");
        dropped.push_back(row);
    };
    // Blankness is judged on the trimmed text, so a cell of three spaces counts as having no
    // value.
    auto store = [&](int row, const std::string& text) {
        if (TrimView(text).empty() || (!nullText.empty() && text == nullText)) storeMissing(row);
        else SetStringData(row, 0, text.c_str());
    };

    const CPointDataManager* sets = CGeneralDataManager::Instance()->GetPointDataManager();
    if (const CPointData* set = sets->GetPointData(source)) {
        // A point-data set is taken by its whole name, even one that looks like "<table>.<column>".
        Initialize(set->GetRecordCount(), 1);
        for (int r = 0; r < set->GetRecordCount(); ++r) {
            const POINTDATA& record = set->GetRecord(r);
            // mx and my start as the record's own coordinates and are then passed to WorldToMap,
            // because the net and the drawn lines work in map coordinates.
            double mx = record.x, my = record.y;
            map->WorldToMap(record.x, record.y, mx, my);
            SetPoint(r, mx, my);
            store(r, std::string(record.GetText()));
        }
    } else {
        const TRACEDATASOURCE s = SplitDataSource(source);
        if (!s.complete) return 0;
        const bool wellHead = s.table == WELL_HEAD_TABLE;
        const int grade = CWellDataManager::ConvertStratumTypeToStratumGrade(s.table);
        // The well-head table is read without a stratum, so the index stays -1 for it. The other
        // tables need a valid grade and a stratum of the remembered name, or the run stops.
        int stratum = -1;
        if (!wellHead) {
            if (!IsBoundaryTable(s.table) || grade < 0) return 0;
            stratum = wells->FindStratum(grade, m_stratumName);
            if (stratum < 0) return 0;
        }

        const CWellPosition* heads = wells->GetWellPosition();
        // Holds indices into the well table, not data rows: if wells 2 and 5 are chosen, row 0
        // reads well 2 and row 1 reads well 5.
        std::vector<int> members;
        std::string groupName;
        if (m_pMapFile->GetPropertyManager()->GetStringProperty(kWellGroupProperty, groupName) && !groupName.empty()) {
            const CWellGroup* group = wells->GetWellGroupManager()->GetWellGroup(groupName);
            // A group that is named but gone or empty stops the run. Falling back on all wells
            // would draw a map of a different selection.
            if (!group || group->GetWellCount() == 0) {
                AfxMessageBox(kGroupGoneMessage, MB_OK);
                return 0;
            }
            // The group's wells as the table lists them, so the data set is sized by what is loaded.
            for (int w = 0; w < heads->GetRecordCount(); ++w)
                if (group->FindWell(heads->GetName(w)) >= 0) members.push_back(w);
        } else {
            for (int w = 0; w < heads->GetRecordCount(); ++w) members.push_back(w);
        }

        Initialize(static_cast<int>(members.size()), 1);
        const CQWLayer* wellLayer = map->GetLayer(kWellLayer);
        CQWVariant cell;
        for (std::size_t row = 0; row < members.size(); ++row) {
            const int w = members[row];
            const int r = static_cast<int>(row);
            double x, y;
            if (!GetWellMapPosition(map, *wells, wellLayer, WellLayerMatch::WellPointType, w, stratum, grade, x, y)) {
                SetStringData(r, 0, "");  // a well without a place gives no point
                continue;
            }
            SetPoint(r, x, y);
            // The variant is reused for all rows. Without the clearing, a well that has no stratum
            // record would take over the value of the well before it instead of going to
            // storeMissing.
            cell.Clear();
            if (wellHead) {
                heads->GetFieldValue(w, s.column, &cell);
            } else if (const CWellStratum* strata = wells->GetWellStratum(grade, w)) {
                strata->GetFieldValue(stratum, s.column, &cell);
            }
            if (!cell.IsValid() || cell.IsNull()) storeMissing(r);
            else store(r, cell.GetStringValue());
        }
    }

    if (!dropped.empty()) {
        CScatteredPoint* points = GetPointBuf();
        // Kind 0 takes the point out of use while its row number stays; the tracer's
        // InterpolateValue, for one, passes over such points.
        for (int row : dropped) points[row].kind = 0;
    }

    // Virtual wells of this map and layer, as appended points; one on a data point is skipped.
    CAppendControlPointManager* editor = GetAppendControlPointManager();
    editor->LoadFromFile(m_pMapFile->GetFileName(), o.strTraceFaciesPolygonLayer);
    // The names are compared again after loading, so a list the editor holds for another map or
    // layer adds nothing here.
    if (editor->GetMapFileName() == m_pMapFile->GetFileName() && editor->GetLayerName() == o.strTraceFaciesPolygonLayer) {
        const CAppendControlPoint* virtualWells = editor->GetPointArray();
        for (int i = 0; i < editor->GetPointCount(); ++i) {
            const int index = AddAppendedPoint(virtualWells[i].x, virtualWells[i].y);
            // The name field of a virtual well serves as its facies code: it goes into the same
            // text column as the codes of the real wells. A negative index means that no point was
            // added.
            if (index >= 0) SetStringData(index, 0, std::string(FixedFieldText(virtualWells[i].name)).c_str());
        }
    }

    CQWLayer* lineLayer = GetOrCreateLayer(*map, o.strTraceFaciesLineLayer, 0);
    CQWLayer* polygonLayer = GetOrCreateLayer(*map, o.strTraceFaciesPolygonLayer, 0);
    CFaciesTracer* tracer = GetFaciesTracer();
    CFaciesTypeManager* types = wells->GetFaciesTypeManager();
    tracer->SetFaciesTypeManager(types);
    tracer->SetContourLineLayer(lineLayer);
    tracer->SetContourPolygonLayer(polygonLayer);
    // Must run while the line layer still holds the previous drawing, because it reads the user's
    // node moves from there. It also needs the line layer set first. The moves are put back when
    // the tracer prepares its new net.
    tracer->SavePointMoved();

    // Borders and the category check before the layers are emptied: a declined boundary or a
    // column without a facies keeps the map that was there.
    int useBoundary = 0;
    if (!AddBorderToTracer(tracer, useBoundary, o.bTraceFaciesUseFault)) return 0;
    m_option.bTraceFaciesUseBoundary = useBoundary;
    if (GetStringDataEnumCount(0) == 0) {
        AfxMessageBox("所选的 " + source + " 数据都是空值!", MB_OK);
        return 0;
    }
    lineLayer->DeleteAllObject();
    polygonLayer->DeleteAllObject();

    tracer->SetCurrentDataType(0);
    {
        CWaitCursor wait;
        tracer->TraceStringData(2);
    }
    // Without triangles the tracer could not prepare a net. The settings are then not written to
    // the map file.
    if (tracer->GetTriangleCount() == 0) return 0;

    for (int i = 0; i < polygonLayer->GetObjectCount(); ++i) {
        auto* fill = dynamic_cast<CQWObjectFill*>(polygonLayer->GetObjectG(i));
        if (!fill) continue;
        // The tracer names its fills by facies code. The code has to be read before SetName
        // replaces it with the display name, since the brush is also looked up by code. A code
        // without a name in the catalogue keeps its fill as traced.
        const std::string code = fill->GetName();
        const std::string name = types->GetFaciesName(code);
        if (name.empty()) continue;
        fill->SetLogBrush(types->GetFaciesLogBrushByCode(code));
        fill->SetName(name);
        fill->SetTypeName(kFaciesFillTypeName);
    }

    // Written after a completed trace, so that the settings kept in the map file describe the
    // drawing it holds.
    CQWPropertyManager* properties = m_pMapFile->GetPropertyManager();
    properties->SetStringProperty("TraceFaciesLineLayerName", o.strTraceFaciesLineLayer);
    properties->SetStringProperty("TraceFaciesPolygonLayerName", o.strTraceFaciesPolygonLayer);
    properties->SetBoolProperty("ISTraceFaciesUseBoundary", m_option.bTraceFaciesUseBoundary != 0);
    properties->SetBoolProperty("ISTraceFaciesUseFault", o.bTraceFaciesUseFault != 0);
    properties->SetIntProperty("TraceFaciesAbsence", o.iTraceFaciesAbsence);
    properties->SetStringProperty("TraceFaciesAbsenceValue", o.strTraceFaciesAbsenceValue);
    return 1;
}
