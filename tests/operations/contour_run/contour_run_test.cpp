#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "dialogs/DialogContour.h"
#include "model/ContourConfig.h"
#include "model/ScatteredData.h"
#include "operations/OvTraceAdapter.h"
#include "operations/OvTracerUser.h"
#include "platform/config/WorkPath.h"
#include "platform/config/XmlConfig.h"
#include "platform/datastore/GeneralDataManager.h"
#include "platform/datastore/PointData.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/mapdoc/MapObject.h"
#include "platform/mapdoc/ObjectFactory.h"
#include "platform/welldb/WellDataManager.h"
#include "platform/welldb/WellDatabaseWriter.h"
#include "resources/DialogTemplates.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr int kDialog = 6513;           // the contour settings dialog
constexpr int kStatistics = 6542;
constexpr int kTableA = 6546, kColumnA = 6547;
constexpr const char* kPointSet = "测点";  // a point-data set named without a dot

// Hold and release of the network call in the test of a second request.
std::atomic<bool> g_networkEntered{false};
std::atomic<bool> g_networkReleased{true};

// A 1000 m square field: nine wells on a 3 x 3 grid with values 10 to 20 in the well-head
// column "poro", the boundary a closed square round them, no faults; and a point-data set
// of four points.
//
//   (0,1000) W7 15.0   W8 17.5   W9 20.0
//            W4 12.5   W5 15.0   W6 17.5
//   (0,0)    W1 10.0   W2 12.5   W3 15.0
class ContourRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        AfxSetWorkPath(work.Path());
        XML::CzelXmlConfigerFactory::GetInstance()->Reset();
        CContourConfig::ResetInstance();
        CWellDataManager::ResetInstance();
        CGeneralDataManager::ResetInstance();
        res::InstallDialogTemplates();
        const std::string db = (work / "field.db").string();
        {
            CWellDatabaseWriter w(db);
            w.DefineColumn("井位数据", "poro", "孔隙度", COLUMN_TYPE_NUMBER);
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 3; ++col)
                    w.AddWell("W" + std::to_string(row * 3 + col + 1), 100 + 400.0 * col, 100 + 400.0 * row,
                              {{"poro", CQWVariant::Number(10 + 2.5 * (row + col))}});
            w.Commit();
        }
        CWellDataManager::Instance()->Open(db);
        auto* sets = CGeneralDataManager::Instance()->GetPointDataManager();
        auto points = std::make_unique<CPointData>(kPointSet, POINTDATA_TYPE_NUMBER);
        for (int i = 0; i < 4; ++i) points->AddRecord(200 + 200.0 * i, 300 + 100.0 * i, "", 11 + i);
        sets->AddPointData(std::move(points));

        CQWMap* map = mapFile.GetActiveMap();
        if (!map) map = mapFile.NewMap("Map");
        CQWObjectPolyline* square = AfxGetObjectFactory()->CreateLine();
        for (auto [x, y] : {std::pair{0.0, 0.0}, {1000.0, 0.0}, {1000.0, 1000.0}, {0.0, 1000.0}})
            square->AddPoint(FLOATPOINT(x, y));
        square->SetClose(1);
        square->NoSmoothLine();
        map->NewLayer("Boundary", QW_COORDINATE_MAP)->AddObject(square);
        map->NewLayer("Line", QW_COORDINATE_MAP);
        map->NewLayer("Fill", QW_COORDINATE_MAP);

        data.SetMapFile(&mapFile);
        data.SetWellDataManager(CWellDataManager::Instance());
        ConfigureRun(1.0, 0.0);
    }
    void TearDown() override {
        g_networkReleased = true;  // a failed check must not leave the worker held
        data.GetOvTraceAdapter()->GetTracerUser()->WaitForWorker();
        XML::CzelXmlConfigerFactory::GetInstance()->Reset();
        CContourConfig::ResetInstance();
        CWellDataManager::ResetInstance();
        CGeneralDataManager::ResetInstance();
        AfxSetWorkPath({});
    }

    // Source A = the well-head column; steps over the transformed range 10a+b .. 20a+b.
    void ConfigureRun(double a, double b) {
        CContourConfig& c = *CContourConfig::Instance();
        c.strCurFieldA = "井位数据.poro";
        c.iCurUnitA = -1;
        c.strCurLineLayer = "Line";
        c.strCurFillLayer = "Fill";
        c.bUseFault = 0;
        c.dGridStep = 100;
        c.dLineStep = 20;
        c.iSelMethod = 4;  // inverse distance
        c.dCoefA = a;
        c.dCoefB = b;
        double lo = 10 * a + b, hi = 20 * a + b;
        if (hi < lo) std::swap(lo, hi);
        c.dStartValue = lo;
        c.dStopValue = hi;
        c.dInterval = (hi - lo) / 5;
        c.StepValue.clear();
        for (int k = 0; k <= 5; ++k) {
            CONTOURSTEPVALUE s;
            s.dValue = lo + k * c.dInterval;
            c.StepValue.push_back(s);
        }
    }
    COvTraceAdapter& Adapter() { return *data.GetOvTraceAdapter(); }
    // The worker's outcome: 2 when it drew the map.
    int WaitForRun() { return Adapter().GetTracerUser()->WaitForWorker(); }
    static std::function<void(CDialog&)> Check(std::function<void(CDialogContour&)> f) {
        return [f](CDialog& d) { f(static_cast<CDialogContour&>(d)); };
    }

    TempFolder work;
    zeltest::ScriptedUi ui;
    CQWMapFile mapFile;
    CScatteredData data;
};

TEST_F(ContourRunTest, CancelLoadsNothingAndStartsNothing) {
    ui->AnswerDialog(kDialog).Press(IDCANCEL);
    EXPECT_EQ(data.TraceContour(), 0);
    EXPECT_EQ(data.GetDataCount(), 0);
    EXPECT_TRUE(Adapter().GetBoundaryPolygons().empty());
    EXPECT_TRUE(Adapter().GetContourValues().empty());
    EXPECT_TRUE(Adapter().GetDataPoints().empty());
    EXPECT_EQ(WaitForRun(), 0);  // no work was done
    EXPECT_EQ(mapFile.GetActiveMap()->GetLayer("Line")->GetObjectCount(), 0);
}

TEST_F(ContourRunTest, OkHandsTheConfigurationToTheRunAndTheWorkerDrawsTheMap) {
    CContourConfig::Instance()->iInterval = 12;
    CContourConfig::Instance()->iBeginPos = 3;
    CContourConfig::Instance()->dSmoothCoef = 2.75;
    ui->AnswerDialog(kDialog).Press(IDOK);
    ASSERT_EQ(data.TraceContour(), 1);
    ASSERT_EQ(WaitForRun(), 2);
    const TRACE_PARA& p = Adapter().GetTraceParameters();
    EXPECT_EQ(p.bLabel, 1);
    EXPECT_EQ(p.dLabelDistance, 12.0);
    EXPECT_EQ(p.dStartDistance, 3.0);
    EXPECT_EQ(p.dSmoothCoef, 2.75);
    EXPECT_EQ(p.iSmoothCoef, 2);
    EXPECT_EQ(p.dGridStep, 100.0);
    EXPECT_EQ(p.StepValue.size(), 6u);
    EXPECT_EQ(Adapter().GetContourValues(), (std::vector<double>{10, 12, 14, 16, 18, 20}));
    EXPECT_EQ(data.GetDataCount(), 9);
    CQWMap* map = mapFile.GetActiveMap();
    EXPECT_GT(map->GetLayer("Line")->GetObjectCount(), 0);
    EXPECT_GT(map->GetLayer("Fill")->GetObjectCount(), 0);
}

// The network's value range is the data's under Y = aX + b, lower bound first.
TEST_F(ContourRunTest, NetworkRangeFollowsTheTransformOfTheData) {
    struct Case {
        double a, b, lo, hi;
    };
    const Case cases[] = {{1, 0, 10, 20}, {-1, 0, -20, -10}, {2, 5, 25, 45}, {-0.5, 1, -9, -4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "a " << c.a << " b " << c.b);
        ConfigureRun(c.a, c.b);
        ui->AnswerDialog(kDialog).Press(IDOK);
        ASSERT_EQ(data.TraceContour(), 1);
        ASSERT_EQ(WaitForRun(), 2);
        EXPECT_DOUBLE_EQ(Adapter().GetNetwork().GetMinValue(), c.lo);
        EXPECT_DOUBLE_EQ(Adapter().GetNetwork().GetMaxValue(), c.hi);
    }
}

// Without the data points as nodes the network is the lattice alone, and the data reach
// the interpolation only as each region's hard data.
TEST_F(ContourRunTest, DataPointsReachTheNetworkOnlyWhenAsked) {
    struct Case {
        int useOrigin;
        std::size_t dataPoints;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 9}}) {
        SCOPED_TRACE(testing::Message() << "bUseOrigionPt " << c.useOrigin);
        CContourConfig::Instance()->bUseOrigionPt = c.useOrigin;
        ui->AnswerDialog(kDialog).Press(IDOK);
        ASSERT_EQ(data.TraceContour(), 1);
        ASSERT_EQ(WaitForRun(), 2);
        EXPECT_EQ(Adapter().GetTraceParameters().bUseOrigionPt, c.useOrigin);
        EXPECT_EQ(Adapter().GetDataPoints().size(), c.dataPoints);
        const auto& hard = Adapter().GetHardData();
        ASSERT_EQ(hard.size(), 1u);
        EXPECT_EQ(hard[0].size(), 9u);
    }
}

// The statistics button loads the sources the dialog shows; OK after it does not load them
// again, while OK alone loads them once.
TEST_F(ContourRunTest, StatisticsThenOkLoadsTheDataOnce) {
    for (bool statistics : {true, false}) {
        SCOPED_TRACE(statistics ? "statistics, then OK" : "OK alone");
        std::uint64_t atOk = 0;
        auto& round = ui->AnswerDialog(kDialog);
        if (statistics) round.Click(kStatistics);
        round.Do(Check([&](CDialogContour& d) {
                     EXPECT_EQ(d.m_bDataLoaded, statistics ? 1 : 0);
                     atOk = data.GetPointGeneration();
                 }))
            .Press(IDOK);
        ASSERT_EQ(data.TraceContour(), 1);
        WaitForRun();
        EXPECT_EQ(data.GetDataCount(), 9);
        if (statistics)
            EXPECT_EQ(data.GetPointGeneration(), atOk);
        else
            EXPECT_NE(data.GetPointGeneration(), atOk);
    }
}

// A point-data set whose name has no dot is listed as its own table and column; chosen in
// the dialog it is stored and loaded by that name alone, and shown again the next time.
TEST_F(ContourRunTest, PointDataSetWithoutDotChosenInTheDialogLoads) {
    ui->AnswerDialog(kDialog).Set(kTableA, kPointSet).Set(kColumnA, kPointSet).Press(IDOK);
    ASSERT_EQ(data.TraceContour(), 1);
    WaitForRun();
    EXPECT_EQ(CContourConfig::Instance()->strCurFieldA, kPointSet);
    EXPECT_EQ(data.GetDataCount(), 4);

    ui->AnswerDialog(kDialog)
        .Do(Check([](CDialogContour& d) {
            EXPECT_EQ(d.ComboBox(kTableA).GetWindowText(), kPointSet);
            EXPECT_EQ(d.ComboBox(kColumnA).GetWindowText(), kPointSet);
            EXPECT_GE(d.ComboBox(kColumnA).GetCurSel(), 0);
        }))
        .Press(IDCANCEL);
    EXPECT_EQ(data.TraceContour(), 0);
}

// A network call that waits until the test lets it go, so a second request surely meets a
// running worker.
int HeldNetwork(const std::vector<MlLine>& faults, const std::vector<MlLinePair>& reverse, const MlLine& boundary,
                const std::vector<MlPoint>& data, double step, MlNodes& nodes, MlIndexLists& lists,
                MlTriangles& triangles) {
    g_networkEntered = true;
    while (!g_networkReleased) std::this_thread::yield();
    return OvGenerateTriangleNet(faults, reverse, boundary, data, step, nodes, lists, triangles);
}

// The worker reads the data set and the adapter's input: a second map while it runs is
// refused before anything is emptied.
TEST_F(ContourRunTest, SecondMapWhileTheWorkerRunsIsRefusedAndChangesNothing) {
    MESHLINECALLS calls;
    calls.generateTriangleNet = &HeldNetwork;
    Adapter().GetTracerUser()->SetLibraryCalls(calls);
    g_networkEntered = false;
    g_networkReleased = false;
    ui->AnswerDialog(kDialog).Press(IDOK);
    ASSERT_EQ(data.TraceContour(), 1);
    while (!g_networkEntered) std::this_thread::yield();

    ui->AnswerMessage(IDOK, TRACE_BUSY_MESSAGE);
    EXPECT_EQ(data.TraceContour(), 0);
    EXPECT_EQ(data.GetDataCount(), 9);
    EXPECT_EQ(Adapter().GetBoundaryPolygons().size(), 1u);
    g_networkReleased = true;
    EXPECT_EQ(WaitForRun(), 2);
    EXPECT_GT(mapFile.GetActiveMap()->GetLayer("Line")->GetObjectCount(), 0);
}

TEST_F(ContourRunTest, NoBoundaryEndsTheRunBeforeTheWorker) {
    CQWLayer* boundary = mapFile.GetActiveMap()->GetLayer("Boundary");
    while (boundary->GetObjectCount() > 0) boundary->RemoveObject(0);
    ui->AnswerDialog(kDialog).Press(IDOK);
    ui->AnswerMessage(IDNO, "没有边界，是否自动创建一个缺省边界？");
    EXPECT_EQ(data.TraceContour(), 0);
    EXPECT_EQ(WaitForRun(), 0);
    EXPECT_EQ(data.GetDataCount(), 9);  // the data set stays loaded
}

}  // namespace
