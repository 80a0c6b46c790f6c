/*
 * Proposes contour levels for a chosen property grid, lets the user edit the steps and stores the
 * result for the contour run. A change of property drives most of the work: OnPropertyChanged
 * reads the grid's value range, derives start, stop and interval, and has RegenerateSteps rebuild
 * the step list while its colours are carried over. OnInitDialog ends with the same call, so the
 * dialog opens with fresh levels. Both work on the shared configuration, which OnOK completes from
 * the step list and saves.
 */
#include "dialogs/DlgLineFill.h"

#include <algorithm>
#include <cmath>

#include "dialogs/ContourDefaultParameter.h"
#include "dialogs/StepGrid.h"
#include "platform/datastore/GeneralDataManager.h"
#include "platform/ui/MessageBox.h"
#include "resources/DialogTemplates.h"

namespace {

// The ids hold for this dialog only: 6546 is the property box here but a source table box in the
// network dialog.
constexpr int IDC_PROPERTY = 6546;
constexpr int IDC_START = 6515, IDC_STOP = 6525, IDC_INTERVAL = 6532;
constexpr int IDC_LINE_STEP = 6519, IDC_FONT = 6626, IDC_LABEL_INTERVAL = 6627, IDC_BEGIN_POS = 6628;
constexpr int IDC_DOT_COUNT = 6556, IDC_GRID = 6579, IDC_IMPORT = 6685, IDC_EXPORT = 6684;

// Where an anchor sits among the steps: 0 for the first, (i + 1) / L for the others, so the
// last old step lands on the last new one.
double AnchorPosition(std::size_t i, std::size_t count) {
    return i == 0 ? 0.0 : static_cast<double>(i + 1) / static_cast<double>(count);
}

// Rounds to the nearest index and caps it at the last step. The third of five old steps sits at 3
// / 5 = 0.6 and goes to index 6 of ten new ones; position 1.0 would give 10 and is capped to 9.
// The count must be at least 1, since count - 1 wraps at 0.
std::size_t AnchorIndex(double position, std::size_t count) {
    const auto h = static_cast<std::size_t>(static_cast<double>(count) * position + 0.5);
    return std::min(h, count - 1);
}

}  // namespace

CDlgLineFill::CDlgLineFill() : CContourDialogBase(res::IDD_LINE_FILL) {
    BindStepGridButtons(IDC_IMPORT, IDC_EXPORT);
    BindOutputLayerReactions();
    OnSelChange(IDC_PROPERTY, [this] { OnPropertyChanged(); });
    for (int id : {IDC_START, IDC_STOP, IDC_INTERVAL}) OnEditChange(id, [] {});
}

CDlgLineFill::~CDlgLineFill() = default;

void CDlgLineFill::DoDataExchange(CDataExchange* pDX) {
    CContourConfig& c = *m_pConfig;
    DDX_GridControl(pDX, IDC_GRID, m_GridCtrl);
    DDX_Text(pDX, IDC_START, c.dStartValue);
    DDX_Text(pDX, IDC_STOP, c.dStopValue);
    DDX_Text(pDX, IDC_INTERVAL, c.dInterval);
    DDX_Text(pDX, IDC_LINE_STEP, c.dLineStep);
    DDX_FontButton(pDX, IDC_FONT, c.LabelFont);
    DDX_Text(pDX, IDC_LABEL_INTERVAL, c.iInterval);
    DDX_Text(pDX, IDC_BEGIN_POS, c.iBeginPos);
    DDX_Text(pDX, IDC_DOT_COUNT, c.iDotCount);
    DDV_MinMaxInt(pDX, c.iDotCount, 0, 100);
}

int CDlgLineFill::OnInitDialog() {
    CDialog::OnInitDialog();
    FontButton(IDC_FONT).SetLogFont(m_pConfig->LabelFont);
    ShowOutputLayers();
    SetUpGrid();
    FillGrid();
    CComboBox& properties = ComboBox(IDC_PROPERTY);
    properties.ResetContent();
    if (CTriangleGridManager* props = CGeneralDataManager::Instance()->GetPropDataManager()) {
        const int count = props->GetGridCount();
        for (int i = 0; i < count; ++i) properties.AddString(props->GetGridName(i));
        if (count > 0) {
            properties.SetCurSel(0);
            SelectRememberedName(properties, m_pConfig->strPropName);
        }
    }
    OnPropertyChanged();
    return 1;
}

// Pending edits are taken first, because RefreshControls at the end would otherwise overwrite them
// with the configuration's values. With no selection or no grid the settings and steps stay as
// they are.
void CDlgLineFill::OnPropertyChanged() {
    if (!TakeValues()) return;
    CContourConfig& c = *m_pConfig;
    m_nPropIndex = ComboBox(IDC_PROPERTY).GetCurSel();
    if (m_nPropIndex < 0) return;
    CTriangleGridManager* props = CGeneralDataManager::Instance()->GetPropDataManager();
    const CTriangleGrid* grid = props ? props->GetGrid(m_nPropIndex) : nullptr;
    if (!grid) return;
    double minValue = 0, maxValue = 0;
    {
        // The lock covers just the two reads, so it is released before a message box can open.
        auto lock = grid->LockContent();
        minValue = grid->GetMinValue();
        maxValue = grid->GetMaxValue();
    }
    // The maximum is passed before the minimum.
    CContourDefaultParameter::GetNiceInterval(maxValue, minValue, &c.dStartValue, &c.dStopValue, &c.dInterval);
    m_dNiceStartValue = c.dStartValue;
    m_dNiceStopValue = c.dStopValue;
    m_dNiceInterval = c.dInterval;
    c.iDotCount = CContourDefaultParameter::GetMaxDecimalCount(c.dStartValue, c.dStopValue, c.dInterval);
    switch (RegenerateSteps(c.StepValue, c.dStartValue, c.dStopValue, c.dInterval)) {
        case LevelsResult::Ok: break;
        // The old steps stay: they hold the colour scheme the next property would keep.
        case LevelsResult::NoLevel: AfxMessageBox("数据最大最小值不合理，可能没有数据存在!"); break;
        case LevelsResult::TooMany: AfxMessageBox(kTooManyLevelsMessage); break;
    }
    FillGrid();
    RefreshControls();
}

LevelsResult CDlgLineFill::RegenerateSteps(std::vector<CONTOURSTEPVALUE>& steps, double start, double stop,
                                           double interval) {
    // The levels are made in a local list so that a failure returns before the steps are touched.
    std::vector<double> levels;
    const LevelsResult made = MakeContourLevels(start, stop, interval, levels);
    if (made != LevelsResult::Ok) return made;

    struct Anchor {
        double position;
        CONTOURSTEPVALUE style;  // the brush or pen that the anchor carries
    };
    // The anchors hold copies of the styles, because the steps they come from are resized and
    // overwritten below. A step may anchor the fill, the line, both or neither.
    const std::size_t oldCount = steps.size();
    std::vector<Anchor> fills, lines;
    for (std::size_t i = 0; i < oldCount; ++i) {
        if (steps[i].byteFillColorCal == 0) fills.push_back({AnchorPosition(i, oldCount), steps[i]});
        if (steps[i].byteLineColorCal == 0) lines.push_back({AnchorPosition(i, oldCount), steps[i]});
    }
    if (oldCount == 0) {
        for (auto [position, colour] : {std::pair{0.0, COLORREF{0xFF0000}}, std::pair{0.5, COLORREF{0xFFFF00}},
                                        std::pair{1.0, COLORREF{0x0000FF}}}) {
            Anchor a{position, CONTOURSTEPVALUE{}};
            a.style.LogBrush = QWLOGBRUSH{};
            a.style.LogBrush.lbColor = a.style.LogBrush.lbColor2 = colour;
            fills.push_back(a);
        }
    }

    const std::size_t n = levels.size();
    // Resizing keeps the remaining fields of surviving steps by index; only the flags, the value
    // and the anchored brush or pen are set anew.
    steps.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        steps[i].byteLineColorCal = 1;
        steps[i].byteFillColorCal = 1;
        steps[i].dValue = levels[i];
    }
    // When fewer new steps make two anchors share an index, the later one wins. With a single new
    // step the three default fills all land on index 0 and red remains.
    for (const Anchor& a : fills) {
        CONTOURSTEPVALUE& s = steps[AnchorIndex(a.position, n)];
        s.byteFillColorCal = 0;
        s.LogBrush = a.style.LogBrush;
    }
    for (const Anchor& a : lines) {
        CONTOURSTEPVALUE& s = steps[AnchorIndex(a.position, n)];
        s.byteLineColorCal = 0;
        s.LogPen = a.style.LogPen;
    }
    // The flags and anchor styles must be in place before these two calls, which work out the
    // colours in between.
    stepgrid::CalculateLineColor(steps);
    stepgrid::CalculateFillColor(steps);
    return LevelsResult::Ok;
}

void CDlgLineFill::OnOK() {
    CContourConfig& c = *m_pConfig;
    // A refused field ends the handler: nothing is saved while the dialog stays open.
    if (!TakeValues()) return;
    m_nPropIndex = ComboBox(IDC_PROPERTY).GetCurSel();
    if (!ReadAndCheckSteps()) return;
    c.strCurLineLayer = ComboBox(kLineLayerId).GetWindowText();
    c.strCurFillLayer = ComboBox(kFillLayerId).GetWindowText();
    if (c.strCurLineLayer.empty() && c.strCurFillLayer.empty()) {
        AfxMessageBox("线图层和点图层不能都为空！");
        return;
    }
    // Steps may have been edited by hand, so the stored range follows the first and last step.
    // This relies on ReadAndCheckSteps having passed, as front and back need a non-empty list.
    c.dStartValue = c.StepValue.front().dValue;
    c.dStopValue = c.StepValue.back().dValue;
    // A failed save is reported but does not stop the run: the settings are still in memory and
    // the dialog closes with IDOK.
    if (!c.Save()) AfxMessageBox(c.GetLastError().empty() ? "等值线设置保存失败!" : c.GetLastError());
    EndDialog(IDOK);
}
