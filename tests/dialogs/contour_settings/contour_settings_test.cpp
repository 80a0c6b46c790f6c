/*
 * Exercises the contour settings dialog against a shared CContourConfig and a fake data source.
 * The tests fill the configuration, queue clicks, edits and expected messages, and then run
 * DoModal, which plays them; edits reach the configuration while the dialog is open, so many
 * results are read from it even after Cancel. Statistics fills the adapter and proposes levels, a
 * second button turns levels into steps, and OK either refuses or hands the settings to the
 * adapter and writes the options file. The list-filling helper is tested last with a recording
 * adapter of its own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "dialogs/ContourDialogLists.h"
#include "dialogs/DialogContour.h"
#include "model/ContourConfig.h"
#include "model/OptionsFile.h"
#include "model/ScatteredData.h"
#include "platform/config/RecordFile.h"
#include "platform/config/WorkPath.h"
#include "platform/config/XmlConfig.h"
#include "platform/datastore/GeneralDataManager.h"
#include "platform/framework/Numbers.h"
#include "platform/welldb/WellDataManager.h"
#include "platform/welldb/WellDatabaseWriter.h"
#include "resources/DialogTemplates.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/SourceListsDatabase.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr int kDialog = 6513;

// The adapter as the dialog sees it: loads the values it was given at made-up positions.
class FakeAdapter : public CContourDataSource {
public:
    std::vector<double> values;
    double spacing = 10;  // points on a row with this spacing, in a square of that side each
    int fillResult = 1;
    int validResult = 1;
    int fills = 0;
    std::vector<TRACESOURCESETTINGS> handed;
    CScatteredData data;

    // Tests that loop over cases share one adapter, so results, counters and recorded settings of
    // one case have to be removed before the next.
    void Reset() {
        values.clear();
        spacing = 10;
        fillResult = validResult = 1;
        fills = 0;
        handed.clear();
        data.Clear();
    }
    void ApplySourceSettings(const TRACESOURCESETTINGS& s) override { handed.push_back(s); }
    int FillScatteredData() override {
        ++fills;
        // The old points go before the refusal is decided, so a failed fill leaves no data from an
        // earlier one.
        data.Clear();
        if (!fillResult) return 0;
        const int n = static_cast<int>(values.size());
        data.Initialize(n, 1);
        for (int i = 0; i < n; ++i) {
            // Points alternate between x = 0 and x = spacing, and y grows after every second one.
            // Four values thus sit on the corners of a square: (0,0), (s,0), (0,s) and (s,s) for
            // the spacing s.
            data.SetPoint(i, spacing * (i % 2), spacing * (i / 2));
            data.GetPointBuf()[i].kind = SPK_ORIGIN;
            data.SetData(i, 0, values[static_cast<std::size_t>(i)]);
        }
        return 1;
    }
    int HasValidData() override { return validResult; }
    CScatteredData* GetScatteredData() override { return &data; }
    // These are the layers the run reads. The OK test relies on Boundary and Well being refused as
    // output layers.
    std::vector<std::string> GetInputLayerNames() const override { return {"Boundary", "Fault", "Well"}; }
    // A field of 1 km by 2 km.
    bool GetRunExtent(FLOATRECT& extent) const override {
        extent = FLOATRECT(0, 0, 1000, 2000);
        return true;
    }
};

class ContourSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        AfxSetWorkPath(work.Path());
        XML::CzelXmlConfigerFactory::GetInstance()->Reset();
        CContourConfig::ResetInstance();
        CWellDataManager::ResetInstance();
        CGeneralDataManager::ResetInstance();
        res::InstallDialogTemplates();
        zeltest::OpenSourceListsDatabase(work / "wells.db");
        // Taken after the reset above, so the tests change the same instance that the dialog will
        // use.
        config = CContourConfig::Instance();
    }
    void TearDown() override {
        XML::CzelXmlConfigerFactory::GetInstance()->Reset();
        CContourConfig::ResetInstance();
        CWellDataManager::ResetInstance();
        CGeneralDataManager::ResetInstance();
        AfxSetWorkPath({});
    }

    void Prepare(CDialogContour& dlg) {
        dlg.SetTraceAdapter(&adapter);
        // Each name joins a table and a column with a dot; the dialog splits them into its table
        // list and its column list.
        dlg.m_DataNames = {"井位数据.孔隙度", "一级分层界限数据.砂厚"};
        dlg.m_LayerNames = {"Well", "Line", "LineA", "Fill", "Fault", "Control"};
    }
    // Source A = well table, porosity; layers Line and Fill; steps 0..100 by 10.
    void ConfigureValid() {
        // The configuration stores the column as poro, while the list shows its display name. The
        // well table has no strata, so the unit is -1.
        config->strCurFieldA = "井位数据.poro";
        config->iCurUnitA = -1;
        config->strCurLineLayer = "Line";
        config->strCurFillLayer = "Fill";
        // Tests call this several times in a loop. Without the clear, each call would add another
        // 11 steps.
        config->StepValue.clear();
        for (int v = 0; v <= 100; v += 10) {
            CONTOURSTEPVALUE s;
            s.dValue = v;
            config->StepValue.push_back(s);
        }
        config->dStartValue = 0;
        config->dStopValue = 100;
        config->dInterval = 10;
    }
    static std::function<void(CDialog&)> Check(std::function<void(CDialogContour&)> f) {
        // The function is copied into the wrapper because it runs later, inside DoModal, when the
        // lambda passed in may be gone. The cast holds because only CDialogContour scripts use it.
        return [f](CDialog& d) { f(static_cast<CDialogContour&>(d)); };
    }

    TempFolder work;
    zeltest::ScriptedUi ui;
    FakeAdapter adapter;
    CContourConfig* config = nullptr;
};

TEST_F(ContourSettingsTest, StartShowsTheRememberedSettings) {
    ConfigureValid();
    config->strCurFieldA = "一级分层界限数据.sand";
    config->iCurUnitA = 2;  // S3: the second entry, since "Fault" is left out
    config->strControlLayer = "";
    CDialogContour dlg;
    Prepare(dlg);
    ui->AnswerDialog(kDialog)
        .Do(Check([](CDialogContour& d) {
            EXPECT_EQ(d.ComboBox(6546).GetItems(), (std::vector<std::string>{"井位数据", "一级分层界限数据"}));
            EXPECT_EQ(d.ComboBox(6546).GetWindowText(), "一级分层界限数据");
            EXPECT_EQ(d.ComboBox(6547).GetWindowText(), "砂厚");
            EXPECT_EQ(d.ComboBox(6548).GetItems(), (std::vector<std::string>{"S1", "S3"}));
            EXPECT_EQ(d.ComboBox(6548).GetWindowText(), "S3");
            // Well and Fault are in the names given by Prepare but are left out of the layer
            // choices.
            EXPECT_EQ(d.ComboBox(6552).GetItems(), (std::vector<std::string>{"Line", "LineA", "Fill", "Control"}));
            // The control layer is optional, so its list has an empty entry first, and the empty
            // remembered name selects that entry.
            EXPECT_EQ(d.ComboBox(6569).GetItems(), (std::vector<std::string>{"", "Line", "LineA", "Fill", "Control"}));
            EXPECT_EQ(d.ComboBox(6569).GetCurSel(), 0);
            EXPECT_FALSE(d.GetDlgItem(6549)->IsWindowEnabled());
            EXPECT_TRUE(d.GetDlgItem(6543)->IsWindowEnabled());
            EXPECT_FALSE(d.GetDlgItem(6544)->IsWindowEnabled());
            EXPECT_FALSE(d.GetDlgItem(6535)->IsWindowEnabled());
            EXPECT_EQ(d.m_GridCtrl.GetItemText(0, 1), "等值线值");
            // One header row and the 11 steps from 0 to 100.
            EXPECT_EQ(d.m_GridCtrl.GetRowCount(), 12);
            EXPECT_EQ(d.m_GridCtrl.GetColumnWidth(0), 49);
            EXPECT_EQ(d.m_GridCtrl.GetColumnWidth(1), 74);
        }))
        .Set(6548, "S1")
        .Press(IDCANCEL);
    dlg.DoModal();
    // The stratum number behind the entry, not its list position.
    EXPECT_EQ(config->iCurUnitA, 0);
}

TEST_F(ContourSettingsTest, RememberedNameSelectsItsExactEntryBeforeAPrefixMatch) {
    ConfigureValid();
    config->strCurLineLayer = "Line";
    config->strCurFillLayer = "Fil";  // only a prefix: the list's own search picks "Fill"
    CDialogContour dlg;
    Prepare(dlg);
    // LineA stands before Line, so a plain prefix search for Line would stop at the wrong entry.
    // The data names are arranged the same way to cover the table list too.
    dlg.m_LayerNames = {"LineA", "Line", "Fill"};
    dlg.m_DataNames = {"LineA.x", "Line.y"};
    config->strCurFieldA = "Line.y";
    ui->AnswerDialog(kDialog)
        .Do(Check([](CDialogContour& d) {
            EXPECT_EQ(d.ComboBox(6546).GetItems(), (std::vector<std::string>{"LineA", "Line"}));
            EXPECT_EQ(d.ComboBox(6546).GetWindowText(), "Line");
            EXPECT_EQ(d.ComboBox(6547).GetItems(), (std::vector<std::string>{"y"}));
            // Index 1 is the exact Line. The fill layer Fil has no exact entry and so falls back
            // to the prefix match.
            EXPECT_EQ(d.ComboBox(6552).GetCurSel(), 1);
            EXPECT_EQ(d.ComboBox(6553).GetLBText(d.ComboBox(6553).GetCurSel()), "Fill");
        }))
        .Press(IDCANCEL);
    dlg.DoModal();
}

TEST_F(ContourSettingsTest, StatisticsProposesLevelsAndGridStep) {
    struct Case {
        std::vector<double> values;
        double spacing;
        double start, stop, interval, gridStep;
        int decimals;
        const char* text;
    };
    // In the first case 12.3 to 87.9 widens to tidy levels from 10 to 90 by 10. The grid step
    // comes out as a quarter of the square's side: 200 gives 50 and 0.5 gives 0.125, so a spacing
    // below 1 must not be cut to zero. The interval 0.05 needs two decimals.
    const Case cases[] = {
        {{12.3, 87.9, 50, 60}, 200, 10, 90, 10, 50, 0, "最小值：12.300 ;  最大值： 87.900 "},
        {{0, 1, 0.5, 0.25}, 0.5, 0, 1, 0.05, 0.125, 2, "最小值：0.000 ;  最大值： 1.000 "},  // spacing below 1
    };
    for (const Case& c : cases) {
        ConfigureValid();
        // Values other than 1 and 0 are set so that the reset of the transform by the statistics
        // shows: the proposed levels describe untransformed data.
        config->dCoefA = 3;
        config->dCoefB = 7;
        adapter.values = c.values;
        adapter.spacing = c.spacing;
        CDialogContour dlg;
        Prepare(dlg);
        ui->AnswerDialog(kDialog).Click(6542).Press(IDCANCEL);
        dlg.DoModal();
        EXPECT_EQ(dlg.m_bDataLoaded, 1);
        EXPECT_DOUBLE_EQ(config->dStartValue, c.start);
        EXPECT_DOUBLE_EQ(config->dStopValue, c.stop);
        EXPECT_DOUBLE_EQ(config->dInterval, c.interval);
        EXPECT_DOUBLE_EQ(config->dGridStep, c.gridStep);
        EXPECT_EQ(config->iDotCount, c.decimals);
        EXPECT_EQ(config->dCoefA, 1.0);
        EXPECT_EQ(config->dCoefB, 0.0);
        EXPECT_EQ(dlg.m_strStatistics, c.text);
        EXPECT_EQ(config->StepValue.size(), 11u);  // the steps are not touched
        ASSERT_FALSE(adapter.handed.empty());
        // The adapter receives the stored column name and not the display text, together with the
        // unit and the layers.
        EXPECT_EQ(adapter.handed.back().strFieldA, "井位数据.poro");
        EXPECT_EQ(adapter.handed.back().iUnitA, -1);
        EXPECT_EQ(adapter.handed.back().strLineLayer, "Line");
    }
}

TEST_F(ContourSettingsTest, StatisticsStopsAtTheFirstProblem) {
    struct Case {
        const char* name;
        std::function<void(CContourConfig&, FakeAdapter&)> setUp;
        // The fake adapter shows no message when it refuses, so a null here also means that none
        // is expected.
        const char* message;  // null: the adapter refuses with a message of its own
    };
    const Case cases[] = {
        {"no_column_a", [](CContourConfig& c, FakeAdapter&) { c.strCurFieldA.clear(); }, "表A的数据不能为空!"},
        {"no_column_b", [](CContourConfig& c, FakeAdapter&) { c.bUseB = 1; c.strCurFieldB.clear(); }, "表B的数据不能为空!"},
        {"no_stratum_a",
         [](CContourConfig& c, FakeAdapter&) {
             // This table has strata, so a unit must be selected. Unit 1 has no entry in the list,
             // which leaves the selection empty.
             c.strCurFieldA = "一级分层界限数据.sand";
             c.iCurUnitA = 1;  // "Fault", which the list leaves out
         },
         "表A的数据应该选层!"},
        {"adapter_refuses", [](CContourConfig&, FakeAdapter& a) { a.fillResult = 0; }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CContourConfig::ResetInstance();
        // The pointer is fetched again after the reset, and before setUp changes the configuration
        // for this case.
        config = CContourConfig::Instance();
        ConfigureValid();
        adapter.Reset();
        c.setUp(*config, adapter);
        CDialogContour dlg;
        Prepare(dlg);
        ui->AnswerDialog(kDialog).Click(6542).Press(IDCANCEL);
        if (c.message) ui->ExpectMessage(c.message);
        dlg.DoModal();
        EXPECT_EQ(dlg.m_bDataLoaded, 0);
        // Zero is the start set by ConfigureValid, so a stop at the first problem leaves the
        // levels alone.
        EXPECT_EQ(config->dStartValue, 0);
    }
}

TEST_F(ContourSettingsTest, DataLoadedIsClearedBySourceChangesOnly) {
    ConfigureValid();
    config->strCurFieldA = "一级分层界限数据.sand";
    config->iCurUnitA = 0;
    adapter.values = {1, 2, 3};
    CDialogContour dlg;
    Prepare(dlg);
    // The missing-value mode is stored but keeps the data valid, whereas another stratum means
    // other data and clears the flag. The stratum S3 is stored as its number 2.
    ui->AnswerDialog(kDialog)
        .Click(6542)
        .Set(6523, "1")  // missing-value mode
        .Do(Check([](CDialogContour& d) { EXPECT_EQ(d.m_bDataLoaded, 1); }))
        .Set(6548, "S3")
        .Do(Check([](CDialogContour& d) { EXPECT_EQ(d.m_bDataLoaded, 0); }))
        .Press(IDCANCEL);
    dlg.DoModal();
    EXPECT_EQ(config->iSelDealNull, 1);
    EXPECT_EQ(config->iCurUnitA, 2);
}

TEST_F(ContourSettingsTest, TransformFromTheRawLevels) {
    ConfigureValid();
    // The statistics click turns these values into the raw levels 0 to 100 by 10, from which each
    // row below is calculated.
    adapter.values = {0, 100, 50, 20};
    CDialogContour dlg;
    Prepare(dlg);
    struct Step {
        int control;
        const char* value;
        double start, stop, interval;
    };
    // Every row starts from the raw levels and not from the row before. With a = 2 and b = 5 they
    // become 5 to 205 by 20. With a = -1 and b = 5 the ends are 5 and -95, so they are swapped and
    // the interval keeps its size, 10.
    const Step steps[] = {
        {6530, "2", 0, 200, 20},
        {6555, "5", 5, 205, 20},
        {6530, "-1", -95, 5, 10},
        {6555, "10", -90, 10, 10},  // b with a < 0 keeps start below end
    };
    auto& script = ui->AnswerDialog(kDialog).Click(6542);
    for (const Step& s : steps) {
        // The case is captured by value because the check runs in DoModal, after this loop has
        // ended.
        script.Set(s.control, s.value).Do(Check([s](CDialogContour& d) {
            EXPECT_DOUBLE_EQ(d.m_pConfig->dStartValue, s.start) << s.value;
            EXPECT_DOUBLE_EQ(d.m_pConfig->dStopValue, s.stop) << s.value;
            EXPECT_DOUBLE_EQ(d.m_pConfig->dInterval, s.interval) << s.value;
            EXPECT_EQ(d.GetDlgItemText(6515), FormatG(s.start, 15));
        }));
    }
    script.Press(IDCANCEL);
    dlg.DoModal();
}

TEST_F(ContourSettingsTest, ReopenedTransformIsNotAppliedTwice) {
    ConfigureValid();
    // The stored levels already contain the transform: (5 - 5) / 2 = 0 and (205 - 5) / 2 = 100
    // give back the raw range, and 20 / 2 the raw interval 10. With b = 6 the result is 6 to 206.
    // Transforming the stored start again would give 2 * 5 + 6 = 16.
    config->dCoefA = 2;
    config->dCoefB = 5;
    config->dStartValue = 5;
    config->dStopValue = 205;
    config->dInterval = 20;
    CDialogContour dlg;
    Prepare(dlg);
    ui->AnswerDialog(kDialog).Set(6555, "6").Press(IDCANCEL);
    dlg.DoModal();
    EXPECT_DOUBLE_EQ(config->dStartValue, 6);
    EXPECT_DOUBLE_EQ(config->dStopValue, 206);
    EXPECT_DOUBLE_EQ(config->dInterval, 20);
}

TEST_F(ContourSettingsTest, ZeroScaleIsRefused) {
    ConfigureValid();
    CDialogContour dlg;
    Prepare(dlg);
    // A factor of 0 would put all levels on one value and could not be undone by division, so the
    // old factor 1 stays.
    ui->AnswerDialog(kDialog).Set(6530, "0").Press(IDCANCEL);
    ui->ExpectMessage("系数不能等于0!");
    dlg.DoModal();
    EXPECT_EQ(config->dCoefA, 1.0);
}

TEST_F(ContourSettingsTest, StepsFromLevelsKeepOldStepsOutsideTheRange) {
    ConfigureValid();
    config->StepValue.clear();
    for (double v : {0.0, 50.0, 100.0}) {
        CONTOURSTEPVALUE s;
        s.dValue = v;
        // Style and colour follow from the value, so a step in the result shows which old step it
        // came from.
        s.LogPen.lopnStyle = static_cast<int>(v);
        s.LogPen.lopnWidth = 2;
        s.LogBrush.lbColor = RGB(0, 0, v * 2);
        config->StepValue.push_back(s);
    }
    CDialogContour dlg;
    Prepare(dlg);
    // The interval counts by its size, so these fields give 40, 50 and 60. The old steps 0 and 100
    // lie outside that range and stay; the old 50 inside it is replaced.
    ui->AnswerDialog(kDialog).Set(6515, "40").Set(6525, "60").Set(6532, "-10").Click(6630).Press(IDCANCEL);
    dlg.DoModal();
    const auto& s = config->StepValue;
    ASSERT_EQ(s.size(), 5u);
    const double values[] = {0, 40, 50, 60, 100};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(s[i].dValue, values[i]);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(s[i].LogPen.lopnStyle, 50);  // old step 50's pen
        EXPECT_EQ(s[i].LogPen.lopnWidth, 5.0f);
        EXPECT_EQ(s[i].byteLabel, 1);
    }
    EXPECT_EQ(s[0].LogPen.lopnStyle, 0);
    EXPECT_EQ(s[4].LogPen.lopnStyle, 100);
    // The new steps are gradient steps between the kept old ones, the ends of the list.
    EXPECT_EQ(s[1].LogBrush.lbColor, RGB(0, 0, 50));
    EXPECT_EQ(s[3].LogBrush.lbColor, RGB(0, 0, 150));
    EXPECT_EQ(config->dInterval, 10);
}

TEST_F(ContourSettingsTest, StepsFromLevelsEndInRedAndBeginInBlue) {
    ConfigureValid();
    config->StepValue.clear();
    CDialogContour dlg;
    Prepare(dlg);
    ui->AnswerDialog(kDialog).Set(6515, "40").Set(6525, "60").Set(6532, "10").Click(6630).Press(IDCANCEL);
    dlg.DoModal();
    const auto& s = config->StepValue;
    ASSERT_EQ(s.size(), 3u);
    // A COLORREF holds blue in its high colour byte and red in the low one, so 0xFF0000 is blue
    // and 0x0000FF is red. With no old steps at the ends these two are used, and the middle is
    // their mean of 127.5, cut to 127.
    EXPECT_EQ(s[0].LogBrush.lbColor, 0xFF0000u);
    EXPECT_EQ(s[2].LogBrush.lbColor, 0x0000FFu);
    EXPECT_EQ(s[1].LogBrush.lbColor, RGB(127, 0, 127));
    EXPECT_EQ(s[1].LogBrush.lbColor2, RGB(127, 0, 127));
}

TEST_F(ContourSettingsTest, StepsFromLevelsRefuseBadLevelsAndChangeNothing) {
    struct Case {
        const char* start;
        const char* stop;
        const char* interval;
        const char* message;
    };
    // The first row has its end below its start and the second would never advance. The third asks
    // for about a hundred million levels, far over the limit of 10000.
    const Case cases[] = {
        {"60", "40", "10", "数据最大最小值不合理，可能没有数据存在!"},
        {"0", "1", "0", "数据最大最小值不合理，可能没有数据存在!"},
        {"0", "1", "0.00000001", "等值线数目超过10000条，请加大间隔!"},
    };
    for (const Case& c : cases) {
        ConfigureValid();
        CDialogContour dlg;
        Prepare(dlg);
        ui->AnswerDialog(kDialog).Set(6515, c.start).Set(6525, c.stop).Set(6532, c.interval).Click(6630).Press(IDCANCEL);
        ui->ExpectMessage(c.message);
        dlg.DoModal();
        // The 11 steps of ConfigureValid must survive each refusal.
        EXPECT_EQ(config->StepValue.size(), 11u);
    }
}

TEST_F(ContourSettingsTest, StepsFromLevelsDoNotDropTheEndLevel) {
    ConfigureValid();
    config->StepValue.clear();
    CDialogContour dlg;
    Prepare(dlg);
    // Ten additions of 0.1 fall just short of 1 in doubles, so the last level would be at risk if
    // they were simply summed.
    ui->AnswerDialog(kDialog).Set(6515, "0").Set(6525, "1").Set(6532, "0.1").Click(6630).Press(IDCANCEL);
    dlg.DoModal();
    ASSERT_EQ(config->StepValue.size(), 11u);
    EXPECT_EQ(config->StepValue.back().dValue, 1.0);
    EXPECT_EQ(config->iDotCount, 1);
    // The interval 0.1 needs one decimal, and the grid uses it for whole numbers too.
    EXPECT_EQ(dlg.m_GridCtrl.GetItemText(11, 1), "1.0");
}

TEST_F(ContourSettingsTest, OkChecksInOrder) {
    struct Case {
        const char* name;
        // A case can break something in two places: setUp changes the configuration or the adapter
        // before the dialog exists, and act edits fields in the open dialog.
        std::function<void(CContourConfig&, FakeAdapter&)> setUp;
        std::function<void(ui::DialogScript&)> act;
        const char* message;  // empty: the framework's validation message
    };
    auto none = [](ui::DialogScript&) {};
    // The limits follow from the 1000 by 2000 extent. A grid step of 0.01 means about 2e10 nodes
    // against 3e7 allowed; 1e-300 squared underflows to zero in a double and must still be refused
    // with the same message. A line step of 1e-4 puts 1e7 points on a single line across the
    // width, against 1e6 allowed. The bytes BE AE are not valid UTF-8, since BE can only continue
    // a character.
    const Case cases[] = {
        {"smoothing_out_of_range", [](CContourConfig&, FakeAdapter&) {},
         [](ui::DialogScript& s) { s.Set(6543, "20"); }, ""},
        {"no_column_a", [](CContourConfig& c, FakeAdapter&) { c.strCurFieldA.clear(); }, none, "表A的数据不能为空!"},
        {"no_column_b", [](CContourConfig& c, FakeAdapter&) { c.bUseB = 1; }, none, "表B的数据不能为空!"},
        {"no_steps", [](CContourConfig& c, FakeAdapter&) { c.StepValue.clear(); }, none,
         "等值线间隔设置不正确，不能计算!"},
        {"repeated_step",
         [](CContourConfig& c, FakeAdapter&) {
             // The values 10, 20, 20 do not fall anywhere, but the repeated one is enough for a
             // refusal.
             c.StepValue.resize(3);
             c.StepValue[0].dValue = 10;
             c.StepValue[1].dValue = 20;
             c.StepValue[2].dValue = 20;
         },
         none, "等值线间隔设置不正确，不能计算!"},
        {"grid_name_taken",
         [](CContourConfig& c, FakeAdapter&) {
             // The name matters only when the grid is to be saved, so the flag is set along with
             // it.
             c.bSaveGrid = 1;
             c.strGridName = "net";
             auto grid = std::make_unique<CTriangleGrid>();
             grid->SetName("net");
             CGeneralDataManager::Instance()->GetGridDataManager()->AddGrid(std::move(grid));
         },
         none, "网格保存不能重名!"},
        {"prop_name_taken",
         [](CContourConfig& c, FakeAdapter&) {
             c.bSaveProp = 1;
             c.strPropName = "prop";
             auto grid = std::make_unique<CTriangleGrid>();
             grid->SetName("prop");
             // Property grids are kept by a manager of their own, so the name is registered there
             // and not with the plain grids.
             CGeneralDataManager::Instance()->GetPropDataManager()->AddGrid(std::move(grid));
         },
         none, "属性数据保存不能重名!"},
        {"empty_layer", [](CContourConfig&, FakeAdapter&) {}, [](ui::DialogScript& s) { s.Set(6552, ""); },
         "图层不能为空"},
        {"grid_step_zero", [](CContourConfig&, FakeAdapter&) {}, [](ui::DialogScript& s) { s.Set(6519, "0"); },
         "网格步长必须大于0!"},
        {"no_valid_data", [](CContourConfig&, FakeAdapter& a) { a.validResult = 0; }, none,
         "所选数据为空值，不能计算!"},
        // Output layers are emptied by the run: none may be a layer the run reads.
        {"line_layer_is_the_boundary", [](CContourConfig&, FakeAdapter&) {},
         [](ui::DialogScript& s) { s.Set(6552, "Boundary"); }, "输出图层\"Boundary\"是输入图层，不能覆盖!"},
        {"fill_layer_is_the_wells", [](CContourConfig&, FakeAdapter&) {},
         [](ui::DialogScript& s) { s.Set(6553, "Well"); }, "输出图层\"Well\"是输入图层，不能覆盖!"},
        {"fill_layer_is_the_control_layer", [](CContourConfig&, FakeAdapter&) {},
         [](ui::DialogScript& s) { s.Set(6569, "Control").Set(6553, "Control"); },
         "输出图层\"Control\"是输入图层，不能覆盖!"},
        // Steps that would lay millions of nodes over the extent, refused before they are saved.
        {"grid_step_tiny", [](CContourConfig&, FakeAdapter&) {}, [](ui::DialogScript& s) { s.Set(6519, "0.01"); },
         "网格步长0.01太小: 在范围1000 x 2000内将超过3e+07个节点!"},
        {"grid_step_1e-300", [](CContourConfig&, FakeAdapter&) {}, [](ui::DialogScript& s) { s.Set(6519, "1e-300"); },
         "网格步长1e-300太小: 在范围1000 x 2000内将超过3e+07个节点!"},
        {"line_step_tiny", [](CContourConfig& c, FakeAdapter&) { c.dLineStep = 1e-4; }, none,
         "等值线点距0.0001太小: 在范围1000 x 2000内将超过1e+06个点!"},
        // Values the options file or the map could not hold.
        {"level_infinite", [](CContourConfig& c, FakeAdapter&) { c.StepValue.back().dValue = HUGE_VAL; }, none,
         "等值线值必须是有限的数: inf"},
        {"layer_name_not_utf8", [](CContourConfig&, FakeAdapter&) {},
         [](ui::DialogScript& s) { s.Set(6552, "\xBE\xAE"); }, "图层名不是有效的文字!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Documents, grids and configuration are all dropped before the case is set up; otherwise
        // a grid name registered by one case could make a later one fail for the wrong reason.
        XML::CzelXmlConfigerFactory::GetInstance()->Reset();
        CGeneralDataManager::ResetInstance();
        CContourConfig::ResetInstance();
        config = CContourConfig::Instance();
        ConfigureValid();
        adapter.Reset();
        c.setUp(*config, adapter);
        CDialogContour dlg;
        Prepare(dlg);
        auto& round = ui->AnswerDialog(kDialog);
        // The edits have to be queued in the first answer before its OK. That OK is refused, so
        // the dialog stays open and the second answer closes it with Cancel.
        c.act(round);
        round.Press(IDOK);
        ui->ExpectMessage(c.message);
        ui->AnswerDialog(kDialog).Press(IDCANCEL);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        // The file must be absent after every case, which shows that nothing is saved once a check
        // has failed.
        EXPECT_FALSE(std::filesystem::exists(GetOptionsFilePath()));
        ui->ClearTranscript();
    }
}

TEST_F(ContourSettingsTest, OkHandsOverTheSettingsAndSaves) {
    ConfigureValid();
    CDialogContour dlg;
    Prepare(dlg);
    // The control layer, the method and the fault switch are changed in the dialog, so the checks
    // below show that OK passes on edited values and not just the starting ones.
    ui->AnswerDialog(kDialog).Set(6569, "Control").Set(6536, "2").Set(6538, "0").Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(config->strControlLayer, "Control");
    EXPECT_EQ(config->iSelMethod, 2);
    EXPECT_EQ(config->dStartValue, 0);
    EXPECT_EQ(config->dStopValue, 100);
    // OK hands the settings over exactly once.
    ASSERT_EQ(adapter.handed.size(), 1u);
    EXPECT_EQ(adapter.handed[0].bUseFault, 0);
    EXPECT_EQ(adapter.handed[0].strFillLayer, "Fill");
    EXPECT_EQ(adapter.handed[0].strNullValue, "-9999");
    EXPECT_TRUE(std::filesystem::exists(GetOptionsFilePath()));
    XML::CzelXmlConfigerFactory::GetInstance()->Reset();
    // A separate object is filled after the documents are dropped, so its values must come from
    // the written file and not from the shared configuration.
    CContourConfig reread;
    ASSERT_EQ(reread.ReadFromXML(), 1);
    EXPECT_EQ(reread.iSelMethod, 2);
    EXPECT_EQ(reread.StepValue.size(), 11u);
}

TEST_F(ContourSettingsTest, ColourScaleRoundTripAndWrongKindRefused) {
    ConfigureValid();
    config->StepValue[3].LogBrush.lbColor = RGB(1, 2, 3);
    const std::string clr = (work / "scale.Clr").string();
    const std::string other = (work / "StringDataStepValue.dat").string();
    {
        CQWMFile f;  // a step-value file: its first element is a key text
        ASSERT_TRUE(f.OpenForWrite(other, "1", 0));
        f.SetRecordNumber(153);
        // The step data is valid in itself, so the refusal must rest on the kind of file and not
        // on damaged bytes.
        f.AddRecordElement("StepValue");
        auto bytes = StepValuesToBytes({CONTOURSTEPVALUE{}});
        f.AddRecordElement(bytes.data(), bytes.size());
        f.WriteNextRecord();
        ASSERT_TRUE(f.Close());
    }
    const auto saved = config->StepValue;
    CDialogContour dlg;
    Prepare(dlg);
    // The clicks export the scale, delete all steps, import the scale and then try the other file.
    // Deleting in between proves that the steps come from the file. The three file answers below
    // are used in that order.
    ui->AnswerDialog(kDialog).Click(6575).Click(6557).Click(6578).Click(6578).Press(IDCANCEL);
    ui->AnswerFile(clr);
    ui->AnswerFile(clr);
    ui->AnswerFile(other);
    ui->ExpectMessage("不是色标文件，未导入: " + other);
    dlg.DoModal();
    ASSERT_EQ(config->StepValue.size(), saved.size());
    // The refused second import must not disturb the result of the first. Values and brushes are
    // compared here, pens are not.
    for (std::size_t i = 0; i < saved.size(); ++i) {
        EXPECT_EQ(config->StepValue[i].dValue, saved[i].dValue);
        EXPECT_EQ(config->StepValue[i].LogBrush, saved[i].LogBrush);
    }
    EXPECT_EQ(dlg.m_GridCtrl.GetRowCount(), 12);
}

TEST_F(ContourSettingsTest, ColourScaleWithLevelsThatAreNotFiniteIsNotImported) {
    ConfigureValid();
    const auto saved = config->StepValue;
    std::vector<CONTOURSTEPVALUE> steps(2);
    // Writing accepts the infinite level, so the file can be made with the dialog's own function
    // and the refusal is left to the import.
    steps[0].dValue = -HUGE_VAL;
    steps[1].dValue = 5;
    const std::string clr = (work / "inf.Clr").string();
    ASSERT_TRUE(CDialogContour::WriteColorScale(clr, steps));
    CDialogContour dlg;
    Prepare(dlg);
    ui->AnswerDialog(kDialog).Click(6578).Press(IDCANCEL);
    ui->AnswerFile(clr);
    ui->ExpectMessage("色标文件的等值线值不是有限的数，未导入: " + clr);
    dlg.DoModal();
    // The two steps in the file must not replace the old list, not even in part.
    ASSERT_EQ(config->StepValue.size(), saved.size());
    EXPECT_EQ(config->StepValue.front().dValue, saved.front().dValue);
}

TEST_F(ContourSettingsTest, ExportOfAnEmptyListIsRefused) {
    ConfigureValid();
    config->StepValue.clear();
    CDialogContour dlg;
    Prepare(dlg);
    // No file answer is queued, because the refusal has to come before a file name is asked for.
    ui->AnswerDialog(kDialog).Click(6575).Press(IDCANCEL);
    ui->ExpectMessage("等值线间隔设置不正确，不能保存!");
    dlg.DoModal();
}

TEST_F(ContourSettingsTest, GridRowsAndHeaderPen) {
    ConfigureValid();
    CDialogContour dlg;
    Prepare(dlg);
    QWLOGPEN pen;
    pen.lopnColor = RGB(9, 8, 7);
    pen.lopnWidth = 3;
    ui->AnswerDialog(kDialog)
        .Do(Check([](CDialogContour& d) {
            // Rows 2 to 4 are the steps at index 1 to 3. Removing them leaves 11 - 3 = 8 steps,
            // moves 40 up to index 1 and calls for new row numbers.
            d.m_GridCtrl.SetSelectedRange(2, 0, 4, 6);
        }))
        .Click(6576)  // 删除 rows 2 to 4: 10, 20, 30
        .Do(Check([](CDialogContour& d) {
            EXPECT_EQ(d.m_pConfig->StepValue.size(), 8u);
            EXPECT_EQ(d.m_pConfig->StepValue[1].dValue, 40);
            EXPECT_EQ(d.m_GridCtrl.GetItemText(2, 0), "2");
            // A click on the header of the pen column asks for one pen and gives it to all steps,
            // so a single line style answer is enough.
            d.m_GridCtrl.ClickHeader(2);
        }))
        .Press(IDCANCEL);
    ui->AnswerLineStyle(pen);
    dlg.DoModal();
    for (const auto& s : config->StepValue) EXPECT_EQ(s.LogPen, pen);
}

TEST_F(ContourSettingsTest, DeleteAllEmptiesTheListAndDecimals) {
    ConfigureValid();
    // Set to 2 so that the return to 0 along with the emptied list can be seen.
    config->iDotCount = 2;
    CDialogContour dlg;
    Prepare(dlg);
    ui->AnswerDialog(kDialog).Click(6557).Press(IDCANCEL);
    dlg.DoModal();
    EXPECT_TRUE(config->StepValue.empty());
    EXPECT_EQ(config->iDotCount, 0);
    // Only the header row is left.
    EXPECT_EQ(dlg.m_GridCtrl.GetRowCount(), 1);
}

TEST_F(ContourSettingsTest, ExportFailureIsReported) {
    ConfigureValid();
    // Nothing can be created below a plain file, so the save fails whatever rights the user
    // running the test has.
    TempFolder::Write(work / "plain_file", "x");  // a file where the folder would be
    const std::string path = (work / "plain_file" / "scale.Clr").string();
    CDialogContour dlg;
    Prepare(dlg);
    ui->AnswerDialog(kDialog).Click(6575).Press(IDCANCEL);
    ui->AnswerFile(path);
    ui->ExpectMessage("色标文件保存失败: " + path);
    dlg.DoModal();
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace

namespace {

// Records the list requests an adapter receives.
struct ListingAdapter {
    std::vector<std::string> calls;
    void ListLayerNames(std::vector<std::string>* out, int kind) {
        calls.push_back("layers " + std::to_string(kind));
        out->push_back("Line");
    }
    void ListWellTableColumns(std::vector<std::string>* out, const std::string& table, char type) {
        // The type is a char, so it is turned into an int first; the record then shows the digit 1
        // and not a control character.
        calls.push_back("columns " + table + " " + std::to_string(int(type)));
        out->push_back(table + ".x");
    }
    void ListPointDataNames(std::vector<std::string>*, char type) {
        // Nothing is added to the output, so the sources in the test come from the two tables
        // alone.
        calls.push_back("points " + std::to_string(int(type)));
    }
};

TEST_F(ContourSettingsTest, ListsComeFromTheWellTableAndGradesWithStrata) {
    ListingAdapter lister;
    std::vector<std::string> layers, sources;
    FillContourDialogLists(lister, layers, sources);
    // The order matters as well as the content: the well table is asked for before the table with
    // strata, and the sources appear in that same order.
    EXPECT_EQ(lister.calls, (std::vector<std::string>{"layers 1", "columns 井位数据 1", "columns 一级分层界限数据 1",
                                                      "points 1"}));
    EXPECT_EQ(sources, (std::vector<std::string>{"井位数据.x", "一级分层界限数据.x"}));
}

}  // namespace
