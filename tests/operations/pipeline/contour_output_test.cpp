/*
 * Checks the contour lines, fills and colour legend that the adapter writes into a map document.
 * Lines and rings name their points by number in the adapter's point list, and their values are
 * matched to the list of steps, so each test sets these up before asking for output. Most tests
 * fill in that data by hand and call the output methods directly. The last three go through
 * TraceAndFill with the scripted library, to show what happens to existing layers when steps are
 * lacking, when regions fail and when only some succeed.
 */
#include <gtest/gtest.h>

#include "operations/OvTraceAdapter.h"
#include "operations/OvTracerUser.h"
#include "platform/mapdoc/ColorMark.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapFill.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "tests/operations/pipeline/ScriptedMeshline.h"
#include "tests/support/ScriptedUi.h"

namespace {

constexpr const char* kLines = "等值线层";
constexpr const char* kFills = "填充层";

class ContourOutputTest : public ::testing::Test {
protected:
    ContourOutputTest() {
        adapter.SetMapFile(&file);
        adapter.SetOutputLayerNames(kLines, kFills);
        TRACE_PARA& p = adapter.GetTraceParameters();
        p.iDotCount = 2;
        p.dLabelDistance = 5;
        p.dStartDistance = 1;
        // Steps 0, 1 and 2 get the red parts 100, 150 and 200 and their value as text, so a colour
        // or a name tells which step an object took.
        for (double v : {1000.0, 1500.0, 2000.0}) {
            CONTOURSTEPVALUE step;
            step.dValue = v;
            step.SetText(std::to_string(static_cast<int>(v)));
            step.LogBrush.lbColor = RGB(static_cast<int>(v / 10), 0, 0);
            step.byteLabel = 1;
            p.StepValue.push_back(step);
        }
    }
    CQWMap* map() { return file.GetActiveMap(); }
    CQWLayer* layer(const char* name) { return map()->GetLayer(name); }

    // Points p0..p4: p0 (0,0), p1 (10,0), p2 (20,0), p3 (20,10), p4 (0,10).
    void FivePoints() {
        adapter.GetContourPoints() = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {20, 10, 0}, {0, 10, 0}};
    }
    std::vector<FLOATPOINT> Nodes(const CQWObjectLine* line) {
        std::vector<FLOATPOINT> out;
        for (int i = 0; i < line->GetNodeCount(); ++i) {
            QWPOINT p = line->GetControlNodePoint(i);
            out.emplace_back(p.x, p.y);
        }
        return out;
    }

    // The adapter holds a pointer to the file. Members are destroyed in reverse order, so
    // declaring the file first keeps it alive until the adapter is gone.
    CQWMapFile file;
    COvTraceAdapter adapter;
};

//   p4 ------- p3
//   |        / |      the ring p0 p1 p2 p3 p1 p4 p0 touches itself at p1:
//   |      /   |      the loop p1 p2 p3 p1 is cut off, p0 p1 p4 p0 remains
//   p0 --- p1 - p2
TEST_F(ContourOutputTest, RingTouchingItselfIsSplitIntoItsLoopAndTheRest) {
    FivePoints();
    CQWLayer* fills = map()->NewLayer(kFills, 1);
    // One slot for each contour point, addressed by point number.
    std::vector<POINTINDEX> ids(5);
    std::vector<CQWObjectLine*> out;
    std::vector<int> ring{0, 1, 2, 3, 1, 4, 0};
    // The loops that are cut off come out first and the remaining ring last. The call uses up the
    // ring it is given, and the lines are the test's to delete, since they were not added to a
    // layer.
    adapter.OutputFillLoop(out, ring, map()->GetSeriesManager(), ids.data(), fills);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_TRUE(ring.empty());
    using P = FLOATPOINT;
    EXPECT_EQ(Nodes(out[0]), (std::vector<P>{P(10, 0), P(20, 0), P(20, 10), P(10, 0)}));
    EXPECT_EQ(Nodes(out[1]), (std::vector<P>{P(0, 0), P(10, 0), P(0, 10), P(0, 0)}));
    for (CQWObjectLine* line : out) {
        EXPECT_EQ(line->GetClose(), 1);
        delete line;
    }
}

TEST_F(ContourOutputTest, RingSplitCases) {
    struct Case {
        const char* name;
        std::vector<int> ring;
        std::vector<std::vector<int>> boundaries;  // as point numbers
    };
    // Traced for two_loops: point 1 comes up again first, which cuts off 1 2 1 and leaves 0 1 3 4
    // 3 0; then 3 repeats, which cuts off 3 4 3 and leaves 0 1 3 0. A ring without a repeat passes
    // through unchanged and is not closed, and two points alone give no boundary at all.
    const Case cases[] = {
        {"only_closing_repeat", {0, 1, 2, 3, 0}, {{0, 1, 2, 3, 0}}},
        {"open_ring_without_repeat", {0, 1, 3}, {{0, 1, 3}}},
        // p0 p1 p2 p3 p4 p2 p1 p5 p0: out along p1-p2 and back; the loop is p2 p3 p4 p2 and
        // the spike leaves the rest with it.
        {"two_point_neck", {0, 1, 2, 3, 4, 2, 1, 5, 0}, {{2, 3, 4, 2}, {0, 1, 5, 0}}},
        {"two_loops", {0, 1, 2, 1, 3, 4, 3, 0}, {{1, 2, 1}, {3, 4, 3}, {0, 1, 3, 0}}},
        {"two_points_alone", {0, 1}, {}},
    };
    // Six points here, unlike FivePoints: number 4 is (15,10) and (0,10) becomes number 5.
    adapter.GetContourPoints() = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {20, 10, 0}, {15, 10, 0}, {0, 10, 0}};
    CQWLayer* fills = map()->NewLayer(kFills, 1);
    for (const Case& c : cases) {
        std::vector<POINTINDEX> ids(6);
        std::vector<CQWObjectLine*> out;
        // A working copy, because the call empties the ring while the case must stay as it is.
        std::vector<int> ring = c.ring;
        adapter.OutputFillLoop(out, ring, map()->GetSeriesManager(), ids.data(), fills);
        ASSERT_EQ(out.size(), c.boundaries.size()) << c.name;
        for (std::size_t i = 0; i < out.size(); ++i) {
            std::vector<FLOATPOINT> expected;
            for (int k : c.boundaries[i])
                expected.emplace_back(adapter.GetContourPoints()[k][0], adapter.GetContourPoints()[k][1]);
            EXPECT_EQ(Nodes(out[i]), expected) << c.name << " boundary " << i;
            delete out[i];
        }
    }
}

TEST_F(ContourOutputTest, FillsShareTheLinesPointSeriesAndTakeTheirStep) {
    FivePoints();
    adapter.GetContourLines() = {{0, 1, 2}};
    adapter.GetContourLineValues() = {1500};
    adapter.GetFillRings() = {{0, 1, 2, 3, 4, 0}};
    adapter.GetFillValues() = {1000};
    // The 1 marks the first region of a run, which clears what an earlier run left in the layers;
    // later regions pass 0 and add to them.
    adapter.OutputContours(1, nullptr);
    ASSERT_EQ(layer(kLines)->GetObjectCount(), 1);
    auto* contour = dynamic_cast<CQWObjectContour*>(layer(kLines)->GetObjectG(0));
    ASSERT_NE(contour, nullptr);
    EXPECT_EQ(contour->GetTypeName(), "等值线");
    // The name is the text of the matching step, while the label is made from the value with
    // iDotCount decimals, here two.
    EXPECT_EQ(contour->GetName(), "1500");
    EXPECT_EQ(contour->GetLabel(), "1500.00");
    EXPECT_EQ(contour->GetClose(), 0);
    // The distance of 5 from the trace parameters arrives multiplied by 100.
    EXPECT_EQ(contour->GetLabelDistance(), 500);
    EXPECT_EQ(adapter.GetHighestStepIndex(), 1);

    ASSERT_EQ(layer(kFills)->GetObjectCount(), 1);
    auto* fill = dynamic_cast<CQWObjectFill*>(layer(kFills)->GetObjectG(0));
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->GetTypeName(), "等值线填充");
    EXPECT_EQ(fill->GetName(), "1000");
    EXPECT_EQ(fill->GetLogBrush().lbColor, RGB(100, 0, 0));
    ASSERT_EQ(fill->GetBoundaryCount(), 1);
    auto* line = dynamic_cast<CQWObjectPolyline*>(fill->GetBoundary(0)->GetObjectG(0));
    ASSERT_NE(line, nullptr);
    const auto& ids = line->GetSeriesIndexes();
    // Six entries for five points, because the ring repeats its first point to close.
    ASSERT_EQ(ids.size(), 6u);
    // Along the line: the line's own series; elsewhere a series of the fill's own.
    EXPECT_EQ(ids[0].series, contour->GetSeriesIndexes()[0].series);
    EXPECT_EQ(ids[2], contour->GetSeriesIndexes()[2]);
    EXPECT_NE(ids[3].series, ids[2].series);
    EXPECT_EQ(line->GetClose(), 1);
    // The fill layer must come before the line layer in the map's order.
    EXPECT_EQ(map()->GetLayerIndex(kFills), 0);
    EXPECT_EQ(map()->GetLayerIndex(kLines), 1);
}

TEST_F(ContourOutputTest, LabelsFollowTheDecimals) {
    struct Case {
        int decimals;
        const char* label;
    };
    const Case cases[] = {{2, "1500.00"}, {0, "1500"}};
    FivePoints();
    for (const Case& c : cases) {
        adapter.GetTraceParameters().iDotCount = c.decimals;
        adapter.GetContourLines() = {{0, 1, 2, 3, 0}};
        adapter.GetContourLineValues() = {1500};
        adapter.OutputContours(1, nullptr);
        auto* contour = dynamic_cast<CQWObjectContour*>(layer(kLines)->GetObjectG(0));
        ASSERT_NE(contour, nullptr);
        EXPECT_EQ(contour->GetLabel(), c.label);
        EXPECT_EQ(contour->GetClose(), 1);
    }
}

TEST_F(ContourOutputTest, SecondRegionKeepsTheFirstRegionsLines) {
    FivePoints();
    adapter.GetContourLines() = {{0, 1}};
    adapter.GetContourLineValues() = {1000};
    map()->NewLayer(kLines, 1)->AddObject(new CQWObjectPolyline());  // last run's line
    adapter.OutputContours(1, nullptr);
    adapter.GetContourLines() = {{2, 3}, {3, 4}};
    adapter.GetContourLineValues() = {1500, 2000};
    adapter.OutputContours(0, nullptr);
    // One line from the first region and two from the second; the line of the earlier run went
    // with the first call.
    EXPECT_EQ(layer(kLines)->GetObjectCount(), 3);
}

TEST_F(ContourOutputTest, OpenBandTakesTheStepAfterTheHighestLineOrTheLast) {
    struct Case {
        double lineValue;
        const char* fillName;
    };
    // The fill value 99999 matches no step, so the highest line drawn decides. A line at 1000 is
    // step 0, so the fill takes step 1, 1500. After 2000 there is no further step, and the fill
    // stays with the last.
    const Case cases[] = {{1000, "1500"}, {1500, "2000"}, {2000, "2000"}};
    FivePoints();
    for (const Case& c : cases) {
        adapter.ClearLibraryData();
        FivePoints();
        adapter.GetContourLines() = {{0, 1}};
        adapter.GetContourLineValues() = {c.lineValue};
        adapter.GetFillRings() = {{0, 2, 3, 0}};
        adapter.GetFillValues() = {99999};
        adapter.OutputContours(1, nullptr);
        auto* fill = dynamic_cast<CQWObjectFill*>(layer(kFills)->GetObjectG(0));
        ASSERT_NE(fill, nullptr);
        EXPECT_EQ(fill->GetName(), c.fillName) << c.lineValue;
    }
}

TEST_F(ContourOutputTest, RegionInsideOneBandStillGetsItsFill) {
    FivePoints();
    adapter.GetFillRings() = {{0, 2, 3, 4, 0}};
    adapter.GetFillValues() = {1000};
    adapter.OutputContours(1, nullptr);
    // The line layer is created even when there is no line to put in it.
    EXPECT_EQ(layer(kLines)->GetObjectCount(), 0);
    ASSERT_EQ(layer(kFills)->GetObjectCount(), 1);
    EXPECT_EQ(layer(kFills)->GetObjectG(0)->GetTypeName(), "等值线填充");
}

TEST_F(ContourOutputTest, LegendBesideTheMapExtent) {
    auto* outline = new CQWObjectPolyline();
    outline->AddPoint(FLOATPOINT(0, 0));
    outline->AddPoint(FLOATPOINT(100000, 50000));
    map()->NewLayer("Boundary", 1)->AddObject(outline);
    adapter.CreateColorLegend();
    ASSERT_EQ(layer(kFills)->GetObjectCount(), 1);
    auto* legend = dynamic_cast<CQWObjectColorMark*>(layer(kFills)->GetObjectG(0));
    ASSERT_NE(legend, nullptr);
    // The map spans 100000 by 50000. The legend starts 1000 to the right of it, 1 % of the width,
    // and is 1000 wide. It stands on the lower edge and is 5000 high, a tenth of the map's height.
    EXPECT_DOUBLE_EQ(legend->GetCenter().x - legend->GetRadiusA(), 101000);
    EXPECT_DOUBLE_EQ(legend->GetCenter().x + legend->GetRadiusA(), 102000);
    EXPECT_DOUBLE_EQ(legend->GetCenter().y - legend->GetRadiusB(), 0);
    EXPECT_DOUBLE_EQ(legend->GetCenter().y + legend->GetRadiusB(), 5000);
    const CQWPalette& palette = legend->GetPalette();
    EXPECT_EQ(palette.GetType(), 1);
    ASSERT_EQ(palette.GetColorItemCount(), 3);
    EXPECT_EQ(palette.GetColorItem(1), (QWCOLORITEM{"1500", 1500, 21, RGB(150, 0, 0)}));
    // A twentieth of the legend's height: 5000 / 20 = 250.
    EXPECT_FLOAT_EQ(legend->GetLogFont().lfMapHeight, 250.0f);
    EXPECT_EQ(legend->GetDecimal(), 2);
}

TEST_F(ContourOutputTest, HandMovedLegendKeepsItsPlaceButNotItsFont) {
    CQWLayer* fills = map()->NewLayer(kFills, 1);
    auto* old = new CQWObjectColorMark();
    old->SetCenter(FLOATPOINT(5, 7));
    old->SetRadiusA(2);
    old->SetRadiusB(3);
    QWLOGFONT font;
    font.lfMapHeight = 99;
    old->SetLogFont(font);
    fills->AddObject(old);
    fills->AddObject(new CQWObjectFill());  // last run's fill goes
    adapter.CreateColorLegend();
    // The object left is a legend: the fill is gone, and the old legend has not been doubled.
    ASSERT_EQ(fills->GetObjectCount(), 1);
    auto* legend = dynamic_cast<CQWObjectColorMark*>(fills->GetObjectG(0));
    ASSERT_NE(legend, nullptr);
    EXPECT_EQ(legend->GetCenter(), FLOATPOINT(5, 7));
    EXPECT_EQ(legend->GetRadiusA(), 2);
    EXPECT_EQ(legend->GetRadiusB(), 3);
    // The font follows the kept size instead of the old 99: the height is 2 * 3 = 6, and 6 / 20 =
    // 0.3.
    EXPECT_FLOAT_EQ(legend->GetLogFont().lfMapHeight, 0.3f);
}

TEST_F(ContourOutputTest, EmptyStepListIsRefusedBeforeAnyLayerIsTouched) {
    zeltest::ScriptedUi ui;
    zeltest::ScriptedMeshline lib;
    adapter.GetTracerUser()->SetLibraryCalls(zeltest::ScriptedMeshline::Calls());
    adapter.GetTraceParameters().StepValue.clear();
    map()->NewLayer(kFills, 1)->AddObject(new CQWObjectFill());
    CTriangleGrid grid;
    // A single node is enough for a region here, since the library script is not reached.
    grid.AddRegion({{0, 0, 0}}, {{0}}, {});
    // Two messages in this order: first the reason, that there are no contour steps, then the
    // general one that filling failed.
    ui->ExpectMessage("没有等值线分级，无法填充!");
    ui->ExpectMessage("填充失败!");
    EXPECT_EQ(adapter.GetTracerUser()->TraceAndFill(&adapter, &grid, 0), 0);
    EXPECT_EQ(layer(kFills)->GetObjectCount(), 1);
    EXPECT_TRUE(lib.ContourCalls().empty());
}

TEST_F(ContourOutputTest, FailedRegionsLeaveTheLayersAsTheyWere) {
    zeltest::ScriptedUi ui;
    zeltest::ScriptedMeshline lib;
    adapter.GetTracerUser()->SetLibraryCalls(zeltest::ScriptedMeshline::Calls());
    lib.contour = [](const MlNodes&, std::vector<MlPoint>&, std::vector<std::vector<int>>&,
                     std::vector<double>&, std::vector<std::vector<int>>&, std::vector<double>&) { return 0; };
    map()->NewLayer(kFills, 1)->AddObject(new CQWObjectFill());
    map()->NewLayer(kLines, 1)->AddObject(new CQWObjectPolyline());
    CTriangleGrid grid;
    grid.AddRegion({{0, 0, 0}}, {{0}}, {});
    // With steps present only the general message is expected. Old objects are removed once a
    // region has delivered data, so a run in which every region fails changes nothing.
    ui->ExpectMessage("填充失败!");
    EXPECT_EQ(adapter.GetTracerUser()->TraceAndFill(&adapter, &grid, 0), 0);
    EXPECT_EQ(layer(kFills)->GetObjectCount(), 1);
    EXPECT_EQ(layer(kLines)->GetObjectCount(), 1);
}

TEST_F(ContourOutputTest, ContourStageWritesEveryTracedRegion) {
    zeltest::ScriptedUi ui;
    zeltest::ScriptedMeshline lib;
    adapter.GetTracerUser()->SetLibraryCalls(zeltest::ScriptedMeshline::Calls());
    adapter.GetTraceParameters().dGridStep = 50;
    adapter.GetContourValues() = {1000, 1500, 2000};
    // Captured by reference, so the count carries over from one region to the next and must live
    // until TraceAndFill returns.
    int call = 0;
    // The first region fails; the second's line still replaces the old one.
    lib.contour = [&call](const MlNodes&, std::vector<MlPoint>& points,
                          std::vector<std::vector<int>>& lines, std::vector<double>& lineValues,
                          std::vector<std::vector<int>>& rings, std::vector<double>& ringValues) {
        if (call++ == 0) return 0;
        points = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
        lines = {{0, 1}};
        lineValues = {1500};
        rings = {{0, 1, 2, 0}};
        ringValues = {1000};
        return 1;
    };
    map()->NewLayer(kLines, 1)->AddObject(new CQWObjectPolyline());
    CTriangleGrid grid;
    grid.AddRegion({{0, 0, 0}}, {{0}}, {});
    grid.AddRegion({{0, 0, 0}}, {{0}}, {});
    // One region that succeeds is enough for the result 1, and no failure message is expected.
    EXPECT_EQ(adapter.GetTracerUser()->TraceAndFill(&adapter, &grid, 0), 1);
    ASSERT_EQ(lib.ContourCalls().size(), 2u);
    // The library is given a tenth of the grid step: 50 becomes 5.
    EXPECT_EQ(lib.ContourCalls()[0].step, 5.0);
    EXPECT_EQ(lib.ContourCalls()[0].values, (std::vector<double>{1000, 1500, 2000}));
    // The old line is gone although the first region failed, so clearing waits for the first
    // region that succeeds.
    EXPECT_EQ(layer(kLines)->GetObjectCount(), 1);
    EXPECT_EQ(layer(kFills)->GetObjectCount(), 2);  // the fill and the legend
}

}  // namespace
