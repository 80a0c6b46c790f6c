/*
 * Lets the user choose facies data, a stratum and two output layers, and hands the choice back
 * through the members. Opening copies the caller's names into remembered values, selects the
 * table, and then derives the column and stratum lists from that table; a later table change
 * repeats just the derivation. OK gathers the selections in locals, checks them, runs the data
 * exchange and then stores the locals.
 */
#include "dialogs/TraceFaciesDialog.h"

#include "dialogs/TraceContourDialog.h"
#include "operations/TraceAdapter.h"
#include "platform/framework/Strings.h"
#include "platform/ui/MessageBox.h"
#include "platform/welldb/WellDataManager.h"
#include "resources/DialogTemplates.h"

using namespace tracedialog;

namespace {

constexpr int IDC_FIXED_FACIES = 6687;

}  // namespace

// The comma expression installs the templates before the base class receives the template id; a
// call in the constructor body would come too late for that.
CTraceFaciesDialog::CTraceFaciesDialog() : CDialog((res::InstallDialogTemplates(), res::IDD_TRACE_FACIES)) {
    OnClicked(IDC_USE_BOUNDARY, [this] { OnUseBoundary(); });
    OnSelChange(IDC_TABLE, [this] { OnTableChanged(); });
}

CTraceFaciesDialog::~CTraceFaciesDialog() = default;

const CWellDataManager& CTraceFaciesDialog::Wells() const {
    return m_pWellDataManager ? *m_pWellDataManager : *CWellDataManager::Instance();
}

// Table, column, stratum and layers are not exchanged here; OnOK reads those boxes directly.
void CTraceFaciesDialog::DoDataExchange(CDataExchange* pDX) {
    DDX_Check(pDX, IDC_USE_BOUNDARY, m_bUseBoundary);
    DDX_Check(pDX, IDC_USE_FAULT, m_bUseFault);
    DDX_Check(pDX, IDC_CLEAR_LINE, m_bClearLineLayer);
    DDX_Check(pDX, IDC_CLEAR_FILL, m_bClearFillLayer);
    DDX_Radio(pDX, IDC_ABSENCE, m_iAbsence);
    DDX_Text(pDX, IDC_FIXED_FACIES, m_strFixedFacies);
}

int CTraceFaciesDialog::OnInitDialog() {
    if (!m_strTitle.empty()) SetWindowText(m_strTitle);
    const SOURCEPARTS remembered = SplitAtFirstDot(m_strDataName);
    m_rememberedColumn = remembered.column;
    // Must be saved before RefillForTable runs, since that overwrites m_strStratumName with
    // whatever the list ends up selecting.
    m_rememberedStratum = m_strStratumName;

    CComboBox& tables = ComboBox(IDC_TABLE);
    FillTables(tables, m_DataNames);
    if (!m_strDataName.empty()) SelectByName(tables, remembered.table);
    // Needs the table selection made above, because the refill reads the table from the box.
    RefillForTable();

    FillLayers(ComboBox(IDC_LINE_LAYER), m_LayerNames, m_strLineLayer);
    FillLayers(ComboBox(IDC_FILL_LAYER), m_LayerNames, m_strFillLayer);

    CComboBox& facies = ComboBox(IDC_FIXED_FACIES);
    facies.ResetContent();
    for (const std::string& code : m_FaciesCodes) facies.AddString(code);
    // Last: the exchange puts the remembered fixed facies into the box over the filled list.
    CDialog::OnInitDialog();
    return 1;
}

// Looks up the remembered column and stratum, not the latest picks, so switching to another table
// and back brings the opening choice up again.
void CTraceFaciesDialog::RefillForTable() {
    const std::string table = SelectedText(ComboBox(IDC_TABLE));
    FillColumns(ComboBox(IDC_COLUMN), m_DataNames, table, m_rememberedColumn, Wells());
    m_strStratumName = FillStrata(ComboBox(IDC_STRATUM), table, m_rememberedStratum, Wells());
}

void CTraceFaciesDialog::OnTableChanged() { RefillForTable(); }

void CTraceFaciesDialog::OnUseBoundary() { UpdateData(true); }

void CTraceFaciesDialog::OnOK() {
    const CComboBox& tables = ComboBox(IDC_TABLE);
    const CComboBox& columns = ComboBox(IDC_COLUMN);
    // The members change only when the dialog ends with OK.
    if (tables.GetCurSel() < 0 || columns.GetCurSel() < 0) return;
    const std::string table = SelectedText(tables);
    const std::string source = DataSourceOf(table, SelectedText(columns), Wells());
    const std::string lineLayer = Trim(ComboBox(IDC_LINE_LAYER).GetWindowText());
    const std::string fillLayer = Trim(ComboBox(IDC_FILL_LAYER).GetWindowText());
    if (lineLayer.empty()) {
        AfxMessageBox("请选择边界图层！");
        return;
    }
    if (fillLayer.empty()) {
        AfxMessageBox("请选择填充图层！");
        return;
    }
    const CComboBox& strata = ComboBox(IDC_STRATUM);
    const std::string stratum = SelectedText(strata);
    if (IsBoundaryTable(table) && stratum.empty()) return;
    // Runs after the checks so that a refused OK leaves the exchanged members alone; if the
    // exchange itself fails, the dialog stays open and the locals are dropped.
    if (!UpdateData(true)) return;
    m_strDataName = source;
    m_strLineLayer = lineLayer;
    m_strFillLayer = fillLayer;
    m_strStratumName = stratum;
    m_iStratumIndex = strata.GetCurSel();
    EndDialog(IDOK);
}
