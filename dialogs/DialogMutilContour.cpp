/*
 * Edits a list of map entries held in m_Paras: the data grid shows one row per entry, while the
 * middle controls and the step grid show the details of the selected one. SaveDataGrid and
 * SaveParaGrid copy the screen into m_Paras, and UpdateDataGrid and UpdateParaGrid copy it back.
 * Row 0 of both grids is the heading, so data row r belongs to entry r - 1 and step row k + 1 to
 * StepValues[k]. Code that changes the selection, computes colours or asks CMutiContourTool for
 * values therefore saves first and refreshes afterwards.
 */
#include "dialogs/DialogMutilContour.h"

#include <algorithm>
#include <cfloat>
#include <filesystem>

#include "dialogs/StepGrid.h"
#include "operations/MutiContourTool.h"
#include "operations/TraceAdapter.h"
#include "platform/datastore/GeneralDataManager.h"
#include "platform/datastore/PointData.h"
#include "platform/framework/Numbers.h"
#include "platform/framework/Strings.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/welldb/TableDefinition.h"
#include "platform/welldb/WellDataManager.h"
#include "platform/welldb/WellSchema.h"
#include "resources/DialogTemplates.h"

using namespace multidialog;

namespace {

// The grids' nominal window widths in pixels; the columns are cut from them.
constexpr double kDataGridWidth = 940.0;
constexpr double kStepGridWidth = 640.0;

// The step columns are those of stepgrid, so its shared helpers can work on this grid by column
// index. The label flag takes the place stepgrid calls kColLast.
constexpr int kStepColNumber = stepgrid::kColNumber;
constexpr int kStepColValue = stepgrid::kColValue;
constexpr int kStepColPen = stepgrid::kColPen;
constexpr int kStepColLineFlag = stepgrid::kColLineFlag;
constexpr int kStepColBrush = stepgrid::kColBrush;
constexpr int kStepColFillFlag = stepgrid::kColFillFlag;
constexpr int kStepColLabel = stepgrid::kColLast;

bool InList(const std::vector<std::string>& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

}  // namespace

// Binds each control id to its handler through lambdas that capture this. The grids are not
// touched here; their columns and rows are set up in OnInitDialog.
CDialogMutilContour::CDialogMutilContour() : CDialog(res::IDD_MULTI_CONTOUR) {
    res::InstallDialogTemplates();
    m_Paras.ClearParas();
    OnSelChange(IDC_DECIMALS, [this] { OnCbnSelchangeCombotype(); });
    OnSelChange(IDC_NULL_DEAL, [this] { OnCbnSelchangeCombonulldeal(); });
    OnClicked(IDC_ADD_ROW, [this] { OnBnClickedButtonadd(); });
    OnClicked(IDC_DELETE_ROW, [this] { OnBnClickedButtondel(); });
    OnClicked(IDC_CREATE_STEPS, [this] { OnBnClickedButtondo(); });
    // OK goes through a handler of its own because it has to store the screen in m_Paras, and it
    // refuses to close on an empty list. Cancel ends the dialog without that last save.
    OnClicked(IDOK, [this] { OnBnClickedOk(); });
    OnClicked(IDCANCEL, [this] { EndDialog(IDCANCEL); });
    OnClicked(IDC_ADD_STEP, [this] { OnBnClickedButtonsetadd(); });
    OnClicked(IDC_INSERT_STEP, [this] { OnBnClickedButtonsetinsert(); });
    OnClicked(IDC_DELETE_STEP, [this] { OnBnClickedButtonsetdel(); });
    OnClicked(IDC_SAVE_LIST, [this] { OnBnClickedButtonsave(); });
    OnClicked(IDC_READ_LIST, [this] { OnBnClickedButtonread(); });
    OnClicked(IDC_SAVE_ONE, [this] { OnBnClickedButtonsaveone(); });
    OnClicked(IDC_READ_ONE, [this] { OnBnClickedButtonreadone(); });
    OnClicked(IDC_FLIP, [this] { OnBnClickedButtonflip(); });
    OnClicked(IDC_STATISTICS, [this] { OnBnClickedButtonStat(); });
}

// The list is emptied with the dialog, so a caller has to take what it needs from m_Paras before
// the object goes out of scope.
CDialogMutilContour::~CDialogMutilContour() { m_Paras.ClearParas(); }

// Uses the well data manager set on this dialog, or the process-wide instance when none is set.
// The lists offered in the grids are read through it.
const CWellDataManager& CDialogMutilContour::Wells() const {
    return m_pWellDataManager ? *m_pWellDataManager : *CWellDataManager::Instance();
}

// Ties controls and members together for both directions: ExchangeData(true) reads the controls
// and ExchangeData(false) writes them. The members are a buffer for the selected entry;
// SaveParaGrid and UpdateParaGrid move values between that buffer and m_Paras.
void CDialogMutilContour::DoDataExchange(CDataExchange* pDX) {
    DDX_GridControl(pDX, IDC_DATA_GRID, m_DataGrid);
    DDX_GridControl(pDX, IDC_STEP_GRID, m_SetGrid);
    DDX_CBIndex(pDX, IDC_DECIMALS, m_iDecimals);
    DDX_CBIndex(pDX, IDC_METHOD, m_iSelMethod);
    DDX_Text(pDX, IDC_GRID_STEP, m_fGridStep);
    DDX_Text(pDX, IDC_NULL_VALUE, m_strNullValue);
    DDX_CBIndex(pDX, IDC_NULL_DEAL, m_iSelDealNull);
    DDX_Text(pDX, IDC_SUB_VALUE, m_strSubValue);
    DDX_Text(pDX, IDC_START, m_fStartValue);
    DDX_Text(pDX, IDC_STOP, m_fStopValue);
    DDX_Text(pDX, IDC_INTERVAL, m_fInterval);
    DDX_FontButton(pDX, IDC_FONT, m_LabelFont);
    DDX_Text(pDX, IDC_LABEL_BEGIN, m_iBeginPos);
    DDX_Text(pDX, IDC_LABEL_INTERVAL, m_iInterval);
    // Limits the label interval to 0 through 10000.
    DDV_MinMaxInt(pDX, m_iInterval, 0, 10000);
}

// ---- start ----------------------------------------------------------------------------------

int CDialogMutilContour::OnInitDialog() {
    CDialog::OnInitDialog();
    // The name lists come first because InitDataGrid hands them to the dropdown columns. The start
    // list is read last, since it fills both grids and has to replace the defaults that
    // InitMiddleContrls sets.
    BuildUsableDataArray(COLUMN_TYPE_NUMBER, m_FloatWellData, m_FloatPointData);
    BuildUsableDataArray(COLUMN_TYPE_TEXT, m_StringWellData, m_StringPointData);
    GetMapLayers();
    InitMiddleContrls();
    InitDataGrid();
    InitSetGrid();
    if (!m_strStartList.empty()) ReadList(m_strStartList);
    return 1;
}

// Collects the data names of one column type. sources receives well table columns as
// "table.column" followed by the point data sets under their plain names; points receives the
// point data sets alone. It is called once for numbers and once for texts, which gives the two
// pairs of lists that SwitchSourceColumns chooses from.
void CDialogMutilContour::BuildUsableDataArray(char type, std::vector<std::string>& sources,
                                               std::vector<std::string>& points) {
    // Both lists start with an empty text, so the dropdowns offer "no source" and an empty cell
    // passes the list check in SwitchSourceColumns. assign also drops earlier contents, so a
    // repeated call adds no duplicates.
    sources.assign(1, "");
    points.assign(1, "");
    const CTableDefinitionManager* definitions = Wells().GetTableDefinitionManager();
    auto addColumns = [&](const std::string& table) {
        const CTableDefinition* def = definitions ? definitions->GetTableDefinition(table) : nullptr;
        // A table without a definition contributes no names and is not treated as an error.
        if (!def) return;
        for (int i = 0; i < def->GetColumnDefinitionCount(); ++i) {
            const CColumnDefinition* column = def->GetColumnDefinition(i);
            if (column && column->GetType() == type) sources.push_back(table + "." + column->GetName());
        }
    };
    addColumns(WELL_HEAD_TABLE);
    // Every grade's table, whether or not it has strata.
    for (int grade = 0; grade < welldb::STRATUM_GRADE_COUNT; ++grade)
        addColumns(CWellDataManager::ConvertStratumGradeToStratumType(grade) + welldb::STRATUM_TABLE_SUFFIX);
    const CPointDataManager* sets = CGeneralDataManager::Instance()->GetPointDataManager();
    for (int i = 0; i < sets->GetPointDataCount(); ++i) {
        if (sets->GetPointDataType(i) != type) continue;
        sources.push_back(sets->GetPointDataName(i));
        points.push_back(sets->GetPointDataName(i));
    }
}

// Fills m_UnitList, the choices of the unit column, with the sedimentary unit names in the
// manager's order. AddOneDataRow proposes the first of them.
void CDialogMutilContour::GetMapLayers() {
    m_UnitList.clear();
    const CWellDataManager& wells = Wells();
    for (int i = 0; i < wells.GetSedimentUnitCount(); ++i) m_UnitList.push_back(wells.GetSedimentUnitName(i));
}

// Fills the three combo boxes and sets their starting choices. The members are set to the same
// indexes as the boxes, so the buffer and the screen agree before the first exchange.
void CDialogMutilContour::InitMiddleContrls() {
    auto fill = [this](int id, const std::vector<std::string>& items, int selected) {
        CComboBox& combo = ComboBox(id);
        combo.ResetContent();
        for (const std::string& item : items) combo.AddString(item);
        combo.SetCurSel(selected);
    };
    fill(IDC_DECIMALS, m_DecimalsList, 1);
    fill(IDC_METHOD, m_MethodList, 0);
    fill(IDC_NULL_DEAL, m_NullDealList, 0);
    m_iDecimals = 1;
    m_iSelMethod = 0;
    m_iSelDealNull = 0;
    // The substitute value counts only when missing values are replaced by a fixed value, so its
    // field stays disabled until that mode is chosen or loaded.
    EnableDlgItem(IDC_SUB_VALUE, false);
    FontButton(IDC_FONT).SetLogFont(m_LabelFont);
}

// Empties the grid and builds its columns anew, which also makes it the first step of
// UpdateDataGrid. Cells are addressed elsewhere by the kCol constants, so the order of the column
// table must match them.
void CDialogMutilContour::InitDataGrid() {
    CGridCtrl& g = m_DataGrid;
    g.DeleteAllItems();
    g.SetBkColor(0xFFFFFF);
    g.SetFixedRowCount(1);
    g.SetFixedColumnCount(0);
    const unsigned centred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    struct Column {
        const char* heading;
        unsigned format;
        int kind;
        const std::vector<std::string>* list;
        double width;
    };
    const Column columns[] = {
        {"", DT_LEFT | DT_VCENTER | DT_SINGLELINE, GVK_FLAG, nullptr, 0.4},
        {"计算类型", centred, GVK_DROPDOWN_LIST, &m_TypeList, 0.9},
        {"图名", centred, GVK_DROPDOWN_LIST, &m_MapNameList, 0.8},
        {"单元", centred, GVK_DROPDOWN_LIST, &m_UnitList, 1.2},
        {"井数据", centred, GVK_DROPDOWN_LIST, &m_FloatWellData, 1.0},
        {"散点数据", centred, GVK_DROPDOWN_LIST, &m_FloatPointData, 1.0},
        {"边界", centred, GVK_FLAG, nullptr, 0.5},
        {"断层", centred, GVK_FLAG, nullptr, 0.5},
        {"参数文件", centred, GVK_FILE, nullptr, 0.8},
        {"线图层", centred, GVK_TEXT_WITH_LIST, &m_LayerList, 1.0},
        {"填充图层", centred, GVK_TEXT_WITH_LIST, &m_LayerList, 1.0},
    };
    // The relative widths are scaled by (940 - 20) / 9.2 = 100 pixels, so the flag column of 0.4
    // becomes 40 pixels wide and the unit column of 1.2 becomes 120.
    const double u = (kDataGridWidth - 20) / 9.2;
    for (const Column& c : columns) {
        const int col = g.InsertColumn(c.heading, c.format, 9999, c.kind, c.list ? *c.list : std::vector<std::string>{});
        g.SetColumnWidth(col, static_cast<int>(c.width * u));
    }
}

// Rebuilds the step grid with its heading and no step rows. It changes the screen alone: the steps
// stored in the entry remain, and UpdateParaGrid can show them again.
void CDialogMutilContour::InitSetGrid() {
    CGridCtrl& g = m_SetGrid;
    g.DeleteAllItems();
    g.SetBkColor(0xFFFFFF);
    g.SetFixedRowCount(1);
    g.SetFixedColumnCount(1);
    struct Column {
        const char* heading;
        int kind;
        double width;
    };
    const Column columns[] = {{"序号", GVK_NUMBER_TEXT, 0.4}, {"值", GVK_TEXT, 1.2},     {"线型", GVK_PEN, 1.2},
                              {"颜色渐变", GVK_FLAG, 0.8},   {"填充", GVK_BRUSH, 1.0},  {"颜色渐变", GVK_FLAG, 0.8},
                              {"标签", GVK_FLAG, 0.8}};
    // The widths add up to 6.2, so one unit is (640 - 20) / 6.2 = 100 pixels and the columns fill
    // the 620 pixels exactly.
    const double v = (kStepGridWidth - 20) / 6.2;
    for (const Column& c : columns) {
        const int col = g.InsertColumn(c.heading, DT_CENTER | DT_VCENTER | DT_SINGLELINE, 9999, c.kind);
        g.SetColumnWidth(col, static_cast<int>(c.width * v));
    }
}

// ---- data rows ------------------------------------------------------------------------------

std::string CDialogMutilContour::CalcTypeText(int type) const {
    // iCalcType is an index into m_TypeList, so the order of that list is part of the stored
    // meaning of an entry.
    if (type >= 0 && type < static_cast<int>(m_TypeList.size())) return m_TypeList[static_cast<std::size_t>(type)];
    // A sand-control entry can only come from a file; it keeps its type under its own name.
    if (type == static_cast<int>(MultiCalcType::SandControl)) return kTypeSandControl;
    // An index outside the list is shown as its number. SaveDataGrid does not find such a text in
    // m_TypeList and leaves iCalcType alone, so an unknown type survives the trip through the
    // grid.
    return FormatInt(type);
}

// Appends a row with default texts and a matching entry. The texts stay in the grid until the next
// SaveDataGrid copies them into the new entry.
void CDialogMutilContour::AddOneDataRow() {
    CGridCtrl& g = m_DataGrid;
    const int row = g.InsertRow(GridFlagText(true));
    g.SetItemBkColour(row, kColLineLayer, kLayerCellColour);
    g.SetItemBkColour(row, kColFillLayer, kLayerCellColour);
    g.SetItemText(row, kColType, kTypeContour);
    g.SetItemText(row, kColMapName, m_MapNameList.empty() ? std::string() : Trim(m_MapNameList.front()));
    g.SetItemText(row, kColUnit, m_UnitList.empty() ? std::string() : Trim(m_UnitList.front()));
    g.SetItemText(row, kColBoundary, GridFlagText(true));
    g.SetItemText(row, kColFault, GridFlagText(true));
    // The default layers are taken by position, so m_LayerList must hold at least three names.
    g.SetItemText(row, kColLineLayer, m_LayerList[2]);
    g.SetItemText(row, kColFillLayer, m_LayerList[1]);
    // Saving comes before the insertion because SaveParaGrid writes to the selected entry. Pending
    // edits thus reach the entry they were made for, before the list changes and
    // DrawSelectDataGridRow reloads the controls.
    SaveParaGrid();
    m_Paras.InsertOnePara(row - 1);
    DrawSelectDataGridRow();
}

// Writes one entry into an existing row, the reverse of what SaveDataGrid does for it. The layer
// cells are coloured here too, because rows made by UpdateDataGrid start out plain.
void CDialogMutilContour::FillDataRow(int row, const MutiContourSinglePara& e) {
    CGridCtrl& g = m_DataGrid;
    g.SetItemBkColour(row, kColLineLayer, kLayerCellColour);
    g.SetItemBkColour(row, kColFillLayer, kLayerCellColour);
    g.SetItemText(row, kColEnable, GridFlagText(e.bEnable != 0));
    g.SetItemText(row, kColType, CalcTypeText(e.iCalcType));
    g.SetItemText(row, kColMapName, e.strMapName);
    g.SetItemText(row, kColUnit, e.strUnitName);
    g.SetItemText(row, kColWellData, e.strWellData);
    g.SetItemText(row, kColPointData, e.strPointData);
    g.SetItemText(row, kColBoundary, GridFlagText(e.bUseBoundary != 0));
    g.SetItemText(row, kColFault, GridFlagText(e.bUseFault != 0));
    g.SetItemText(row, kColParaFile, e.strParaFile);
    g.SetItemText(row, kColLineLayer, e.strLineLayer);
    g.SetItemText(row, kColFillLayer, e.strFillLayer);
}

// Copies the texts of the data rows into their entries, not just those of the selected one. It
// stops at the first row that has no entry behind it.
void CDialogMutilContour::SaveDataGrid() {
    const CGridCtrl& g = m_DataGrid;
    for (int row = 1; row < g.GetRowCount(); ++row) {
        MutiContourSinglePara* e = m_Paras.GetOnePara(row - 1);
        if (!e) break;
        const auto type = std::find(m_TypeList.begin(), m_TypeList.end(), g.GetItemText(row, kColType));
        // A text that is not in m_TypeList, such as a sand-control name or a bare number from
        // CalcTypeText, keeps the type the entry already has.
        if (type != m_TypeList.end()) e->iCalcType = static_cast<int>(type - m_TypeList.begin());
        e->bEnable = GridFlagValue(g.GetItemText(row, kColEnable));
        e->strMapName = g.GetItemText(row, kColMapName);
        e->strUnitName = g.GetItemText(row, kColUnit);
        e->strWellData = g.GetItemText(row, kColWellData);
        e->strPointData = g.GetItemText(row, kColPointData);
        e->bUseBoundary = GridFlagValue(g.GetItemText(row, kColBoundary));
        e->bUseFault = GridFlagValue(g.GetItemText(row, kColFault));
        e->strParaFile = g.GetItemText(row, kColParaFile);
        e->strLineLayer = g.GetItemText(row, kColLineLayer);
        e->strFillLayer = g.GetItemText(row, kColFillLayer);
    }
}

// Builds the data grid again from m_Paras. Grid texts that were not saved are lost, and the
// selection mark has to be set afterwards with DrawSelectDataGridRow.
void CDialogMutilContour::UpdateDataGrid() {
    InitDataGrid();
    for (int i = 0; i < m_Paras.GetParaCount(); ++i) {
        const int row = m_DataGrid.InsertRow("");
        FillDataRow(row, *m_Paras.GetOnePara(i));
    }
}

// Marks the selected entry by the colour of its first cell, then loads that entry into the
// controls. Loading overwrites what the controls show, so edits worth keeping must go through
// SaveParaGrid first. With no selection it does nothing, and the step grid keeps its rows.
void CDialogMutilContour::DrawSelectDataGridRow() {
    const int selected = m_Paras.GetSelIndex();
    if (selected < 0) return;
    CGridCtrl& g = m_DataGrid;
    // The heading's own colour serves as the unmarked colour for the first column.
    const COLORREF header = g.GetItemBkColour(0, 0);
    for (int row = 1; row < g.GetRowCount(); ++row)
        if (row != selected + 1 && g.GetItemBkColour(row, kColEnable) == kSelectedRowColour)
            g.SetItemBkColour(row, kColEnable, header);
    if (selected + 1 < g.GetRowCount()) g.SetItemBkColour(selected + 1, kColEnable, kSelectedRowColour);
    UpdateParaGrid();
}

// ---- parameters and steps -------------------------------------------------------------------

void CDialogMutilContour::SaveParaGrid() {
    ExchangeData(true);  // a refused value leaves the last accepted one
    // The target is whichever entry is selected at this moment. A caller that changes the
    // selection must therefore save before doing so, or one entry's settings would land in
    // another.
    MutiContourSinglePara* e = m_Paras.GetSelPara();
    if (!e) return;
    e->iDecimals = m_iDecimals;
    e->iSelMethod = m_iSelMethod;
    e->iSelDealNull = m_iSelDealNull;
    e->iSpare = 2;
    e->fGridStep = m_fGridStep;
    e->LabelFont = m_LabelFont;
    e->strNullValue = m_strNullValue;
    e->strSubValue = m_strSubValue;
    e->iBeginPos = m_iBeginPos;
    e->iInterval = m_iInterval;
    e->fStartValue = m_fStartValue;
    e->fStopValue = m_fStopValue;
    e->fInterval = m_fInterval;
    const CGridCtrl& g = m_SetGrid;
    // Updates the steps the entry already has and stops at the shorter of the two sides; it adds
    // and removes none. AddOneSetRow and OnBnClickedButtonsetdel keep the row count and the step
    // count in line.
    for (std::size_t k = 0; k < e->StepValues.size(); ++k) {
        const int row = static_cast<int>(k) + 1;
        if (row >= g.GetRowCount()) break;
        ONE_STEP_VALUE& s = e->StepValues[k];
        s.strValue = g.GetItemText(row, kStepColValue);
        g.GetItemLOGGRAPH(row, kStepColPen, s.LogPen);
        s.bLineColorCal = GridFlagValue(g.GetItemText(row, kStepColLineFlag));
        g.GetItemLOGGRAPH(row, kStepColBrush, s.LogBrush);
        s.bFillColorCal = GridFlagValue(g.GetItemText(row, kStepColFillFlag));
        s.bLabel = GridFlagValue(g.GetItemText(row, kStepColLabel));
    }
}

// Shows the selected entry in the controls and the step grid. The old step rows are dropped before
// the selection is checked, so without a selected entry the step grid ends up empty.
void CDialogMutilContour::UpdateParaGrid() {
    InitSetGrid();
    const MutiContourSinglePara* e = m_Paras.GetSelPara();
    if (!e) return;
    m_iDecimals = e->iDecimals;
    m_iSelMethod = e->iSelMethod;
    m_iSelDealNull = e->iSelDealNull;
    m_LabelFont = e->LabelFont;
    m_strNullValue = e->strNullValue;
    m_strSubValue = e->strSubValue;
    m_iBeginPos = e->iBeginPos;
    m_iInterval = e->iInterval;
    m_fStartValue = e->fStartValue;
    m_fStopValue = e->fStopValue;
    m_fInterval = e->fInterval;
    // Writes the buffer to the screen before anything reads it back; the ExchangeData(true)
    // further down would otherwise fetch the previous entry's values.
    ExchangeData(false);
    CGridCtrl& g = m_SetGrid;
    for (std::size_t k = 0; k < e->StepValues.size(); ++k) {
        const ONE_STEP_VALUE& s = e->StepValues[k];
        const int row = g.InsertRow(FormatInt(static_cast<long long>(k)));
        g.SetItemText(row, kStepColValue, s.strValue);
        g.SetItemLOGGRAPH(row, kStepColPen, s.LogPen);
        g.SetItemText(row, kStepColLineFlag, GridFlagText(s.bLineColorCal != 0));
        g.SetItemLOGGRAPH(row, kStepColBrush, s.LogBrush);
        g.SetItemText(row, kStepColFillFlag, GridFlagText(s.bFillColorCal != 0));
        g.SetItemText(row, kStepColLabel, GridFlagText(s.bLabel != 0));
    }
    ExchangeData(true);
    // The entry just loaded may use another missing-value mode than the one shown before, so the
    // field's state is decided again here by the same rule as in OnCbnSelchangeCombonulldeal.
    EnableDlgItem(IDC_SUB_VALUE, m_iSelDealNull == static_cast<int>(AbsenceMode::FixedValue));
    g.RedrawWindow();
}

// Inserts a step row and its step in the entry at the same position. The entry receives just the
// colour here; the value text and the flags stay in the grid until the next SaveParaGrid. The flag
// argument sets both gradient flags, and the label flag starts as true.
void CDialogMutilContour::AddOneSetRow(const std::string& text, COLORREF colour, int row, int flag) {
    MutiContourSinglePara* e = m_Paras.GetSelPara();
    if (!e) return;
    CGridCtrl& g = m_SetGrid;
    // Row 0 is the heading, so 1 is the lowest position, and the row count itself means "after the
    // last row". With a heading and three steps, a request for row 9 becomes row 4.
    const int position = row == GRID_APPEND ? GRID_APPEND : std::clamp(row, 1, g.GetRowCount());
    const int newRow = g.InsertRow("", position);
    // The step must be inserted before it is referenced below: until then, index newRow - 1 holds
    // a different step or lies past the end.
    m_Paras.InsertOneParaStep(newRow - 1);
    ONE_STEP_VALUE& s = e->StepValues[static_cast<std::size_t>(newRow - 1)];
    s.LogBrush.lbColor = s.LogBrush.lbColor2 = colour;
    g.SetItemText(newRow, kStepColNumber, FormatInt(newRow - 1));
    g.SetItemText(newRow, kStepColValue, text);
    g.SetItemLOGGRAPH(newRow, kStepColPen, s.LogPen);
    g.SetItemText(newRow, kStepColLineFlag, GridFlagText(flag != 0));
    g.SetItemLOGGRAPH(newRow, kStepColBrush, s.LogBrush);
    g.SetItemText(newRow, kStepColFillFlag, GridFlagText(flag != 0));
    g.SetItemText(newRow, kStepColLabel, GridFlagText(true));
}

// Numbers the steps from 0, so row 1 shows "0". It is needed after an insertion or a deletion,
// which shifts the rows below; an appended row already gets its right number in AddOneSetRow.
void CDialogMutilContour::RenumberStepRows() {
    for (int row = 1; row < m_SetGrid.GetRowCount(); ++row) m_SetGrid.SetItemText(row, kStepColNumber, FormatInt(row - 1));
}

// Appends a step with value 0, a black fill colour and all three flags off. The label flag is
// cleared afterwards because AddOneSetRow turns it on.
void CDialogMutilContour::OnBnClickedButtonsetadd() {
    if (!HasDataRows() || !m_Paras.GetSelPara()) return;
    AddOneSetRow("0", 0, GRID_APPEND, 0);
    const int row = m_SetGrid.GetRowCount() - 1;
    for (int col : {kStepColLineFlag, kStepColFillFlag, kStepColLabel}) m_SetGrid.SetItemText(row, col, "FALSE");
}

// Inserts a blank step above the current one, which moves down by a row. When the current row is
// not a step row, it shows a message and appends the step instead.
void CDialogMutilContour::OnBnClickedButtonsetinsert() {
    if (!HasDataRows() || !m_Paras.GetSelPara()) return;
    const int s = m_SetGrid.GetCurrentRow();
    if (s < 1 || s >= m_SetGrid.GetRowCount()) {
        AfxMessageBox(NO_STEP_ROW_MESSAGE, MB_OK);
        OnBnClickedButtonsetadd();
        return;
    }
    AddOneSetRow("0", 0, s, 0);
    // s lies within the step rows here, so AddOneSetRow does not clamp it and the new step is at
    // row s.
    for (int col : {kStepColLineFlag, kStepColFillFlag, kStepColLabel}) m_SetGrid.SetItemText(s, col, "FALSE");
    RenumberStepRows();
}

void CDialogMutilContour::OnBnClickedButtonsetdel() {
    if (!HasDataRows() || !m_Paras.GetSelPara()) return;
    CGridCtrl& g = m_SetGrid;
    if (g.GetRowCount() <= 1) return;
    int s = g.GetCurrentRow();
    // Without a current step row the last step is deleted. With a heading and three steps, s
    // becomes 3 and StepValues[2] goes with it.
    if (s < 1 || s >= g.GetRowCount()) s = g.GetRowCount() - 1;
    g.DeleteRow(s);
    RenumberStepRows();
    m_Paras.DelOneParaStep(s - 1);
}

// Asks the tool for proposed steps and shows them in place of the current rows. Both saves come
// first because the tool works from the entry, not from the screen.
void CDialogMutilContour::OnBnClickedButtondo() {
    if (!HasDataRows() || !m_Paras.GetSelPara()) return;
    SaveDataGrid();
    SaveParaGrid();
    MutiContourSinglePara* e = m_Paras.GetSelPara();
    CMutiContourTool tool;
    tool.SetFaciesPlane(m_pWellDataManager, nullptr);
    tool.SetMutiContourSinglePara(e);
    std::vector<std::string> texts;
    std::vector<COLORREF> colours;
    // A refused proposal leaves the entry's steps and rows as they were.
    if (tool.CreateStepValue(texts, colours) < 0) return;
    InitSetGrid();
    // Each call adds a grid row and a step of the entry together. Flag 1 turns on both gradient
    // flags, so the colours of these steps are open to calculation until one is restyled. The two
    // lists run in parallel, one colour to each text.
    for (std::size_t k = 0; k < texts.size(); ++k) AddOneSetRow(texts[k], colours[k], GRID_APPEND, 1);
    m_SetGrid.RedrawWindow();
}

// Reverses the order of the fill colours along the steps while values and line styles keep their
// places. Saving first keeps pending edits, which the final UpdateParaGrid would otherwise
// overwrite.
void CDialogMutilContour::OnBnClickedButtonflip() {
    SaveParaGrid();
    MutiContourSinglePara* e = m_Paras.GetSelPara();
    if (!e) return;
    auto& steps = e->StepValues;
    // Swaps from both ends towards the middle: with five steps 0 and 4 change places, then 1 and
    // 3, and step 2 keeps its colour. Testing a + 1 < b avoids subtracting from an unsigned zero
    // when there are no steps.
    for (std::size_t a = 0, b = steps.size(); a + 1 < b; ++a, --b)
        std::swap(steps[a].LogBrush.lbColor, steps[b - 1].LogBrush.lbColor);
    UpdateParaGrid();
}

// Recomputes pens in the entry's steps, not in the grid, with bLineColorCal naming the flag that
// governs each step. Callers run SaveParaGrid before it and UpdateParaGrid after it;
// CalculateFillColor follows the same pattern for brushes.
void CDialogMutilContour::CalculateLineColor() {
    if (MutiContourSinglePara* e = m_Paras.GetSelPara()) stepgrid::PenGradient(e->StepValues, &ONE_STEP_VALUE::bLineColorCal);
}

void CDialogMutilContour::CalculateFillColor() {
    if (MutiContourSinglePara* e = m_Paras.GetSelPara()) stepgrid::BrushGradient(e->StepValues, &ONE_STEP_VALUE::bFillColorCal);
}

// ---- controls -------------------------------------------------------------------------------

void CDialogMutilContour::OnCbnSelchangeCombotype() { ExchangeData(true); }

void CDialogMutilContour::OnCbnSelchangeCombonulldeal() {
    // The exchange has to come first, because the next line decides by m_iSelDealNull.
    ExchangeData(true);
    EnableDlgItem(IDC_SUB_VALUE, m_iSelDealNull == static_cast<int>(AbsenceMode::FixedValue));
}

// Adapts the controls and one data row to the calculation type. The first part switches the
// contour settings and the brush cells. The second part applies to the given row and is skipped
// when that row is out of range. Changed cell texts reach the entry with the next SaveDataGrid.
void CDialogMutilContour::EnableMiddleContrls(int isFacies, int isContour, int row, int column) {
    for (int id : {IDC_METHOD, IDC_FONT, IDC_LABEL_BEGIN, IDC_LABEL_INTERVAL, IDC_START, IDC_INTERVAL, IDC_STOP,
                   IDC_DECIMALS})
        EnableDlgItem(id, isContour != 0);
    for (int r = 1; r < m_SetGrid.GetRowCount(); ++r) {
        m_SetGrid.SetCellChangable(r, kStepColBrush, isContour != 0);
        if (!isContour) m_SetGrid.SetItemText(r, kStepColBrush, "FALSE");
    }
    if (column == kColType) m_SetGrid.RedrawWindow();
    if (row < 1 || row >= m_DataGrid.GetRowCount()) return;
    // A fault flag is kept for contour rows alone; other types have the cell emptied.
    if (!isContour) m_DataGrid.SetItemText(row, kColFault, "");
    // A facies map takes its data from the remembered facies settings. A sand-control map
    // keeps its source: its table names the grade of its sand units.
    const bool facies = m_DataGrid.GetItemText(row, kColType) == kTypeFacies;
    if (facies) {
        m_DataGrid.SetItemText(row, kColWellData, "");
        m_DataGrid.SetItemText(row, kColPointData, "");
    }
    // Set in both directions, so a row switched from facies back to another type can be edited
    // again.
    m_DataGrid.SetCellChangable(row, kColWellData, !facies);
    m_DataGrid.SetCellChangable(row, kColPointData, !facies);
    // Facies rows write to two fixed layers, and the cells are locked below so that the names
    // stay.
    if (isFacies) {
        m_DataGrid.SetItemText(row, kColLineLayer, "FaciesLine");
        m_DataGrid.SetItemText(row, kColFillLayer, "FaciesPolygon");
    }
    m_DataGrid.SetCellChangable(row, kColLineLayer, !isFacies);
    m_DataGrid.SetCellChangable(row, kColFillLayer, !isFacies);
}

// Gives the two source columns the choices that suit the type of this row: numeric data for
// contours, text data for zoning and sand control. The list belongs to the whole column, not to a
// cell, so it must be switched again before a row of another type is edited.
void CDialogMutilContour::SwitchSourceColumns(int row) {
    CGridCtrl& g = m_DataGrid;
    const std::string type = g.GetItemText(row, kColType);
    if (type == kTypeContour) {
        g.SetColumnDataType(kColWellData, GVK_DROPDOWN_LIST, m_FloatWellData);
        g.SetColumnDataType(kColPointData, GVK_DROPDOWN_LIST, m_FloatPointData);
    } else if (type == kTypeZoning || type == kTypeSandControl) {
        g.SetColumnDataType(kColWellData, GVK_DROPDOWN_LIST, m_StringWellData);
        g.SetColumnDataType(kColPointData, GVK_DROPDOWN_LIST, m_StringPointData);
    } else {
        // Types without a source list get a plain column and an emptied well data cell. There is
        // no list to check against, so the function ends here.
        g.SetColumnDataType(kColWellData, GVK_NUMBER_TEXT);
        g.SetItemText(row, kColWellData, "");
        return;
    }
    // Removes a source that the new type cannot use. When a contour row becomes a zoning row, a
    // numeric column name is missing from the text list and its cell is cleared.
    for (int col : {kColWellData, kColPointData})
        if (!InList(g.GetColumnList(col), g.GetItemText(row, col))) g.SetItemText(row, col, "");
}

// Fills start, stop and interval from the data of the newly chosen source. The grids are saved
// first so that the tool sees that source, and saved again at the end so that the selected entry
// holds the proposed range.
void CDialogMutilContour::ProposeRange() {
    SaveDataGrid();
    SaveParaGrid();
    MutiContourSinglePara* e = m_Paras.GetSelPara();
    if (!e) return;
    CMutiContourTool tool;
    tool.SetFaciesPlane(m_pWellDataManager, nullptr);
    tool.SetMutiContourSinglePara(e);
    // The maximum comes first in this call, so the stop value precedes the start value. When the
    // tool reports failure, the controls are not refreshed.
    if (!tool.GetMaxMin(m_fStopValue, m_fStartValue, m_fInterval)) return;
    ExchangeData(false);
    SaveParaGrid();
}

bool CDialogMutilContour::OnNotify(const NM_GRIDVIEW& n) {
    if (n.controlId == IDC_DATA_GRID) {
        const int r = n.row, c = n.col;
        const bool dataRow = r > 0 && r < m_DataGrid.GetRowCount();
        // The lists are switched when a source cell is about to be edited, so that its dropdown
        // fits the row, and after a type change, so that unsuitable sources are cleared at once.
        if (dataRow && ((n.code == GVN_BEGINLABELEDIT && (c == kColWellData || c == kColPointData)) ||
                        (n.code == GVN_ENDLABELEDIT && c == kColType)))
            SwitchSourceColumns(r);
        if (dataRow && n.code == GVN_ENDLABELEDIT && (c == kColWellData || c == kColPointData) &&
            m_DataGrid.GetItemText(r, kColType) == kTypeContour)
            ProposeRange();
        // A click on a heading copies the first row's text to the rows below it, except in the
        // boundary column. The entries follow at the next SaveDataGrid.
        if (n.code == GVN_HEADERCLICK && r == 0 && c != kColBoundary && c >= 0 && c < m_DataGrid.GetColumnCount() &&
            m_DataGrid.GetRowCount() > 1) {
            const std::string first = m_DataGrid.GetItemText(1, c);
            for (int row = 2; row < m_DataGrid.GetRowCount(); ++row) m_DataGrid.SetItemText(row, c, first);
        }
        if (dataRow) {
            if (n.code == GVN_SELCHANGED) {
                // Both saves must come before SelectOnePara: SaveParaGrid writes to the selected
                // entry, so saving later would put the old row's settings into the new one.
                // Clicking row 3 selects entry 2, and DrawSelectDataGridRow then loads it.
                SaveDataGrid();
                SaveParaGrid();
                m_Paras.SelectOnePara(r - 1);
                DrawSelectDataGridRow();
            }
            const std::string type = m_DataGrid.GetItemText(r, kColType);
            // Runs for each notification from a data row, not just for type edits, so the enabled
            // state follows the row in use.
            EnableMiddleContrls(type == kTypeFacies, type == kTypeContour, r, c);
            m_DataGrid.RedrawWindow();
        }
        return CDialog::OnNotify(n);
    }
    if (n.controlId == IDC_STEP_GRID) {
        const int r = n.row, c = n.col;
        if (n.code == GVN_ENDLABELEDIT && r > 0 && r < m_SetGrid.GetRowCount()) {
            // A restyled step becomes an anchor; only the gradient of the edited kind runs.
            if (c == kStepColPen) m_SetGrid.SetItemText(r, kStepColLineFlag, "FALSE");
            if (c == kStepColBrush) m_SetGrid.SetItemText(r, kStepColFillFlag, "FALSE");
            if (c == kStepColPen || c == kStepColLineFlag || c == kStepColBrush || c == kStepColFillFlag) {
                // The gradient works on the entry, so the edited cells are saved before it and the
                // result is shown after it. Edits of the value or label column skip this and wait
                // in the grid for the next save.
                SaveParaGrid();
                if (c == kStepColPen || c == kStepColLineFlag)
                    CalculateLineColor();
                else
                    CalculateFillColor();
                UpdateParaGrid();
            }
            m_SetGrid.RedrawWindow();
        } else if (n.code == GVN_HEADERCLICK && r == 0) {
            const int selected = m_Paras.GetSelIndex();
            // The label column can be toggled as a whole only while the selected row is a contour;
            // the two gradient columns have no such condition.
            const bool contourRow = selected >= 0 && selected + 1 < m_DataGrid.GetRowCount() &&
                                    m_DataGrid.GetItemText(selected + 1, kColType) == kTypeContour;
            if ((c == kStepColLineFlag || c == kStepColFillFlag || (c == kStepColLabel && contourRow)) &&
                stepgrid::ToggleFlagColumn(m_SetGrid, c)) {
                // The toggle changed grid cells alone, so the flags are stored before the
                // gradients read them. A label toggle needs no colour calculation.
                SaveParaGrid();
                if (c == kStepColLineFlag) CalculateLineColor();
                if (c == kStepColFillFlag) CalculateFillColor();
                UpdateParaGrid();
            }
        }
        return CDialog::OnNotify(n);
    }
    return CDialog::OnNotify(n);
}

// ---- statistics, files, rows ----------------------------------------------------------------

void CDialogMutilContour::OnBnClickedButtonStat() {
    // The limits start inverted so that the first contour row replaces both: ranges 10 to 50 and 5
    // to 40 give 5 to 50. The lower start is -FLT_MAX because FLT_MIN is the smallest positive
    // normal value, not the most negative one.
    float start = FLT_MAX, stop = -FLT_MAX;
    for (int row = 1; row < m_DataGrid.GetRowCount(); ++row) {
        if (m_DataGrid.GetItemText(row, kColType) != kTypeContour) continue;
        const MutiContourSinglePara* e = m_Paras.GetOnePara(row - 1);
        if (!e) continue;
        start = std::min(start, e->fStartValue);
        stop = std::max(stop, e->fStopValue);
    }
    // The combined range goes to the buffer and the controls. The selected entry takes it over at
    // the next SaveParaGrid; the other entries keep their own ranges.
    m_fStartValue = start;
    m_fStopValue = stop;
    ExchangeData(false);
}

// Stores the screen in m_Paras before writing the whole list to the chosen file, so the file
// includes edits still waiting in the controls. A cancelled file dialog or an empty list writes
// nothing.
void CDialogMutilContour::OnBnClickedButtonsave() {
    CFileDialog dialog(false, LIST_FILE_EXTENSION, "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LIST_FILE_FILTER);
    if (dialog.DoModal() != IDOK || !HasDataRows()) return;
    SaveParaGrid();
    SaveDataGrid();
    m_Paras.SaveParas(dialog.GetPathName());
}

bool CDialogMutilContour::ReadList(const std::string& path) {
    // A list that cannot be read keeps the list and the grids as they were.
    if (!m_Paras.ReadParas(path)) return false;
    // The rows must exist before DrawSelectDataGridRow can mark one and load its entry.
    UpdateDataGrid();
    if (m_Paras.GetParaCount() > 0) {
        DrawSelectDataGridRow();
        const std::string type = m_DataGrid.GetItemText(1, kColType);
        EnableMiddleContrls(type == kTypeFacies, type == kTypeContour, 1, 0);
    } else {
        // An empty list has no selection to load, so the steps of the previous list are cleared
        // here.
        InitSetGrid();
    }
    return true;
}

void CDialogMutilContour::OnBnClickedButtonread() {
    CFileDialog dialog(true, LIST_FILE_EXTENSION, "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LIST_FILE_FILTER);
    if (dialog.DoModal() != IDOK) return;
    ReadList(dialog.GetPathName());
}

// Writes the selected entry to the parameter file named in its own row. An empty file name brings
// up a message and nothing is written.
void CDialogMutilContour::OnBnClickedButtonsaveone() {
    if (!HasDataRows()) return;
    SaveDataGrid();
    SaveParaGrid();
    const int selected = m_Paras.GetSelIndex();
    if (selected < 0) return;
    const std::string path = m_DataGrid.GetItemText(selected + 1, kColParaFile);
    if (path.empty()) {
        AfxMessageBox(NO_PARA_FILE_MESSAGE, MB_OK);
        return;
    }
    m_Paras.SaveOnePara(selected, path);
}

// Replaces the selected entry with the contents of the parameter file named in its row, then
// refreshes the row and the controls.
void CDialogMutilContour::OnBnClickedButtonreadone() {
    const int selected = m_Paras.GetSelIndex();
    if (selected < 0) return;
    const std::string path = m_DataGrid.GetItemText(selected + 1, kColParaFile);
    if (path.empty()) {
        AfxMessageBox(NO_PARA_FILE_MESSAGE, MB_OK);
        return;
    }
    // With an error code, exists reports a failed lookup as false instead of throwing, and
    // ReadOnePara is then not called. The cell text is taken as UTF-8.
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::u8path(path), ec) && m_Paras.ReadOnePara(selected, path)) {
        // The row shows what was read, so its old texts cannot overwrite the entry later.
        FillDataRow(selected + 1, *m_Paras.GetOnePara(selected));
        const std::string type = m_DataGrid.GetItemText(selected + 1, kColType);
        EnableMiddleContrls(type == kTypeFacies, type == kTypeContour, selected + 1, 0);
    }
    // Runs whether or not a file was read, so the controls end up showing the entry as it is
    // stored.
    UpdateParaGrid();
    m_DataGrid.RedrawWindow();
    m_SetGrid.RedrawWindow();
}

void CDialogMutilContour::OnBnClickedButtonadd() {
    AddOneDataRow();
    m_DataGrid.RedrawWindow();
}

// Removes the row and the entry with the same index. The controls are not saved first, since they
// belong to the entry being deleted.
void CDialogMutilContour::OnBnClickedButtondel() {
    const int selected = m_Paras.GetSelIndex();
    if (selected < 0) return;
    m_DataGrid.DeleteRow(selected + 1);
    m_Paras.DelOnePara(selected);
    // When no entry is selected any more, DrawSelectDataGridRow returns without loading anything,
    // so the deleted entry's steps have to be cleared here.
    if (m_Paras.GetSelIndex() < 0) InitSetGrid();
    DrawSelectDataGridRow();
    m_DataGrid.RedrawWindow();
}

// With no data rows the dialog stays open. Otherwise the controls and the grid are stored in
// m_Paras before the dialog ends, so the caller finds the last edits there.
void CDialogMutilContour::OnBnClickedOk() {
    if (!HasDataRows()) return;
    SaveParaGrid();
    SaveDataGrid();
    EndDialog(IDOK);
}
