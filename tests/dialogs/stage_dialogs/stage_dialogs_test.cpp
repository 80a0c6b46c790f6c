#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/DlgContourNet.h"
#include "dialogs/DlgInterploate.h"
#include "dialogs/DlgLineFill.h"
#include "model/ContourConfig.h"
#include "platform/config/WorkPath.h"
#include "platform/config/XmlConfig.h"
#include "platform/datastore/GeneralDataManager.h"
#include "platform/welldb/WellDataManager.h"
#include "platform/welldb/WellDatabaseWriter.h"
#include "resources/DialogTemplates.h"
#include "tests/support/ProcessStores.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/SourceListsDatabase.h"
#include "tests/support/TempFolder.h"

namespace {

using Strings = std::vector<std::string>;

constexpr int kUseFault = 6538, kUseData = 6561, kGridStep = 6516, kGridName = 6526;
constexpr int kTableA = 6546, kColumnA = 6547, kStratumA = 6548, kUseB = 6560, kTableB = 6549;
constexpr int kXRange = 6531, kYRange = 6533;
constexpr int kNetwork = 6563, kSmoothTimes = 6544, kPropName = 6517, kControlLayer = 6569;
constexpr int kProperty = 6546, kLineLayer = 6552, kFillLayer = 6553;

template <class Dialog>
std::function<void(CDialog&)> Check(std::function<void(Dialog&)> f) {
    return [f](CDialog& d) { f(static_cast<Dialog&>(d)); };
}

// The adapter as the interpolation dialog sees it.
class SourceRecorder : public CContourDataSource {
public:
    int valid = 1;
    std::vector<TRACESOURCESETTINGS> handed;
    void ApplySourceSettings(const TRACESOURCESETTINGS& s) override { handed.push_back(s); }
    int FillScatteredData() override { return 1; }
    int HasValidData() override { return valid; }
    CScatteredData* GetScatteredData() override { return nullptr; }
};

std::unique_ptr<CTriangleGrid> Grid(const std::string& name, double lo, double hi) {
    auto grid = std::make_unique<CTriangleGrid>();
    grid->SetName(name);
    grid->SetValueRange(lo, hi);
    return grid;
}

CONTOURSTEPVALUE Step(double value, COLORREF fill, BYTE fillFlag) {
    CONTOURSTEPVALUE s;
    s.dValue = value;
    s.LogBrush.lbColor = s.LogBrush.lbColor2 = fill;
    s.byteFillColorCal = fillFlag;
    s.byteLineColorCal = 1;
    return s;
}

class StageDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        zeltest::OpenSourceListsDatabase(work / "wells.db");
        config = CContourConfig::Instance();
        config->strCurFieldA = "井位数据.poro";
        config->iCurUnitA = -1;
        config->bUseB = 0;
    }
    static void Extent(CDlgContourNet& d, double x0, double x1, double y0, double y1) {
        d.m_dMinX = x0;
        d.m_dMaxX = x1;
        d.m_dMinY = y0;
        d.m_dMaxY = y1;
        d.m_DataNames = {"井位数据.孔隙度", "一级分层界限数据.砂厚"};
    }
    CTriangleGridManager* Networks() { return CGeneralDataManager::Instance()->GetGridDataManager(); }
    CTriangleGridManager* Properties() { return CGeneralDataManager::Instance()->GetPropDataManager(); }

    TempFolder work;
    zeltest::ProcessStores stores{work.Path()};
    zeltest::ScriptedUi ui;
    CContourConfig* config = nullptr;
};

// ---- the network dialog ----

TEST_F(StageDialogsTest, NetworkDialogShowsTheExtentAndProposesAGridSize) {
    struct Case {
        double x0, x1, y0, y1;
        const char* x;
        const char* y;
        const char* size;
    };
    const Case cases[] = {
        {1000, 9000, 2000, 5000, "x 方向的范围 1000.00 ～ 9000.00, 共 8000.00", "y 方向的范围 2000.00 ～ 5000.00, 共 3000.00", "60"},
        {0, 10000, 0, 20000, "x 方向的范围 0.00 ～ 10000.00, 共 10000.00", "y 方向的范围 0.00 ～ 20000.00, 共 20000.00", "120"},
        {0, 40, 0, 40, "x 方向的范围 0.00 ～ 40.00, 共 40.00", "y 方向的范围 0.00 ～ 40.00, 共 40.00", "0"},
    };
    for (const Case& c : cases) {
        CDlgContourNet dlg;
        Extent(dlg, c.x0, c.x1, c.y0, c.y1);
        ui->AnswerDialog(res::IDD_CONTOUR_NET)
            .Do(Check<CDlgContourNet>([&](CDlgContourNet& d) {
                EXPECT_EQ(d.GetDlgItemText(kXRange), c.x);
                EXPECT_EQ(d.GetDlgItemText(kYRange), c.y);
                EXPECT_EQ(d.GetDlgItemText(kGridStep), c.size);
                EXPECT_FALSE(d.GetDlgItem(kXRange)->IsWindowEnabled());
            }))
            .Press(IDCANCEL);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL) << c.x;
    }
}

TEST_F(StageDialogsTest, NetworkDialogRefusesTheZeroSizeItProposedAndNeedsOnlyANameWithoutData) {
    config->bUseOrigionPt = 0;
    config->strCurFieldA.clear();  // no source at all: not asked for without data control
    config->strGridName.clear();
    CONTOURSTEPVALUE step;
    config->StepValue = {step};
    CDlgContourNet dlg;
    Extent(dlg, 0, 40, 0, 40);
    ui->AnswerDialog(res::IDD_CONTOUR_NET).Press(IDOK);
    ui->ExpectMessage("场数据名不能为空");
    ui->AnswerDialog(res::IDD_CONTOUR_NET).Set(kGridName, "N1").Press(IDOK);
    ui->ExpectMessage("网格步长必须大于0!");
    ui->AnswerDialog(res::IDD_CONTOUR_NET).Set(kGridStep, "2.5").Press(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(config->strGridName, "N1");
    EXPECT_EQ(config->dGridStep, 2.5);
    // Saved: a fresh configuration reads the name back.
    CContourConfig::ResetInstance();
    EXPECT_EQ(CContourConfig::Instance()->strGridName, "N1");
}

TEST_F(StageDialogsTest, NetworkDialogShownAgainKeepsTheTypedSize) {
    config->bUseOrigionPt = 0;
    config->strGridName = "N1";
    CDlgContourNet dlg;
    Extent(dlg, 1000, 9000, 2000, 5000);
    ui->AnswerDialog(res::IDD_CONTOUR_NET).Set(kGridStep, "7").Set(kUseFault, "1").Press(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The caller declined to overwrite and shows the same dialog again.
    ui->AnswerDialog(res::IDD_CONTOUR_NET)
        .Do(Check<CDlgContourNet>([](CDlgContourNet& d) {
            EXPECT_EQ(d.GetDlgItemText(kGridStep), "7");
            EXPECT_EQ(d.IsDlgButtonChecked(kUseFault), 1);
            EXPECT_EQ(d.GetDlgItemText(kGridName), "N1");
        }))
        .Press(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(StageDialogsTest, NetworkDialogEnablesTheSourcesWithDataControl) {
    config->bUseOrigionPt = 1;
    config->bUseB = 1;
    config->strCurFieldA = "一级分层界限数据.sand";
    config->iCurUnitA = 1;
    CDlgContourNet dlg;
    Extent(dlg, 0, 1000, 0, 1000);
    ui->AnswerDialog(res::IDD_CONTOUR_NET)
        .Do(Check<CDlgContourNet>([](CDlgContourNet& d) {
            EXPECT_TRUE(d.GetDlgItem(kTableA)->IsWindowEnabled());
            EXPECT_TRUE(d.GetDlgItem(kTableB)->IsWindowEnabled());
            // No stratum name is left out here: entry 1 is stratum 1, "Fault".
            EXPECT_EQ(d.ComboBox(kStratumA).GetItems(), (Strings{"S1", "Fault", "S3"}));
            EXPECT_EQ(d.ComboBox(kStratumA).GetCurSel(), 1);
        }))
        .Set(kUseData, "0")
        .Do(Check<CDlgContourNet>([](CDlgContourNet& d) {
            for (int id : {kTableA, kColumnA, kStratumA, kUseB, kTableB}) EXPECT_FALSE(d.GetDlgItem(id)->IsWindowEnabled()) << id;
            EXPECT_EQ(d.IsDlgButtonChecked(kUseB), 0);
        }))
        .Set(kUseData, "1")
        .Do(Check<CDlgContourNet>([](CDlgContourNet& d) {
            EXPECT_TRUE(d.GetDlgItem(kTableA)->IsWindowEnabled());
            EXPECT_TRUE(d.GetDlgItem(kUseB)->IsWindowEnabled());
            EXPECT_FALSE(d.GetDlgItem(kTableB)->IsWindowEnabled());  // B was cleared
        }))
        .Press(IDCANCEL);
    dlg.DoModal();
    EXPECT_EQ(config->bUseB, 0);
}

TEST_F(StageDialogsTest, NetworkDialogWithDataControlNeedsSourceAAndItsStratum) {
    config->bUseOrigionPt = 1;
    config->strCurFieldA.clear();
    config->strGridName = "N1";
    CDlgContourNet dlg;
    Extent(dlg, 0, 1000, 0, 1000);
    ui->AnswerDialog(res::IDD_CONTOUR_NET).Press(IDOK);
    ui->ExpectMessage("表A的数据不能为空!");
    ui->AnswerDialog(res::IDD_CONTOUR_NET).Set(kTableA, "一级分层界限数据").Set(kColumnA, "砂厚").Press(IDOK);
    ui->ExpectMessage("表A的数据应该选层!");
    ui->AnswerDialog(res::IDD_CONTOUR_NET).Set(kStratumA, "S3").Press(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(config->strCurFieldA, "一级分层界限数据.sand");
    EXPECT_EQ(config->iCurUnitA, 2);
}

// ---- the interpolation dialog ----

TEST_F(StageDialogsTest, InterpolationDialogWithoutANetworkRefusesOk) {
    SourceRecorder adapter;
    CDlgInterploate dlg;
    dlg.SetTraceAdapter(&adapter);
    config->strPropName = "P";
    ui->AnswerDialog(res::IDD_INTERPOLATE).Press(IDOK);
    ui->ExpectMessage("三角网为空");
    ui->AnswerDialog(res::IDD_INTERPOLATE).Press(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(adapter.handed.empty());
}

TEST_F(StageDialogsTest, InterpolationDialogChecksTheValuesEvenWithoutDataControl) {
    Networks()->AddGrid(Grid("Net", 0, 1));
    SourceRecorder adapter;
    adapter.valid = 0;
    config->bUseOrigionPt = 0;
    config->strPropName = "P";
    CDlgInterploate dlg;
    dlg.SetTraceAdapter(&adapter);
    ui->AnswerDialog(res::IDD_INTERPOLATE).Press(IDOK);
    ui->ExpectMessage("所选数据为空值，不能计算!");
    ui->AnswerDialog(res::IDD_INTERPOLATE).Press(IDCANCEL);
    dlg.DoModal();
    ASSERT_EQ(adapter.handed.size(), 1u);
    EXPECT_EQ(adapter.handed[0].strFieldA, "井位数据.poro");
}

TEST_F(StageDialogsTest, InterpolationDialogSmoothingCountLimit) {
    struct Case {
        const char* count;
        bool accepted;
    };
    const Case cases[] = {{"1410065408", true}, {"1410065409", false}, {"0", true}, {"-1", false}};
    Networks()->AddGrid(Grid("Net", 0, 1));
    for (const Case& c : cases) {
        SourceRecorder adapter;
        config->strPropName = "P";
        config->iSmoothtimes = 3;
        CDlgInterploate dlg;
        dlg.SetTraceAdapter(&adapter);
        ui->AnswerDialog(res::IDD_INTERPOLATE).Set(kSmoothTimes, c.count).Press(IDOK);
        if (!c.accepted) {
            ui->AnswerMessage(IDOK);  // the field's range message
            ui->AnswerDialog(res::IDD_INTERPOLATE).Press(IDCANCEL);
        }
        EXPECT_EQ(dlg.DoModal(), c.accepted ? IDOK : IDCANCEL) << c.count;
        EXPECT_EQ(config->iSmoothtimes, c.accepted ? std::stoi(c.count) : 3) << c.count;
    }
}

TEST_F(StageDialogsTest, InterpolationDialogPreselectsTheNetworkByItsExactName) {
    Networks()->AddGrid(Grid("DemoNet2", 0, 1));
    Networks()->AddGrid(Grid("Other", 0, 1));
    Networks()->AddGrid(Grid("DemoNet", 0, 1));
    config->strGridName = "DemoNet";
    config->strControlLayer = "Ctl";
    config->strPropName = "P";
    SourceRecorder adapter;
    CDlgInterploate dlg;
    dlg.SetTraceAdapter(&adapter);
    dlg.m_LayerNames = {"Fault", "Ctl2", "Ctl"};
    ui->AnswerDialog(res::IDD_INTERPOLATE)
        .Do(Check<CDlgInterploate>([](CDlgInterploate& d) {
            EXPECT_EQ(d.ComboBox(kNetwork).GetCurSel(), 2);
            // Every layer, the reserved ones too, after an empty entry.
            EXPECT_EQ(d.ComboBox(kControlLayer).GetItems(), (Strings{"", "Fault", "Ctl2", "Ctl"}));
            EXPECT_EQ(d.ComboBox(kControlLayer).GetCurSel(), 3);
        }))
        .Set(kPropName, "Q")
        .Press(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nNetIndex, 2);
    EXPECT_EQ(config->strPropName, "Q");
    EXPECT_EQ(config->strControlLayer, "Ctl");
    ASSERT_EQ(adapter.handed.size(), 1u);
}

// ---- the line-and-fill dialog ----

TEST_F(StageDialogsTest, RegeneratedStepsKeepTheirColourAnchors) {
    const COLORREF blue = 0xFF0000, green = 0x00FF00, red = 0x0000FF;
    struct Case {
        const char* name;
        std::vector<CONTOURSTEPVALUE> old;
        std::vector<std::pair<std::size_t, COLORREF>> anchors;  // step index and fill colour
    };
    const Case cases[] = {
        {"anchors 0 and 4 of 5",
         {Step(0, blue, 0), Step(1, 0, 1), Step(2, 0, 1), Step(3, 0, 1), Step(4, red, 0)},
         {{0, blue}, {10, red}}},
        {"anchors 0, 1 and 4 of 5",
         {Step(0, blue, 0), Step(1, green, 0), Step(2, 0, 1), Step(3, 0, 1), Step(4, red, 0)},
         {{0, blue}, {4, green}, {10, red}}},
        {"no old steps", {}, {{0, 0xFF0000}, {6, 0xFFFF00}, {10, 0x0000FF}}},
    };
    for (const Case& c : cases) {
        std::vector<CONTOURSTEPVALUE> steps = c.old;
        ASSERT_EQ(CDlgLineFill::RegenerateSteps(steps, 0, 100, 10), LevelsResult::Ok) << c.name;
        ASSERT_EQ(steps.size(), 11u) << c.name;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            EXPECT_DOUBLE_EQ(steps[i].dValue, 10.0 * static_cast<double>(i)) << c.name;
            bool anchor = false;
            for (auto [index, colour] : c.anchors)
                if (index == i) {
                    anchor = true;
                    EXPECT_EQ(steps[i].LogBrush.lbColor, colour) << c.name << " step " << i;
                    EXPECT_EQ(steps[i].byteFillColorCal, 0) << c.name << " step " << i;
                }
            if (!anchor) {
                EXPECT_EQ(steps[i].byteFillColorCal, 1) << c.name << " step " << i;
            }
        }
        // Between blue and red the blue channel falls and the red one rises.
        EXPECT_GT(GetBValue(steps[2].LogBrush.lbColor), GetBValue(steps[8].LogBrush.lbColor)) << c.name;
        EXPECT_LT(GetRValue(steps[2].LogBrush.lbColor), GetRValue(steps[8].LogBrush.lbColor)) << c.name;
    }
}

TEST_F(StageDialogsTest, PropertyWithoutSpreadKeepsTheStepsAndSaysSo) {
    Properties()->AddGrid(Grid("Flat", 5, 5));
    config->StepValue = {Step(0, 0xFF0000, 0), Step(1, 0x0000FF, 0)};
    config->strPropName = "Flat";
    CDlgLineFill dlg;
    ui->ExpectMessage("数据最大最小值不合理，可能没有数据存在!");
    ui->AnswerDialog(res::IDD_LINE_FILL)
        .Do(Check<CDlgLineFill>([](CDlgLineFill& d) { EXPECT_EQ(d.m_GridCtrl.GetRowCount(), 3); }))
        .Press(IDCANCEL);
    dlg.DoModal();
    ASSERT_EQ(config->StepValue.size(), 2u);
    EXPECT_EQ(config->StepValue[1].LogBrush.lbColor, 0x0000FFu);
}

TEST_F(StageDialogsTest, LineFillDialogProposesLevelsOverTheChosenProperty) {
    Properties()->AddGrid(Grid("Poro2", 0, 1000));
    Properties()->AddGrid(Grid("Poro", 12.3, 87.9));
    config->strPropName = "Poro";
    config->StepValue.clear();
    CDlgLineFill dlg;
    dlg.m_LayerNames = {"Well", "Contour", "ContourFill"};
    ui->AnswerDialog(res::IDD_LINE_FILL)
        .Do(Check<CDlgLineFill>([](CDlgLineFill& d) {
            EXPECT_EQ(d.m_nPropIndex, 1);
            EXPECT_EQ(d.ComboBox(kLineLayer).GetItems(), (Strings{"Contour", "ContourFill"}));
        }))
        .Press(IDCANCEL);
    dlg.DoModal();
    EXPECT_EQ(config->dStartValue, 10);
    EXPECT_EQ(config->dStopValue, 90);
    EXPECT_EQ(config->dInterval, 10);
    EXPECT_EQ(config->StepValue.size(), 9u);
}

TEST_F(StageDialogsTest, LineFillOkNeedsOneLayerAndAscendingSteps) {
    Properties()->AddGrid(Grid("Poro", 0, 100));
    config->strPropName = "Poro";
    config->strCurLineLayer.clear();
    config->strCurFillLayer.clear();
    CDlgLineFill dlg;
    dlg.m_LayerNames = {"Contour", "ContourFill"};
    ui->AnswerDialog(res::IDD_LINE_FILL).Press(IDOK);
    ui->ExpectMessage("线图层和点图层不能都为空！");
    ui->AnswerDialog(res::IDD_LINE_FILL).Set(kFillLayer, "ContourFill").Set("6579", "2,1=-5").Press(IDOK);
    ui->ExpectMessage("等值线间隔设置不正确，不能计算!");
    ui->AnswerDialog(res::IDD_LINE_FILL).Set("6579", "2,1=10").Press(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nPropIndex, 0);
    EXPECT_EQ(config->strCurLineLayer, "");
    EXPECT_EQ(config->strCurFillLayer, "ContourFill");
    EXPECT_EQ(config->dStartValue, 0);
    EXPECT_EQ(config->dStopValue, 100);
}

TEST_F(StageDialogsTest, LineFillWithoutPropertiesClosesWithNoIndex) {
    config->StepValue = {Step(0, 0xFF0000, 0), Step(1, 0x0000FF, 0)};
    config->strCurLineLayer = "Contour";
    CDlgLineFill dlg;
    dlg.m_LayerNames = {"Contour"};
    ui->AnswerDialog(res::IDD_LINE_FILL).Press(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nPropIndex, -1);
}

}  // namespace
