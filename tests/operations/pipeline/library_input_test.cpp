/*
 * Checks how the adapter turns map layers and scattered points into the plain point lists that the
 * meshing library reads, and how it marks grid nodes as fixed. The fixture ties one adapter to one
 * fresh map file and three layer names. Tests put objects into those layers first and load
 * afterwards, then read the adapter's lists back. The configuration is a shared singleton, reset
 * before and after each fixture test so that no setting leaks into the next. Static helpers for
 * thinning and tolerance are tested without the fixture.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include "model/ContourConfig.h"
#include "model/ScatteredData.h"
#include "operations/OvTraceAdapter.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapFill.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "tests/support/FaultObjects.h"
#include "tests/support/ScriptedUi.h"

namespace {

using zeltest::faultobjects::Polyline;

class LibraryInputTest : public ::testing::Test {
protected:
    LibraryInputTest() {
        CContourConfig::ResetInstance();
        adapter.SetMapFile(&file);
        adapter.SetLayerNames("Well", "Fault", "Boundary");
    }
    ~LibraryInputTest() override { CContourConfig::ResetInstance(); }
    CQWMap* map() { return file.GetActiveMap(); }

    // Declared before the adapter, so it is destroyed after it; the adapter holds this address.
    CQWMapFile file;
    COvTraceAdapter adapter;
};

// A point is dropped when it lies less than 0.1 from the last kept point in x and in y. The test
// is per axis, not by distance: (0.09, 0.09) goes although it is about 0.127 away, while (0.1, 0)
// stays because x alone reaches the limit. Closing compares exactly, so an end at (0.05, 0) does
// not count as the first point and the first is still appended.
TEST(ThinPoints, DropsNearRepeatsAndClosesWhenAsked) {
    using P = QWPOINT;
    struct Case {
        const char* name;
        std::vector<P> in;
        int closed;
        std::vector<P> out;
    };
    const Case cases[] = {
        {"x_alone_moves_enough", {P(0, 0), P(0.1, 0), P(0.15, 0)}, 0, {P(0, 0), P(0.1, 0)}},
        {"within_in_both_dropped", {P(0, 0), P(0.09, 0.09), P(1, 1)}, 0, {P(0, 0), P(1, 1)}},
        {"closed_exact_end_gets_no_copy", {P(0, 0), P(5, 0), P(5, 5), P(0, 0)}, 1, {P(0, 0), P(5, 0), P(5, 5), P(0, 0)}},
        {"closed_gets_first_again", {P(0, 0), P(5, 0), P(5, 5)}, 1, {P(0, 0), P(5, 0), P(5, 5), P(0, 0)}},
        {"near_end_kept_then_closed", {P(0, 0), P(5, 0), P(5, 5), P(0.05, 0)}, 1, {P(0, 0), P(5, 0), P(5, 5), P(0.05, 0), P(0, 0)}},
    };
    for (const Case& c : cases) {
        // One slot more than the input, because closing may append the first point: the last case
        // turns four points into five.
        std::vector<P> out(c.in.size() + 1);
        out.resize(COvTraceAdapter::ThinPoints(c.in.data(), static_cast<int>(c.in.size()), c.closed, out.data()));
        EXPECT_EQ(out, c.out) << c.name;
    }
    // Attributes must travel with a kept point, not just its coordinates.
    QWPOINT marked(1, 2, 7);
    marked.secondAttribute = 3;
    QWPOINT out[2];
    ASSERT_EQ(COvTraceAdapter::ThinPoints(&marked, 1, 0, out), 1);
    EXPECT_EQ(out[0].attribute, 7);
    EXPECT_EQ(out[0].secondAttribute, 3);
}

// A step of 0.05 gives a thousandth of the step, 5e-5; steps of 100 and 5000 both stay at 0.1, so
// the tolerance does not grow with a coarse grid. A step of 0 falls back to 0.1 rather than to a
// tolerance of zero.
TEST(MatchTolerance, FollowsTheGridStepOnlyWhereTheFixedOneWouldSwallowTheMap) {
    EXPECT_EQ(COvTraceAdapter::MatchTolerance(100), 0.1);
    EXPECT_EQ(COvTraceAdapter::MatchTolerance(5000), 0.1);
    EXPECT_DOUBLE_EQ(COvTraceAdapter::MatchTolerance(0.05), 5e-5);
    EXPECT_EQ(COvTraceAdapter::MatchTolerance(0), 0.1);
}

// The box is not a union over the stored polygons: each call starts it afresh, so after the second
// polygon minX is 20, not 0.
TEST_F(LibraryInputTest, BoundaryBoxIsThatOfTheLastPolygonOffered) {
    adapter.AddBoundaryPolygon({QWPOINT(0, 0), QWPOINT(10, 0), QWPOINT(10, 10), QWPOINT(0, 0)});
    adapter.AddBoundaryPolygon({QWPOINT(20, 5), QWPOINT(30, 5), QWPOINT(30, 8), QWPOINT(20, 5)});
    ASSERT_EQ(adapter.GetBoundaryPolygons().size(), 2u);
    // The repeated closing point is removed on storing, four points in and three out, with z set
    // to 0.
    EXPECT_EQ(adapter.GetBoundaryPolygons()[1], (MlLine{{20, 5, 0}, {30, 5, 0}, {30, 8, 0}}));
    EXPECT_EQ(adapter.GetBoundaryBox().minX, 20);
    EXPECT_EQ(adapter.GetBoundaryBox().maxY, 8);
    // Two points make no polygon, so the list stays at two entries, but the box has already been
    // reset and minX reads FLT_MAX. Code that uses the box after a rejected polygon must expect
    // this empty state.
    adapter.AddBoundaryPolygon({QWPOINT(0, 0), QWPOINT(1, 1)});
    EXPECT_EQ(adapter.GetBoundaryPolygons().size(), 2u);
    EXPECT_EQ(adapter.GetBoundaryBox().minX, FLT_MAX);
}

TEST_F(LibraryInputTest, OpenLinesGiveNoBoundaryAndNoQuestion) {
    zeltest::ScriptedUi ui;
    map()->NewLayer("Boundary", 1)->AddObject(Polyline({{0, 0}, {100, 0}, {100, 100}}, 0));
    EXPECT_EQ(adapter.LoadBoundaries(), 0);
    EXPECT_TRUE(adapter.GetBoundaryPolygons().empty());
}

// Both later points lie within 0.1 of (0, 0) on each axis and are thinned away; closing then adds
// (0, 0) again. The two points left are too few for a polygon, and the return value reports that
// nothing was loaded.
TEST_F(LibraryInputTest, ClosedLineThinningToTwoPointsIsNoSuccess) {
    zeltest::ScriptedUi ui;
    map()->NewLayer("Boundary", 1)->AddObject(Polyline({{0, 0}, {0.05, 0}, {0.05, 0.05}}, 1));
    EXPECT_EQ(adapter.LoadBoundaries(), 0);
    EXPECT_TRUE(adapter.GetBoundaryPolygons().empty());
}

TEST_F(LibraryInputTest, ClosedLinesAndRectanglesBecomeBoundaryPolygons) {
    zeltest::ScriptedUi ui;
    CQWLayer* layer = map()->NewLayer("Boundary", 1);
    layer->AddObject(Polyline({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 1));
    auto* rect = new CQWObjectRect();
    rect->SetCenter(FLOATPOINT(500, 500));
    rect->SetRadiusA(50);
    rect->SetRadiusB(20);
    rect->SetRoundSize(5);
    layer->AddObject(rect);
    EXPECT_EQ(adapter.LoadBoundaries(), 1);
    ASSERT_EQ(adapter.GetBoundaryPolygons().size(), 2u);
    EXPECT_EQ(adapter.GetBoundaryPolygons()[0].front(), (MlPoint{0, 0, 0}));
    EXPECT_GT(adapter.GetBoundaryPolygons()[1].size(), 4u);  // rounded corners
    // The box belongs to the rectangle, which was loaded last: 500 + 50 gives maxX 550 and 500 -
    // 20 gives minY 480. The 100 by 100 square no longer counts.
    EXPECT_NEAR(adapter.GetBoundaryBox().maxX, 550, 1e-9);
    EXPECT_NEAR(adapter.GetBoundaryBox().minY, 480, 1e-9);
}

// The recorded indexes are positions in the layer, so skipped objects leave gaps: 0 and 2 are
// missing from the result. Callers can therefore trace a fault back to its map object.
TEST_F(LibraryInputTest, FaultLayerGivesPolylinesAndReverseFaultsButNoRectangles) {
    zeltest::ScriptedUi ui;
    adapter.SetUseFault(1);
    CQWLayer* layer = map()->NewLayer("Fault", 1);
    auto* rect = new CQWObjectRect();
    rect->SetRadiusA(5);
    rect->SetRadiusB(5);
    layer->AddObject(rect);                                           // 0: not a fault
    layer->AddObject(Polyline({{0, 0}, {50, 50}}, 0));                // 1
    layer->AddObject(Polyline({{0, 0}, {0.01, 0.01}}, 0));            // 2: a single point
    // Builds a block holding one fill whose boundary has two walls, at y = 0 and y = 5. Only the
    // type name of the first wall varies, which decides which wall comes first in the resulting
    // pair.
    auto reverse = [](const char* firstType) {
        auto* block = new CQWObjectBlock();
        auto* fill = new CQWObjectFill();
        fill->SetTypeName("断层多边形");
        auto boundary = std::make_unique<CQWFillBoundary>();
        CQWObjectPolyline* wall0 = Polyline({{0, 0}, {10, 0}}, 0);
        wall0->SetTypeName(firstType);
        CQWObjectPolyline* wall1 = Polyline({{0, 5}, {10, 5}}, 0);
        wall1->SetTypeName("上盘");
        boundary->AddObject(wall0);
        boundary->AddObject(wall1);
        fill->AddBoundary(std::move(boundary));
        block->AddObject(fill);
        // An explicit false is what makes the block a reverse fault; a block without the property
        // is loaded as a normal one.
        block->GetPropertyManager()->SetBoolProperty("正断层", false);
        return block;
    };
    layer->AddObject(reverse("上盘"));  // 3
    layer->AddObject(reverse("下盘"));  // 4: line 1 is taken as the hanging wall
    EXPECT_EQ(adapter.SetupBorders(nullptr), 1);
    ASSERT_EQ(adapter.GetFaultLines().size(), 1u);
    // This list covers both sorts of fault, so it is longer than GetFaultLines, which holds only
    // the polyline here.
    EXPECT_EQ(adapter.GetFaultIndexes(), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(adapter.GetReverseFaultIndexes(), (std::vector<int>{3, 4}));
    ASSERT_EQ(adapter.GetReverseFaults().size(), 2u);
    EXPECT_EQ(adapter.GetReverseFaults()[0].first.front()[1], 0);
    EXPECT_EQ(adapter.GetReverseFaults()[1].first.front()[1], 5);
    EXPECT_EQ(ui->TranscriptOf("progress").back(), "progress close");
}

TEST_F(LibraryInputTest, NormalFaultBlockBecomesClosedOutlines) {
    zeltest::ScriptedUi ui;
    adapter.SetUseFault(1);
    CQWLayer* layer = map()->NewLayer("Fault", 1);
    layer->AddObject(Polyline({{0, 50}, {50, 50}}, 0));  // 0
    auto* block = new CQWObjectBlock();                  // 1: no "正断层" property: a normal fault
    auto* fill = new CQWObjectFill();
    fill->SetTypeName("断层多边形");
    auto boundary = std::make_unique<CQWFillBoundary>();
    boundary->AddObject(Polyline({{0, 0}, {20, 0}}, 0));
    boundary->AddObject(Polyline({{0, 4}, {20, 4}}, 0));
    fill->AddBoundary(std::move(boundary));
    block->AddObject(fill);
    layer->AddObject(block);
    EXPECT_EQ(adapter.SetupBorders(nullptr), 1);
    // A block may yield more than one outline, so only a lower bound is checked; the loop below
    // ties every extra outline to layer object 1.
    ASSERT_GE(adapter.GetFaultLines().size(), 2u);
    const std::vector<int>& indexes = adapter.GetFaultIndexes();
    ASSERT_EQ(indexes.size(), adapter.GetFaultLines().size());  // no reverse faults here
    EXPECT_EQ(indexes[0], 0);
    for (std::size_t i = 1; i < indexes.size(); ++i) {
        EXPECT_EQ(indexes[i], 1);
        const MlLine& outline = adapter.GetFaultLines()[i];
        // Unlike boundary polygons, fault outlines keep their closing point, so even a triangle
        // needs four entries.
        ASSERT_GE(outline.size(), 4u);
        EXPECT_EQ(outline.front(), outline.back());
    }
    EXPECT_TRUE(adapter.GetReverseFaults().empty());
}

// Having faults switched off is not an error: the call still returns 1 and the layer is left
// unread.
TEST_F(LibraryInputTest, WithoutUseFaultsNothingIsLoaded) {
    map()->NewLayer("Fault", 1)->AddObject(Polyline({{0, 0}, {50, 50}}, 0));
    EXPECT_EQ(adapter.SetupBorders(nullptr), 1);
    EXPECT_TRUE(adapter.GetFaultLines().empty());
}

class DataPointsTest : public LibraryInputTest {
protected:
    DataPointsTest() {
        // Valid, blank (no value), appended, dropped, and one on the shared border x = 10.
        struct Row {
            double x, y, v;
            BYTE kind;
        };
        // The kind bits, not the value, decide whether a row is used: the fourth row has a real
        // value, 9, but no bit set.
        const Row rows[] = {{1, 1, 5, SPK_ORIGIN},   {2, 2, FLT_MAX, SPK_BLANK}, {15, 5, 7, SPK_ORIGIN | SPK_APPENDED},
                            {3, 3, 9, 0},            {10, 5, 4, SPK_ORIGIN}};
        data.Initialize(5, 1);
        for (int i = 0; i < 5; ++i) {
            data.GetPointBuf()[i].x = rows[i].x;
            data.GetPointBuf()[i].y = rows[i].y;
            data.GetPointBuf()[i].kind = rows[i].kind;
            data.SetData(i, 0, rows[i].v);
        }
        adapter.SetScatteredData(&data);
    }
    CScatteredData data;
};

// Rows two and four are left out and the others keep their input order.
TEST_F(DataPointsTest, BlankPointsNeverReachTheLibrary) {
    adapter.CopyDataPoints();
    EXPECT_EQ(adapter.GetDataPoints(), (std::vector<MlPoint>{{1, 1, 5}, {15, 5, 7}, {10, 5, 4}}));
}

// The grid has boundary polygons but no regions yet, and CopyDataPoints is not called first; the
// polygons alone decide the split. Points on an edge count as inside, so (10, 5) is handed to both
// neighbours and the interpolation sees it on either side.
TEST_F(DataPointsTest, RegionsGetTheirPointsAndSharedBordersGoToBoth) {
    CTriangleGrid grid;
    grid.GetBoundaryPolygons() = {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}},
                                  {{10, 0, 0}, {20, 0, 0}, {20, 10, 0}, {10, 10, 0}}};
    adapter.CollectRegionDataPoints(&grid);
    ASSERT_EQ(adapter.GetHardData().size(), 2u);
    EXPECT_EQ(adapter.GetHardData()[0], (std::vector<MlPoint>{{1, 1, 5}, {10, 5, 4}}));
    EXPECT_EQ(adapter.GetHardData()[1], (std::vector<MlPoint>{{15, 5, 7}, {10, 5, 4}}));
}

// With a step of 100 the tolerance is 0.1. Node (5, 5) is 0.05 off the first point on each axis
// and takes its value 3, although the second point is nearer. Node (9, 9) is 0.2 off in x and
// stays free.
TEST_F(LibraryInputTest, NodesNearHardDataAreFixedToTheFirstMatch) {
    CTriangleGrid grid;
    grid.AddRegion({{0, 0, 0}, {5, 5, 0}, {9, 9, 0}}, {{0, 1, 2}}, {});
    adapter.GetTraceParameters().bUseOrigionPt = 1;
    adapter.GetTraceParameters().dGridStep = 100;
    adapter.GetHardData() = {{{5.05, 4.95, 3}, {5.01, 5.01, 8}, {9.2, 9, 1}}};
    adapter.MarkFixedNodes(&grid, "");
    EXPECT_EQ(adapter.GetFixedFlags(), (std::vector<std::vector<int>>{{0, 1, 0}}));
    EXPECT_EQ(grid.GetNodeValue(0, 1), 3);
}

// Text that is no number counts as 0. Node 1 first gets 12.5 from the first line, then 0 from the
// second, yet it appears once in the hard data, with the final value.
TEST_F(LibraryInputTest, ControlLinesFixListedNodesOnceEachWithTheLastValue) {
    zeltest::ScriptedUi ui;
    CQWLayer* control = map()->NewLayer("Control", 1);
    control->AddObject(Polyline({{0, 0}, {10, 0}}, 0, "12.5"));
    control->AddObject(Polyline({{5, -1}, {5, 1}}, 0, "no number"));
    CTriangleGrid grid;
    // Node 1 sits on both lines and is listed twice; node 2 is off every line.
    grid.AddRegion({{0, 0, 0}, {5, 0, 0}, {5, 3, 0}}, {{0, 1, 2}, {1}}, {});
    adapter.GetTraceParameters().dGridStep = 100;
    adapter.MarkFixedNodes(&grid, "Control");
    EXPECT_EQ(adapter.GetFixedFlags(), (std::vector<std::vector<int>>{{1, 1, 0}}));
    EXPECT_EQ(grid.GetNodeValue(0, 0), 12.5);
    EXPECT_EQ(grid.GetNodeValue(0, 1), 0);
    ASSERT_EQ(adapter.GetHardData().size(), 1u);
    EXPECT_EQ(adapter.GetHardData()[0], (std::vector<MlPoint>{{0, 0, 12.5}, {5, 0, 0}}));
}

// The flag list is still sized to the nodes and filled with zeros, so later stages can index it.
TEST_F(LibraryInputTest, MissingControlLayerIsSaidAndTheRestGoesOn) {
    zeltest::ScriptedUi ui;
    CTriangleGrid grid;
    grid.AddRegion({{0, 0, 0}}, {{0}}, {});
    ui->ExpectMessage("没有控制图层");
    adapter.MarkFixedNodes(&grid, "Control");
    EXPECT_EQ(adapter.GetFixedFlags(), (std::vector<std::vector<int>>{{0}}));
}

// What the library reads or fills is emptied, while the box and the reported lines survive for use
// after the run.
TEST_F(LibraryInputTest, ClearLibraryDataKeepsTheBoxAndTheReportedLines) {
    adapter.AddBoundaryPolygon({QWPOINT(0, 0), QWPOINT(10, 0), QWPOINT(10, 10), QWPOINT(0, 0)});
    adapter.GetReportedPolylines() = {{{0, 0}, {1, 1}}};
    adapter.GetContourValues() = {1};
    adapter.GetFaultIndexes() = {1};
    adapter.GetNetwork().AddRegion({{0, 0, 0}}, {{0}}, {});
    adapter.ClearLibraryData();
    EXPECT_TRUE(adapter.GetBoundaryPolygons().empty());
    EXPECT_TRUE(adapter.GetContourValues().empty());
    EXPECT_TRUE(adapter.GetFaultIndexes().empty());
    EXPECT_EQ(adapter.GetNetwork().GetRegionCount(), 0);
    EXPECT_EQ(adapter.GetBoundaryBox().maxX, 10);
    EXPECT_EQ(adapter.GetReportedPolylines().size(), 1u);
}

// The values are copied in the order given, not sorted.
TEST_F(LibraryInputTest, ContourValuesInStepOrder) {
    for (double v : {3.0, 1.0, 2.0}) {
        CONTOURSTEPVALUE step;
        step.dValue = v;
        adapter.GetTraceParameters().StepValue.push_back(step);
    }
    adapter.CopyContourValues();
    EXPECT_EQ(adapter.GetContourValues(), (std::vector<double>{3, 1, 2}));
}

}  // namespace
