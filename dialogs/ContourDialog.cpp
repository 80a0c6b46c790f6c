/*
 * Edits a list of contour levels or category texts with their line and fill styles in a grid, and
 * remembers the result. On opening, the remembered settings are loaded, merged into the live list
 * m_StepValueArray and shown; buttons and grid notifications then work on list and grid, and OK
 * reads the grid back and saves. Step i sits in grid row i + 1, below the header, and the handlers
 * depend on this offset. The m_dSaved and m_Saved members hold the remembered state apart from the
 * live one. IsNumeric decides between levels and categories throughout.
 */
#include "dialogs/ContourDialog.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unordered_map>

#include "dialogs/ContourLevels.h"
#include "dialogs/StepGrid.h"
#include "model/OptionsFile.h"
#include "model/XmlAttribute.h"
#include "platform/config/RecordFile.h"
#include "platform/config/WorkPath.h"
#include "platform/config/XmlConfig.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/Numbers.h"
#include "platform/toolbelt/StepValueTools.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StylePickers.h"
#include "resources/DialogTemplates.h"

namespace {

// These ids connect the handlers and the data exchange to the controls of the dialog template, so
// a number changed here must change there too.
constexpr int IDC_INFO = 6501;
constexpr int IDC_CREATE = 6502;
constexpr int IDC_CHANGE_LINE = 6505;
constexpr int IDC_START_ROW = 6506;
constexpr int IDC_CHANGE_FILL = 6507;
constexpr int IDC_UP = 6510;
constexpr int IDC_DOWN = 6511;
constexpr int IDC_START = 6515;
constexpr int IDC_GRID_STEP = 6519;
constexpr int IDC_STOP = 6525;
constexpr int IDC_LINE_SPACING = 6529;
constexpr int IDC_INTERVAL = 6532;
constexpr int IDC_ADD = 6573;
constexpr int IDC_INSERT = 6574;
constexpr int IDC_DELETE = 6576;
constexpr int IDC_GRID = 6579;
constexpr int IDC_SHOW_CONTOUR = 6624;
constexpr int IDC_SHOW_FILL = 6625;
constexpr int IDC_FONT = 6626;
constexpr int IDC_LABEL_DISTANCE = 6627;
constexpr int IDC_SHOW_LABEL = 6629;
constexpr int IDC_CALCULATE_AREA = 6633;

// Saving and loading find their section by these names. Under a changed name the settings already
// stored would no longer be found.
const char* const kFloatSection = "FloatDataStepValue";
const char* const kStringSection = "StringDataStepValue";
const char* const kBadLevels = "数据最大最小值不合理，可能没有数据存在!";

std::filesystem::path FloatFilePath() { return AfxGetWorkPath() / "FloatDataStepValue.dat"; }
std::filesystem::path StringFilePath() { return AfxGetWorkPath() / "StringDataStepValue.dat"; }

// Categories are matched by text alone. Styles and values play no part, so a restyled step still
// finds its remembered counterpart.
bool SameText(const CONTOURSTEPVALUE& a, const CONTOURSTEPVALUE& b) { return a.GetText() == b.GetText(); }

// A record holds its key as element 0 and the packed steps as element 1, the positions the loaders
// read.
void AddStepRecord(CQWMFile& file, const char* key, const std::vector<CONTOURSTEPVALUE>& steps) {
    file.SetRecordNumber(CContourDialog::kRecordNumber);
    file.AddRecordElement(key);
    const std::vector<BYTE> bytes = StepValuesToBytes(steps);
    file.AddRecordElement(bytes.data(), bytes.size());
    file.WriteNextRecord();
}

void AddDoubleRecord(CQWMFile& file, const char* key, double value) {
    file.SetRecordNumber(CContourDialog::kRecordNumber);
    file.AddRecordElement(key);
    file.AddRecordElement(value);
    file.WriteNextRecord();
}

// Levels into the list by position: surplus steps go from the end, missing ones are fresh.
void ApplyLevels(std::vector<CONTOURSTEPVALUE>& steps, const std::vector<double>& levels) {
    // Only the value is written, so styles stay with their position. Going from five steps to
    // three levels drops the last two steps; going from three to five appends two with default
    // styles.
    steps.resize(levels.size());
    for (std::size_t k = 0; k < levels.size(); ++k) steps[k].dValue = levels[k];
}

}  // namespace

// Sorts steps into the sequence that order gives, one pair at a time: where x precedes y in order
// but y stands first in steps, the two are swapped. Texts that order lacks keep their places. With
// steps C, A, B and order A, B, C, the pair A and C gives A, C, B, and the pair B and C then gives
// A, B, C.
void ReorderLikeByPairs(std::vector<CONTOURSTEPVALUE>& steps, const std::vector<CONTOURSTEPVALUE>& order) {
    if (order.size() < 2) return;
    // Last position of each text in `steps`, kept current across swaps.
    std::unordered_map<std::string, int> last;
    // Later entries overwrite earlier ones, so a repeated text is represented by its last
    // position.
    for (int i = 0; i < static_cast<int>(steps.size()); ++i) last[std::string(steps[i].GetText())] = i;
    auto lastOf = [&](const std::string& text) {
        // A rescan is needed only after a swap. The text looked for was just moved within the
        // list, so it is found and -1 is not stored.
        int at = -1;
        for (int i = 0; i < static_cast<int>(steps.size()); ++i)
            if (steps[static_cast<std::size_t>(i)].GetText() == text) at = i;
        return at;
    };
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::string x(order[i].GetText());
        for (std::size_t j = i + 1; j < order.size(); ++j) {
            const std::string y(order[j].GetText());
            auto px = last.find(x), py = last.find(y);
            // Texts missing from steps are skipped before their iterators are used. A repeated
            // text in order is skipped too, since it cannot precede itself.
            if (px == last.end() || py == last.end() || x == y) continue;
            if (py->second >= px->second) continue;
            std::swap(steps[static_cast<std::size_t>(px->second)], steps[static_cast<std::size_t>(py->second)]);
            // With repeated texts the moved one need not stay the last of its text.
            px->second = lastOf(x);
            py->second = lastOf(y);
        }
    }
}

// The handlers capture this object, so it has to stay at its address while they are registered.
CContourDialog::CContourDialog() : CDialog(res::IDD_STEP_VALUE) {
    res::InstallDialogTemplates();
    OnClicked(IDC_CREATE, [this] { OnButtonCreate(); });
    OnClicked(IDC_CHANGE_LINE, [this] { OnButtonChangeLine(); });
    OnClicked(IDC_CHANGE_FILL, [this] { OnButtonChangeFill(); });
    OnClicked(IDC_INSERT, [this] { OnButtonInsert(); });
    OnClicked(IDC_ADD, [this] { OnButtonAdd(); });
    OnClicked(IDC_DELETE, [this] { OnButtonDelete(); });
    OnClicked(IDC_DOWN, [this] { OnButtonDown(); });
    OnClicked(IDC_UP, [this] { OnButtonUp(); });
}

CContourDialog::~CContourDialog() = default;

// One list serves both directions: UpdateData(true) reads the controls into the members and
// UpdateData(false) writes them back. Each range check directly follows the exchange of its own
// field, so that a refused value leads back to that control.
void CContourDialog::DoDataExchange(CDataExchange* pDX) {
    DDX_GridControl(pDX, IDC_GRID, m_GridCtrl);
    DDX_Text(pDX, IDC_GRID_STEP, m_dGridStep);
    // FLT_MIN is the smallest normal positive float, so zero and negative grid steps are refused.
    DDV_MinMaxDouble(pDX, m_dGridStep, FLT_MIN, FLT_MAX);
    DDX_Text(pDX, IDC_START, m_dStartValue);
    DDX_Text(pDX, IDC_STOP, m_dStopValue);
    DDX_Text(pDX, IDC_INTERVAL, m_dInterval);
    DDX_Text(pDX, IDC_LINE_SPACING, m_nLineSpacing);
    // The lower bound of 0 also matters to RestyleRows, which advances by this value plus one and
    // would not get forward with a negative spacing.
    DDV_MinMaxInt(pDX, m_nLineSpacing, 0, 10000);
    DDX_Text(pDX, IDC_LABEL_DISTANCE, m_dLabelDistanceMm);
    DDX_FontButton(pDX, IDC_FONT, m_LabelFont);
    DDX_Check(pDX, IDC_SHOW_CONTOUR, m_bShowContour);
    DDX_Check(pDX, IDC_SHOW_FILL, m_bShowFill);
    DDX_Check(pDX, IDC_SHOW_LABEL, m_bShowLabel);
    DDX_Check(pDX, IDC_CALCULATE_AREA, m_bCalculateArea);
}

int CContourDialog::Decimals() const {
    // The digits follow from start, stop and interval together, so a change to one of them can
    // alter how every value in the grid is written. A negative answer counts as no decimals.
    return std::max(0, AfxGetStepValueLabelDecimalDigits(m_dStartValue, m_dStopValue, m_dInterval));
}

// ---- start and finish ----

int CContourDialog::OnInitDialog() {
    // Loading and preparing come before the base class call, because that call copies the members
    // into the controls. Later changes to the members would not show.
    if (IsNumeric()) LoadFloatDataFromXML();
    else LoadStringDataFromXML();
    // The member holds hundredths of a millimetre and the field shows millimetres: 250 appears as
    // 2.5. OnOK converts back.
    m_dLabelDistanceMm = m_dLabelDistance / 100.0;
    PrepareStepValue();
    CDialog::OnInitDialog();
    if (!m_strTitle.empty()) SetWindowText(m_strTitle);
    if (!m_StepValueArray.empty()) {
        // The first and last step keep their own colours, because the gradient needs a fixed
        // colour at both ends. With a single step both pointers name the same one, which does no
        // harm.
        for (CONTOURSTEPVALUE* s : {&m_StepValueArray.front(), &m_StepValueArray.back()}) {
            s->byteLineColorCal = 0;
            s->byteFillColorCal = 0;
        }
    }
    if (IsNumeric()) {
        char info[160];
        // The buffer limit matters for extreme values: a double near its maximum takes over 300
        // characters in this format and is cut off.
        std::snprintf(info, sizeof info, "网格数据最小值为%.8f,最大值为%.8f.", m_dMinValue, m_dMaxValue);
        SetDlgItemText(IDC_INFO, info);
        EnableDlgItem(IDC_UP, false);
        EnableDlgItem(IDC_DOWN, false);
    } else {
        // Categories come from the data and not from a range, so the fields and the button that
        // generate levels have no use here.
        EnableDlgItem(IDC_CREATE, false);
        EnableDlgItem(IDC_START, false);
        EnableDlgItem(IDC_STOP, false);
        EnableDlgItem(IDC_INTERVAL, false);
    }
    // The columns must exist before rows are filled, and both need the grid control that the base
    // class call has connected.
    SetUpGrid();
    FillValueToGrid();
    if (!m_bEnableAdd) {
        EnableDlgItem(IDC_ADD, false);
        EnableDlgItem(IDC_INSERT, false);
    }
    if (!m_bEnableDelete) EnableDlgItem(IDC_DELETE, false);
    FontButton(IDC_FONT).SetLogFont(m_LabelFont);
    return 1;
}

// Columns are numbered in the order of insertion, and the stepgrid column constants address them
// by that number. A column added or moved here needs the same change there.
void CContourDialog::SetUpGrid() {
    CGridCtrl& g = m_GridCtrl;
    g.DeleteAllItems();
    const unsigned left = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
    const unsigned centred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    g.InsertColumn("序号", left, 9999, GVK_NUMBER_TEXT);
    g.InsertColumn("值", centred, 9999, IsNumeric() ? GVK_NUMBER : GVK_TEXT);
    g.InsertColumn("线型", centred, 9999, GVK_PEN);
    g.InsertColumn("颜色渐变", centred, 9999, GVK_FLAG);
    g.InsertColumn("填充", centred, 9999, GVK_BRUSH);
    g.InsertColumn("颜色渐变", centred, 9999, GVK_FLAG);
    // The last column is a label flag for levels and a drop-down of connection strengths for
    // categories. OnNotify tests the mode for this reason before it toggles that column.
    if (IsNumeric()) g.InsertColumn("标签", centred, 9999, GVK_FLAG);
    else g.InsertColumn("连通强度", centred, 9999, GVK_DROPDOWN_LIST, stepgrid::ConnectionChoices());
    const int widths[] = {40, 60, 60, 70, 60, 70, 40};
    for (int c = 0; c < 7; ++c) g.SetColumnWidth(c, widths[c]);
    // The header row and the number column are fixed, which is why steps start at row 1 and values
    // at column 1.
    g.SetFixedRowCount(1);
    g.SetFixedColumnCount(1);
    g.SetSingleRowSelection(true);
}

void CContourDialog::OnOK() {
    // A refused field ends the handler: nothing is saved while the dialog stays open.
    if (!UpdateData(true)) return;
    m_dLabelDistance = m_dLabelDistanceMm * 100.0;
    // Styles set by RestyleRows are so far only in the grid cells. Without this read they would be
    // missing from what is saved.
    GetValueFromGrid();
    if (IsNumeric()) SaveFloatDataToXML();
    else SaveStringDataToXML();
    EndDialog(IDOK);
}

// ---- preparing the live list ----

void CContourDialog::PrepareStepValue() {
    // The live categories are those of the current data. Each takes over the whole remembered step
    // with the same text, and one not seen before keeps its own style. Remembered texts that the
    // data lacks are not added. The order is then adapted to the remembered one.
    if (!IsNumeric()) {
        for (CONTOURSTEPVALUE& live : m_StepValueArray) {
            auto it = std::find_if(m_SavedStepValueArray.begin(), m_SavedStepValueArray.end(),
                                   [&](const CONTOURSTEPVALUE& saved) { return SameText(saved, live); });
            if (it != m_SavedStepValueArray.end()) live = *it;
        }
        ReorderLikeByPairs(m_StepValueArray, m_SavedStepValueArray);
        return;
    }
    // A start, stop or interval other than zero means that the range is already set, so the live
    // list stays as it is.
    if (m_dStartValue != 0.0 || m_dStopValue != 0.0 || m_dInterval != 0.0) return;
    // The comparison is exact: only data with the very same minimum and maximum gets back the
    // remembered range and steps, hand-edited levels included. Other data gets new levels below.
    if (m_dSavedMinValue == m_dMinValue && m_dSavedMaxValue == m_dMaxValue) {
        m_dStartValue = m_dSavedStartValue;
        m_dStopValue = m_dSavedStopValue;
        m_dInterval = m_dSavedInterval;
        m_StepValueArray = m_SavedStepValueArray;
        return;
    }
    // The remembered styles serve the new levels by position.
    if (m_StepValueArray.empty()) m_StepValueArray = m_SavedStepValueArray;
    // The first proposal is a tenth of the data range, so 0 to 100 starts with an interval of 10.
    double start = m_dMinValue, end = m_dMaxValue, interval = (end - start) / 10.0;
    AfxModifyStepValue(start, end, interval);
    std::vector<double> levels;
    const LevelsResult made = MakeContourLevels(start, end, interval, levels);
    // Without levels (a property without spread) the list keeps its steps and styles
    // instead of being emptied and losing the remembered colours on the next OK.
    if (made == LevelsResult::Ok) ApplyLevels(m_StepValueArray, levels);
    else if (made == LevelsResult::TooMany) AfxMessageBox(kTooManyLevelsMessage);
    // The range is taken over even when no levels came out, so the fields show the values that
    // were tried.
    m_dStartValue = start;
    m_dStopValue = end;
    m_dInterval = interval;
}

void CContourDialog::CalculateLineColor() { stepgrid::CalculateLineColor(m_StepValueArray); }
void CContourDialog::CalculateFillColor() { stepgrid::CalculateFillColor(m_StepValueArray); }

// ---- grid transfer ----

void CContourDialog::FillValueToGrid(int i) {
    CheckIndex("step", i, static_cast<int>(m_StepValueArray.size()));
    stepgrid::FillRow(m_GridCtrl, i + 1, m_StepValueArray[static_cast<std::size_t>(i)], IsNumeric(), Decimals());
}

// Brings grid and start-row box into line with the list, reusing rows that exist, appending
// missing ones and deleting surplus ones from the end. With three steps and a grid of six rows,
// rows 1 to 3 are rewritten and rows 5 and 4 removed, leaving the header and three rows.
void CContourDialog::FillValueToGrid() {
    CComboBox& rows = ComboBox(IDC_START_ROW);
    rows.ResetContent();
    const int n = static_cast<int>(m_StepValueArray.size());
    for (int i = 0; i < n; ++i) {
        const std::string number = FormatInt(i + 1);
        // Rows are handled in ascending order, so an appended row lands exactly at i + 1.
        if (i + 1 < m_GridCtrl.GetRowCount()) m_GridCtrl.SetItemText(i + 1, stepgrid::kColNumber, number);
        else m_GridCtrl.InsertRow(number, GRID_APPEND);
        rows.AddString(number);
        FillValueToGrid(i);
    }
    while (m_GridCtrl.GetRowCount() > n + 1) m_GridCtrl.DeleteRow(m_GridCtrl.GetRowCount() - 1);
}

void CContourDialog::GetValueFromGrid(int i) {
    CheckIndex("step", i, static_cast<int>(m_StepValueArray.size()));
    stepgrid::ReadRow(m_GridCtrl, i + 1, m_StepValueArray[static_cast<std::size_t>(i)], IsNumeric());
}

void CContourDialog::GetValueFromGrid() {
    // The grid can hold fewer rows than the list has steps. Only pairs that exist on both sides
    // are read, and the header is not counted.
    const int n = std::min<int>(static_cast<int>(m_StepValueArray.size()), m_GridCtrl.GetRowCount() - 1);
    for (int i = 0; i < n; ++i) GetValueFromGrid(i);
}

// Moves the focus cell as well as the selection, because the buttons take their row from the focus
// cell. Repeated clicks on Up or Down thus keep moving the same step.
void CContourDialog::SelectRow(int row) {
    m_GridCtrl.SetFocusCell(row, 1);
    m_GridCtrl.SetSelectedRange(row, 0, row, m_GridCtrl.GetColumnCount() - 1, true);
}

// ---- buttons ----

void CContourDialog::OnButtonInsert() {
    // The refill below rewrites all rows from the list, so cell changes not yet read would be
    // lost.
    GetValueFromGrid();
    const int r = m_GridCtrl.GetFocusCell().row;
    // Rejects the header row and a missing focus, as well as a row that has no step behind it.
    if (r < 1 || r > static_cast<int>(m_StepValueArray.size())) return;
    // The new step goes in front of the focused one and takes over its row: with row 3 focused it
    // becomes index 2, and the old step moves to row 4.
    m_StepValueArray.insert(m_StepValueArray.begin() + (r - 1), CONTOURSTEPVALUE{});
    FillValueToGrid();
    SelectRow(r);
}

void CContourDialog::OnButtonAdd() {
    CONTOURSTEPVALUE step;
    // The new step becomes the end of the gradient and therefore keeps its own colour. The step
    // that was last before retains its flags.
    step.byteLineColorCal = 0;
    step.byteFillColorCal = 0;
    m_StepValueArray.push_back(step);
    const int n = static_cast<int>(m_StepValueArray.size());
    const std::string number = FormatInt(n);
    // A grid that lags behind the list gets its missing rows first, so row n is step n-1.
    while (m_GridCtrl.GetRowCount() < n) m_GridCtrl.InsertRow(FormatInt(m_GridCtrl.GetRowCount()), GRID_APPEND);
    const int row = m_GridCtrl.InsertRow(number, GRID_APPEND);
    // Only the new row is filled, so cell changes in the other rows survive without being read
    // first.
    FillValueToGrid(n - 1);
    ComboBox(IDC_START_ROW).AddString(number);
    m_GridCtrl.EnsureVisible(row, 1);
    SelectRow(row);
}

void CContourDialog::OnButtonDelete() {
    // Has to run while rows and steps still correspond. After the erase the remaining rows would
    // be read into the wrong steps.
    GetValueFromGrid();
    const int r = m_GridCtrl.GetFocusCell().row;
    if (r < 1 || r > static_cast<int>(m_StepValueArray.size()) || r >= m_GridCtrl.GetRowCount()) return;
    m_StepValueArray.erase(m_StepValueArray.begin() + (r - 1));
    m_GridCtrl.DeleteRow(r);
    // The rows below have moved up with their contents, so only their numbers need rewriting.
    for (int row = r; row < m_GridCtrl.GetRowCount(); ++row)
        m_GridCtrl.SetItemText(row, stepgrid::kColNumber, FormatInt(row));
    CComboBox& rows = ComboBox(IDC_START_ROW);
    // The box lists 1 to n, so the highest number goes, whichever step was deleted.
    if (rows.GetCount() > 0) rows.DeleteString(rows.GetCount() - 1);
}

void CContourDialog::OnButtonUp() {
    // Only categories have a free order.
    if (IsNumeric()) return;
    GetValueFromGrid();
    const int r = m_GridCtrl.GetFocusCell().row;
    // Row 1 has nothing above it. The header and a missing focus are turned away by the same test.
    if (r <= 1 || r > static_cast<int>(m_StepValueArray.size())) return;
    // Row r holds index r - 1, so with row 3 focused this exchanges indices 2 and 1. The two
    // affected rows are then redrawn, and the selection follows the step upwards.
    std::swap(m_StepValueArray[static_cast<std::size_t>(r - 1)], m_StepValueArray[static_cast<std::size_t>(r - 2)]);
    FillValueToGrid(r - 1);
    FillValueToGrid(r - 2);
    SelectRow(r - 1);
}

void CContourDialog::OnButtonDown() {
    if (IsNumeric()) return;
    GetValueFromGrid();
    const int r = m_GridCtrl.GetFocusCell().row;
    // The last row has no successor. The test covers the grid and the list separately, since the
    // swap needs the step at index r and the redraw needs its row.
    if (r < 1 || r >= m_GridCtrl.GetRowCount() - 1 || r >= static_cast<int>(m_StepValueArray.size())) return;
    std::swap(m_StepValueArray[static_cast<std::size_t>(r - 1)], m_StepValueArray[static_cast<std::size_t>(r)]);
    FillValueToGrid(r - 1);
    FillValueToGrid(r);
    SelectRow(r + 1);
}

void CContourDialog::OnButtonCreate() {
    // Takes the typed range into the members first. If a field is refused, the old levels remain.
    if (!UpdateData(true)) return;
    std::vector<double> levels;
    switch (MakeContourLevels(m_dStartValue, m_dStopValue, m_dInterval, levels)) {
        case LevelsResult::Ok: break;
        // Bad levels are refused with a message; the list and its styles stay.
        case LevelsResult::NoLevel: AfxMessageBox(kBadLevels); return;
        case LevelsResult::TooMany: AfxMessageBox(kTooManyLevelsMessage); return;
    }
    ApplyLevels(m_StepValueArray, levels);
    // The stop value is set to the last level made: if 105 was typed and the levels end at 100,
    // the field shows 100. This must precede the refill, because the number of decimals depends on
    // the stop value.
    m_dStopValue = m_StepValueArray.empty() ? m_dStartValue : m_StepValueArray.back().dValue;
    // The list may have become shorter or longer, so the step now at the end need not be the one
    // whose flags were cleared before.
    for (CONTOURSTEPVALUE* s : {&m_StepValueArray.front(), &m_StepValueArray.back()}) {
        s->byteLineColorCal = 0;
        s->byteFillColorCal = 0;
    }
    UpdateData(false);
    FillValueToGrid();
}

// Gives one chosen style to every row at a fixed distance, from the row picked in the start box to
// the end of the grid. Only the cells change here; the steps receive the style at the next
// GetValueFromGrid.
void CContourDialog::RestyleRows(int col) {
    if (!UpdateData(true)) return;
    const int s = ComboBox(IDC_START_ROW).GetCurSel();
    // The box index counts from zero like the steps, so its row is s + 1. Without a choice the
    // index is negative.
    if (s < 0 || s + 1 >= m_GridCtrl.GetRowCount()) return;
    // The spacing is the number of rows skipped: 0 restyles every row, and 4 from the first step
    // restyles rows 1, 6 and 11.
    const int stride = m_nLineSpacing + 1;
    if (col == stepgrid::kColPen) {
        QWLOGPEN pen;
        // The style of the starting row is offered as the initial choice. Cancelling returns
        // before a row is touched.
        m_GridCtrl.GetItemLOGGRAPH(s + 1, col, pen);
        if (!AfxSelectLineStyle(pen, "等值线线型")) return;
        for (int row = s + 1; row < m_GridCtrl.GetRowCount(); row += stride) m_GridCtrl.SetItemLOGGRAPH(row, col, pen);
    } else {
        QWLOGBRUSH brush;
        m_GridCtrl.GetItemLOGGRAPH(s + 1, col, brush);
        if (!AfxSelectFillStyle(brush, "等值线填充")) return;
        for (int row = s + 1; row < m_GridCtrl.GetRowCount(); row += stride)
            m_GridCtrl.SetItemLOGGRAPH(row, col, brush);
    }
    m_GridCtrl.Invalidate();
}

void CContourDialog::OnButtonChangeLine() { RestyleRows(stepgrid::kColPen); }
void CContourDialog::OnButtonChangeFill() { RestyleRows(stepgrid::kColBrush); }

// ---- grid notifications ----

bool CContourDialog::OnNotify(const NM_GRIDVIEW& n) {
    if (n.controlId != IDC_GRID) return CDialog::OnNotify(n);
    // The order here matters. The flag cell is cleared first, then the grid is read, the gradients
    // are computed and the result is written back. Were the grid read before the flag is cleared,
    // the gradient would count the new colour as a computed one and overwrite it.
    if (n.code == GVN_ENDLABELEDIT) {
        // A restyled step becomes an anchor of its gradient.
        if (n.row >= 1 && n.row < m_GridCtrl.GetRowCount()) {
            if (n.col == stepgrid::kColPen) m_GridCtrl.SetItemText(n.row, stepgrid::kColLineFlag, "FALSE");
            if (n.col == stepgrid::kColBrush) m_GridCtrl.SetItemText(n.row, stepgrid::kColFillFlag, "FALSE");
        }
        GetValueFromGrid();
        CalculateLineColor();
        CalculateFillColor();
        FillValueToGrid();
        m_GridCtrl.Invalidate();
    } else if (n.code == GVN_HEADERCLICK && n.row == 0) {
        const bool flagColumn = n.col == stepgrid::kColLineFlag || n.col == stepgrid::kColFillFlag ||
                                (n.col == stepgrid::kColLast && IsNumeric());
        // The toggle changes cells only, so the flags have to reach the steps before a gradient is
        // computed. A change in the label column affects no colour and leads just to the read and
        // the refill.
        if (flagColumn && stepgrid::ToggleFlagColumn(m_GridCtrl, n.col)) {
            GetValueFromGrid();
            if (n.col == stepgrid::kColLineFlag) CalculateLineColor();
            if (n.col == stepgrid::kColFillFlag) CalculateFillColor();
            FillValueToGrid();
            m_GridCtrl.Invalidate();
        }
    }
    return CDialog::OnNotify(n);
}

// ---- options file ----

int CContourDialog::SaveFloatDataToXML() {
    // The remembered copy is updated before writing, so it matches the live state even when the
    // file cannot be saved. The minimum and maximum are stored as the key by which
    // PrepareStepValue recognises the same data.
    m_dSavedMinValue = m_dMinValue;
    m_dSavedMaxValue = m_dMaxValue;
    m_dSavedStartValue = m_dStartValue;
    m_dSavedStopValue = m_dStopValue;
    m_dSavedInterval = m_dInterval;
    m_SavedStepValueArray = m_StepValueArray;
    auto doc = XML::CzelXmlConfigerFactory::GetInstance()->GetConfigerPtr(GetOptionsFilePath());
    XML::XMLElementPtr s = doc->getXMLElementPtr(kFloatSection);
    XML::XML_SetAttributesValue<double>(s, m_dSavedMinValue, "MinValue");
    XML::XML_SetAttributesValue<double>(s, m_dSavedMaxValue, "MaxValue");
    XML::XML_SetAttributesValue<double>(s, m_dSavedStartValue, "StartValue");
    XML::XML_SetAttributesValue<double>(s, m_dSavedStopValue, "StopValue");
    XML::XML_SetAttributesValue<double>(s, m_dSavedInterval, "Interval");
    XML::XML_SetStepValues(s, m_SavedStepValueArray);
    // The label settings have no remembered twin; the live members are written directly.
    XML::XML_SetAttributesValue<int>(s, m_bShowLabel, "Label");
    XML::XML_SetAttributesValue<QWLOGFONT>(s, m_LabelFont, "LabelFont");
    XML::XML_SetAttributesValue<double>(s, m_dLabelDistance, "LabelDistance");
    return doc->Save() ? 1 : 0;
}

int CContourDialog::LoadFloatDataFromXML() {
    const std::filesystem::path path = GetOptionsFilePath();
    // A missing file or section returns 0 and leaves the members as they were, so a first start
    // works with the defaults.
    if (!std::filesystem::exists(path)) return 0;
    auto doc = XML::CzelXmlConfigerFactory::GetInstance()->GetConfigerPtr(path);
    XML::XMLElementPtr s = doc->FindXMLElementPtr(kFloatSection);
    if (!XML::ValidateXMLNode(s)) return 0;
    XML::XML_GetAttributesValue<double>(s, m_dSavedMinValue, "MinValue");
    XML::XML_GetAttributesValue<double>(s, m_dSavedMaxValue, "MaxValue");
    XML::XML_GetAttributesValue<double>(s, m_dSavedStartValue, "StartValue");
    XML::XML_GetAttributesValue<double>(s, m_dSavedStopValue, "StopValue");
    XML::XML_GetAttributesValue<double>(s, m_dSavedInterval, "Interval");
    // The steps go into the remembered list only. Whether they become the live ones is decided in
    // PrepareStepValue.
    XML::XML_GetStepValues(s, m_SavedStepValueArray);
    XML::XML_GetAttributesValue<int>(s, m_bShowLabel, "Label");
    XML::XML_GetAttributesValue<QWLOGFONT>(s, m_LabelFont, "LabelFont");
    XML::XML_GetAttributesValue<double>(s, m_dLabelDistance, "LabelDistance");
    return 1;
}

// Keeps a growing store of categories over different data sets: a live step replaces the
// remembered one of the same text, a new text is appended, and texts absent from the current data
// stay. Remembered A, B and live C, B give A, B, C, and the reordering then puts C before B: A, C,
// B.
void CContourDialog::MergeStringData() {
    for (const CONTOURSTEPVALUE& live : m_StepValueArray) {
        auto it = std::find_if(m_SavedStepValueArray.begin(), m_SavedStepValueArray.end(),
                               [&](const CONTOURSTEPVALUE& saved) { return SameText(saved, live); });
        if (it != m_SavedStepValueArray.end()) *it = live;
        else m_SavedStepValueArray.push_back(live);
    }
    if (m_StepValueArray.size() >= 2) ReorderLikeByPairs(m_SavedStepValueArray, m_StepValueArray);
}

int CContourDialog::SaveStringDataToXML() {
    // Merging comes first, because writing the live list alone would drop the styles of categories
    // that the current data lacks.
    MergeStringData();
    auto doc = XML::CzelXmlConfigerFactory::GetInstance()->GetConfigerPtr(GetOptionsFilePath());
    XML::XMLElementPtr s = doc->getXMLElementPtr(kStringSection);
    XML::XML_SetStepValues(s, m_SavedStepValueArray);
    return doc->Save() ? 1 : 0;
}

int CContourDialog::LoadStringDataFromXML() {
    const std::filesystem::path path = GetOptionsFilePath();
    if (!std::filesystem::exists(path)) return 0;
    auto doc = XML::CzelXmlConfigerFactory::GetInstance()->GetConfigerPtr(path);
    XML::XMLElementPtr s = doc->FindXMLElementPtr(kStringSection);
    if (!XML::ValidateXMLNode(s)) return 0;
    XML::XML_GetStepValues(s, m_SavedStepValueArray);
    return 1;
}

// ---- record files ----

int CContourDialog::SaveFloatDataToFile() {
    m_dSavedMinValue = m_dMinValue;
    m_dSavedMaxValue = m_dMaxValue;
    m_dSavedStartValue = m_dStartValue;
    m_dSavedStopValue = m_dStopValue;
    m_dSavedInterval = m_dInterval;
    m_SavedStepValueArray = m_StepValueArray;
    CQWMFile file;
    // The key and value records that follow carry the same settings as the XML section, packed for
    // the record format.
    if (!file.OpenForWrite(FloatFilePath(), "1", 0)) return 0;
    AddDoubleRecord(file, "MinValue", m_dSavedMinValue);
    AddDoubleRecord(file, "MaxValue", m_dSavedMaxValue);
    AddDoubleRecord(file, "StartValue", m_dSavedStartValue);
    AddDoubleRecord(file, "StopValue", m_dSavedStopValue);
    AddDoubleRecord(file, "Interval", m_dSavedInterval);
    AddStepRecord(file, "StepValue", m_SavedStepValueArray);
    // The label record has four elements: key, flag, font and distance, read back by position. The
    // font is stored as the raw bytes of its structure, so a changed layout makes older font
    // elements unreadable.
    file.SetRecordNumber(kRecordNumber);
    file.AddRecordElement("Label");
    file.AddRecordElement(m_bShowLabel);
    file.AddRecordElement(&m_LabelFont, sizeof m_LabelFont);
    file.AddRecordElement(m_dLabelDistance);
    file.WriteNextRecord();
    // The success of closing is the result, so a write that fails at the end is reported too.
    return file.Close() ? 1 : 0;
}

int CContourDialog::LoadFloatDataFromFile() {
    CQWMFile file;
    if (!file.OpenForRead(FloatFilePath())) return 0;
    while (file.ReadNextRecord()) {
        // Records with another number or without a key are passed over. The rest are told apart by
        // key, so their order in the file does not matter, and a missing one leaves its member
        // unchanged.
        if (file.GetRecordNumber() != kRecordNumber) continue;
        std::string key;
        if (!file.GetRecordElement(0, key)) continue;
        if (key == "MinValue") file.GetRecordElement(1, m_dSavedMinValue);
        else if (key == "MaxValue") file.GetRecordElement(1, m_dSavedMaxValue);
        else if (key == "StartValue") file.GetRecordElement(1, m_dSavedStartValue);
        else if (key == "StopValue") file.GetRecordElement(1, m_dSavedStopValue);
        else if (key == "Interval") file.GetRecordElement(1, m_dSavedInterval);
        else if (key == "StepValue") {
            std::vector<BYTE> bytes;
            if (file.GetRecordElement(1, bytes)) m_SavedStepValueArray = StepValuesFromBytes(bytes.data(), bytes.size());
        } else if (key == "Label") {
            file.GetRecordElement(1, m_bShowLabel);
            std::vector<BYTE> font;
            // A font element of another size is not a font record of ours: the font stays.
            if (file.GetRecordElement(2, font) && font.size() == sizeof m_LabelFont) {
                std::memcpy(static_cast<void*>(&m_LabelFont), font.data(), sizeof m_LabelFont);
                // The bytes come from a file and may fill the whole name array, so the terminator
                // is set here rather than expected.
                m_LabelFont.lfFaceName[sizeof m_LabelFont.lfFaceName - 1] = '\0';
            }
            // Read outside the font test, so the distance is restored even when the font is not
            // taken.
            file.GetRecordElement(3, m_dLabelDistance);
        }
    }
    file.Close();
    return 1;
}

int CContourDialog::SaveStringDataToFile() {
    MergeStringData();
    CQWMFile file;
    if (!file.OpenForWrite(StringFilePath(), "1", 0)) return 0;
    AddStepRecord(file, "StepValue", m_SavedStepValueArray);
    return file.Close() ? 1 : 0;
}

int CContourDialog::LoadStringDataFromFile() {
    CQWMFile file;
    if (!file.OpenForRead(StringFilePath())) return 0;
    while (file.ReadNextRecord()) {
        if (file.GetRecordNumber() != kRecordNumber) continue;
        std::string key;
        std::vector<BYTE> bytes;
        // Element 1 is fetched only once the key matches. If the file holds several such records,
        // the last one counts.
        if (file.GetRecordElement(0, key) && key == "StepValue" && file.GetRecordElement(1, bytes))
            m_SavedStepValueArray = StepValuesFromBytes(bytes.data(), bytes.size());
    }
    file.Close();
    return 1;
}
