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

constexpr int IDC_TABLE_A = 6546, IDC_COLUMN_A = 6547, IDC_STRATUM_A = 6548;
constexpr int IDC_USE_B = 6560;
constexpr int IDC_TABLE_B = 6549, IDC_COLUMN_B = 6550, IDC_STRATUM_B = 6551;
constexpr int IDC_CONTROL_LAYER = 6569, IDC_LINE_LAYER = 6552, IDC_FILL_LAYER = 6553;
constexpr int IDC_STATISTICS = 6542, IDC_STATISTICS_TEXT = 6683;
constexpr int IDC_GRID_STEP = 6519, IDC_USE_FAULT = 6538, IDC_USE_ORIGIN = 6545;
constexpr int IDC_METHOD = 6536, IDC_SMOOTH_COEF = 6543, IDC_SMOOTH_TIMES = 6544;
constexpr int IDC_COEF_A = 6530, IDC_COEF_B = 6555;
constexpr int IDC_NULL_VALUE = 6634, IDC_DEAL_NULL = 6523, IDC_SUB_VALUE = 6635;
constexpr int IDC_START = 6515, IDC_STOP = 6525, IDC_INTERVAL = 6532, IDC_CALCULATE = 6630;
constexpr int IDC_LINE_STEP = 6522, IDC_FONT = 6626, IDC_LABEL_INTERVAL = 6627, IDC_BEGIN_POS = 6628;
constexpr int IDC_DOT_COUNT = 6556;
constexpr int IDC_SAVE_GRID = 6562, IDC_GRID_NAME = 6535, IDC_SAVE_PROP = 6564, IDC_PROP_NAME = 6559;
constexpr int IDC_GRID = 6579, IDC_IMPORT = 6578, IDC_EXPORT = 6575;
constexpr int IDC_INSERT = 6574, IDC_ADD = 6573, IDC_DELETE = 6576, IDC_DELETE_ALL = 6557;

// The grid control's client width in pixels, from which the column widths follow.
constexpr int kGridClientWidth = 440;

const char* const kEmptyA = "表A的数据不能为空!";
const char* const kEmptyB = "表B的数据不能为空!";
const char* const kBadSteps = "等值线间隔设置不正确，不能计算!";

// Layers that hold the map's own furniture, never output.
bool IsReservedLayer(std::string_view name) {
    static const char* const reserved[] = {"Well",    "WellName",   "BaseLine", "Fault",   "Embellish",
                                           "Stratum", "Connection", "Absence",  "Boundary"};
    for (const char* r : reserved)
        if (name == r) return true;
    return false;
}

std::string FirstPart(const std::string& name) { return name.substr(0, name.find('.')); }

std::string RemoveAll(std::string text, const std::string& what) {
    if (what.empty()) return text;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
    return text;
}

// A remembered name: the entry of exactly that text wins; only without one does the list's
// prefix search choose ("Line" must not select "LineA"). Nothing found keeps the selection.
void SelectByName(CComboBox& combo, const std::string& name) {
    const auto& items = combo.GetItems();
    auto exact = std::find(items.begin(), items.end(), name);
    if (exact != items.end()) combo.SetCurSel(static_cast<int>(exact - items.begin()));
    else combo.SelectString(0, name);
}

const CTableDefinition* TableDefinition(const std::string& table) {
    return CWellDataManager::Instance()->GetTableDefinitionManager()->GetTableDefinition(table);
}

}  // namespace

CDialogContour::CDialogContour()
    : CDialog(res::IDD_CONTOUR_SETTINGS),
      m_pConfig(CContourConfig::Instance()),
      m_sourceA{IDC_TABLE_A, IDC_COLUMN_A, IDC_STRATUM_A, &CContourConfig::strCurFieldA, &CContourConfig::iCurUnitA, {}},
      m_sourceB{IDC_TABLE_B, IDC_COLUMN_B, IDC_STRATUM_B, &CContourConfig::strCurFieldB, &CContourConfig::iCurUnitB, {}} {
    res::InstallDialogTemplates();
    // The stored levels are already transformed: the raw levels are found by undoing
    // Y = aX + b, so that touching a coefficient does not apply the transform twice.
    const double a = m_pConfig->dCoefA, b = m_pConfig->dCoefB;
    m_dRawStartValue = m_pConfig->dStartValue;
    m_dRawStopValue = m_pConfig->dStopValue;
    m_dRawInterval = m_pConfig->dInterval;
    if (a != 0.0 && std::isfinite(a) && std::isfinite(b)) {
        m_dRawStartValue = (m_pConfig->dStartValue - b) / a;
        m_dRawStopValue = (m_pConfig->dStopValue - b) / a;
        if (m_dRawStopValue < m_dRawStartValue) std::swap(m_dRawStartValue, m_dRawStopValue);
        m_dRawInterval = std::fabs(m_pConfig->dInterval / a);
    }

    OnClicked(IDC_STATISTICS, [this] { OnStatistics(); });
    OnClicked(IDC_INSERT, [this] { OnInsert(); });
    OnClicked(IDC_ADD, [this] { OnAdd(); });
    OnClicked(IDC_DELETE, [this] { OnDelete(); });
    OnClicked(IDC_DELETE_ALL, [this] { OnDeleteAll(); });
    OnClicked(IDC_USE_B, [this] {
        if (TakeValues()) EnableSourceB();
    });
    OnClicked(IDC_SAVE_GRID, [this] {
        if (TakeValues()) EnableDlgItem(IDC_GRID_NAME, m_pConfig->bSaveGrid != 0);
    });
    OnClicked(IDC_SAVE_PROP, [this] {
        if (TakeValues()) EnableDlgItem(IDC_PROP_NAME, m_pConfig->bSaveProp != 0);
    });
    OnClicked(IDC_CALCULATE, [this] { OnCalculateSteps(); });
    OnClicked(IDC_EXPORT, [this] { OnExportColorScale(); });
    OnClicked(IDC_IMPORT, [this] { OnImportColorScale(); });
    OnSelChange(IDC_TABLE_A, [this] { OnTableChanged(m_sourceA); });
    OnSelChange(IDC_TABLE_B, [this] { OnTableChanged(m_sourceB); });
    OnSelChange(IDC_COLUMN_A, [this] { OnColumnChanged(m_sourceA); });
    OnSelChange(IDC_COLUMN_B, [this] { OnColumnChanged(m_sourceB); });
    OnSelChange(IDC_STRATUM_A, [this] { OnStratumChanged(m_sourceA); });
    OnSelChange(IDC_STRATUM_B, [this] { OnStratumChanged(m_sourceB); });
    OnSelChange(IDC_DEAL_NULL, [this] { TakeValues(); });
    OnSelChange(IDC_METHOD, [this] { OnMethodChanged(); });
    for (int id : {IDC_LINE_LAYER, IDC_FILL_LAYER}) {
        auto layerChanged = [this, id] {
            if (!TakeValues()) return;
            std::string& layer = id == IDC_LINE_LAYER ? m_pConfig->strCurLineLayer : m_pConfig->strCurFillLayer;
            layer = ComboBox(id).GetWindowText();
        };
        OnSelChange(id, layerChanged);
        MapCommand(id, CBN_EDITCHANGE, layerChanged);
    }
    OnEditChange(IDC_COEF_A, [this] { OnCoefAChanged(); });
    OnEditChange(IDC_COEF_B, [this] { OnCoefBChanged(); });
    for (int id : {IDC_START, IDC_STOP, IDC_INTERVAL}) OnEditChange(id, [] {});
}

CDialogContour::~CDialogContour() = default;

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

bool CDialogContour::TakeValues() { return UpdateData(true); }

// ---- lists ----

void CDialogContour::FillTableList(int comboId) {
    CComboBox& combo = ComboBox(comboId);
    combo.ResetContent();
    for (const std::string& name : m_DataNames) {
        const std::string table = FirstPart(name);
        // Each table once; compared whole, since "Line" is another table than "LineA".
        const auto& items = combo.GetItems();
        if (std::find(items.begin(), items.end(), table) == items.end()) combo.AddString(table);
    }
}

void CDialogContour::FillColumnList(Source& source) {
    CComboBox& combo = ComboBox(source.columnId);
    combo.ResetContent();
    const std::string table = ComboBox(source.tableId).GetWindowText();
    if (table.empty()) return;
    for (const std::string& name : m_DataNames)
        if (FirstPart(name) == table) combo.AddString(RemoveAll(name, table + "."));
}

void CDialogContour::FillStratumList(Source& source) {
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
        if (name.empty() || IsReservedLayer(name)) continue;
        combo.AddString(name);
        // The entry's position differs from the stratum number once a name is left out.
        source.stratumNumbers.push_back(i);
    }
}

void CDialogContour::SelectStratum(Source& source, int stratumNumber) {
    CComboBox& combo = ComboBox(source.stratumId);
    auto it = std::find(source.stratumNumbers.begin(), source.stratumNumbers.end(), stratumNumber);
    if (it != source.stratumNumbers.end()) combo.SetCurSel(static_cast<int>(it - source.stratumNumbers.begin()));
}

int CDialogContour::SelectedStratumNumber(Source& source) {
    const int sel = ComboBox(source.stratumId).GetCurSel();
    if (sel < 0 || sel >= static_cast<int>(source.stratumNumbers.size())) return -1;
    return source.stratumNumbers[static_cast<std::size_t>(sel)];
}

void CDialogContour::FillLayerList(int comboId) {
    CComboBox& combo = ComboBox(comboId);
    combo.ResetContent();
    for (const std::string& name : m_LayerNames)
        if (!IsReservedLayer(name)) combo.AddString(name);
}

void CDialogContour::RefillForTable(Source& source) {
    CComboBox& columns = ComboBox(source.columnId);
    const int keep = columns.GetCurSel();
    FillColumnList(source);
    if (keep >= 0 && keep < columns.GetCount()) columns.SetCurSel(keep);
    FillStratumList(source);
    SelectStratum(source, m_pConfig->*source.unit);
    m_bDataLoaded = 0;
}

void CDialogContour::ShowSource(Source& source) {
    const std::string field = m_pConfig->*source.field;
    if (field.empty()) return;
    const std::vector<std::string> parts = Split(field, ".");
    const std::string& table = parts[0];
    SelectByName(ComboBox(source.tableId), table);
    FillColumnList(source);
    RefillForTable(source);
    if (parts.size() == 1 && IsWholeDataName(table)) {
        CComboBox& columns = ComboBox(source.columnId);
        columns.SetWindowText(table);
        SelectByName(columns, table);
    } else if (parts.size() >= 2) {
        std::string shown = parts[1];
        if (const CTableDefinition* def = TableDefinition(table))
            if (const CColumnDefinition* column = def->GetColumnDefinition(parts[1])) shown = column->GetAliasName();
        CComboBox& columns = ComboBox(source.columnId);
        columns.SetWindowText(shown);
        SelectByName(columns, shown);
    }
    SelectStratum(source, m_pConfig->*source.unit);
}

std::string CDialogContour::ReadSource(Source& source) {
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

bool CDialogContour::IsWholeDataName(const std::string& name) const {
    return name.find('.') == std::string::npos && std::find(m_DataNames.begin(), m_DataNames.end(), name) != m_DataNames.end();
}

// ---- start ----

int CDialogContour::OnInitDialog() {
    CDialog::OnInitDialog();
    FontButton(IDC_FONT).SetLogFont(m_pConfig->LabelFont);
    EnableSourceB();
    FillTableList(IDC_TABLE_A);
    ShowSource(m_sourceA);
    FillTableList(IDC_TABLE_B);
    ShowSource(m_sourceB);
    for (auto [id, name] : {std::pair{IDC_LINE_LAYER, &m_pConfig->strCurLineLayer},
                            std::pair{IDC_FILL_LAYER, &m_pConfig->strCurFillLayer}}) {
        FillLayerList(id);
        CComboBox& combo = ComboBox(id);
        combo.SetCurSel(-1);
        SelectByName(combo, *name);
        combo.SetWindowText(*name);
    }
    CComboBox& dealNull = ComboBox(IDC_DEAL_NULL);
    dealNull.ResetContent();
    for (const std::string& name : m_pConfig->arrDealNullNames) dealNull.AddString(name);
    dealNull.SetCurSel(m_pConfig->iSelDealNull);
    CComboBox& method = ComboBox(IDC_METHOD);
    method.ResetContent();
    for (const std::string& name : m_pConfig->arrMethodNames) method.AddString(name);
    method.SetCurSel(m_pConfig->iSelMethod);
    FillLayerList(IDC_CONTROL_LAYER);
    CComboBox& control = ComboBox(IDC_CONTROL_LAYER);
    control.InsertString(0, "");
    SelectByName(control, m_pConfig->strControlLayer);
    control.SetWindowText(m_pConfig->strControlLayer);
    SetUpGrid();
    FillGrid();
    EnableDlgItem(IDC_GRID_NAME, m_pConfig->bSaveGrid != 0);
    EnableDlgItem(IDC_PROP_NAME, m_pConfig->bSaveProp != 0);
    EnableMethodFields();
    return 1;
}

void CDialogContour::EnableSourceB() {
    const bool useB = m_pConfig->bUseB != 0;
    for (int id : {IDC_TABLE_B, IDC_COLUMN_B, IDC_STRATUM_B}) EnableDlgItem(id, useB);
}

void CDialogContour::EnableMethodFields() {
    const int method = ComboBox(IDC_METHOD).GetCurSel();
    EnableDlgItem(IDC_SMOOTH_COEF, method == 0);
    EnableDlgItem(IDC_SMOOTH_TIMES, method != 0);
}

// ---- reactions ----

void CDialogContour::OnTableChanged(Source& source) {
    if (!TakeValues()) return;
    RefillForTable(source);
}

void CDialogContour::OnColumnChanged(Source& source) {
    if (!TakeValues()) return;
    m_pConfig->*source.field = ReadSource(source);
    m_bDataLoaded = 0;
}

void CDialogContour::OnStratumChanged(Source& source) {
    if (!TakeValues()) return;
    m_pConfig->*source.unit = SelectedStratumNumber(source);
    m_bDataLoaded = 0;
}

void CDialogContour::OnMethodChanged() {
    if (!TakeValues()) return;
    m_pConfig->iSelMethod = ComboBox(IDC_METHOD).GetCurSel();
    EnableMethodFields();
}

void CDialogContour::ApplyTransform(bool changeInterval) {
    CContourConfig& c = *m_pConfig;
    c.dStartValue = c.dCoefA * m_dRawStartValue + c.dCoefB;
    c.dStopValue = c.dCoefA * m_dRawStopValue + c.dCoefB;
    if (changeInterval) c.dInterval = std::fabs(m_dRawInterval * c.dCoefA);
    // A negative scale turns the range round, whichever coefficient was edited.
    if (c.dStopValue < c.dStartValue) std::swap(c.dStartValue, c.dStopValue);
}

void CDialogContour::OnCoefAChanged() {
    const double oldA = m_pConfig->dCoefA;
    if (!TakeValues()) return;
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

TRACESOURCESETTINGS CDialogContour::SourceSettings() const { return ContourConfigSourceSettings(*m_pConfig); }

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

void CDialogContour::HandOverSettings() {
    if (m_pTraceAdapter) m_pTraceAdapter->ApplySourceSettings(SourceSettings());
}

void CDialogContour::OnStatistics() {
    if (!TakeValues() || !ReadSources()) return;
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
    HandOverSettings();
    if (!m_pTraceAdapter->FillScatteredData()) return;
    m_bDataLoaded = 1;
    CScatteredData* data = m_pTraceAdapter->GetScatteredData();
    const double spacing = CContourDefaultParameter(data).GetMeanPointSpacing();
    if (spacing > 1073741823.5) {
        m_pConfig->dGridStep = 200.0;
    } else if (std::trunc(spacing) >= 1.0) {
        m_pConfig->dGridStep = std::trunc(spacing);
    } else if (spacing > 0.0) {
        // Below 1 the integer part would be a grid step of 0 (maps in kilometres or degrees).
        m_pConfig->dGridStep = spacing;
    }
    const double minValue = data ? data->GetMinValue(0) : 0.0;
    const double maxValue = data ? data->GetMaxValue(0) : 0.0;
    char text[160];
    std::snprintf(text, sizeof text, "最小值：%.3f ;  最大值： %.3f ", minValue, maxValue);
    m_strStatistics = text;
    CContourDefaultParameter::GetNiceInterval(maxValue, minValue, &m_dRawStartValue, &m_dRawStopValue,
                                              &m_dRawInterval);
    m_pConfig->dStartValue = m_dRawStartValue;
    m_pConfig->dStopValue = m_dRawStopValue;
    m_pConfig->dInterval = m_dRawInterval;
    m_pConfig->iDotCount = CContourDefaultParameter::GetMaxDecimalCount(m_dRawStartValue, m_dRawStopValue, m_dRawInterval);
    m_pConfig->dCoefA = 1.0;
    m_pConfig->dCoefB = 0.0;
    RefreshControls();
}

void CDialogContour::OnOK() {
    CContourConfig& c = *m_pConfig;
    // A refused field ends the handler: nothing is saved while the dialog stays open.
    if (!TakeValues() || !ReadSources()) return;
    if (c.StepValue.empty()) {
        AfxMessageBox(kBadSteps);
        return;
    }
    ReadGrid();
    for (std::size_t i = 1; i < c.StepValue.size(); ++i) {
        if (!(c.StepValue[i].dValue > c.StepValue[i - 1].dValue)) {
            AfxMessageBox(kBadSteps);
            return;
        }
    }
    c.strControlLayer = ComboBox(IDC_CONTROL_LAYER).GetWindowText();
    CGeneralDataManager* store = CGeneralDataManager::Instance();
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
    c.dStartValue = c.StepValue.front().dValue;
    c.dStopValue = c.StepValue.back().dValue;
    if (!m_pTraceAdapter || !m_pTraceAdapter->HasValidData()) {
        AfxMessageBox("所选数据为空值，不能计算!");
        return;
    }
    if (!c.Save()) AfxMessageBox(c.GetLastError().empty() ? "等值线设置保存失败!" : c.GetLastError());
    EndDialog(IDOK);
}

// ---- steps from levels ----

void CDialogContour::OnCalculateSteps() {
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
    if (decimals <= 100 && decimals > c.iDotCount) c.iDotCount = decimals;

    std::vector<CONTOURSTEPVALUE> old;
    old.swap(c.StepValue);
    std::size_t p = 0;
    while (p < old.size() && old[p].dValue < levels.front()) c.StepValue.push_back(old[p++]);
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
    c.StepValue.back().LogBrush.lbColor = 0x0000FF;  // red
    for (std::size_t i = p; i < old.size(); ++i)
        if (old[i].dValue > levels.back()) c.StepValue.push_back(old[i]);
    stepgrid::CalculateLineColor(c.StepValue);
    stepgrid::CalculateFillColor(c.StepValue);
    FillGrid();
    RefreshControls();
}

// ---- the step grid ----

void CDialogContour::SetUpGrid() {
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
    const float u = static_cast<float>(kGridClientWidth - 20) / 8.5f;
    for (int col = 0; col < 7; ++col) {
        const bool wide = col == 1 || col == 3 || col == 5;
        g.SetColumnWidth(col, static_cast<int>(wide ? 1.5f * u : u));
    }
    g.SetFixedRowCount(1);
    g.SetFixedColumnCount(1);
    g.SetSingleRowSelection(true);
}

void CDialogContour::FillGrid() {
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

void CDialogContour::ReadGrid() {
    auto& steps = m_pConfig->StepValue;
    const int n = std::min<int>(static_cast<int>(steps.size()), m_GridCtrl.GetRowCount() - 1);
    for (int i = 0; i < n; ++i) stepgrid::ReadRow(m_GridCtrl, i + 1, steps[static_cast<std::size_t>(i)], true);
}

void CDialogContour::OnInsert() {
    ReadGrid();
    auto& steps = m_pConfig->StepValue;
    const int r = m_GridCtrl.GetFocusCell().row;
    if (r < 1 || r > static_cast<int>(steps.size())) return;
    steps.insert(steps.begin() + (r - 1), CONTOURSTEPVALUE{});
    FillGrid();
    m_GridCtrl.SetFocusCell(r, 1);
    m_GridCtrl.SetSelectedRange(r, 0, r, m_GridCtrl.GetColumnCount() - 1, true);
}

void CDialogContour::OnAdd() {
    ReadGrid();
    auto& steps = m_pConfig->StepValue;
    CONTOURSTEPVALUE step;
    step.byteLineColorCal = 0;
    step.byteFillColorCal = 0;
    steps.push_back(step);
    FillGrid();
    const int row = static_cast<int>(steps.size());
    m_GridCtrl.EnsureVisible(row, 1);
    m_GridCtrl.SetFocusCell(row, 1);
    m_GridCtrl.SetSelectedRange(row, 0, row, m_GridCtrl.GetColumnCount() - 1, true);
}

void CDialogContour::OnDelete() {
    ReadGrid();
    auto& steps = m_pConfig->StepValue;
    const CCellRange range = m_GridCtrl.GetSelectedCellRange();
    if (!range.IsValid()) return;
    const int first = std::max(range.minRow, 1);
    const int last = std::min(range.maxRow, static_cast<int>(steps.size()));
    if (first > last) return;
    steps.erase(steps.begin() + (first - 1), steps.begin() + last);
    FillGrid();
    m_GridCtrl.SetSelectedRange(-1, -1, -1, -1);
}

void CDialogContour::OnDeleteAll() {
    m_pConfig->StepValue.clear();
    m_pConfig->iDotCount = 0;
    FillGrid();
    RefreshControls();
}

bool CDialogContour::OnNotify(const NM_GRIDVIEW& n) {
    if (n.controlId != IDC_GRID) return CDialog::OnNotify(n);
    auto& steps = m_pConfig->StepValue;
    if (n.code == GVN_ENDLABELEDIT) {
        if (n.row >= 1 && n.row < m_GridCtrl.GetRowCount()) {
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

bool CDialogContour::WriteColorScale(const std::filesystem::path& path, const std::vector<CONTOURSTEPVALUE>& steps) {
    CQWMFile file;
    if (!file.OpenForWrite(path, "", 0)) return false;
    file.SetRecordNumber(kColorScaleRecord);
    const std::vector<BYTE> bytes = StepValuesToBytes(steps);
    file.AddRecordElement(bytes.data(), bytes.size());
    if (!file.WriteNextRecord()) return false;
    return file.Close();
}

bool CDialogContour::ReadColorScale(const std::filesystem::path& path, std::vector<CONTOURSTEPVALUE>& steps) {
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

void CDialogContour::OnExportColorScale() {
    if (m_pConfig->StepValue.empty()) {
        AfxMessageBox("等值线间隔设置不正确，不能保存!");
        return;
    }
    ReadGrid();
    std::string path;
    if (!AfxGetSaveFileName(path, "Color Map", "Clr", "等值线颜色")) return;
    if (!WriteColorScale(path, m_pConfig->StepValue)) AfxMessageBox("色标文件保存失败: " + path);
}

void CDialogContour::OnImportColorScale() {
    std::string path;
    if (!AfxGetOpenFileName(path, "Color Map", "Clr", "等值线颜色")) return;
    std::vector<CONTOURSTEPVALUE> steps;
    if (!ReadColorScale(path, steps)) {
        AfxMessageBox("不是色标文件，未导入: " + path);
        return;
    }
    m_pConfig->StepValue = std::move(steps);
    FillGrid();
}
