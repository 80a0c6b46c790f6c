/*
 * Lets the user pick the data source, stratum and layers for a contour trace. The helpers in
 * tracedialog fill the combo boxes and translate between a "table.column" source and the names
 * shown. On opening, the stored source is split and remembered, the table is selected, and the
 * column and stratum lists are built from that table; a table change repeats this last step. OnOK
 * goes the other way, checking the choices before it stores them in the members.
 */
#include "dialogs/TraceContourDialog.h"

#include <algorithm>

#include "operations/TraceAdapter.h"
#include "platform/framework/Strings.h"
#include "platform/welldb/TableDefinition.h"
#include "platform/welldb/WellDataManager.h"
#include "resources/DialogTemplates.h"

namespace tracedialog {

namespace {

// Gives null when there is no definition manager, so callers fall back to the plain column name.
const CTableDefinition* TableDefinition(const CWellDataManager& wells, const std::string& table) {
    const CTableDefinitionManager* tables = wells.GetTableDefinitionManager();
    return tables ? tables->GetTableDefinition(table) : nullptr;
}

}  // namespace

// Only the first dot separates: "A.B.C" gives table "A" and column "B.C". An entry without a dot
// has an empty table and is all column.
SOURCEPARTS SplitAtFirstDot(const std::string& entry) {
    const std::size_t dot = entry.find('.');
    if (dot == std::string::npos) return {std::string(), entry};
    return {entry.substr(0, dot), entry.substr(dot + 1)};
}

bool IsReservedLayer(const std::string& name) {
    static const char* const reserved[] = {"Well",      "WellName", "BaseLine",   "Fault",
                                           "Embellish", "Stratum",  "Connection", "Boundary"};
    return std::any_of(std::begin(reserved), std::end(reserved), [&](const char* r) { return name == r; });
}

void SelectByName(CComboBox& combo, const std::string& name) {
    const auto& items = combo.GetItems();
    auto exact = std::find(items.begin(), items.end(), name);
    // The exact match goes first, since a search by leading text could stop at "LineA" when "Line"
    // is wanted.
    if (exact != items.end()) combo.SetCurSel(static_cast<int>(exact - items.begin()));
    else combo.SelectString(0, name);
}

void FillTables(CComboBox& combo, const std::vector<std::string>& dataNames) {
    combo.ResetContent();
    for (const std::string& name : dataNames) {
        // "A.x", "A.y" and "B.z" give the two entries A and B. An entry without a dot adds one
        // empty table name.
        const std::string table = SplitAtFirstDot(name).table;
        // Compared whole: a prefix search would hide "Line" behind "LineA", and the empty
        // table of the point-data sets behind any table at all.
        const auto& items = combo.GetItems();
        if (std::find(items.begin(), items.end(), table) == items.end()) combo.AddString(table);
    }
}

void FillColumns(CComboBox& combo, const std::vector<std::string>& dataNames, const std::string& table,
                 const std::string& column, const CWellDataManager& wells) {
    combo.ResetContent();
    for (const std::string& name : dataNames) {
        const SOURCEPARTS parts = SplitAtFirstDot(name);
        if (parts.table == table) combo.AddString(parts.column);
    }
    // The list shows aliases while the source keeps the column name.
    std::string shown = column;
    // When the table or column has no definition, the column name itself is looked for.
    // DataSourceOf makes the opposite translation when the dialog is accepted.
    if (const CTableDefinition* def = TableDefinition(wells, table))
        if (const CColumnDefinition* c = def->GetColumnDefinition(column)) shown = c->GetAliasName();
    if (!shown.empty()) SelectByName(combo, shown);
}

std::string FillStrata(CComboBox& combo, const std::string& table, const std::string& stratum,
                       const CWellDataManager& wells) {
    combo.ResetContent();
    // Strata belong to boundary tables. For other tables the grade is -1, the list stays empty and
    // the function returns an empty string.
    const int grade = IsBoundaryTable(table) ? CWellDataManager::ConvertStratumTypeToStratumGrade(table) : -1;
    if (grade >= 0) {
        const int count = wells.GetStratumCount(grade);
        for (int i = 0; i < count; ++i) combo.AddString(wells.GetStratumName(grade, i));
        if (!stratum.empty()) SelectByName(combo, stratum);
    }
    return SelectedText(combo);
}

void FillLayers(CComboBox& combo, const std::vector<std::string>& layerNames, const std::string& layer) {
    combo.ResetContent();
    for (const std::string& name : layerNames)
        if (!IsReservedLayer(name)) combo.AddString(name);
    const auto& items = combo.GetItems();
    auto it = std::find(items.begin(), items.end(), layer);
    // There is no fallback to a similar name here, as that could select a different layer. With -1
    // the caller can tell that the layer is not listed.
    combo.SetCurSel(it == items.end() ? -1 : static_cast<int>(it - items.begin()));
}

std::string DataSourceOf(const std::string& table, const std::string& column, const CWellDataManager& wells) {
    // A point-data set named without a dot is loaded by that one name; ".name" would find
    // neither a set nor a table.
    if (table.empty()) return column;
    // Starts from the text shown, which stays in use when no column has it as an alias.
    std::string name = column;
    if (const CTableDefinition* def = TableDefinition(wells, table))
        if (const CColumnDefinition* c = def->GetColumnDefinitionByAliasName(column)) name = c->GetName();
    return table + "." + name;
}

// An empty result can mean no selection or the selected empty table name. Code that must tell them
// apart asks GetCurSel, as OnOK does.
std::string SelectedText(const CComboBox& combo) {
    const int sel = combo.GetCurSel();
    return sel >= 0 ? combo.GetLBText(sel) : std::string();
}

}  // namespace tracedialog

using namespace tracedialog;

namespace {

constexpr int IDC_FIXED_VALUE = 6614;
constexpr int IDC_NULL_VALUE = 6617;
constexpr int IDC_PRECISION = 6618;  // first button of the precision radio group

}  // namespace

// The comma expression installs the templates before the base class is constructed with the
// template id.
CTraceContourDialog::CTraceContourDialog() : CDialog((res::InstallDialogTemplates(), res::IDD_TRACE_CONTOUR)) {
    OnClicked(IDC_USE_BOUNDARY, [this] { OnUseBoundary(); });
    OnSelChange(IDC_TABLE, [this] { OnTableChanged(); });
}

CTraceContourDialog::~CTraceContourDialog() = default;

// The combo boxes are not exchanged here; OnInitDialog fills them and OnOK reads them, so
// UpdateData leaves their members alone.
void CTraceContourDialog::DoDataExchange(CDataExchange* pDX) {
    DDX_Check(pDX, IDC_USE_BOUNDARY, m_bUseBoundary);
    DDX_Check(pDX, IDC_USE_FAULT, m_bUseFault);
    DDX_Check(pDX, IDC_CLEAR_LINE, m_bClearLineLayer);
    DDX_Check(pDX, IDC_CLEAR_FILL, m_bClearFillLayer);
    DDX_Radio(pDX, IDC_ABSENCE, m_iAbsence);
    DDX_Text(pDX, IDC_FIXED_VALUE, m_strAbsenceValue);
    DDX_Text(pDX, IDC_NULL_VALUE, m_strNullValue);
    DDX_Radio(pDX, IDC_PRECISION, m_iPrecision);
}

int CTraceContourDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!m_strTitle.empty()) SetWindowText(m_strTitle);
    const SOURCEPARTS remembered = SplitAtFirstDot(m_strDataName);
    // These copies outlive table changes, so returning to the original table selects its column
    // and stratum again.
    m_rememberedTable = remembered.table;
    m_rememberedColumn = remembered.column;
    m_rememberedStratum = m_strStratumName;

    CComboBox& tables = ComboBox(IDC_TABLE);
    FillTables(tables, m_DataNames);
    // Tests the whole source name, not the table part, because a source without a dot has an empty
    // table that must still be selected.
    if (!m_strDataName.empty()) SelectByName(tables, m_rememberedTable);
    // Must follow the table selection, which decides what goes into both lists.
    RefillForTable();

    for (auto [id, layer] : {std::pair{IDC_LINE_LAYER, &m_strLineLayer}, std::pair{IDC_FILL_LAYER, &m_strFillLayer}}) {
        CComboBox& combo = ComboBox(id);
        FillLayers(combo, m_LayerNames, *layer);
        // A layer the run will create is not listed yet; its name still stands in the box.
        if (combo.GetCurSel() < 0) combo.SetWindowText(*layer);
    }
    EnableDlgItem(IDC_USE_FAULT, m_bUseBoundary != 0);
    return 1;
}

// Rebuilds both lists for the selected table, looking for the remembered column and stratum rather
// than those last shown for another table.
void CTraceContourDialog::RefillForTable() {
    const CWellDataManager& wells = *CWellDataManager::Instance();
    const std::string table = SelectedText(ComboBox(IDC_TABLE));
    FillColumns(ComboBox(IDC_COLUMN), m_DataNames, table, m_rememberedColumn, wells);
    m_strStratumName = FillStrata(ComboBox(IDC_STRATUM), table, m_rememberedStratum, wells);
}

void CTraceContourDialog::OnTableChanged() { RefillForTable(); }

void CTraceContourDialog::OnUseBoundary() {
    // Fetches the new state of the check box first, since the member still holds the old one. The
    // fault box is disabled but keeps its own check mark.
    UpdateData(true);
    EnableDlgItem(IDC_USE_FAULT, m_bUseBoundary != 0);
}

void CTraceContourDialog::OnOK() {
    const CWellDataManager& wells = *CWellDataManager::Instance();
    const CComboBox& tables = ComboBox(IDC_TABLE);
    const CComboBox& columns = ComboBox(IDC_COLUMN);
    // Every refusal keeps the dialog open without a message, and the members as they were;
    // the refusal is noted for callers that cannot leave a dialog open.
    if (tables.GetCurSel() < 0) return NoteSilentRefusal(IDC_TABLE, "no data table chosen");
    if (columns.GetCurSel() < 0) return NoteSilentRefusal(IDC_COLUMN, "no data column chosen");
    const std::string table = SelectedText(tables);
    const std::string source = DataSourceOf(table, SelectedText(columns), wells);
    const CComboBox& strata = ComboBox(IDC_STRATUM);
    const std::string stratum = SelectedText(strata);
    // Just boundary tables need a stratum. For other tables an empty name is accepted and stored
    // with index -1.
    if (IsBoundaryTable(table) && stratum.empty()) return NoteSilentRefusal(IDC_STRATUM, "no stratum chosen");
    // Reads the box text rather than the selection, so a layer that is not in the list can be
    // named. Trimming makes a name of blanks count as missing.
    const std::string lineLayer = Trim(ComboBox(IDC_LINE_LAYER).GetWindowText());
    const std::string fillLayer = Trim(ComboBox(IDC_FILL_LAYER).GetWindowText());
    if (lineLayer.empty()) return NoteSilentRefusal(IDC_LINE_LAYER, "no boundary-line layer named");
    if (fillLayer.empty()) return NoteSilentRefusal(IDC_FILL_LAYER, "no colour-fill layer named");
    // The exchange comes after the checks and can itself fail, in which case the dialog stays open
    // and the source, stratum and layer members below are not assigned.
    if (!UpdateData(true)) return;
    m_strDataName = source;
    m_strStratumName = stratum;
    m_iStratumIndex = strata.GetCurSel();
    m_strLineLayer = lineLayer;
    m_strFillLayer = fillLayer;
    EndDialog(IDOK);
}
