/*
 * Fills three modal dialogs from members the caller sets and copies the user's choices back on OK.
 * The two stratum dialogs share a base class: InitStrata fills the grade and stratum lists, a
 * grade change refills the strata, and OK runs CheckedLayer, UpdateData and TakeStratum in that
 * order before the layer names are stored. The styles dialog merges remembered styles from the
 * options file into one grid row per sand class, and on OK reads the grid back and writes the
 * styles out.
 */
#include "dialogs/SandDialogs.h"

#include <algorithm>
#include <iterator>

#include "dialogs/TraceContourDialog.h"
#include "model/OptionsFile.h"
#include "operations/TraceAdapter.h"
#include "platform/framework/Strings.h"
#include "platform/ui/MessageBox.h"
#include "platform/welldb/WellDataManager.h"
#include "resources/DialogTemplates.h"

namespace {

// The stratum combo has the same id in both stratum dialogs, but the grade combo is 6587 in one
// and 6585 in the other, so the base class takes the grade id as a constructor argument.
constexpr int IDC_STRATUM = 6583;
constexpr int IDC_TRACE_SAND_GRADE = 6587;
constexpr int IDC_MULTI_SAND_GRADE = 6585;
constexpr int IDC_LINE_LAYER = 6584;
constexpr int IDC_FILL_LAYER = 6580;
constexpr int IDC_LAYER_NAME = 6608;
constexpr int IDC_USE_BOUNDARY = 6534;
constexpr int IDC_USE_FAULT = 6538;
constexpr int IDC_CLEAR_LINE = 6581;
constexpr int IDC_CLEAR_FILL = 6582;
constexpr int IDC_STYLE_GRID = 6579;
constexpr int IDC_SHOW_BOUNDARY = 6609;
constexpr int IDC_SHOW_FILL = 6610;
constexpr int IDC_TRACE_VALID = 6611;
constexpr int IDC_CALC_AREA = 6612;

// One list serves two checks: OfferedLayers leaves these names out of the combos, and CheckedLayer
// passes them on as names to refuse when typed.
const char* const kSkippedLayers[] = {"Well",    "WellName",   "BaseLine", "Fault",   "Embellish",
                                      "Stratum", "Connection", "Absence",  "Boundary"};
const char* const kGradeNames[] = {"一级", "二级", "三级", "四级", "五级"};
constexpr const char* kEmptyLayerMessage = "层名不能为空";

}  // namespace

namespace sanddialog {

// The left operand is a std::string, so == compares characters, not pointers. The match is exact
// and case-sensitive: "Fault" is skipped, "fault" and "Fault2" are not.
bool IsSkippedLayer(const std::string& name) {
    return std::any_of(std::begin(kSkippedLayers), std::end(kSkippedLayers),
                       [&](const char* skipped) { return name == skipped; });
}

}  // namespace sanddialog

// ---- the stratum dialogs ----

CSandStratumDialog::CSandStratumDialog(int templateId, int gradeCombo)
    : CDialog((res::InstallDialogTemplates(), templateId)), m_gradeCombo(gradeCombo) {
    // Picking a stratum only runs the data exchange; the choice itself is read from the combo
    // later, by TakeStratum or OnGradeChanged.
    OnSelChange(IDC_STRATUM, [this] { UpdateData(true); });
    OnSelChange(gradeCombo, [this] { OnGradeChanged(); });
}

const CWellDataManager& CSandStratumDialog::Wells() const {
    return m_pWellDataManager ? *m_pWellDataManager : *CWellDataManager::Instance();
}

void CSandStratumDialog::InitStrata() {
    CComboBox& grades = ComboBox(m_gradeCombo);
    grades.ResetContent();
    for (const char* g : kGradeNames) grades.AddString(g);
    // The default iGrade of 2 selects "三级"; a value outside 0 to 4 leaves the list without a
    // selection.
    grades.SetCurSel(iGrade >= 0 && iGrade < 5 ? iGrade : -1);
    FillStrata();
}

void CSandStratumDialog::FillStrata() {
    CComboBox& strata = ComboBox(IDC_STRATUM);
    strata.ResetContent();
    int chosen = -1;
    const CWellDataManager& wells = Wells();
    for (int i = 0; i < wells.GetStratumCount(iGrade); ++i) {
        const std::string& name = wells.GetStratumName(iGrade, i);
        strata.AddString(name);
        // The loop index doubles as the combo position. If several strata carry the name, the last
        // one is selected; with no match chosen stays -1.
        if (name == strStratumName) chosen = i;
    }
    strata.SetCurSel(chosen);
}

void CSandStratumDialog::OnGradeChanged() {
    // The name must be read while the combo still holds the old grade's strata, and iGrade must be
    // set before FillStrata, which uses both. A stratum of the same name in the new grade is thus
    // selected again.
    strStratumName = tracedialog::SelectedText(ComboBox(IDC_STRATUM));
    iGrade = ComboBox(m_gradeCombo).GetCurSel();
    FillStrata();
}

std::vector<std::string> CSandStratumDialog::OfferedLayers() const {
    std::vector<std::string> offered;
    for (const std::string& name : LayerNames)
        if (!sanddialog::IsSkippedLayer(name)) offered.push_back(name);
    return offered;
}

std::string CSandStratumDialog::CheckedLayer(int comboId) {
    // Trimming comes before the test, so a text of blanks counts as empty. Callers take an empty
    // result as a refusal already shown to the user and leave the dialog open.
    const std::string name = Trim(ComboBox(comboId).GetWindowText());
    if (name.empty()) {
        AfxMessageBox(kEmptyLayerMessage);
        return {};
    }
    // A typed name of the map's furniture would be emptied by the map.
    const std::string refusal =
        OutputLayerRefusal(name, std::vector<std::string>(std::begin(kSkippedLayers), std::end(kSkippedLayers)));
    if (!refusal.empty()) {
        AfxMessageBox(refusal);
        return {};
    }
    return name;
}

// Reads the controls as they stand, so the OnOK handlers call it only after their checks have
// passed. A list without a selection gives -1.
void CSandStratumDialog::TakeStratum() {
    iGrade = ComboBox(m_gradeCombo).GetCurSel();
    const CComboBox& strata = ComboBox(IDC_STRATUM);
    iStratum = strata.GetCurSel();
    strStratumName = tracedialog::SelectedText(strata);
}

namespace {

// The layer combo: the offered layers, then the remembered name chosen, the exact entry
// first so that "Line" is not taken for "LineA"; the prefix search only when none is exact.
void FillLayerCombo(CComboBox& combo, const std::vector<std::string>& offered, const std::string& remembered) {
    combo.ResetContent();
    for (const std::string& name : offered) combo.AddString(name);
    combo.SetCurSel(-1);
    combo.SetWindowText("");
    // With nothing to offer, the text stays blank and OK is refused until a name is typed.
    if (offered.empty()) return;
    tracedialog::SelectByName(combo, remembered);
    // CheckedLayer reads the window text, not the selection, so the chosen entry has to be put
    // into the edit part.
    combo.SetWindowText(tracedialog::SelectedText(combo));
}

}  // namespace

CDialogTraceSand::CDialogTraceSand() : CSandStratumDialog(res::IDD_TRACE_SAND, IDC_TRACE_SAND_GRADE) {}

// The combos are left out because OnInitDialog fills them and OnOK reads them directly; UpdateData
// therefore cannot overwrite the grade, stratum or layer names.
void CDialogTraceSand::DoDataExchange(CDataExchange* pDX) {
    DDX_Check(pDX, IDC_USE_BOUNDARY, bUseBoundary);
    DDX_Check(pDX, IDC_USE_FAULT, bUseFault);
    DDX_Check(pDX, IDC_CLEAR_LINE, bClearLineLayer);
    DDX_Check(pDX, IDC_CLEAR_FILL, bClearFillLayer);
}

int CDialogTraceSand::OnInitDialog() {
    CDialog::OnInitDialog();
    InitStrata();
    const std::vector<std::string> offered = OfferedLayers();
    FillLayerCombo(ComboBox(IDC_LINE_LAYER), offered, strLineLayer);
    FillLayerCombo(ComboBox(IDC_FILL_LAYER), offered, strFillLayer);
    return 1;
}

void CDialogTraceSand::OnOK() {
    // The members change only when the dialog ends with OK.
    const std::string line = CheckedLayer(IDC_LINE_LAYER);
    if (line.empty()) return;
    // A refusal here leaves the line text in a local only, so strLineLayer keeps its former value.
    const std::string fill = CheckedLayer(IDC_FILL_LAYER);
    if (fill.empty()) return;
    if (!UpdateData(true)) return;
    TakeStratum();
    strLineLayer = line;
    strFillLayer = fill;
    EndDialog(IDOK);
}

CDialogTransMutiSand::CDialogTransMutiSand() : CSandStratumDialog(res::IDD_TRANS_MULTI_SAND, IDC_MULTI_SAND_GRADE) {}

void CDialogTransMutiSand::DoDataExchange(CDataExchange* pDX) {
    DDX_Check(pDX, IDC_USE_BOUNDARY, bUseBoundary);
    DDX_Check(pDX, IDC_USE_FAULT, bUseFault);
}

int CDialogTransMutiSand::OnInitDialog() {
    CDialog::OnInitDialog();
    InitStrata();
    CComboBox& layers = ComboBox(IDC_LAYER_NAME);
    FillLayerCombo(layers, OfferedLayers(), std::string());
    // Replaces the text FillLayerCombo left, so the dialog opens with "Sand" even when the map has
    // no such layer.
    layers.SetWindowText("Sand");
    return 1;
}

void CDialogTransMutiSand::OnOK() {
    const std::string layer = CheckedLayer(IDC_LAYER_NAME);
    if (layer.empty()) return;
    if (!UpdateData(true)) return;
    TakeStratum();
    strLayerName = layer;
    EndDialog(IDOK);
}

// ---- the class styles ----

namespace {

// Each row sets exactly one of the two member pointers, and brush must agree with it: the loops
// dereference the pointer the flag selects without a null test.
struct StyleColumn {
    const char* heading;
    bool brush;
    QWLOGBRUSH SANDTRACEVALUE::*brushField;
    QWLOGPEN SANDTRACEVALUE::*penField;
};
// Row order is grid column order after the number column: the first entry is column 1, the sixth
// column 6. FillGrid and OnOK both walk this table, so their columns stay matched.
const StyleColumn kStyleColumns[] = {
    {"砂体填充", true, &SANDTRACEVALUE::logbrush, nullptr},
    {"砂体实线边界", false, nullptr, &SANDTRACEVALUE::logpen},
    {"砂体虚线边界", false, nullptr, &SANDTRACEVALUE::dotlogpen},
    {"有效填充", true, &SANDTRACEVALUE::validlogbrush, nullptr},
    {"有效实线边界", false, nullptr, &SANDTRACEVALUE::validlogpen},
    {"有效虚线边界", false, nullptr, &SANDTRACEVALUE::dotvalidlogpen},
};

}  // namespace

// The comma expression installs the templates before CDialog receives the template id.
CDialogTraceSand2::CDialogTraceSand2() : CDialog((res::InstallDialogTemplates(), res::IDD_TRACE_SAND_STYLES)) {}

// A negative count becomes 0. Growing from 2 to 4 keeps the first two entries and adds two new
// ones.
void CDialogTraceSand2::SetSandCount(int n) {
    iSandCount = std::max(0, n);
    SandTraceValues.resize(static_cast<std::size_t>(iSandCount));
}

void CDialogTraceSand2::GetSandTraceValues(std::vector<SANDTRACEVALUE>& out) const {
    out.assign(static_cast<std::size_t>(iSandCount), SANDTRACEVALUE{});
    // iSandCount is public and may exceed the list if set without SetSandCount; the minimum keeps
    // the copy in range and the remaining entries stay at their initial values.
    const std::size_t n = std::min(out.size(), SandTraceValues.size());
    std::copy_n(SandTraceValues.begin(), n, out.begin());
}

void CDialogTraceSand2::DoDataExchange(CDataExchange* pDX) {
    DDX_Check(pDX, IDC_SHOW_BOUNDARY, bShowBoundary);
    DDX_Check(pDX, IDC_SHOW_FILL, bShowFill);
    DDX_Check(pDX, IDC_TRACE_VALID, bTraceValidBoundary);
    DDX_Check(pDX, IDC_CALC_AREA, bCalcArea);
    DDX_GridControl(pDX, IDC_STYLE_GRID, m_GridCtrl);
}

int CDialogTraceSand2::OnInitDialog() {
    sandtracevalue::Read(GetOptionsFilePath(), SavedSandTraceValues);
    SandTraceValues.resize(static_cast<std::size_t>(iSandCount));
    const std::size_t n = std::min(SandTraceValues.size(), SavedSandTraceValues.size());
    // Remembered styles win over those already in the list. With 5 classes and 3 remembered,
    // entries 4 and 5 keep what they had; with 2 classes and 6 remembered, only the first 2 are
    // copied.
    std::copy_n(SavedSandTraceValues.begin(), n, SandTraceValues.begin());
    CDialog::OnInitDialog();
    // Needs the grid control ready and SandTraceValues sized to iSandCount, so it follows both the
    // base call and the resize.
    FillGrid();
    return 1;
}

void CDialogTraceSand2::FillGrid() {
    CGridCtrl& g = m_GridCtrl;
    g.DeleteAllItems();
    const unsigned centred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    g.InsertColumn("序号", DT_LEFT | DT_VCENTER | DT_SINGLELINE, 9999, GVK_NUMBER_TEXT);
    g.SetColumnWidth(0, 40);
    int col = 1;
    for (const StyleColumn& c : kStyleColumns) {
        g.InsertColumn(c.heading, centred, 9999, c.brush ? GVK_BRUSH : GVK_PEN);
        g.SetColumnWidth(col++, 80);
    }
    g.SetFixedRowCount(1);
    g.SetFixedColumnCount(1);
    for (int i = 0; i < iSandCount; ++i) {
        const int row = g.InsertRow(std::to_string(i + 1));
        const SANDTRACEVALUE& v = SandTraceValues[static_cast<std::size_t>(i)];
        col = 1;
        for (const StyleColumn& c : kStyleColumns) {
            if (c.brush) g.SetItemLOGGRAPH(row, col, v.*c.brushField);
            else g.SetItemLOGGRAPH(row, col, v.*c.penField);
            ++col;
        }
    }
}

void CDialogTraceSand2::OnOK() {
    if (!UpdateData(true)) return;
    // Row 0 holds the headings, so row 3 fills SandTraceValues[2]. The second limit keeps that
    // index inside the classes if the grid has more rows.
    for (int row = 1; row < m_GridCtrl.GetRowCount() && row <= iSandCount; ++row) {
        SANDTRACEVALUE& v = SandTraceValues[static_cast<std::size_t>(row - 1)];
        int col = 1;
        for (const StyleColumn& c : kStyleColumns) {
            if (c.brush) m_GridCtrl.GetItemLOGGRAPH(row, col, v.*c.brushField);
            else m_GridCtrl.GetItemLOGGRAPH(row, col, v.*c.penField);
            ++col;
        }
    }
    // Entries of earlier runs beyond the current classes stay remembered.
    if (SavedSandTraceValues.size() < SandTraceValues.size()) SavedSandTraceValues.resize(SandTraceValues.size());
    // With 6 remembered and 4 classes, the first 4 are replaced and 5 and 6 survive; with 2
    // remembered, the list has just grown to 4 to make room.
    std::copy_n(SandTraceValues.begin(), iSandCount, SavedSandTraceValues.begin());
    sandtracevalue::Write(GetOptionsFilePath(), SavedSandTraceValues);
    EndDialog(IDOK);
}
