#include "dialogs/DlgContourNet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ui/MessageBox.h"
#include "resources/DialogTemplates.h"

namespace {

constexpr int IDC_USE_FAULT = 6538, IDC_USE_DATA = 6561, IDC_GRID_STEP = 6516, IDC_GRID_NAME = 6526;
constexpr int IDC_TABLE_A = 6546, IDC_COLUMN_A = 6547, IDC_STRATUM_A = 6548;
constexpr int IDC_USE_B = 6560;
constexpr int IDC_TABLE_B = 6549, IDC_COLUMN_B = 6550, IDC_STRATUM_B = 6551;
constexpr int IDC_X_RANGE = 6531, IDC_Y_RANGE = 6533;

constexpr double kLargestProposedStep = 120;

std::string RangeText(const char* axis, double lo, double hi, double span) {
    char text[200];
    std::snprintf(text, sizeof text, "%s 方向的范围 %.2f ～ %.2f, 共 %.2f", axis, lo, hi, span);
    return text;
}

}  // namespace

CDlgContourNet::CDlgContourNet() : CContourDialogBase(res::IDD_CONTOUR_NET) {
    // The stratum entry is the stratum number here: no name is left out.
    m_bLeaveOutReservedStrata = false;
    OnClicked(IDC_USE_DATA, [this] { OnUseData(); });
    OnClicked(IDC_USE_B, [this] { OnUseB(); });
    BindSourceReactions();
}

CDlgContourNet::~CDlgContourNet() = default;

double CDlgContourNet::ProposedGridStep(double dx, double dy) {
    const double step = std::trunc(std::min(dx, dy) / 50.0);
    if (!std::isfinite(step)) return 0;
    return std::min(step, kLargestProposedStep);
}

void CDlgContourNet::DoDataExchange(CDataExchange* pDX) {
    CContourConfig& c = *m_pConfig;
    DDX_Check(pDX, IDC_USE_FAULT, c.bUseFault);
    DDX_Check(pDX, IDC_USE_DATA, c.bUseOrigionPt);
    DDX_Text(pDX, IDC_GRID_STEP, c.dGridStep);
    DDX_Text(pDX, IDC_GRID_NAME, c.strGridName);
    DDX_Check(pDX, IDC_USE_B, c.bUseB);
    DDX_Text(pDX, IDC_X_RANGE, m_strXRange);
    DDX_Text(pDX, IDC_Y_RANGE, m_strYRange);
}

int CDlgContourNet::OnInitDialog() {
    const double dx = std::fabs(m_dMaxX - m_dMinX), dy = std::fabs(m_dMinY - m_dMaxY);
    m_strXRange = RangeText("x", m_dMinX, m_dMaxX, dx);
    m_strYRange = RangeText("y", m_dMinY, m_dMaxY, dy);
    if (!m_bSizeProposed) {
        m_pConfig->dGridStep = ProposedGridStep(dx, dy);
        m_bSizeProposed = true;
    }
    CDialog::OnInitDialog();
    ShowSources();
    EnableSources();
    return 1;
}

void CDlgContourNet::EnableSources() {
    CContourConfig& c = *m_pConfig;
    if (!c.bUseOrigionPt) c.bUseB = 0;
    for (int id : {IDC_TABLE_B, IDC_COLUMN_B, IDC_STRATUM_B}) EnableDlgItem(id, c.bUseB != 0);
    for (int id : {IDC_TABLE_A, IDC_COLUMN_A, IDC_STRATUM_A, IDC_USE_B}) EnableDlgItem(id, c.bUseOrigionPt != 0);
    RefreshControls();
}

void CDlgContourNet::OnUseData() {
    if (TakeValues()) EnableSources();
}

void CDlgContourNet::OnUseB() {
    if (TakeValues()) EnableSources();
}

void CDlgContourNet::OnOK() {
    CContourConfig& c = *m_pConfig;
    // A refused field ends the handler: nothing is saved while the dialog stays open.
    if (!TakeValues()) return;
    if (c.bUseOrigionPt && !CheckAndReadSources()) return;
    if (c.strGridName.empty()) {
        AfxMessageBox("场数据名不能为空");
        return;
    }
    // A size of 0 (proposed for a small extent) would give the network no spacing at all.
    if (!(c.dGridStep > 0) || !std::isfinite(c.dGridStep)) {
        AfxMessageBox("网格步长必须大于0!");
        return;
    }
    // The configuration is stored only with steps, which this dialog does not show: without
    // them the settings stay in memory for the run.
    if (!c.StepValue.empty() && !c.Save())
        AfxMessageBox(c.GetLastError().empty() ? "等值线设置保存失败!" : c.GetLastError());
    EndDialog(IDOK);
}
