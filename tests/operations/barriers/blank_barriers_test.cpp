/*
 * Exercises the closed rings that fence off points without a value, their place ahead of the
 * faults in the adapter's list of lines, and the cutting of long barrier edges into equal pieces.
 * The fixture's tests fill a point table and a map, run BuildBlankBarriers or SetupBorders on an
 * adapter that holds pointers to both, then read back rings, barrier count and point kinds. Points
 * and layers have to be in place before that run. Grid step and null handling are set in the
 * fixture's constructor, partly through a configuration singleton. Edge cutting is tested by
 * itself, without map or adapter.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <tuple>

#include "model/ContourConfig.h"
#include "model/ScatteredData.h"
#include "operations/FaultBorderCheck.h"
#include "operations/OvTraceAdapter.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/style/GraphUtility.h"
#include "platform/style/QWPolygon.h"
#include "tests/support/ScriptedUi.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// blank decides both the kind SetPoints stores and whether the point gets a value; the coordinates
// are kept either way.
struct Row {
    double x, y;
    bool blank;
};

class BlankBarriersTest : public ::testing::Test {
protected:
    BlankBarriersTest() {
        // The configuration is one instance for the whole process, so it is reset before use and
        // again in the destructor; otherwise the grid step set here would reach tests that run
        // later.
        CContourConfig::ResetInstance();
        CContourConfig::Instance()->dGridStep = 100;
        adapter.GetTraceParameters().dGridStep = 100;
        adapter.SetMapFile(&file);
        adapter.SetLayerNames("Well", "Fault", "Boundary");
        adapter.SetScatteredData(&data);
        // Mode 2 together with a null value is the pairing under which barriers get built;
        // OtherModesOrNoNullValueBuildNoBarriers varies both parts.
        adapter.SetMissingValue(2, "", "-9999");
    }
    ~BlankBarriersTest() override { CContourConfig::ResetInstance(); }

    void SetPoints(const std::vector<Row>& rows) {
        data.Initialize(static_cast<int>(rows.size()), 1);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            CScatteredPoint& p = data.GetPointBuf()[i];
            p.x = rows[i].x;
            p.y = rows[i].y;
            p.kind = rows[i].blank ? SPK_BLANK : SPK_ORIGIN;
            // A blank carries FLT_MAX in place of a value. Wells get 1 plus their row index, so
            // row 3 holds 4.0.
            data.SetData(static_cast<int>(i), 0, rows[i].blank ? FLT_MAX : 1.0 + static_cast<double>(i));
        }
    }
    // The outline is passed without repeating its first point, since SetClose(1) closes it. The
    // layer name has to match the third name given to SetLayerNames.
    void SetBoundary(const std::vector<FLOATPOINT>& outline) {
        CQWLayer* layer = file.GetActiveMap()->NewLayer("Boundary", 1);
        layer->SetSmooth(0);
        auto* line = new CQWObjectPolyline();
        for (const FLOATPOINT& p : outline) line->AddPoint(p);
        line->SetClose(1);
        layer->AddObject(line);
        line->NoSmoothLine();
    }
    // A fresh map for the next case of a table.
    void TearDownMap() {
        // Deleting layer 0 until none is left avoids stepping an index through a shrinking list.
        // Points and the adapter's lines are untouched, so a caller looping over cases also
        // refills the points and calls ClearLibraryData.
        CQWMap* map = file.GetActiveMap();
        while (map->GetLayerCount() > 0) map->DeleteLayer(map->GetLayer(0)->GetName());
    }
    std::vector<int> Kinds() const {
        std::vector<int> kinds;
        for (int i = 0; i < data.GetDataCount(); ++i) kinds.push_back(data.GetPointBuf()[i].kind);
        return kinds;
    }
    // Whether (x, y) is strictly inside the barrier ring.
    static bool Inside(const MlLine& ring, double x, double y) {
        std::vector<FLOATPOINT> p;
        for (const MlPoint& v : ring) p.emplace_back(v[0], v[1]);
        // PointInRegion needs this output argument, but only its return value counts here: 2 is
        // taken as strictly inside and every other result as not inside.
        double position;
        return CGraphUtility::PointInRegion(p.data(), static_cast<int>(p.size()), FLOATPOINT(x, y), position) == 2;
    }

    // Members are destroyed in reverse order, so the adapter goes before the map file and the
    // point table whose addresses it was given.
    CQWMapFile file;
    CScatteredData data;
    COvTraceAdapter adapter;
};

// A 7 x 7 lattice of wells 10 apart from (0, 0), with blanks at the given lattice places.
std::vector<Row> Lattice7(const std::vector<std::pair<int, int>>& blanks) {
    std::vector<Row> rows;
    for (int j = 0; j < 7; ++j)
        for (int i = 0; i < 7; ++i) rows.push_back({10.0 * i, 10.0 * j, false});
    // Place (i, j) is row 7 * j + i: (2, 2) gives row 16, the point at (20, 20). The rows stay in
    // lattice order whatever the order of blanks.
    for (auto [i, j] : blanks) rows[static_cast<std::size_t>(7 * j + i)].blank = true;
    return rows;
}

// A blank point amid a regular hexagon of wells, inside a hexagon twice as wide:
//
//            o               o wells at 10, the first straight up
//        o       o           * the blank point
//            *
//        o       o
//            o
std::vector<Row> Hexagon(double r) {
    // The blank is row 0, which the tests rely on when they read Kinds()[0].
    std::vector<Row> rows{{0, 0, true}};
    for (int k = 0; k < 6; ++k)
        rows.push_back({-r * std::sin(k * kPi / 3), r * std::cos(k * kPi / 3), false});
    return rows;
}
// Corners lie in the same directions as the wells of Hexagon, so with radii 10 and 20 each well is
// halfway between the blank and a corner. The first corner is not repeated at the end.
std::vector<FLOATPOINT> HexagonOutline(double r) {
    std::vector<FLOATPOINT> out;
    for (int k = 0; k < 6; ++k) out.emplace_back(-r * std::sin(k * kPi / 3), r * std::cos(k * kPi / 3));
    return out;
}

// With wells at 10 from the blank, the ring's corners lie at 6, straight toward each well. The
// corner for k = 1 is therefore at about (-5.196, 3).
TEST_F(BlankBarriersTest, SixNeighboursGiveAHexagonAtSixTenthsInAngleOrderFromStraightUp) {
    zeltest::ScriptedUi ui;
    SetPoints(Hexagon(10));
    SetBoundary(HexagonOutline(20));
    adapter.BuildBlankBarriers();
    ASSERT_EQ(adapter.GetFaultLines().size(), 1u);
    EXPECT_EQ(adapter.GetBarrierCount(), 1);
    const MlLine& ring = adapter.GetFaultLines()[0];
    ASSERT_EQ(ring.size(), 7u);  // closed: the first corner again
    for (int k = 0; k <= 6; ++k) {
        const double a = (k % 6) * kPi / 3;  // counter-clockwise from straight up
        EXPECT_NEAR(ring[k][0], -6 * std::sin(a), 1e-9) << k;
        EXPECT_NEAR(ring[k][1], 6 * std::cos(a), 1e-9) << k;
    }
    EXPECT_EQ(Kinds(), (std::vector<int>{0, 1, 1, 1, 1, 1, 1}));
}

TEST_F(BlankBarriersTest, NetworkNeighboursAreMergedWhetherOrNotNextInTheList) {
    zeltest::ScriptedUi ui;
    // A 7 x 7 lattice 10 apart; blanks at (20, 20), (50, 50) and (30, 20), listed in that
    // order, so the two neighbours are not next to each other in the list.
    std::vector<Row> rows = Lattice7({{2, 2}, {5, 5}, {3, 2}});
    SetPoints(rows);
    SetBoundary({{-5, -5}, {65, -5}, {65, 65}, {-5, 65}});
    adapter.BuildBlankBarriers();
    ASSERT_EQ(adapter.GetFaultLines().size(), 2u);
    const MlLine* pair = nullptr;
    const MlLine* single = nullptr;
    // A ring holding (20, 20) goes to pair and any other to single. If both rings or neither held
    // that point, one pointer would stay null and the ASSERT_TRUE below would stop the test before
    // a dereference.
    for (const MlLine& ring : adapter.GetFaultLines()) (Inside(ring, 20, 20) ? pair : single) = &ring;
    ASSERT_TRUE(pair && single);
    EXPECT_TRUE(Inside(*pair, 30, 20));
    EXPECT_TRUE(Inside(*single, 50, 50));
    // No well is fenced in, and the two barriers stay apart.
    for (const Row& r : rows) {
        if (r.blank) continue;
        EXPECT_FALSE(Inside(*pair, r.x, r.y)) << r.x << "," << r.y;
        EXPECT_FALSE(Inside(*single, r.x, r.y)) << r.x << "," << r.y;
    }
    std::vector<QWPOINT> a, b;
    for (const MlPoint& v : *pair) a.emplace_back(v[0], v[1], 0);
    for (const MlPoint& v : *single) b.emplace_back(v[0], v[1], 0);
    // The checker works on QWPOINT lists, hence the copies. Zero means no crossing, first between
    // the two rings and then of the merged ring with itself.
    EXPECT_EQ(CFaultBorderCheck().IntersectToOther(a, b), 0);
    EXPECT_EQ(CFaultBorderCheck().IntersectToSelf(a, 1), 0);
}

// SetBoundary is not called, so the map has no boundary layer. The message has to be scripted
// before the build, and the blank keeps its SPK_BLANK kind.
TEST_F(BlankBarriersTest, WithoutABoundaryLayerNothingIsFencedAndTheUserIsTold) {
    zeltest::ScriptedUi ui;
    SetPoints(Hexagon(10));
    ui->ExpectMessage("没有边界图层，空白值井点无法隔开，图中不会留出空白区");
    adapter.BuildBlankBarriers();
    EXPECT_TRUE(adapter.GetFaultLines().empty());
    EXPECT_EQ(adapter.GetBarrierCount(), 0);
    EXPECT_EQ(Kinds()[0], SPK_BLANK);
}

TEST_F(BlankBarriersTest, NearDuplicatesKeepEveryOtherBarrier) {
    zeltest::ScriptedUi ui;
    std::vector<Row> rows = Lattice7({{1, 1}, {5, 1}, {1, 5}, {5, 5}});
    // A second blank a hair's breadth from the one at (50, 10): a point of its own, found
    // twice by a look-up by position; a well that merges with the blank at (10, 50); and a
    // well a hair's breadth from the blank at (50, 50), the same place for the map.
    rows.push_back({50 + 5e-8, 10, true});
    rows.push_back({10 + 1e-10, 50, false});
    rows.push_back({50, 50 + 5e-8, false});
    SetPoints(rows);
    SetBoundary({{-5, -5}, {65, -5}, {65, 65}, {-5, 65}});
    adapter.BuildBlankBarriers();
    // Three blanks get fenced by two rings, so one ring has to hold two of them: the pair near
    // (50, 10).
    ASSERT_EQ(adapter.GetFaultLines().size(), 2u);
    for (auto [x, y, fenced] : {std::tuple{10.0, 10.0, 1}, std::tuple{50.0, 10.0, 1}, std::tuple{50 + 5e-8, 10.0, 1},
                                std::tuple{10.0, 50.0, 0}, std::tuple{50.0, 50.0, 0}}) {
        // Counts the rings around each place. A 1 also rules out two rings over the same blank,
        // and a 0 shows that a blank sharing its place with a well gets none.
        int holding = 0;
        for (const MlLine& ring : adapter.GetFaultLines()) holding += Inside(ring, x, y) ? 1 : 0;
        EXPECT_EQ(holding, fenced) << x << "," << y;
    }
    // Even the two blanks left without a ring no longer have the kind SPK_BLANK after the build.
    for (int k : Kinds()) EXPECT_NE(k, SPK_BLANK);
}

TEST_F(BlankBarriersTest, SetupBordersPutsBarriersAheadOfTheFaultsWithoutIndexEntries) {
    zeltest::ScriptedUi ui;
    SetPoints(Hexagon(10));
    SetBoundary(HexagonOutline(20));
    CQWLayer* faults = file.GetActiveMap()->NewLayer("Fault", 1);
    auto* fault = new CQWObjectPolyline();
    fault->AddPoint(FLOATPOINT(-15, -15));
    fault->AddPoint(FLOATPOINT(-12, -5));
    faults->AddObject(fault);
    adapter.SetUseFault(1);
    adapter.SetupBorders(nullptr);
    ASSERT_EQ(adapter.GetFaultLines().size(), 2u);
    EXPECT_EQ(adapter.GetBarrierCount(), 1);
    // One entry for two lines: the barrier adds none, so a position in the index list is lower
    // than that in the line list by the barrier count.
    EXPECT_EQ(adapter.GetFaultIndexes(), (std::vector<int>{0}));
    EXPECT_EQ(adapter.GetFaultLines()[1].front(), (MlPoint{-15, -15, 0}));
    adapter.CopyDataPoints();
    EXPECT_EQ(adapter.GetDataPoints().size(), 6u);
    adapter.ClearLibraryData();
    EXPECT_EQ(adapter.GetBarrierCount(), 0);
}

// Undisturbed, the ring around this blank would reach x = 5.196, beyond a fault at x = 3, so there
// each corner must end up left of 3. A fault at x = 0 passes through the blank itself and leaves
// no ring.
TEST_F(BlankBarriersTest, BarriersStayOnTheirSideOfAFaultAndOffOneThatRunsThroughTheBlank) {
    struct Case {
        const char* name;
        double faultX;  // a vertical fault from y = -15 to 15
        int barriers;
        const char* message;
    };
    const Case cases[] = {
        {"fault 3 to the right: the barrier is pulled back from it", 3, 1, ""},
        {"fault through the blank point: nothing can fence it", 0, 0, "有空白值井点位于断层或边界上，无法隔开"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zeltest::ScriptedUi ui;
        // The layers and lines of the previous case are still in the fixture, so the layers are
        // removed here and ClearLibraryData runs before SetupBorders is called again.
        TearDownMap();
        SetPoints(Hexagon(10));
        SetBoundary(HexagonOutline(20));
        CQWLayer* faults = file.GetActiveMap()->NewLayer("Fault", 1);
        faults->SetSmooth(0);
        auto* fault = new CQWObjectPolyline();
        fault->AddPoint(FLOATPOINT(c.faultX, -15));
        fault->AddPoint(FLOATPOINT(c.faultX, 15));
        faults->AddObject(fault);
        adapter.ClearLibraryData();
        adapter.SetUseFault(1);
        if (*c.message) ui->ExpectMessage(c.message);
        adapter.SetupBorders(nullptr);
        ASSERT_EQ(adapter.GetBarrierCount(), c.barriers);
        ASSERT_EQ(adapter.GetFaultLines().size(), static_cast<std::size_t>(c.barriers) + 1);
        EXPECT_EQ(adapter.GetFaultLines().back().front(), (MlPoint{c.faultX, -15, 0}));  // the fault comes last
        if (c.barriers == 0) continue;
        const MlLine& ring = adapter.GetFaultLines()[0];
        EXPECT_TRUE(Inside(ring, 0, 0));
        std::vector<QWPOINT> barrier;
        for (const MlPoint& v : ring) barrier.emplace_back(v[0], v[1], 0);
        EXPECT_EQ(CFaultBorderCheck().IntersectToOther(barrier, {QWPOINT(c.faultX, -15), QWPOINT(c.faultX, 15)}), 0);
        for (const MlPoint& v : ring) EXPECT_LT(v[0], c.faultX);
    }
}

TEST_F(BlankBarriersTest, OtherModesOrNoNullValueBuildNoBarriers) {
    zeltest::ScriptedUi ui;
    SetPoints(Hexagon(10));
    SetBoundary(HexagonOutline(20));
    // Points and boundary are the same as in the run that does build a ring, so the mode or the
    // empty null value alone prevents it. Type deduction turns the literals into const char*,
    // giving the three pairs the single type a braced list needs.
    for (auto [mode, null] : {std::pair{2, ""}, std::pair{1, "-9999"}, std::pair{0, "-9999"}}) {
        adapter.SetMissingValue(mode, "", null);
        adapter.SetupBorders(nullptr);
        EXPECT_TRUE(adapter.GetFaultLines().empty()) << mode;
        EXPECT_EQ(Kinds()[0], SPK_BLANK);
    }
}

// An edge is cut once it is as long as the step: 99 stays whole at step 100, 100 becomes 3 pieces
// and 250 becomes 7. A step of zero or less leaves the points as they are.
TEST(DensifyBarrier, CutsLongEdgesIntoEqualPieces) {
    struct Case {
        const char* name;
        std::vector<QWPOINT> in;
        double step;
        std::size_t count;
    };
    const Case cases[] = {
        {"250 with step 100: 7 pieces", {QWPOINT(0, 0), QWPOINT(250, 0)}, 100, 8},
        {"exactly one step: 3 pieces", {QWPOINT(0, 0), QWPOINT(0, 100)}, 100, 4},
        {"shorter than a step", {QWPOINT(0, 0), QWPOINT(99, 0)}, 100, 2},
        {"step not positive", {QWPOINT(0, 0), QWPOINT(250, 0)}, 0, 2},
        {"step negative", {QWPOINT(0, 0), QWPOINT(250, 0)}, -5, 2},
    };
    for (const Case& c : cases) {
        std::vector<QWPOINT> points = c.in;
        DensifyBarrier(points, c.step);
        ASSERT_EQ(points.size(), c.count) << c.name;
        EXPECT_EQ(points.front(), c.in.front()) << c.name;
        EXPECT_EQ(points.back(), c.in.back()) << c.name;
        // count is a number of points, so there are count - 1 pieces: 250 in 8 points gives 250 /
        // 7 = 35.71. The loop requires this of each gap, so uneven cuts fail even when the count
        // is right.
        const double piece = std::hypot(c.in[1].x - c.in[0].x, c.in[1].y - c.in[0].y) / (c.count - 1);
        for (std::size_t k = 1; k < points.size(); ++k)
            EXPECT_NEAR(std::hypot(points[k].x - points[k - 1].x, points[k].y - points[k - 1].y), piece, 1e-9)
                << c.name;
    }
}

}  // namespace
