/*
 * Runs the shared part of the contour dialogs: two data sources picked through table, column and
 * stratum lists, the output layers, and the grid of contour steps. The state lives in the
 * CContourConfig singleton, and the controls are filled from it and read back into it. Reactions
 * to the source and layer lists first call TakeValues, store or refill what depends on the choice,
 * and the source ones end in OnSourceEdited. Grid commands that edit single steps follow one
 * cycle: ReadGrid into StepValue, change the list, FillGrid. HandOverSettings finally passes the
 * source choices to the trace adapter.
 */
#include "dialogs/ContourDialogBase.h"

#include "dialogs/ContourDataSource.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "dialogs/ContourDefaultParameter.h"
#include "dialogs/ContourLevels.h"
#include "dialogs/StepGrid.h"
#include "platform/config/RecordFile.h"
#include "platform/framework/Numbers.h"
#include "platform/framework/Strings.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StylePickers.h"
#include "platform/welldb/WellDataManager.h"
#include "resources/DialogTemplates.h"

namespace {

constexpr int IDC_TABLE_A = 6546, IDC_COLUMN_A = 6547, IDC_STRATUM_A = 6548;
constexpr int IDC_TABLE_B = 6549, IDC_COLUMN_B = 6550, IDC_STRATUM_B = 6551;
constexpr int IDC_GRID = 6579, IDC_CALCULATE = 6630;
constexpr int IDC_INSERT = 6574, IDC_ADD = 6573, IDC_DELETE = 6576, IDC_DELETE_ALL = 6557;

// The grid control's client width in pixels, from which the column widths follow.
constexpr int kGridClientWidth = 440;

// A name without a dot comes back whole, because find then yields npos and substr takes
// everything.
std::string FirstPart(const std::string& name) { return name.substr(0, name.find('.')); }

// An empty pattern must return at once: find would match it at every position while erase removes
// nothing, so the loop would never end.
std::string RemoveAll(std::string text, const std::string& what) {
    if (what.empty()) return text;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
    return text;
}

// The result may be null, for instance for a table without a definition, so callers test it before
// asking for a column.
const CTableDefinition* TableDefinition(const std::string& table) {
    return CWellDataManager::Instance()->GetTableDefinitionManager()->GetTableDefinition(table);
}

}  // namespace

// The comparison is exact and case-sensitive. Layer lists always leave these names out, stratum
// lists only when m_bLeaveOutReservedStrata is set.
bool IsReservedLayer(std::string_view name) {
    static const char* const reserved[] = {"Well",    "WellName",   "BaseLine", "Fault",   "Embellish",
                                           "Stratum", "Connection", "Absence",  "Boundary"};
    for (const char* r : reserved)
        if (name == r) return true;
    return false;
}

// Looks for an equal entry first, because SelectString in a Windows combo box settles for an entry
// that merely begins with the text. With "LineA" listed ahead of "Line", a remembered "Line" could
// otherwise select "LineA".
void SelectRememberedName(CComboBox& combo, const std::string& name) {
    const auto& items = combo.GetItems();
    auto exact = std::find(items.begin(), items.end(), name);
    if (exact != items.end()) combo.SetCurSel(static_cast<int>(exact - items.begin()));
    else combo.SelectString(0, name);
}

// The comma expression installs the dialog templates before the base class receives the template
// id, since base construction comes ahead of every member. Each source bundles its three control
// ids with pointers to its config members, so one set of functions serves both A and B.
CContourDialogBase::CContourDialogBase(int templateId)
    : CDialog((res::InstallDialogTemplates(), templateId)),
      m_pConfig(CContourConfig::Instance()),
      m_sourceA{IDC_TABLE_A, IDC_COLUMN_A, IDC_STRATUM_A, &CContourConfig::strCurFieldA, &CContourConfig::iCurUnitA, {}},
      m_sourceB{IDC_TABLE_B, IDC_COLUMN_B, IDC_STRATUM_B, &CContourConfig::strCurFieldB, &CContourConfig::iCurUnitB, {}} {}

CContourDialogBase::~CContourDialogBase() = default;

// The import and export buttons have ids chosen by the derived dialog, while the other buttons
// share fixed ids. Mind the parameter order: import comes first.
void CContourDialogBase::BindStepGridButtons(int importId, int exportId) {
    OnClicked(IDC_INSERT, [this] { OnInsert(); });
    OnClicked(IDC_ADD, [this] { OnAdd(); });
    OnClicked(IDC_DELETE, [this] { OnDelete(); });
    OnClicked(IDC_DELETE_ALL, [this] { OnDeleteAll(); });
    OnClicked(IDC_CALCULATE, [this] { OnCalculateSteps(); });
    OnClicked(exportId, [this] { OnExportColorScale(); });
    OnClicked(importId, [this] { OnImportColorScale(); });
}

void CContourDialogBase::BindSourceReactions() {
    OnSelChange(IDC_TABLE_A, [this] { OnTableChanged(m_sourceA); });
    OnSelChange(IDC_TABLE_B, [this] { OnTableChanged(m_sourceB); });
    OnSelChange(IDC_COLUMN_A, [this] { OnColumnChanged(m_sourceA); });
    OnSelChange(IDC_COLUMN_B, [this] { OnColumnChanged(m_sourceB); });
    OnSelChange(IDC_STRATUM_A, [this] { OnStratumChanged(m_sourceA); });
    OnSelChange(IDC_STRATUM_B, [this] { OnStratumChanged(m_sourceB); });
}

// The table list has to be filled before ShowSource can select in it. ShowSource for A may call
// OnSourceEdited while B's controls still hold their earlier content, so an override must not
// count on B being up to date.
void CContourDialogBase::ShowSources() {
    FillTableList(IDC_TABLE_A);
    ShowSource(m_sourceA);
    FillTableList(IDC_TABLE_B);
    ShowSource(m_sourceB);
}

// Makes all checks before the first write, so a refusal leaves the source choices in the config as
// they were. Source B is checked only when the config's bUseB is set, which must therefore be
// current before the call.
bool CContourDialogBase::CheckAndReadSources() {
    CContourConfig& c = *m_pConfig;
    if (ComboBox(IDC_COLUMN_A).GetCurSel() < 0) {
        AfxMessageBox("表A的数据不能为空!");
        return false;
    }
    // A stratum is demanded only when the list offers one; for a table without a stratum grade the
    // list stays empty and the unit becomes -1.
    if (ComboBox(IDC_STRATUM_A).GetCount() > 0 && ComboBox(IDC_STRATUM_A).GetCurSel() < 0) {
        AfxMessageBox("表A的数据应该选层!");
        return false;
    }
    if (c.bUseB) {
        if (ComboBox(IDC_COLUMN_B).GetCurSel() < 0) {
            AfxMessageBox("使用了B数据后，表B的数据不能为空!");
            return false;
        }
        if (ComboBox(IDC_STRATUM_B).GetCount() > 0 && ComboBox(IDC_STRATUM_B).GetCurSel() < 0) {
            AfxMessageBox("表B的数据应该选层!");
            return false;
        }
    }
    c.strCurFieldA = ReadSource(m_sourceA);
    if (c.bUseB) c.strCurFieldB = ReadSource(m_sourceB);
    // Both units are stored even when B is unused, whereas B's field name keeps its previous value
    // in that case.
    c.iCurUnitA = SelectedStratumNumber(m_sourceA);
    c.iCurUnitB = SelectedStratumNumber(m_sourceB);
    return true;
}

// Accepts a list whose values rise strictly; 10, 20, 20 fails at the third step. The grid is read
// before the comparison, so the user's edits are in the config even when the result is false. A
// single step always passes.
bool CContourDialogBase::ReadAndCheckSteps() {
    auto& steps = m_pConfig->StepValue;
    if (steps.empty()) {
        AfxMessageBox(kBadStepsMessage);
        return false;
    }
    ReadGrid();
    for (std::size_t i = 1; i < steps.size(); ++i) {
        // The negated form also refuses a value that is not a number, for which every ordering
        // comparison is false.
        if (!(steps[i].dValue > steps[i - 1].dValue)) {
            AfxMessageBox(kBadStepsMessage);
            return false;
        }
    }
    return true;
}

// ---- lists ----

void CContourDialogBase::FillTableList(int comboId) {
    CComboBox& combo = ComboBox(comboId);
    combo.ResetContent();
    for (const std::string& name : m_DataNames) {
        const std::string table = FirstPart(name);
        // Each table once; compared whole, since "Line" is another table than "LineA".
        const auto& items = combo.GetItems();
        if (std::find(items.begin(), items.end(), table) == items.end()) combo.AddString(table);
    }
}

// Lists the columns of the table now shown, without their table prefix: "Line.Depth" appears as
// "Depth" under "Line". A name without a dot has no prefix to lose and appears as its own column,
// which ReadSource recognises again.
void CContourDialogBase::FillColumnList(Source& source) {
    CComboBox& combo = ComboBox(source.columnId);
    combo.ResetContent();
    const std::string table = ComboBox(source.tableId).GetWindowText();
    if (table.empty()) return;
    for (const std::string& name : m_DataNames)
        if (FirstPart(name) == table) combo.AddString(RemoveAll(name, table + "."));
}

// Fills the combo and stratumNumbers side by side: entry k of the combo stands for stratum
// stratumNumbers[k]. If stratum 0 is unnamed and 1 and 2 are listed, the numbers are {1, 2} and
// the first entry means stratum 1. This relies on the combo keeping the order of insertion.
void CContourDialogBase::FillStratumList(Source& source) {
    CComboBox& combo = ComboBox(source.stratumId);
    combo.ResetContent();
    source.stratumNumbers.clear();
    const std::string table = ComboBox(source.tableId).GetWindowText();
    const int grade = CWellDataManager::ConvertStratumTypeToStratumGrade(table);
    if (grade < 0) return;
    const CWellDataManager* wells = CWellDataManager::Instance();
    const int count = wells->GetStratumCount(grade);
    for (int i = 0; i < count; ++i) {
        const std::string& name = wells->GetStratumName(grade, i);
        if (name.empty() || (m_bLeaveOutReservedStrata && IsReservedLayer(name))) continue;
        combo.AddString(name);
        // The entry's position differs from the stratum number once a name is left out.
        source.stratumNumbers.push_back(i);
    }
}

// A number that is not listed, such as -1, leaves the selection as it is.
void CContourDialogBase::SelectStratum(Source& source, int stratumNumber) {
    CComboBox& combo = ComboBox(source.stratumId);
    auto it = std::find(source.stratumNumbers.begin(), source.stratumNumbers.end(), stratumNumber);
    if (it != source.stratumNumbers.end()) combo.SetCurSel(static_cast<int>(it - source.stratumNumbers.begin()));
}

// Translates the combo position back into the stratum number, or gives -1 when nothing is
// selected.
int CContourDialogBase::SelectedStratumNumber(Source& source) {
    const int sel = ComboBox(source.stratumId).GetCurSel();
    if (sel < 0 || sel >= static_cast<int>(source.stratumNumbers.size())) return -1;
    return source.stratumNumbers[static_cast<std::size_t>(sel)];
}

void CContourDialogBase::FillLayerList(int comboId) {
    CComboBox& combo = ComboBox(comboId);
    combo.ResetContent();
    for (const std::string& name : m_LayerNames)
        if (!IsReservedLayer(name)) combo.AddString(name);
}

// Carries the column selection over by position, not by name: with the third column selected, the
// new table also gets its third column, or none if it has fewer. OnSourceEdited comes last so that
// it finds the lists and selections complete.
void CContourDialogBase::RefillForTable(Source& source) {
    CComboBox& columns = ComboBox(source.columnId);
    const int keep = columns.GetCurSel();
    FillColumnList(source);
    if (keep >= 0 && keep < columns.GetCount()) columns.SetCurSel(keep);
    FillStratumList(source);
    SelectStratum(source, m_pConfig->*source.unit);
    OnSourceEdited();
}

// Shows the remembered "table.column" of a source; an empty field leaves its controls alone. The
// field is copied first, so a change to the config made by OnSourceEdited on the way does not
// alter the text being shown.
void CContourDialogBase::ShowSource(Source& source) {
    const std::string field = m_pConfig->*source.field;
    if (field.empty()) return;
    const std::vector<std::string> parts = Split(field, ".");
    const std::string& table = parts[0];
    SelectRememberedName(ComboBox(source.tableId), table);
    // Refilling here drops the old column selection, so RefillForTable finds no position to carry
    // over to the remembered table.
    FillColumnList(source);
    RefillForTable(source);
    if (parts.size() == 1 && IsWholeDataName(table)) {
        CComboBox& columns = ComboBox(source.columnId);
        columns.SetWindowText(table);
        SelectRememberedName(columns, table);
    } else if (parts.size() >= 2) {
        // The config stores the column's own name but the list is searched by alias, so the name
        // is translated here and ReadSource translates it back. Without a definition the stored
        // name is shown as it is.
        std::string shown = parts[1];
        if (const CTableDefinition* def = TableDefinition(table))
            if (const CColumnDefinition* column = def->GetColumnDefinition(parts[1])) shown = column->GetAliasName();
        CComboBox& columns = ComboBox(source.columnId);
        // Setting the text first keeps the remembered column visible even when no entry of the
        // list matches it.
        columns.SetWindowText(shown);
        SelectRememberedName(columns, shown);
    }
    SelectStratum(source, m_pConfig->*source.unit);
}

// Builds the name that the config stores, the reverse of ShowSource. Without a selected column the
// result is empty; otherwise an alias is replaced by the column's own name before the table is put
// in front.
std::string CContourDialogBase::ReadSource(Source& source) {
    CComboBox& columns = ComboBox(source.columnId);
    if (columns.GetCurSel() < 0) return {};
    const std::string table = ComboBox(source.tableId).GetWindowText();
    std::string column = columns.GetWindowText();
    // A point-data set named without a dot is listed as its own table and column; the
    // adapter knows it only by that one name.
    if (column == table && IsWholeDataName(table)) return table;
    if (const CTableDefinition* def = TableDefinition(table))
        if (const CColumnDefinition* c = def->GetColumnDefinitionByAliasName(column)) column = c->GetName();
    return table + "." + column;
}

bool CContourDialogBase::IsWholeDataName(const std::string& name) const {
    return name.find('.') == std::string::npos && std::find(m_DataNames.begin(), m_DataNames.end(), name) != m_DataNames.end();
}

// Does not itself store a field name; that is left to OnColumnChanged and CheckAndReadSources.
void CContourDialogBase::OnTableChanged(Source& source) {
    if (!TakeValues()) return;
    RefillForTable(source);
}

void CContourDialogBase::OnColumnChanged(Source& source) {
    if (!TakeValues()) return;
    // Written after TakeValues so that the column just picked is what the config holds when
    // OnSourceEdited runs.
    m_pConfig->*source.field = ReadSource(source);
    OnSourceEdited();
}

void CContourDialogBase::OnStratumChanged(Source& source) {
    if (!TakeValues()) return;
    m_pConfig->*source.unit = SelectedStratumNumber(source);
    OnSourceEdited();
}

TRACESOURCESETTINGS CContourDialogBase::SourceSettings() const { return ContourConfigSourceSettings(*m_pConfig); }

// A free function over a given config, so the settings can be built without a dialog. Each member
// is carried over one to one; a source member added to the config has to be added here as well to
// reach the adapter.
TRACESOURCESETTINGS ContourConfigSourceSettings(const CContourConfig& c) {
    TRACESOURCESETTINGS s;
    s.bUseFault = c.bUseFault;
    s.strLineLayer = c.strCurLineLayer;
    s.strFillLayer = c.strCurFillLayer;
    s.iDealNull = c.iSelDealNull;
    s.strSubValue = c.strSubValue;
    s.strNullValue = c.strNullValue;
    s.strFieldA = c.strCurFieldA;
    s.iUnitA = c.iCurUnitA;
    s.bUseB = c.bUseB;
    s.strFieldB = c.strCurFieldB;
    s.iUnitB = c.iCurUnitB;
    return s;
}

// Does nothing when no adapter has been set.
void CContourDialogBase::HandOverSettings() {
    if (m_pTraceAdapter) m_pTraceAdapter->ApplySourceSettings(SourceSettings());
}

// ---- steps from levels ----

void CContourDialogBase::OnCalculateSteps() {
    if (!TakeValues()) return;
    CContourConfig& c = *m_pConfig;
    c.dInterval = std::fabs(c.dInterval);
    std::vector<double> levels;
    switch (MakeContourLevels(c.dStartValue, c.dStopValue, c.dInterval, levels)) {
        case LevelsResult::Ok: break;
        case LevelsResult::NoLevel:
            AfxMessageBox("数据最大最小值不合理，可能没有数据存在!");
            RefreshControls();
            return;
        case LevelsResult::TooMany:
            AfxMessageBox(kTooManyLevelsMessage);
            RefreshControls();
            return;
    }
    const int decimals = CContourDefaultParameter::GetMaxDecimalCount(c.dStartValue, c.dStopValue, c.dInterval);
    // The number of decimals is only raised here, so that finer values already in the list keep
    // their digits; OnDeleteAll sets it back to 0.
    if (decimals <= 100 && decimals > c.iDotCount) c.iDotCount = decimals;

    std::vector<CONTOURSTEPVALUE> old;
    old.swap(c.StepValue);
    // Moves the old steps below the first new level over unchanged, leaving p at the first step
    // not below it. That step, 20 in the example, lends its pen and brush to the new levels.
    std::size_t p = 0;
    while (p < old.size() && old[p].dValue < levels.front()) c.StepValue.push_back(old[p++]);
    // When every old step lies below the new levels, the first old step becomes the model. The
    // closing loop then starts at 0 again but adds nothing twice, since no old value exceeds the
    // last level.
    if (p == old.size()) p = 0;
    CONTOURSTEPVALUE templ;
    if (!old.empty()) templ = old[p];
    templ.LogPen.lopnWidth = 5.0f;
    templ.LogBrush.lbColor = 0xFF0000;  // blue
    for (double level : levels) {
        CONTOURSTEPVALUE s;
        s.dValue = level;
        s.LogPen = templ.LogPen;
        s.LogBrush = templ.LogBrush;
        s.byteLineColorCal = 1;
        s.byteFillColorCal = 1;
        s.byteLabel = 1;
        s.byteEnhanceConnection = 0;
        c.StepValue.push_back(s);
    }
    // Must come before the upper old steps are appended, while back() is still the last new level.
    // The new levels thus start out blue and end red before the fill colours are calculated.
    c.StepValue.back().LogBrush.lbColor = 0x0000FF;  // red
    for (std::size_t i = p; i < old.size(); ++i)
        if (old[i].dValue > levels.back()) c.StepValue.push_back(old[i]);
    stepgrid::CalculateLineColor(c.StepValue);
    stepgrid::CalculateFillColor(c.StepValue);
    FillGrid();
    RefreshControls();
}

// ---- the step grid ----

void CContourDialogBase::SetUpGrid() {
    CGridCtrl& g = m_GridCtrl;
    g.DeleteAllItems();
    const unsigned left = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
    const unsigned centred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    g.InsertColumn("序号", left, 9999, GVK_NUMBER_TEXT);
    g.InsertColumn("等值线值", centred, 9999, GVK_NUMBER);
    g.InsertColumn("线型", centred, 9999, GVK_PEN);
    g.InsertColumn("颜色渐变", centred, 9999, GVK_FLAG);
    g.InsertColumn("填充", centred, 9999, GVK_BRUSH);
    g.InsertColumn("颜色渐变", centred, 9999, GVK_FLAG);
    g.InsertColumn("标签", centred, 9999, GVK_FLAG);
    g.SetBkColor(RGB(255, 255, 255));
    // Four columns of one unit and three of one and a half make 8.5 units. 420 / 8.5 gives about
    // 49.4, so the widths are 49 and 74 pixels and add up to 418, just inside the 420.
    const float u = static_cast<float>(kGridClientWidth - 20) / 8.5f;
    for (int col = 0; col < 7; ++col) {
        const bool wide = col == 1 || col == 3 || col == 5;
        g.SetColumnWidth(col, static_cast<int>(wide ? 1.5f * u : u));
    }
    g.SetFixedRowCount(1);
    g.SetFixedColumnCount(1);
    g.SetSingleRowSelection(true);
}

// Brings the grid in line with the list by reusing rows, appending missing ones and deleting
// surplus ones from the bottom. Going from five steps to three overwrites rows 1 to 3 and removes
// 5, then 4.
void CContourDialogBase::FillGrid() {
    const auto& steps = m_pConfig->StepValue;
    const int n = static_cast<int>(steps.size());
    const int decimals = std::clamp(m_pConfig->iDotCount, 0, 100);
    for (int i = 0; i < n; ++i) {
        const std::string number = FormatInt(i + 1);
        if (i + 1 < m_GridCtrl.GetRowCount()) m_GridCtrl.SetItemText(i + 1, stepgrid::kColNumber, number);
        else m_GridCtrl.InsertRow(number, GRID_APPEND);
        stepgrid::FillRow(m_GridCtrl, i + 1, steps[static_cast<std::size_t>(i)], true, decimals);
    }
    while (m_GridCtrl.GetRowCount() > n + 1) m_GridCtrl.DeleteRow(m_GridCtrl.GetRowCount() - 1);
}

// Copies the cells back into the steps by position, so it must run before the list is changed;
// afterwards the rows would belong to other steps. The smaller of the two counts is used when list
// and grid differ in length.
void CContourDialogBase::ReadGrid() {
    auto& steps = m_pConfig->StepValue;
    const int n = std::min<int>(static_cast<int>(steps.size()), m_GridCtrl.GetRowCount() - 1);
    for (int i = 0; i < n; ++i) stepgrid::ReadRow(m_GridCtrl, i + 1, steps[static_cast<std::size_t>(i)], true);
}

// Puts a default step ahead of the focused one: with the focus in row 3 it becomes index 2 and
// takes over row 3. Without a focused step row nothing is inserted, so an empty list can grow
// through OnAdd but not here.
void CContourDialogBase::OnInsert() {
    ReadGrid();
    auto& steps = m_pConfig->StepValue;
    const int r = m_GridCtrl.GetFocusCell().row;
    if (r < 1 || r > static_cast<int>(steps.size())) return;
    steps.insert(steps.begin() + (r - 1), CONTOURSTEPVALUE{});
    FillGrid();
    m_GridCtrl.SetFocusCell(r, 1);
    m_GridCtrl.SetSelectedRange(r, 0, r, m_GridCtrl.GetColumnCount() - 1, true);
}

void CContourDialogBase::OnAdd() {
    ReadGrid();
    auto& steps = m_pConfig->StepValue;
    CONTOURSTEPVALUE step;
    // Both gradient flags are cleared, so the appended step starts with its own colours rather
    // than calculated ones.
    step.byteLineColorCal = 0;
    step.byteFillColorCal = 0;
    steps.push_back(step);
    FillGrid();
    const int row = static_cast<int>(steps.size());
    m_GridCtrl.EnsureVisible(row, 1);
    m_GridCtrl.SetFocusCell(row, 1);
    m_GridCtrl.SetSelectedRange(row, 0, row, m_GridCtrl.GetColumnCount() - 1, true);
}

void CContourDialogBase::OnDelete() {
    ReadGrid();
    auto& steps = m_pConfig->StepValue;
    const CCellRange range = m_GridCtrl.GetSelectedCellRange();
    if (!range.IsValid()) return;
    // The clamping keeps the header row out of the deletion. Rows 2 to 4 become the half-open
    // index range 1 to 4, which erases the second, third and fourth step.
    const int first = std::max(range.minRow, 1);
    const int last = std::min(range.maxRow, static_cast<int>(steps.size()));
    if (first > last) return;
    steps.erase(steps.begin() + (first - 1), steps.begin() + last);
    FillGrid();
    m_GridCtrl.SetSelectedRange(-1, -1, -1, -1);
}

// Resetting the decimals matters because OnCalculateSteps can only raise them.
void CContourDialogBase::OnDeleteAll() {
    m_pConfig->StepValue.clear();
    m_pConfig->iDotCount = 0;
    FillGrid();
    RefreshControls();
}

bool CContourDialogBase::OnNotify(const NM_GRIDVIEW& n) {
    if (n.controlId != IDC_GRID) return CDialog::OnNotify(n);
    auto& steps = m_pConfig->StepValue;
    if (n.code == GVN_ENDLABELEDIT) {
        if (n.row >= 1 && n.row < m_GridCtrl.GetRowCount()) {
            // Choosing a pen or brush by hand switches off that step's gradient flag. This has to
            // precede ReadGrid, which carries the flag into the step before the colours are
            // recalculated.
            if (n.col == stepgrid::kColPen) m_GridCtrl.SetItemText(n.row, stepgrid::kColLineFlag, "FALSE");
            if (n.col == stepgrid::kColBrush) m_GridCtrl.SetItemText(n.row, stepgrid::kColFillFlag, "FALSE");
        }
        ReadGrid();
        stepgrid::CalculateLineColor(steps);
        stepgrid::CalculateFillColor(steps);
        FillGrid();
        m_GridCtrl.Invalidate();
    } else if (n.code == GVN_HEADERCLICK && n.row == 0 && steps.size() >= 3) {
        if (n.col == stepgrid::kColLineFlag || n.col == stepgrid::kColFillFlag || n.col == stepgrid::kColLast) {
            stepgrid::ToggleFlagColumn(m_GridCtrl, n.col);
            ReadGrid();
            if (n.col == stepgrid::kColLineFlag) stepgrid::CalculateLineColor(steps);
            if (n.col == stepgrid::kColFillFlag) stepgrid::CalculateFillColor(steps);
            FillGrid();
            m_GridCtrl.Invalidate();
        } else if (n.col == stepgrid::kColPen) {
            ReadGrid();
            // The first step's pen is the dialog's starting value; on confirmation every step
            // receives the complete pen, not just its colour.
            QWLOGPEN pen = steps.front().LogPen;
            if (AfxSelectLineStyle(pen, "设置线形"))
                for (CONTOURSTEPVALUE& s : steps) s.LogPen = pen;
            FillGrid();
            m_GridCtrl.Invalidate();
        }
    }
    return CDialog::OnNotify(n);
}

// ---- colour scales ----

bool CContourDialogBase::WriteColorScale(const std::filesystem::path& path, const std::vector<CONTOURSTEPVALUE>& steps) {
    CQWMFile file;
    if (!file.OpenForWrite(path, "", 0)) return false;
    file.SetRecordNumber(kColorScaleRecord);
    const std::vector<BYTE> bytes = StepValuesToBytes(steps);
    file.AddRecordElement(bytes.data(), bytes.size());
    if (!file.WriteNextRecord()) return false;
    return file.Close();
}

// The caller's steps are replaced only on success; on false they are untouched. At least one full
// raw step is required, so a shorter element is refused.
bool CContourDialogBase::ReadColorScale(const std::filesystem::path& path, std::vector<CONTOURSTEPVALUE>& steps) {
    CQWMFile file;
    if (!file.OpenForRead(path)) return false;
    std::vector<BYTE> bytes;
    // A colour scale's first record holds the raw steps as its first element; anything else
    // (a step-value file, whose first element is its key text) is another kind of file.
    const bool ok = file.ReadNextRecord() && file.GetRecordElement(0, bytes) && bytes.size() >= kStepValueRawSize;
    file.Close();
    if (!ok) return false;
    steps = StepValuesFromBytes(bytes.data(), bytes.size());
    return true;
}

void CContourDialogBase::OnExportColorScale() {
    if (m_pConfig->StepValue.empty()) {
        AfxMessageBox("等值线间隔设置不正确，不能保存!");
        return;
    }
    // Takes the cells into the list first so that the file holds what the grid shows. A cancelled
    // file dialog ends the export without a message.
    ReadGrid();
    std::string path;
    if (!AfxGetSaveFileName(path, "Color Map", "Clr", "等值线颜色")) return;
    if (!WriteColorScale(path, m_pConfig->StepValue)) AfxMessageBox("色标文件保存失败: " + path);
}

void CContourDialogBase::OnImportColorScale() {
    std::string path;
    if (!AfxGetOpenFileName(path, "Color Map", "Clr", "等值线颜色")) return;
    // Reads into a local list, so a wrong file leaves the present steps in place. A successful
    // import replaces the whole list; the order of its values is not checked until
    // ReadAndCheckSteps.
    std::vector<CONTOURSTEPVALUE> steps;
    if (!ReadColorScale(path, steps)) {
        AfxMessageBox("不是色标文件，未导入: " + path);
        return;
    }
    m_pConfig->StepValue = std::move(steps);
    FillGrid();
}
// Handles typing as well as selecting, because the user may name a layer that is not in the list.
// The lambda captures id by value, as it runs long after the loop variable is gone.
void CContourDialogBase::BindOutputLayerReactions() {
    for (int id : {kLineLayerId, kFillLayerId}) {
        auto layerChanged = [this, id] {
            if (!TakeValues()) return;
            std::string& layer = id == kLineLayerId ? m_pConfig->strCurLineLayer : m_pConfig->strCurFillLayer;
            layer = ComboBox(id).GetWindowText();
        };
        OnSelChange(id, layerChanged);
        MapCommand(id, CBN_EDITCHANGE, layerChanged);
    }
}

// The remembered name is written as text after the selection, so a layer missing from the list
// still shows, and a merely similar entry found by SelectRememberedName does not replace it on
// screen.
void CContourDialogBase::ShowOutputLayers() {
    for (auto [id, name] : {std::pair{kLineLayerId, &m_pConfig->strCurLineLayer},
                            std::pair{kFillLayerId, &m_pConfig->strCurFillLayer}}) {
        FillLayerList(id);
        CComboBox& combo = ComboBox(id);
        combo.SetCurSel(-1);
        SelectRememberedName(combo, *name);
        combo.SetWindowText(*name);
    }
}
