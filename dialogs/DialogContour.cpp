/*
 * Edits a contour configuration through a dialog: the constructor wires the controls,
 * DoDataExchange moves their values to and from *m_pConfig, and the reactions take the fields in
 * before they act on them. Start, stop and interval exist twice, raw in this object and
 * transformed by Y = aX + b in the configuration; ApplyTransform derives the second from the
 * first. OnStatistics loads the chosen sources and proposes a grid step and levels, while OnOK
 * runs its checks in turn and saves only after the last one passes. Fields go straight into the
 * configuration, so a refused OnOK can still have changed it.
 */
#include "dialogs/DialogContour.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "dialogs/ContourDefaultParameter.h"
#include "dialogs/ContourLevels.h"
#include "dialogs/StepGrid.h"
#include "model/ScatteredData.h"
#include "platform/config/RecordFile.h"
#include "platform/datastore/GeneralDataManager.h"
#include "platform/framework/Numbers.h"
#include "platform/framework/Strings.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StylePickers.h"
#include "platform/welldb/WellDataManager.h"
#include "resources/DialogTemplates.h"

namespace {

constexpr int IDC_USE_B = 6560;
constexpr int IDC_STRATUM_A = 6548, IDC_TABLE_B = 6549, IDC_COLUMN_B = 6550, IDC_STRATUM_B = 6551;
constexpr int IDC_CONTROL_LAYER = 6569, IDC_LINE_LAYER = 6552, IDC_FILL_LAYER = 6553;
constexpr int IDC_STATISTICS = 6542, IDC_STATISTICS_TEXT = 6683;
constexpr int IDC_GRID_STEP = 6519, IDC_USE_FAULT = 6538, IDC_USE_ORIGIN = 6545;
constexpr int IDC_METHOD = 6536, IDC_SMOOTH_COEF = 6543, IDC_SMOOTH_TIMES = 6544;
constexpr int IDC_COEF_A = 6530, IDC_COEF_B = 6555;
constexpr int IDC_NULL_VALUE = 6634, IDC_DEAL_NULL = 6523, IDC_SUB_VALUE = 6635;
constexpr int IDC_START = 6515, IDC_STOP = 6525, IDC_INTERVAL = 6532;
constexpr int IDC_LINE_STEP = 6522, IDC_FONT = 6626, IDC_LABEL_INTERVAL = 6627, IDC_BEGIN_POS = 6628;
constexpr int IDC_DOT_COUNT = 6556;
constexpr int IDC_SAVE_GRID = 6562, IDC_GRID_NAME = 6535, IDC_SAVE_PROP = 6564, IDC_PROP_NAME = 6559;
constexpr int IDC_GRID = 6579, IDC_IMPORT = 6578, IDC_EXPORT = 6575;

const char* const kEmptyA = "表A的数据不能为空!";
const char* const kEmptyB = "表B的数据不能为空!";

}  // namespace

CDialogContour::CDialogContour()
    : CContourDialogBase(res::IDD_CONTOUR_SETTINGS) {
    // The stored levels are already transformed: the raw levels are found by undoing
    // Y = aX + b, so that touching a coefficient does not apply the transform twice.
    const double a = m_pConfig->dCoefA, b = m_pConfig->dCoefB;
    m_dRawStartValue = m_pConfig->dStartValue;
    m_dRawStopValue = m_pConfig->dStopValue;
    m_dRawInterval = m_pConfig->dInterval;
    // A zero or non-finite coefficient cannot be undone; the stored values then serve as the raw
    // ones unchanged.
    if (a != 0.0 && std::isfinite(a) && std::isfinite(b)) {
        m_dRawStartValue = (m_pConfig->dStartValue - b) / a;
        m_dRawStopValue = (m_pConfig->dStopValue - b) / a;
        // A negative scale reverses the order: with a = -2 and b = 10, a stored range of 0 to 6
        // gives 5 and 2, swapped to 2 and 5. The interval takes the absolute value for the same
        // reason, so 4 becomes 2.
        if (m_dRawStopValue < m_dRawStartValue) std::swap(m_dRawStartValue, m_dRawStopValue);
        m_dRawInterval = std::fabs(m_pConfig->dInterval / a);
    }

    OnClicked(IDC_STATISTICS, [this] { OnStatistics(); });
    BindStepGridButtons(IDC_IMPORT, IDC_EXPORT);
    OnClicked(IDC_USE_B, [this] {
        if (TakeValues()) EnableSourceB();
    });
    OnClicked(IDC_SAVE_GRID, [this] {
        if (TakeValues()) EnableDlgItem(IDC_GRID_NAME, m_pConfig->bSaveGrid != 0);
    });
    OnClicked(IDC_SAVE_PROP, [this] {
        if (TakeValues()) EnableDlgItem(IDC_PROP_NAME, m_pConfig->bSaveProp != 0);
    });
    BindSourceReactions();
    OnSelChange(IDC_DEAL_NULL, [this] { TakeValues(); });
    OnSelChange(IDC_METHOD, [this] { OnMethodChanged(); });
    BindOutputLayerReactions();
    OnEditChange(IDC_COEF_A, [this] { OnCoefAChanged(); });
    OnEditChange(IDC_COEF_B, [this] { OnCoefBChanged(); });
    for (int id : {IDC_START, IDC_STOP, IDC_INTERVAL}) OnEditChange(id, [] {});
}

CDialogContour::~CDialogContour() = default;

// Serves both directions, controls to configuration and back. Each DDV check directly follows the
// DDX line of its field, because it tests the value just transferred. The source and layer combos
// are not exchanged here; ReadSources, OnStatistics and OnOK read them from the controls.
void CDialogContour::DoDataExchange(CDataExchange* pDX) {
    CContourConfig& c = *m_pConfig;
    DDX_GridControl(pDX, IDC_GRID, m_GridCtrl);
    DDX_Check(pDX, IDC_USE_B, c.bUseB);
    DDX_Text(pDX, IDC_STATISTICS_TEXT, m_strStatistics);
    DDX_Text(pDX, IDC_GRID_STEP, c.dGridStep);
    DDX_Check(pDX, IDC_USE_FAULT, c.bUseFault);
    DDX_Check(pDX, IDC_USE_ORIGIN, c.bUseOrigionPt);
    DDX_CBIndex(pDX, IDC_METHOD, c.iSelMethod);
    DDX_Text(pDX, IDC_SMOOTH_COEF, c.dSmoothCoef);
    DDV_MinMaxDouble(pDX, c.dSmoothCoef, 1.0, 10.0);
    DDX_Text(pDX, IDC_SMOOTH_TIMES, c.iSmoothtimes);
    DDV_MinMaxInt(pDX, c.iSmoothtimes, 0, 1410065408);
    DDX_Text(pDX, IDC_COEF_A, c.dCoefA);
    DDX_Text(pDX, IDC_COEF_B, c.dCoefB);
    DDX_Text(pDX, IDC_NULL_VALUE, c.strNullValue);
    DDX_CBIndex(pDX, IDC_DEAL_NULL, c.iSelDealNull);
    DDX_Text(pDX, IDC_SUB_VALUE, c.strSubValue);
    DDX_Text(pDX, IDC_START, c.dStartValue);
    DDX_Text(pDX, IDC_STOP, c.dStopValue);
    DDX_Text(pDX, IDC_INTERVAL, c.dInterval);
    DDX_Text(pDX, IDC_LINE_STEP, c.dLineStep);
    DDX_FontButton(pDX, IDC_FONT, c.LabelFont);
    DDX_Text(pDX, IDC_LABEL_INTERVAL, c.iInterval);
    DDX_Text(pDX, IDC_BEGIN_POS, c.iBeginPos);
    DDX_Text(pDX, IDC_DOT_COUNT, c.iDotCount);
    DDV_MinMaxInt(pDX, c.iDotCount, 0, 100);
    DDX_Check(pDX, IDC_SAVE_GRID, c.bSaveGrid);
    DDX_Text(pDX, IDC_GRID_NAME, c.strGridName);
    DDX_Check(pDX, IDC_SAVE_PROP, c.bSaveProp);
    DDX_Text(pDX, IDC_PROP_NAME, c.strPropName);
}


// ---- start ----

int CDialogContour::OnInitDialog() {
    CDialog::OnInitDialog();
    FontButton(IDC_FONT).SetLogFont(m_pConfig->LabelFont);
    EnableSourceB();
    ShowSources();
    ShowOutputLayers();
    CComboBox& dealNull = ComboBox(IDC_DEAL_NULL);
    dealNull.ResetContent();
    for (const std::string& name : m_pConfig->arrDealNullNames) dealNull.AddString(name);
    // The remembered index can only be selected once the entries are in the list; the same holds
    // for the method combo below.
    dealNull.SetCurSel(m_pConfig->iSelDealNull);
    CComboBox& method = ComboBox(IDC_METHOD);
    method.ResetContent();
    for (const std::string& name : m_pConfig->arrMethodNames) method.AddString(name);
    method.SetCurSel(m_pConfig->iSelMethod);
    FillLayerList(IDC_CONTROL_LAYER);
    CComboBox& control = ComboBox(IDC_CONTROL_LAYER);
    // The blank first entry lets the user choose no control layer.
    control.InsertString(0, "");
    SelectRememberedName(control, m_pConfig->strControlLayer);
    // Shows the remembered name even when no entry matches it, since SelectRememberedName then
    // leaves the selection alone.
    control.SetWindowText(m_pConfig->strControlLayer);
    SetUpGrid();
    FillGrid();
    EnableDlgItem(IDC_GRID_NAME, m_pConfig->bSaveGrid != 0);
    EnableDlgItem(IDC_PROP_NAME, m_pConfig->bSaveProp != 0);
    // Comes after the method combo has its selection, which decides the enabled field.
    EnableMethodFields();
    return 1;
}

// Looks at the configuration, not the check box, so a caller reacting to a click has to take the
// fields in first.
void CDialogContour::EnableSourceB() {
    const bool useB = m_pConfig->bUseB != 0;
    for (int id : {IDC_TABLE_B, IDC_COLUMN_B, IDC_STRATUM_B}) EnableDlgItem(id, useB);
}

// Method 0 works with the smoothing coefficient, every other selection with the number of
// smoothing passes, so just one of the two fields is open at a time.
void CDialogContour::EnableMethodFields() {
    const int method = ComboBox(IDC_METHOD).GetCurSel();
    EnableDlgItem(IDC_SMOOTH_COEF, method == 0);
    EnableDlgItem(IDC_SMOOTH_TIMES, method != 0);
}

// ---- reactions ----

void CDialogContour::OnMethodChanged() {
    if (!TakeValues()) return;
    m_pConfig->iSelMethod = ComboBox(IDC_METHOD).GetCurSel();
    EnableMethodFields();
}

// Starts from the raw values each time, so repeated coefficient edits do not pile up. For example,
// raw 0 to 100 by 10 with a = -2 and b = 5 gives 5 and -195, swapped to -195 and 5, with an
// interval of 20. An offset moves the levels without changing their distance, so an edit of b
// passes false and keeps the interval.
void CDialogContour::ApplyTransform(bool changeInterval) {
    CContourConfig& c = *m_pConfig;
    c.dStartValue = c.dCoefA * m_dRawStartValue + c.dCoefB;
    c.dStopValue = c.dCoefA * m_dRawStopValue + c.dCoefB;
    if (changeInterval) c.dInterval = std::fabs(m_dRawInterval * c.dCoefA);
    // A negative scale turns the range round, whichever coefficient was edited.
    if (c.dStopValue < c.dStartValue) std::swap(c.dStartValue, c.dStopValue);
}

void CDialogContour::OnCoefAChanged() {
    // Remembered before TakeValues, which overwrites the configuration with the typed coefficient.
    const double oldA = m_pConfig->dCoefA;
    if (!TakeValues()) return;
    // An unchanged number leaves the fields alone: going from "2" to "2." on the way to "2.5" must
    // not rewrite the text being typed or recompute the range.
    if (m_pConfig->dCoefA == oldA) return;
    if (m_pConfig->dCoefA == 0.0) {
        AfxMessageBox("系数不能等于0!");
        // A zero scale is refused, so it never reaches the configuration.
        m_pConfig->dCoefA = oldA;
        RefreshControls();
        return;
    }
    ApplyTransform(true);
    RefreshControls();
}

void CDialogContour::OnCoefBChanged() {
    const double oldB = m_pConfig->dCoefB;
    if (!TakeValues()) return;
    if (m_pConfig->dCoefB == oldB) return;
    ApplyTransform(false);
    RefreshControls();
}

// ---- handing over and checks ----

bool CDialogContour::ReadSources() {
    // Both sources are read into locals first, so a missing column in either leaves the remembered
    // fields as they were. Without B in use, its field name is kept for the next time.
    std::string a = ReadSource(m_sourceA);
    if (a.empty()) {
        AfxMessageBox(kEmptyA);
        return false;
    }
    std::string b;
    if (m_pConfig->bUseB) {
        b = ReadSource(m_sourceB);
        if (b.empty()) {
            AfxMessageBox(kEmptyB);
            return false;
        }
    }
    m_pConfig->strCurFieldA = a;
    if (m_pConfig->bUseB) m_pConfig->strCurFieldB = b;
    m_pConfig->iCurUnitA = SelectedStratumNumber(m_sourceA);
    m_pConfig->iCurUnitB = SelectedStratumNumber(m_sourceB);
    return true;
}

void CDialogContour::OnStatistics() {
    if (!TakeValues() || !ReadSources()) return;
    // A stratum is demanded only when the list offers any; a table without strata passes with an
    // empty list.
    if (ComboBox(IDC_STRATUM_A).GetCount() > 0 && ComboBox(IDC_STRATUM_A).GetCurSel() < 0) {
        AfxMessageBox("表A的数据应该选层!");
        return;
    }
    if (m_pConfig->bUseB) {
        if (ComboBox(IDC_COLUMN_B).GetCurSel() < 0) {
            AfxMessageBox("使用了B数据后，表B的数据不能为空!");
            return;
        }
        if (ComboBox(IDC_STRATUM_B).GetCount() > 0 && ComboBox(IDC_STRATUM_B).GetCurSel() < 0) {
            AfxMessageBox("表B的数据应该选层!");
            return;
        }
    }
    m_pConfig->strCurLineLayer = ComboBox(IDC_LINE_LAYER).GetWindowText();
    m_pConfig->strCurFillLayer = ComboBox(IDC_FILL_LAYER).GetWindowText();
    if (m_pConfig->strCurFieldA.empty()) {
        AfxMessageBox("没有选择数据A，不能进行统计!");
        return;
    }
    if (!m_pTraceAdapter) return;
    // FillScatteredData takes no arguments, so the settings have to be handed over before it
    // loads.
    HandOverSettings();
    if (!m_pTraceAdapter->FillScatteredData()) return;
    m_bDataLoaded = 1;
    CScatteredData* data = m_pTraceAdapter->GetScatteredData();
    const double spacing = CContourDefaultParameter(data).GetMeanPointSpacing();
    // Proposes a grid step from the mean point spacing: 37.8 gives 37, 0.4 stays 0.4, and a
    // spacing over the limit gives 200. A zero, negative or NaN spacing matches no branch and
    // keeps the current step.
    if (spacing > 1073741823.5) {
        m_pConfig->dGridStep = 200.0;
    } else if (std::trunc(spacing) >= 1.0) {
        m_pConfig->dGridStep = std::trunc(spacing);
    } else if (spacing > 0.0) {
        // Below 1 the integer part would be a grid step of 0 (maps in kilometres or degrees).
        m_pConfig->dGridStep = spacing;
    }
    // Without a data object both extremes are reported as 0.
    const double minValue = data ? data->GetMinValue(0) : 0.0;
    const double maxValue = data ? data->GetMaxValue(0) : 0.0;
    char text[160];
    std::snprintf(text, sizeof text, "最小值：%.3f ;  最大值： %.3f ", minValue, maxValue);
    m_strStatistics = text;
    // The maximum is passed before the minimum. The results go into the raw values, the base for
    // later coefficient edits.
    CContourDefaultParameter::GetNiceInterval(maxValue, minValue, &m_dRawStartValue, &m_dRawStopValue,
                                              &m_dRawInterval);
    m_pConfig->dStartValue = m_dRawStartValue;
    m_pConfig->dStopValue = m_dRawStopValue;
    m_pConfig->dInterval = m_dRawInterval;
    m_pConfig->iDotCount = CContourDefaultParameter::GetMaxDecimalCount(m_dRawStartValue, m_dRawStopValue, m_dRawInterval);
    // The proposed levels are untransformed, so the coefficients go back to Y = X. With an old
    // scale left in place, the next edit of b would apply it to the new levels.
    m_pConfig->dCoefA = 1.0;
    m_pConfig->dCoefB = 0.0;
    RefreshControls();
}

// Each failed check shows its message and returns, which keeps the dialog open; EndDialog is
// reached only at the end.
void CDialogContour::OnOK() {
    CContourConfig& c = *m_pConfig;
    // A refused field ends the handler: nothing is saved while the dialog stays open.
    if (!TakeValues() || !ReadSources()) return;
    if (!ReadAndCheckSteps()) return;
    c.strControlLayer = ComboBox(IDC_CONTROL_LAYER).GetWindowText();
    CGeneralDataManager* store = CGeneralDataManager::Instance();
    // The name matters only when saving is on and a name is given; an index of 0 or more means it
    // is already taken. Grids and properties are looked up in separate stores, so one name may
    // serve for both.
    if (c.bSaveGrid && !c.strGridName.empty() && store->GetGridDataManager()->FindGrid(c.strGridName) >= 0) {
        AfxMessageBox("网格保存不能重名!");
        return;
    }
    if (c.bSaveProp && !c.strPropName.empty() && store->GetPropDataManager()->FindGrid(c.strPropName) >= 0) {
        AfxMessageBox("属性数据保存不能重名!");
        return;
    }
    c.strCurLineLayer = ComboBox(IDC_LINE_LAYER).GetWindowText();
    c.strCurFillLayer = ComboBox(IDC_FILL_LAYER).GetWindowText();
    // Has to be current before CheckRunSettings below, which refuses a missing method.
    c.iSelMethod = ComboBox(IDC_METHOD).GetCurSel();
    if (c.strCurLineLayer.empty() || c.strCurFillLayer.empty()) {
        AfxMessageBox("图层不能为空");
        return;
    }
    // Settings a run would refuse (a zero scale, a grid step of 0, no method) stop here,
    // before they are saved.
    if (std::string problem = c.CheckRunSettings(); !problem.empty()) {
        AfxMessageBox(problem);
        return;
    }
    HandOverSettings();
    // ReadAndCheckSteps has made sure that the list is not empty and strictly ascending, so its
    // ends are the lowest and highest level. Steps of 10, 20 and 35 store 10 and 35, whatever the
    // start and stop fields held.
    c.dStartValue = c.StepValue.front().dValue;
    c.dStopValue = c.StepValue.back().dValue;
    if (!m_pTraceAdapter || !m_pTraceAdapter->HasValidData()) {
        AfxMessageBox("所选数据为空值，不能计算!");
        return;
    }
    // A failed save is reported but does not hold the dialog open; it still ends with IDOK.
    if (!c.Save()) AfxMessageBox(c.GetLastError().empty() ? "等值线设置保存失败!" : c.GetLastError());
    EndDialog(IDOK);
}

