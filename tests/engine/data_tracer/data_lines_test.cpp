/*
 * Checks the contour lines and fills that a data tracer puts on the two map layers. The DataLines
 * tests build a network, overwrite its node values with a simple function and run the tracing
 * steps by hand, so expected positions and areas follow from geometry. The DataRun tests go
 * through ScatterTrace instead, from raw data points to finished layers, including the inputs it
 * refuses. In both, the parameters, frame and data must be in place before the network is built,
 * and node values before tracing. The map object owns the layers that the checks read back.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "platform/mapdoc/ColorMark.h"
#include "platform/mapdoc/MapFill.h"
#include "tests/engine/data_tracer/DataTracerFixture.h"

using namespace data_tracer_test;
using namespace map_contour_checks;

namespace {

// Area of {x + k y >= level} in the rectangle, by clipping the rectangle with the half-plane.
double AreaAbove(double x0, double y0, double x1, double y1, double k, double level) {
    // Walks the rectangle's edges, keeping corners on the upper side and adding a point wherever
    // an edge changes side. With the rectangle (0,0)-(100,80), k = 0.3 and level 19.63, the corner
    // (0,0) is cut off at x = 19.63 and y = 65.43, which leaves 8000 - 642.23 = 7357.77.
    const std::vector<FLOATPOINT> rect = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    std::vector<FLOATPOINT> kept;
    auto f = [&](FLOATPOINT p) { return p.x + k * p.y - level; };
    for (std::size_t i = 0; i < rect.size(); ++i) {
        const FLOATPOINT a = rect[i], b = rect[(i + 1) % rect.size()];
        if (f(a) >= 0) kept.push_back(a);
        if ((f(a) >= 0) != (f(b) >= 0)) {
            // The ends lie on different sides, one at or above zero and one below, so the divisor
            // can't be zero. For f(a) = -19.63 and f(b) = 80.37, t is 0.1963.
            const double t = f(a) / (f(a) - f(b));
            kept.emplace_back(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y));
        }
    }
    // Shoelace sum. If the level is above the whole rectangle, nothing is kept, the loop doesn't
    // run and the area is 0.
    double area = 0;
    for (std::size_t i = 0; i < kept.size(); ++i)
        area += kept[i].x * kept[(i + 1) % kept.size()].y - kept[(i + 1) % kept.size()].x * kept[i].y;
    return std::fabs(area) / 2;
}

// Compares with the four side lines extended without end, so a point far outside the box also
// passes if it shares a coordinate with a side. It suits points already known to be in the box.
bool OnFrame(FLOATPOINT p, double x0, double y0, double x1, double y1) {
    const double e = 1e-9;
    return std::fabs(p.x - x0) < e || std::fabs(p.x - x1) < e || std::fabs(p.y - y0) < e || std::fabs(p.y - y1) < e;
}

}  // namespace

using DataLines = DataTracerFixture;

// The cases pin the tolerance as well as the rule: a lowest corner 0.000005 under level 20 still
// counts as 20, while one 0.00002 under it falls to band 10. A lowest corner clearly under the
// first level, or a single corner without value, leaves the triangle without a band.
TEST_F(DataLines, BandOfATriangleIsTheLevelAtOrBelowItsLowestCorner) {
    Levels({0, 10, 20});
    tracer.SetStepValueArray(Para().StepValue);
    const double none = NO_VALUE;
    const struct Case {
        double a, b, c, band;
    } cases[] = {{15, 30, 22, 10},  {25, 26, 40, 20},    {10, 12, 11, 10},          {-1, 5, 30, none},
                 {19.999995, 25, 30, 20}, {19.99998, 25, 30, 10}, {-0.0000005, 3, 4, 0}, {none, 5, 6, none},
                 {5, none, 6, none}};
    for (const Case& c : cases) {
        double a = c.a, b = c.b, d = c.c;
        EXPECT_EQ(tracer.GetTriangleFloatValueByPointFloatValue(a, b, d), c.band) << c.a << " " << c.b << " " << c.c;
    }
    // A single level gives its band to what lies at or above it.
    Levels({5});
    // Levels only fills the parameters; the tracer looks bands up in the array handed over here,
    // so this has to be repeated after each change of levels.
    tracer.SetStepValueArray(Para().StepValue);
    double a = 5, b = 6, c = 9;
    EXPECT_EQ(tracer.GetTriangleFloatValueByPointFloatValue(a, b, c), 5);
    a = 4.9;
    EXPECT_EQ(tracer.GetTriangleFloatValueByPointFloatValue(a, b, c), none);
}

// The plane runs from 0.37 at (0,0) to 124.37 at (100,80). Level -10 lies below all of it and so
// gives no line, only the band under 20; the other five levels give one line each.
TEST_F(DataLines, APlaneGivesOneOpenLinePerLevelFromOutlineToOutline) {
    // Off the nodes, so that no crossing is shifted.
    auto plane = [](double x, double y) { return x + 0.3 * y + 0.37; };
    DataGrid(0, 0, 100, 80, 5, plane);
    Frame(0, 0, 100, 80);
    Levels({-10, 20, 40, 60, 80, 100});
    BuildNetwork();
    Value(plane);
    TraceValued();

    const auto contours = ContourLines();
    ASSERT_EQ(contours.size(), 5u);
    const char* order[] = {"100", "80", "60", "40", "20"};
    for (std::size_t i = 0; i < contours.size(); ++i) {
        const CQWObjectPolyline& line = *contours[i];
        EXPECT_EQ(line.GetName(), order[i]) << "levels are traced from the highest";
        EXPECT_EQ(line.GetClose(), 0);
        const std::vector<FLOATPOINT> nodes = Nodes(line);
        ASSERT_GE(nodes.size(), 2u);
        EXPECT_TRUE(OnFrame(nodes.front(), 0, 0, 100, 80));
        EXPECT_TRUE(OnFrame(nodes.back(), 0, 0, 100, 80));
        const double level = std::stod(order[i]);
        // Linear interpolation along triangle edges reproduces a plane, so nodes of the line
        // should be on the level itself apart from small tolerances.
        for (const FLOATPOINT& p : nodes) EXPECT_NEAR(plane(p.x, p.y), level, 0.05);
        const auto* contour = dynamic_cast<const CQWObjectContour*>(&line);
        ASSERT_NE(contour, nullptr);
        EXPECT_EQ(contour->GetTypeName(), "等值线");
        EXPECT_EQ(contour->GetLabel(), order[i]);
    }
    CheckMap(0, 0, 100, 80);
    // Each band holds the area between its level and the next.
    const std::map<std::string, double> areas = AreaByName(*polygons);
    // Subtracting 0.37 moves the plane's constant to the level's side, because AreaAbove knows
    // only x + k y. Band 20 is the area above 19.63 less that above 39.63: 7357.77 - 5789.6 =
    // 1568.17. The top band has no next level, so nothing is taken off.
    const double levels[] = {-10, 20, 40, 60, 80, 100};
    for (int j = 0; j < 6; ++j) {
        const double above = AreaAbove(0, 0, 100, 80, 0.3, levels[j] - 0.37);
        const double next = j + 1 < 6 ? AreaAbove(0, 0, 100, 80, 0.3, levels[j + 1] - 0.37) : 0.0;
        auto it = areas.find(Text(levels[j]));
        ASSERT_NE(it, areas.end()) << levels[j];
        EXPECT_NEAR(it->second, above - next, 8000 * 1e-6) << levels[j];
    }
}

// The centre is 39.8 from the nearest side, y = 80, so even the ring of radius 30 closes inside
// the frame. Level -1 is below the cone's tip and draws no ring, but gives the innermost area a
// band, without which the fills would not tile.
TEST_F(DataLines, AConeGivesAClosedRingPerLevel) {
    auto cone = [](double x, double y) { return std::hypot(x - 50.3, y - 40.2); };
    DataGrid(0, 0, 100, 80, 5, cone);
    Frame(0, 0, 100, 80);
    Levels({-1, 10, 20, 30});
    BuildNetwork();
    Value(cone);
    TraceValued();
    const auto contours = ContourLines();
    ASSERT_EQ(contours.size(), 3u);
    for (const CQWObjectPolyline* line : contours) {
        EXPECT_EQ(line->GetClose(), 1) << line->GetName();
        // The cone is curved, so values interpolated along an edge lie on or above the true ones
        // and a ring's points sit slightly inside the circle. That is why the tolerance is 1.0
        // here against 0.05 for the plane.
        for (const FLOATPOINT& p : Nodes(*line)) EXPECT_NEAR(cone(p.x, p.y), std::stod(line->GetName()), 1.0);
    }
    CheckMap(0, 0, 100, 80);
}

// Of the three levels only 50 is within the plane's range of 0 to 124, so exactly one line is
// expected; -100 is there to give the low ground a band.
TEST_F(DataLines, ANodeOnALevelIsPassedBeside) {
    auto plane = [](double x, double y) { return x + 0.3 * y; };
    DataGrid(0, 0, 100, 80, 5, plane);
    Frame(0, 0, 100, 80);
    Levels({-100, 50, 200});
    BuildNetwork();
    Value(plane);
    // The node nearest the middle lies exactly on level 50.
    const int node = PutNodeOn(40, 33, 50.0);
    // The node is set after Value, which would overwrite it, and before tracing, which reads the
    // node values.
    TraceValued();
    const auto contours = ContourLines();
    ASSERT_EQ(contours.size(), 1u);
    const CQWObjectPolyline* fifty = contours[0];
    ASSERT_EQ(fifty->GetName(), "50");
    double nearest = HUGE_VAL;
    const FLOATPOINT n(Point(node).x, Point(node).y);
    const auto nodes = Nodes(*fifty);
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
        FLOATPOINT foot;
        nearest = std::min(nearest, CGraphUtility::GetPointAndLineDistance(nodes[i], nodes[i + 1], n, foot));
    }
    EXPECT_GT(nearest, 1e-6) << "the line does not pass through the node";
    EXPECT_LT(nearest, 1.0) << "but right beside it";
    CheckMap(0, 0, 100, 80);
}

// The gap is the interval above the lowest level, capped at 1: {0, 0.25, 0.5} gives 0.25, while
// {0.1, 10} has an interval of 9.9 and gives 1. A single level has no interval and also gives 1.
// The network is built once and traced again for each set of levels.
TEST_F(DataLines, TheLowestLevelShiftsByTheSmallerOfOneAndTheNextInterval) {
    auto plane = [](double x, double) { return x / 100; };
    DataGrid(0, 0, 100, 80, 3, plane);
    Frame(0, 0, 100, 80);
    BuildNetwork();
    Value(plane);
    const struct Case {
        std::vector<double> levels;
        double gap;
    } cases[] = {{{0, 0.25, 0.5}, 0.25}, {{0.1, 10}, 1.0}, {{0.5}, 1.0}, {{0, 2.5, 5}, 1.0}};
    for (const Case& c : cases) {
        Para().StepValue.clear();
        for (double v : c.levels) {
            CONTOURSTEPVALUE s;
            s.dValue = v;
            Para().StepValue.push_back(s);
        }
        tracer.SetStepValueArray(Para().StepValue);
        tracer.TraceFloatDataLine();
        EXPECT_EQ(tracer.GetLevelGap(), c.gap) << c.levels.size() << " levels from " << c.levels[0];
    }
}

// The data have values everywhere; it is Value that blanks the nodes beyond x = 70, after the
// network is built.
TEST_F(DataLines, NoLineStartsOrRunsWhereTheNetworkHasNoValue) {
    auto plane = [](double x, double y) { return x > 70 ? static_cast<double>(NO_VALUE) : x + 0.3 * y; };
    DataGrid(0, 0, 100, 80, 5, [](double x, double y) { return x + 0.3 * y; });
    Frame(0, 0, 100, 80);
    Levels({-10, 20, 40, 60});
    BuildNetwork();
    Value(plane);
    TraceValued();
    ASSERT_FALSE(ContourLines().empty());
    // A triangle reaching across x = 70 may carry part of its area on either side, so one grid
    // step is allowed: no line node may lie beyond x = 80.
    for (const CQWObjectPolyline* line : ContourLines())
        for (const FLOATPOINT& p : Nodes(*line)) EXPECT_LE(p.x, 70 + Para().dGridStep) << line->GetName();
    for (int t = 0; t < tracer.GetTriangleCount(); ++t) {
        const CScatteredTriangle& tri = tracer.GetTriangleArray()[t];
        bool blank = false;
        for (int k = 0; k < 3; ++k) blank |= Point(tri.GetPointIndex(static_cast<BYTE>(k))).x > 70;
        // One corner beyond 70 is enough to leave the whole triangle without a band.
        if (blank) {
            EXPECT_EQ(tracer.GetCell(t, 0)->GetValue(), NO_VALUE) << t;
        }
    }
    // CheckMap would demand that the fills cover the full rectangle, which can't hold with a blank
    // part, so only the checks that still apply are made. 0.02 is twice the point tolerance of
    // 0.01 at step 10, as in CheckMap.
    EXPECT_EQ(SegmentsInTriangles(*lines, tracer, 0.02), "");
    EXPECT_EQ(FillsDoNotOverlap(*polygons, FLOATRECT(0, 80, 100, 0), 40, [](FLOATPOINT) { return true; }), "");
}

// Along the cut the plane runs from 53 to 71, so of the levels only 60 meets it, at y = 33.3, and
// is split in two. The five levels in range therefore give more than five lines. The cut has no
// area, so the fills must still add up to the full 8000.
TEST_F(DataLines, LinesStopAtACutLineAndTheFillsStillTile) {
    auto plane = [](double x, double y) { return x + 0.3 * y; };
    DataGrid(0, 0, 100, 80, 5, plane);
    Frame(0, 0, 100, 80);
    Cut({{50, 10}, {50, 70}});
    Levels({-10, 20, 40, 60, 80, 100});
    BuildNetwork();
    Value(plane);
    TraceValued();
    EXPECT_GT(ContourLines().size(), 5u) << "lines crossing the cut end on it";
    CheckMap(0, 0, 100, 80, 0, {{{50, 10}, {50, 70}}});
}

// A full run over data on a frame, as a caller would start it.
class DataRun : public DataTracerFixture {
public:
    // Starts over with 36 scattered data points, a frame of 3000 by 2400 and default levels, all
    // lengths divided by scale. The field gets the unscaled offsets, so each data point has the
    // same value at any scale. The largest offsets are 2911 and 2308, inside the frame. Tests that
    // want other levels must set them after this call, which replaces them.
    void Field(double scale, const Field& f) {
        tracer.Clear();
        data.Initialize(0, 1);
        const double x0 = 20500000 / scale, y0 = 4300000 / scale;
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j) {
                const double u = 200 + 520 * i + 37 * ((i * 3 + j) % 4), v = 150 + 420 * j + 29 * ((i + 2 * j) % 3);
                Origin(x0 + u / scale, y0 + v / scale, f(u, v));
            }
        Frame(x0, y0, x0 + 3000 / scale, y0 + 2400 / scale);
        Para().dGridStep = 100 / scale;
        Para().dSmoothCoef = 0.2;
        Levels({0, 10, 20, 30, 40, 50});
    }
    // Puts one known object in each layer, so that a refused run can be caught both adding and
    // deleting.
    void PutSentinels() {
        sentinels[0] = AfxGetObjectFactory()->CreateLine();
        sentinels[1] = AfxGetObjectFactory()->CreateLine();
        lines->AddObject(sentinels[0]);
        polygons->AddObject(sentinels[1]);
    }
    void ExpectSentinelsOnly() {
        // The counts are asserted first, since index 0 is valid only if an object is there.
        // Comparing pointers also notices an object replaced by an equal one.
        ASSERT_EQ(lines->GetObjectCount(), 1);
        ASSERT_EQ(polygons->GetObjectCount(), 1);
        EXPECT_EQ(lines->GetObjectG(0), sentinels[0]);
        EXPECT_EQ(polygons->GetObjectG(0), sentinels[1]);
    }
    static double Wave(double u, double v) { return 25 + 20 * std::sin(u / 700) * std::cos(v / 500) + u / 300; }
    CQWObjectPolyline* sentinels[2] = {};
};

TEST_F(DataRun, TracesTheWholeMapThatTilesTheFrame) {
    Field(1, Wave);
    // Wave is never below 5 for offsets in the frame, so -100 gives every place a band and the
    // fills can be held to the full 7,200,000.
    Levels({-100, 10, 20, 30, 40, 50});
    tracer.ScatterTrace();
    ASSERT_EQ(tracer.GetTraced(), 1);
    EXPECT_GT(ContourLines().size(), 4u);
    const double x0 = 20500000, y0 = 4300000;
    CheckMap(x0, y0, x0 + 3000, y0 + 2400);
    // The polygon layer holds the legend along with the fills, so it is picked out by its type.
    int legends = 0;
    for (int i = 0; i < polygons->GetObjectCount(); ++i)
        legends += dynamic_cast<const CQWObjectColorMark*>(polygons->GetObjectG(i)) != nullptr;
    EXPECT_EQ(legends, 1);
}

// Each case takes a valid setup, breaks one input and expects the matching message, no trace and
// untouched layers. NaN is a case apart from 0 and -1 because a test such as step <= 0 is false
// for it. The repeated level in {10, 20, 10} is not next to its twin, so comparing neighbours in
// the given order would miss it.
TEST_F(DataRun, RefusalsLeaveBothLayersAsTheyWere) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct Case {
        const char* name;
        std::function<void(DataRun&)> spoil;
        const char* message;
    } cases[] = {
        {"all values missing",
         [](DataRun& r) {
             // Drops the 36 good points first; otherwise the five without value would be mixed
             // with usable data.
             r.data.Initialize(0, 1);
             for (int i = 0; i < 5; ++i) r.Origin(20500100 + 300 * i, 4300100 + 200 * i, NO_VALUE);
         },
         "所选的数据都是空值!"},
        {"no steps", [](DataRun& r) { r.Para().StepValue.clear(); }, "没有等值线值!"},
        {"grid step 0", [](DataRun& r) { r.Para().dGridStep = 0; }, "网格步长必须大于0!"},
        {"grid step -1", [](DataRun& r) { r.Para().dGridStep = -1; }, "网格步长必须大于0!"},
        {"grid step NaN", [nan](DataRun& r) { r.Para().dGridStep = nan; }, "网格步长必须大于0!"},
        {"duplicate step", [](DataRun& r) { r.Levels({10, 20, 10}); }, "等值线值 10 重复!"},
        {"step NaN", [nan](DataRun& r) { r.Levels({10, nan}); }, "等值线值 nan 无效!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lines->DeleteAllObject();
        polygons->DeleteAllObject();
        Field(1, Wave);
        c.spoil(*this);
        // Comes after the layers are emptied, so the sentinels are the only objects when the run
        // starts.
        PutSentinels();
        ui->ExpectMessage(c.message);
        tracer.ScatterTrace();
        EXPECT_EQ(tracer.GetTraced(), 0);
        ExpectSentinelsOnly();
    }
}

TEST_F(DataRun, UnsortedStepsTraceAsSortedWithTheirStyles) {
    // Puts names, coordinates, fill colours and areas into text, so two runs can be compared as a
    // whole, order included.
    auto snapshot = [&] {
        std::vector<std::string> out;
        for (const CQWObjectPolyline* line : ContourLines()) {
            std::string s = line->GetName() + ":";
            for (const FLOATPOINT& p : Nodes(*line)) s += std::to_string(p.x) + "," + std::to_string(p.y) + " ";
            out.push_back(s);
        }
        for (const CQWObjectFill* fill : Fills(*polygons))
            out.push_back(fill->GetName() + " colour " + std::to_string(fill->GetLogBrush().lbColor) + " area " +
                          std::to_string(fill->GetArea()));
        return out;
    };
    Field(1, Wave);
    tracer.ScatterTrace();
    const std::vector<std::string> sorted = snapshot();
    Field(1, Wave);
    std::vector<CONTOURSTEPVALUE> steps = Para().StepValue;
    std::reverse(steps.begin(), steps.end());
    // Reversing and swapping gives 50, 20, 30, 40, 10, 0, which is neither ascending nor
    // descending. Each step keeps the colour that Levels gave it by its first position, so a sort
    // that moved values without their styles would change the snapshot.
    std::swap(steps[1], steps[3]);
    Para().StepValue = steps;
    tracer.ScatterTrace();
    EXPECT_EQ(snapshot(), sorted);
}

TEST_F(DataRun, ASingleLevelFillsWhatLiesAtOrAboveIt) {
    Field(1, Wave);
    Levels({30});
    tracer.ScatterTrace();
    ASSERT_EQ(tracer.GetTraced(), 1);
    // A missing name reads as area 0 and fails the lower bound. Places below 30 get no fill, so
    // the area must also stay clearly under the whole frame.
    const double area = AreaByName(*polygons)["30"];
    EXPECT_GT(area, 0.1 * 3000 * 2400);
    EXPECT_LT(area, 0.9 * 3000 * 2400);
    EXPECT_FALSE(ContourLines().empty());
}

TEST_F(DataRun, AMapInKilometresGivesTheSameLinesScaled) {
    Field(1, Wave);
    tracer.ScatterTrace();
    // The nodes are copied out because the second run fills the layers anew.
    std::vector<std::vector<FLOATPOINT>> metres;
    std::vector<std::string> names;
    for (const CQWObjectPolyline* line : ContourLines()) {
        metres.push_back(Nodes(*line));
        names.push_back(line->GetName());
    }
    const std::map<std::string, double> metreAreas = AreaByName(*polygons);
    ASSERT_GT(metres.size(), 3u);

    Field(1000, Wave);
    tracer.ScatterTrace();
    const auto contours = ContourLines();
    ASSERT_EQ(contours.size(), metres.size());
    for (std::size_t i = 0; i < contours.size(); ++i) {
        EXPECT_EQ(contours[i]->GetName(), names[i]);
        const std::vector<FLOATPOINT> km = Nodes(*contours[i]);
        // Equal counts are required before nodes are paired; a tolerance fixed in map units
        // instead of following the grid step could drop points at one scale and not at the other.
        ASSERT_EQ(km.size(), metres[i].size()) << "line " << i;
        for (std::size_t k = 0; k < km.size(); ++k) {
            EXPECT_NEAR(km[k].x, metres[i][k].x / 1000, 1e-7) << i << "/" << k;
            EXPECT_NEAR(km[k].y, metres[i][k].y / 1000, 1e-7) << i << "/" << k;
        }
    }
    // Square kilometres times 1e6 are square metres; the tolerance is 7.2 square metres.
    for (const auto& [name, area] : AreaByName(*polygons)) EXPECT_NEAR(area * 1e6, metreAreas.at(name), 1e-6 * 3000 * 2400);
}

TEST_F(DataLines, ACrossingTooCloseToTheLastIsNotStoredAndTheFillsStillTile) {
    auto plane = [](double x, double y) { return x + 0.3 * y + 0.37; };
    DataGrid(0, 0, 100, 80, 5, plane);
    Frame(0, 0, 100, 80);
    // Gap 5: the line passes the node on level 50 at about 0.005, within the 0.01 that two
    // stored points must be apart at step 10.
    Levels({-10, 45, 50, 55});
    BuildNetwork();
    Value(plane);
    const int node = PutNodeOn(40, 33, 50.0);
    TraceValued();
    const CQWObjectPolyline* fifty = nullptr;
    for (const CQWObjectPolyline* line : ContourLines())
        if (line->GetName() == "50") fifty = line;
    ASSERT_NE(fifty, nullptr);
    const auto nodes = Nodes(*fifty);
    const double tolerance = PointMatchTolerance(Para().dGridStep);
    // Closeness is judged per coordinate, not by distance: points 0.008 apart in both x and y are
    // too close at tolerance 0.01, although they lie 0.0113 apart.
    for (std::size_t i = 1; i < nodes.size(); ++i)
        EXPECT_TRUE(std::fabs(nodes[i].x - nodes[i - 1].x) >= tolerance || std::fabs(nodes[i].y - nodes[i - 1].y) >= tolerance) << i;
    double nearest = HUGE_VAL;
    for (const FLOATPOINT& p : nodes) nearest = std::min(nearest, std::hypot(p.x - Point(node).x, p.y - Point(node).y));
    // Shows that the line does pass right by the node, so the close crossings this test is about
    // really arise.
    EXPECT_LT(nearest, 0.02);
    CheckMap(0, 0, 100, 80);
}
