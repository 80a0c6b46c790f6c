/*
 * Lets the user pick the network, sources and method of an interpolation, and keeps the dialog
 * open on OK until the choices can be used. DoDataExchange carries most fields between the
 * controls and the shared configuration, while OnInitDialog fills the combo boxes by hand. The
 * network and control-layer boxes take no part in that exchange, so OnOK reads them itself. OnOK
 * then gives the trace adapter the source settings and asks it whether they yield data.
 */
#include "dialogs/DlgInterploate.h"

#include "platform/datastore/GeneralDataManager.h"
#include "platform/ui/MessageBox.h"
#include "resources/DialogTemplates.h"

namespace {

constexpr int IDC_USE_B = 6560;
constexpr int IDC_TABLE_B = 6549, IDC_COLUMN_B = 6550, IDC_STRATUM_B = 6551;
constexpr int IDC_PROP_NAME = 6517, IDC_NETWORK = 6563, IDC_CONTROL_LAYER = 6569;
constexpr int IDC_NULL_VALUE = 6634, IDC_DEAL_NULL = 6523, IDC_SUB_VALUE = 6635;
constexpr int IDC_USE_FAULT = 6566, IDC_USE_DATA = 6571, IDC_METHOD = 6565;
constexpr int IDC_SMOOTH_COEF = 6520, IDC_SMOOTH_TIMES = 6544, IDC_COEF_A = 6530, IDC_COEF_B = 6555;

}  // namespace

CDlgInterploate::CDlgInterploate() : CContourDialogBase(res::IDD_INTERPOLATE) {
    m_bLeaveOutReservedStrata = false;
    OnClicked(IDC_USE_B, [this] { OnUseB(); });
    BindSourceReactions();
    OnSelChange(IDC_DEAL_NULL, [this] { TakeValues(); });
}

CDlgInterploate::~CDlgInterploate() = default;

void CDlgInterploate::DoDataExchange(CDataExchange* pDX) {
    CContourConfig& c = *m_pConfig;
    DDX_Check(pDX, IDC_USE_B, c.bUseB);
    DDX_Text(pDX, IDC_PROP_NAME, c.strPropName);
    DDX_Text(pDX, IDC_NULL_VALUE, c.strNullValue);
    DDX_CBIndex(pDX, IDC_DEAL_NULL, c.iSelDealNull);
    DDX_Text(pDX, IDC_SUB_VALUE, c.strSubValue);
    DDX_Check(pDX, IDC_USE_FAULT, c.bUseFault);
    DDX_Check(pDX, IDC_USE_DATA, c.bUseOrigionPt);
    DDX_CBIndex(pDX, IDC_METHOD, c.iSelMethod);
    DDX_Text(pDX, IDC_SMOOTH_COEF, c.dSmoothCoef);
    DDV_MinMaxDouble(pDX, c.dSmoothCoef, 1.0, 10.0);
    DDX_Text(pDX, IDC_SMOOTH_TIMES, c.iSmoothtimes);
    DDV_MinMaxInt(pDX, c.iSmoothtimes, 0, 1410065408);
    DDX_Text(pDX, IDC_COEF_A, c.dCoefA);
    DDX_Text(pDX, IDC_COEF_B, c.dCoefB);
}

int CDlgInterploate::OnInitDialog() {
    CContourConfig& c = *m_pConfig;
    CDialog::OnInitDialog();
    EnableSourceB();
    ShowSources();
    CComboBox& dealNull = ComboBox(IDC_DEAL_NULL);
    dealNull.ResetContent();
    for (const std::string& name : c.arrDealNullNames) dealNull.AddString(name);
    dealNull.SetCurSel(c.iSelDealNull);
    CComboBox& control = ComboBox(IDC_CONTROL_LAYER);
    control.ResetContent();
    for (const std::string& name : m_LayerNames) control.AddString(name);
    control.SetCurSel(-1);
    // The empty entry on top means no control layer: OnOK stores the text of the box, so choosing
    // it stores an empty name.
    control.InsertString(0, "");
    SelectRememberedName(control, c.strControlLayer);
    CComboBox& method = ComboBox(IDC_METHOD);
    method.ResetContent();
    for (const std::string& name : c.arrMethodNames) method.AddString(name);
    method.SetCurSel(c.iSelMethod);
    CComboBox& networks = ComboBox(IDC_NETWORK);
    networks.ResetContent();
    if (CTriangleGridManager* grids = CGeneralDataManager::Instance()->GetGridDataManager()) {
        // The names go in by grid index because OnOK uses the combo position as the network index;
        // sorting or filtering this list would select the wrong network.
        const int count = grids->GetGridCount();
        for (int i = 0; i < count; ++i) networks.AddString(grids->GetGridName(i));
        // The network the last network dialog named; the first when that name is not listed,
        // so that OK does not call an existing network missing.
        if (count > 0) {
            networks.SetCurSel(0);
            SelectRememberedName(networks, c.strGridName);
        }
    }
    return 1;
}

void CDlgInterploate::EnableSourceB() {
    for (int id : {IDC_TABLE_B, IDC_COLUMN_B, IDC_STRATUM_B}) EnableDlgItem(id, m_pConfig->bUseB != 0);
}

// The check box state reaches bUseB only through TakeValues, so the enabling has to follow it.
void CDlgInterploate::OnUseB() {
    if (!TakeValues()) return;
    EnableSourceB();
    RefreshControls();
}

void CDlgInterploate::OnOK() {
    CContourConfig& c = *m_pConfig;
    if (!TakeValues()) return;
    c.iSelMethod = ComboBox(IDC_METHOD).GetCurSel();
    m_nNetIndex = ComboBox(IDC_NETWORK).GetCurSel();
    if (m_nNetIndex < 0) {
        AfxMessageBox("三角网为空");
        return;
    }
    c.strControlLayer = ComboBox(IDC_CONTROL_LAYER).GetWindowText();
    if (c.bUseOrigionPt && !CheckAndReadSources()) return;
    // The adapter must get the current choices before HasValidData, or the check would judge its
    // earlier settings. Without an adapter the check below refuses as if there were no data.
    if (m_pTraceAdapter) m_pTraceAdapter->ApplySourceSettings(SourceSettings());
    // Checked whether or not the data points control the interpolation: the hard data of
    // the network's regions come from these sources.
    if (!m_pTraceAdapter || !m_pTraceAdapter->HasValidData()) {
        AfxMessageBox("所选数据为空值，不能计算!");
        return;
    }
    // By now the adapter already holds the new settings; a refusal here leaves them there, and the
    // next OK applies them again.
    if (c.strPropName.empty()) {
        AfxMessageBox("场数据名不能为空");
        return;
    }
    EndDialog(IDOK);
}
