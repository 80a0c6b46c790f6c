/*
 * Drives the network, interpolation and contour stages through the runner, with a scripted library
 * in place of the real one. Each test replaces the library callbacks it cares about, runs a stage
 * or the whole chain, and checks the grid, the messages and the shared finished flag. With a last
 * argument of 0 a stage runs in the caller and returns its own success; with 1 it runs on a
 * worker, the return value only says it started, and WaitForWorker gives the outcome. That
 * outcome, like GetLastResult, is 2 for success and 1 for failure.
 */
#include <gtest/gtest.h>

#include <future>
#include <memory>

#include "operations/OvTraceAdapter.h"
#include "operations/OvTracerUser.h"
#include "operations/ProgressMess.h"
#include "platform/framework/Exceptions.h"
#include "tests/operations/pipeline/ScriptedMeshline.h"
#include "tests/support/ScriptedUi.h"

namespace {

using zeltest::ScriptedMeshline;
using zeltest::Square;

class TracerUserTest : public ::testing::Test {
protected:
    // Results are scaled as value * dCoefA + dCoefB, so a coefficient of 1 lets the scripted
    // values arrive unchanged.
    TracerUserTest() {
        runner()->SetLibraryCalls(ScriptedMeshline::Calls());
        adapter.GetTraceParameters().dGridStep = 10;
        adapter.GetTraceParameters().dCoefA = 1;
    }
    COvTracerUser* runner() { return adapter.GetTracerUser(); }

    // Two regions as a finished network stage leaves them: z 0 at every node.
    void TwoRegions(CTriangleGrid& grid) {
        for (double x0 : {0.0, 100.0}) {
            MlNodes nodes;
            MlIndexLists lists;
            MlTriangles triangles;
            MlLine square = Square(x0, 0, 50);
            lib.net(square, nodes, lists, triangles);
            grid.AddRegion(nodes, lists, triangles);
            // Regions and boundaries are parallel lists, so one polygon is added for each region.
            grid.GetBoundaryPolygons().push_back(square);
        }
    }

    // The order matters: the adapter is destroyed first and waits for its worker, so the library
    // script and the ui outlive any callback still running. A grid local to a test goes earlier
    // than that, so worker tests must wait before they return.
    zeltest::ScriptedUi ui;
    ScriptedMeshline lib;
    COvTraceAdapter adapter;
};

// An empty input is a failed stage with a message, not a silent success, and the finished flag is
// still raised.
TEST_F(TracerUserTest, NoBoundaryPolygonFailsTheNetworkStage) {
    CTriangleGrid grid;
    ui->ExpectMessage("构网失败!");
    EXPECT_EQ(runner()->BuildTriNet(&adapter, &grid, 0), 0);
    EXPECT_EQ(runner()->GetLastResult(), 1);
    EXPECT_EQ(grid.GetRegionCount(), 0);
    EXPECT_TRUE(lib.NetCalls().empty());
    const auto transcript = ui->Transcript();
    ASSERT_GE(transcript.size(), 4u);
    EXPECT_EQ(transcript.front(), "cursor wait");
    EXPECT_EQ(transcript[1], "progress open 请稍等......");
    EXPECT_EQ(g_bTraceFinished.load(), 1);
}

TEST_F(TracerUserTest, SecondOfThreePolygonsFailingStopsTheLoop) {
    adapter.GetBoundaryPolygons() = {Square(0, 0, 10), Square(20, 0, 10), Square(40, 0, 10)};
    // The default callback is copied into the capture before it is replaced; calling lib.net from
    // inside would call this lambda again without end.
    lib.net = [net = lib.net](const MlLine& b, MlNodes& n, MlIndexLists& l, MlTriangles& t) {
        return b[0][0] == 20 ? 0 : net(b, n, l, t);
    };
    CTriangleGrid grid;
    ui->ExpectMessage("构网失败!");
    EXPECT_EQ(runner()->BuildTriNet(&adapter, &grid, 0), 0);
    EXPECT_EQ(lib.NetCalls().size(), 2u);  // the third is not tried
    EXPECT_EQ(grid.GetRegionCount(), 1);
    // One boundary per region built, so the later per-region lists line up.
    EXPECT_EQ(grid.GetBoundaryPolygons().size(), 1u);
    EXPECT_TRUE(grid.GetReverseFaultPairs().empty());
}

// Each of the two library calls reports one line, so two arrive in the adapter. The grid takes its
// own copy of the boundaries and fault walls, which later stages read from it.
TEST_F(TracerUserTest, NetworkStageCopiesBoundariesReverseFaultsAndReportedLines) {
    adapter.GetBoundaryPolygons() = {Square(0, 0, 10), Square(20, 0, 10)};
    adapter.GetReverseFaults() = {{{{0, 0, 0}, {1, 1, 0}}, {{0, 1, 0}, {1, 2, 0}}}};
    lib.net = [net = lib.net](const MlLine& b, MlNodes& n, MlIndexLists& l, MlTriangles& t) {
        g_pIProgress->ReportProblem(kProblemFault, 0, "crossing", {{1, 1}, {2, 2}});
        return net(b, n, l, t);
    };
    CTriangleGrid grid;
    EXPECT_EQ(runner()->BuildTriNet(&adapter, &grid, 0), 1);
    EXPECT_EQ(grid.GetRegionCount(), 2);
    EXPECT_EQ(grid.GetBoundaryPolygons(), adapter.GetBoundaryPolygons());
    ASSERT_EQ(grid.GetReverseFaultPairs().size(), 1u);
    EXPECT_EQ(grid.GetReverseFaultPairs()[0][0], adapter.GetReverseFaults()[0].first);
    EXPECT_EQ(adapter.GetReportedPolylines().size(), 2u);
    EXPECT_EQ(lib.NetCalls()[0].step, 10);
}

// An exception is treated more harshly than a zero return: there the regions already built stay,
// here regions and boundaries are all removed. The value range set beforehand is kept. Two
// messages appear, the exception's first and then the stage's.
TEST_F(TracerUserTest, AnExceptionInTheNetworkStageDiscardsThePartialNetwork) {
    adapter.GetBoundaryPolygons() = {Square(0, 0, 10), Square(20, 0, 10)};
    lib.net = [net = lib.net](const MlLine& b, MlNodes& n, MlIndexLists& l, MlTriangles& t) -> int {
        if (b[0][0] == 20) throw std::runtime_error("broken");
        return net(b, n, l, t);
    };
    CTriangleGrid grid;
    grid.SetValueRange(1, 5);
    ui->ExpectMessage("构三角网异常 ");
    ui->ExpectMessage("构网失败!");
    EXPECT_EQ(runner()->BuildTriNet(&adapter, &grid, 0), 0);
    EXPECT_EQ(grid.GetRegionCount(), 0);
    EXPECT_TRUE(grid.GetBoundaryPolygons().empty());
    EXPECT_EQ(grid.GetMaxValue(), 5);
}

// The stage's result follows the last region, so an earlier failure shows no message. The failed
// region is not even scaled: its nodes stay 0, where scaling would give 0 * 2 + 1 = 1. The second
// region gets 10 * 2 + 1 = 21.
TEST_F(TracerUserTest, FirstRegionFailingInterpolationIsSilentAndKeepsItsValues) {
    CTriangleGrid grid;
    TwoRegions(grid);
    adapter.GetTraceParameters().dCoefA = 2;
    adapter.GetTraceParameters().dCoefB = 1;
    int call = 0;
    lib.interpolate = [&call](const MlNodes& nodes, std::vector<double>& values) {
        if (call++ == 0) return 0;
        // The three surplus values must be ignored; writing by the size of the value list would
        // run past the region's nodes.
        values.assign(nodes.size() + 3, 10.0);  // more values than nodes
        return 1;
    };
    EXPECT_EQ(runner()->Interpolate(&adapter, &grid, 0), 1);
    EXPECT_TRUE(ui->MessagesShown().empty());
    for (int k = 0; k < grid.GetNodeCount(0); ++k) EXPECT_EQ(grid.GetNodeValue(0, k), 0.0);
    for (int k = 0; k < grid.GetNodeCount(1); ++k) EXPECT_EQ(grid.GetNodeValue(1, k), 21.0);
}

// The reverse case: the last region decides, so the stage fails, yet the values already written to
// the first region stay.
TEST_F(TracerUserTest, LastRegionFailingInterpolationIsReported) {
    CTriangleGrid grid;
    TwoRegions(grid);
    int call = 0;
    lib.interpolate = [&call](const MlNodes& nodes, std::vector<double>& values) {
        values.assign(nodes.size(), 3.0);
        return call++ == 0 ? 1 : 0;
    };
    ui->ExpectMessage("插值失败!");
    EXPECT_EQ(runner()->Interpolate(&adapter, &grid, 0), 0);
    EXPECT_EQ(grid.GetNodeValue(0, 0), 3.0);
}

TEST_F(TracerUserTest, FrameworkExceptionInInterpolationShowsItsMessage) {
    CTriangleGrid grid;
    TwoRegions(grid);
    int call = 0;
    lib.interpolate = [&call](const MlNodes& nodes, std::vector<double>& values) -> int {
        if (call++ == 1) throw CInvalidArgException("坏的索引");
        values.assign(nodes.size(), 3.0);
        return 1;
    };
    // The last completed call succeeded: only the exception is reported.
    ui->ExpectMessage("场数据插值异常: 坏的索引");
    EXPECT_EQ(runner()->Interpolate(&adapter, &grid, 0), 1);
}

// Indexes 0 and 3 both map to 4, so the code alone cannot tell which method was picked. Code 1 is
// not produced for any index from -1 to 7, including those outside the table.
TEST(MeshlineMethodCode, TrendSurfaceSendsTheSameCodeAsDiscreteSmoothing) {
    struct Case {
        int index;
        unsigned code;
    };
    const Case cases[] = {{0, 4}, {1, 3}, {2, 2}, {3, 4}, {4, 0}};
    for (const Case& c : cases) EXPECT_EQ(MeshlineMethodCode(c.index), c.code) << c.index;
    for (int i = -1; i < 8; ++i) EXPECT_NE(MeshlineMethodCode(i), 1u) << i;
}

// Flags and hard data are picked by region index, so these lists must follow the order of the
// grid's regions.
TEST_F(TracerUserTest, InterpolationGetsTheRegionsInputAndTheParameters) {
    CTriangleGrid grid;
    TwoRegions(grid);
    adapter.GetTraceParameters().iSelMethod = 3;
    adapter.GetTraceParameters().dSmoothCoef = 2.7;
    adapter.GetTraceParameters().iSmoothtimes = 4;
    adapter.SetUseFault(1);
    adapter.GetFixedFlags() = {{1, 0, 0, 0}, {0, 0, 0, 1}};
    adapter.GetHardData() = {{{1, 1, 5}}, {}};
    EXPECT_EQ(runner()->Interpolate(&adapter, &grid, 0), 1);
    const auto calls = lib.InterpolationCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].method, 4u);
    // The factor is cut to a whole number, not rounded: 2.7 becomes 2.
    EXPECT_EQ(calls[0].smoothFactor, 2u);
    EXPECT_EQ(calls[0].smoothCount, 4);
    EXPECT_EQ(calls[0].useFaults, 1);
    EXPECT_EQ(calls[0].fixed, (std::vector<int>{1, 0, 0, 0}));
    EXPECT_EQ(calls[0].hardData.size(), 1u);
    EXPECT_EQ(calls[1].fixed, (std::vector<int>{0, 0, 0, 1}));
}

// This fixture sets no map file, so the stage has to give up on the empty grid before it needs a
// layer.
TEST_F(TracerUserTest, ContourStageWithNoRegionFailsWithoutTouchingTheLayers) {
    CTriangleGrid grid;
    ui->ExpectMessage("填充失败!");
    EXPECT_EQ(runner()->TraceAndFill(&adapter, &grid, 0), 0);
}

// A stage run alone raises the flag when it ends. Within RunAll the stages are nested, and the
// three zeros show that the end of an inner stage does not raise it, so anyone polling the flag
// does not see the run as finished between stages.
TEST_F(TracerUserTest, FlagStaysZeroUntilTheOutermostBodyEnds) {
    adapter.GetBoundaryPolygons() = {Square(0, 0, 10)};
    std::vector<int> seen;
    lib.net = [&seen, net = lib.net](const MlLine& b, MlNodes& n, MlIndexLists& l, MlTriangles& t) {
        seen.push_back(g_bTraceFinished.load());
        return net(b, n, l, t);
    };
    lib.interpolate = [&seen](const MlNodes& nodes, std::vector<double>& values) {
        seen.push_back(g_bTraceFinished.load());
        values.assign(nodes.size(), 1.0);
        return 1;
    };
    lib.contour = [&seen](const MlNodes&, std::vector<MlPoint>&, std::vector<std::vector<int>>&,
                          std::vector<double>&, std::vector<std::vector<int>>&, std::vector<double>&) {
        seen.push_back(g_bTraceFinished.load());
        return 1;
    };
    EXPECT_EQ(runner()->RunAll(&adapter, &adapter.GetNetwork(), 0), 1);
    EXPECT_EQ(seen, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(g_bTraceFinished.load(), 1);
    EXPECT_EQ(runner()->GetLastResult(), 2);
    // The embedded network is the interpolated one.
    EXPECT_EQ(adapter.GetNetwork().GetRegionCount(), 1);
    EXPECT_EQ(adapter.GetNetwork().GetNodeValue(0, 0), 1.0);
}

TEST_F(TracerUserTest, WholeRunStopsAtAFailedNetworkAndSaysSo) {
    adapter.GetBoundaryPolygons() = {Square(0, 0, 10)};
    lib.net = [](const MlLine&, MlNodes&, MlIndexLists&, MlTriangles&) { return 0; };
    ui->ExpectMessage("构网失败!");
    // This 1 only means the worker started; the failure shows up in the wait below, which must
    // also come before the recorded calls are read.
    EXPECT_EQ(runner()->RunAll(&adapter, &adapter.GetNetwork(), 1), 1);  // started
    EXPECT_EQ(runner()->WaitForWorker(), 1);
    EXPECT_TRUE(lib.InterpolationCalls().empty());
}

// A new runner takes over the global receiver. On destruction it clears the pointer only if it is
// still its own, so removing the first leaves the second in place. Removing the third leaves null,
// since the earlier receiver is not restored.
TEST(TracerUserProgress, DestroyingOneRunnerLeavesAnotherRunnersReceiver) {
    auto first = std::make_unique<COvTracerUser>(nullptr);
    COvTracerUser second(nullptr);
    EXPECT_EQ(g_pIProgress, second.GetProgress());
    first.reset();
    EXPECT_EQ(g_pIProgress, second.GetProgress());
    {
        COvTracerUser third(nullptr);
    }
    EXPECT_EQ(g_pIProgress, nullptr);
}

// ---- on a worker ----

class Gate {
public:
    // Opens once only: a second set_value on the same promise throws. Callbacks that run for
    // several polygons must guard the call.
    void Open() { m_open.set_value(); }
    void Wait() { m_future.wait(); }

private:
    std::promise<void> m_open;
    // Initialised from m_open, which therefore has to be declared first.
    std::shared_future<void> m_future = m_open.get_future().share();
};

// Two gates make the overlap certain: the first proves the worker is inside the library, the
// second holds it there while the requests are made. Both kinds of request are refused, on a
// worker and in the caller, each with a message and a return of 0.
TEST_F(TracerUserTest, RequestWhileAWorkerRunsIsRefused) {
    adapter.GetBoundaryPolygons() = {Square(0, 0, 10)};
    Gate entered, release;
    lib.net = [&, net = lib.net](const MlLine& b, MlNodes& n, MlIndexLists& l, MlTriangles& t) {
        entered.Open();
        release.Wait();
        return net(b, n, l, t);
    };
    CTriangleGrid grid, other;
    EXPECT_EQ(runner()->BuildTriNet(&adapter, &grid, 1), 1);
    entered.Wait();
    EXPECT_TRUE(runner()->IsBusy());
    ui->ExpectMessage(TRACE_BUSY_MESSAGE);
    EXPECT_EQ(runner()->Interpolate(&adapter, &other, 1), 0);
    ui->ExpectMessage(TRACE_BUSY_MESSAGE);
    EXPECT_EQ(runner()->BuildTriNet(&adapter, &other, 0), 0);
    release.Open();
    // Needed before the test ends, as the worker uses the gates and the grid by reference.
    EXPECT_EQ(runner()->WaitForWorker(), 2);
    EXPECT_FALSE(runner()->IsBusy());
    EXPECT_EQ(grid.GetRegionCount(), 1);
    EXPECT_EQ(runner()->GetNetwork(), &grid);  // the refused requests changed nothing
}

// The transcript is read only after the wait, when all the worker's calls have been delivered. The
// cursor returns to the arrow even though the stage failed.
TEST_F(TracerUserTest, WorkerProgressAndMessagesReachTheUi) {
    adapter.GetBoundaryPolygons() = {Square(0, 0, 10)};
    lib.net = [](const MlLine&, MlNodes&, MlIndexLists&, MlTriangles&) {
        g_pIProgress->Start(6, 1, "正在构建三角网...");
        g_pIProgress->Step(1);
        return 0;
    };
    CTriangleGrid grid;
    ui->ExpectMessage("构网失败!");
    EXPECT_EQ(runner()->BuildTriNet(&adapter, &grid, 1), 1);
    EXPECT_EQ(runner()->WaitForWorker(), 1);
    EXPECT_EQ(ui->TranscriptOf("progress"),
              (std::vector<std::string>{"progress open 请稍等......", "progress title 正在构建三角网 ",
                                        "progress max 6", "progress pos 0", "progress pos 1", "progress close"}));
    EXPECT_EQ(ui->TranscriptOf("cursor"), (std::vector<std::string>{"cursor wait", "cursor arrow"}));
}

TEST(TracerUserWorker, AdapterDestroyedWhileItsWorkerRunsWaitsForIt) {
    zeltest::ScriptedUi ui;
    ScriptedMeshline lib;
    Gate entered;
    lib.net = [&, net = lib.net](const MlLine& b, MlNodes& n, MlIndexLists& l, MlTriangles& t) {
        // The callback runs once per polygon, but the gate can open only once, so just the first
        // polygon opens it.
        if (b[0][0] == 0) entered.Open();
        return net(b, n, l, t);
    };
    auto adapter = std::make_unique<COvTraceAdapter>();
    adapter->GetTracerUser()->SetLibraryCalls(ScriptedMeshline::Calls());
    adapter->GetBoundaryPolygons() = {Square(0, 0, 10), Square(20, 0, 10)};
    CTriangleGrid grid;
    EXPECT_EQ(adapter->GetTracerUser()->BuildTriNet(adapter.get(), &grid, 1), 1);
    entered.Wait();
    adapter.reset();  // joins the worker before the buffers go
    // Both regions exist, so destruction let the run finish instead of cutting it short.
    EXPECT_EQ(grid.GetRegionCount(), 2);
    EXPECT_EQ(g_bTraceFinished.load(), 1);
}

TEST(TracerUserWorker, AnEscapedExceptionDoesNotEndTheProcess) {
    zeltest::ScriptedUi ui;
    ScriptedMeshline lib;
    COvTraceAdapter adapter;
    adapter.GetTracerUser()->SetLibraryCalls(ScriptedMeshline::Calls());
    CTriangleGrid grid;
    // One region is needed, because an empty grid would fail before the contour callback is
    // reached.
    grid.AddRegion({{0, 0, 0}}, {{0}}, {});
    // The legend step throws from inside the contour stage: reported, not fatal.
    lib.contour = [](const MlNodes&, std::vector<MlPoint>&, std::vector<std::vector<int>>&,
                     std::vector<double>&, std::vector<std::vector<int>>&, std::vector<double>&) -> int {
        throw std::bad_alloc();
    };
    ui->ExpectMessage("追踪等值线异常: std::bad_alloc");
    ui->ExpectMessage("填充失败!");
    // Started, so 1; the exception is caught on the worker, shown with its what() text, and turned
    // into the failure result 1 from the wait.
    EXPECT_EQ(adapter.GetTracerUser()->TraceAndFill(&adapter, &grid, 1), 1);
    EXPECT_EQ(adapter.GetTracerUser()->WaitForWorker(), 1);
}

}  // namespace
