/*
 * Runs the border check, the fault smoothing and the leave-blank contour run inside the test
 * process, each on a demo project newly made in a temp folder. The fixture supplies the stores and
 * a scripted user interface. Messages and dialog answers have to be queued before the call that
 * brings them up. Results are read back from the map's layers and, for the contour run, from the
 * adapter held by the scattered data. The contour settings are one shared instance, which the test
 * changes before the run reads it.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "host/ContourRun.h"
#include "host/HostProject.h"
#include "host/OutlineRun.h"
#include "model/ContourConfig.h"
#include "model/ScatteredData.h"
#include "operations/OvTraceAdapter.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapFill.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/style/GraphUtility.h"
#include "platform/welldb/DemoField.h"
#include "platform/welldb/WellDataManager.h"
#include "resources/DialogTemplates.h"
#include "tests/support/HostStores.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempFolder.h"

namespace {


// Copies the line without its repeated closing point, so that each corner counts once. A line of
// one point keeps it, though it equals itself as front and back.
std::vector<FLOATPOINT> Ring(const MlLine& line) {
    std::vector<FLOATPOINT> out;
    for (const MlPoint& p : line) out.emplace_back(p[0], p[1]);
    if (out.size() > 1 && out.front() == out.back()) out.pop_back();
    return out;
}

// Only the result 2 counts as inside; whatever else PointInRegion returns is taken as not inside.
// The position it also fills in is not used here.
bool StrictlyInside(const std::vector<FLOATPOINT>& ring, const FLOATPOINT& p) {
    double position;
    return CGraphUtility::PointInRegion(ring.data(), static_cast<int>(ring.size()), p, position) == 2;
}

class HostOutlineTest : public ::testing::Test {
protected:
    CQWLayer* Faults(host::Project& project) { return project.map->GetActiveMap()->GetLayer("Fault"); }

    // Declared first because stores is built from it. Members are destroyed in reverse order, so
    // the stores go before the folder they use is deleted.
    TempFolder dir;
    zeltest::HostStoresGuard stores{dir / "work"};
    zeltest::ScriptedUi ui;
};

// A fault that zigzags across the demo's main fault, crossing it again and again.
CQWObjectPolyline* ZigzagAcross(const CQWObjectLine& fault) {
    std::vector<FLOATPOINT> curve;
    fault.Flatten(curve, 0);
    // Takes the middle segment of the flattened fault: with 4 points it runs from point 1 to point
    // 2. The fault needs at least two points.
    const FLOATPOINT a = curve[curve.size() / 2 - 1], b = curve[curve.size() / 2];
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    // (ux, uy) is the unit vector along the segment and (-uy, ux) the one at right angles to it,
    // so side is a distance from the fault and along a distance on it.
    const double ux = (b.x - a.x) / len, uy = (b.y - a.y) / len;
    auto* line = new CQWObjectPolyline();
    line->SetName("zigzag");
    // Seven points alternate 150 to either side while moving on by an eighth of the length, so
    // each of the six legs crosses the segment. The first crossing is at 1/16 of its length and
    // the last at 11/16, all of them well within it.
    for (int i = 0; i < 7; ++i) {
        const double side = i % 2 ? 150 : -150, along = i * len / 8;
        line->AddPoint(FLOATPOINT(a.x + ux * along - uy * side, a.y + uy * along + ux * side));
    }
    return line;
}

// Checks the untouched map first, so that the one problem found later can only come from the added
// fault.
TEST_F(HostOutlineTest, DemoMapIsSoundUntilACrossingFaultIsAddedAndTheSelectionIsSaved) {
    host::Project project = host::CreateDemoProject(dir / "demo");
    ui->ExpectMessage("检测完毕，没有自交、包含和重叠的情况");
    host::CheckBorderResult sound = host::RunCheckBorder(*project.map);
    EXPECT_EQ(sound.problems, 0);
    EXPECT_TRUE(sound.selected.empty());

    CQWLayer* faults = Faults(project);
    // Taken before the zigzag is added, so it is also the index the zigzag gets at the end of the
    // layer.
    const int count = faults->GetObjectCount();
    faults->GetObjectG(0)->SetName("main");
    CQWObjectPolyline* zigzag = ZigzagAcross(*static_cast<CQWObjectLine*>(faults->GetObjectG(0)));
    faults->AddObject(zigzag);
    zigzag->NoSmoothLine();
    ui->ExpectMessage("断层有重叠或者过度相交，请检查被选择的断层");
    host::CheckBorderResult bad = host::RunCheckBorder(*project.map);
    // A crossing counts as one problem but selects both faults that take part, hence one problem
    // and two selected objects.
    EXPECT_EQ(bad.problems, 1);
    ASSERT_EQ(bad.selected.size(), 2u);
    EXPECT_EQ(bad.selected[0].layer, "Fault");
    EXPECT_EQ(bad.selected[0].index, 0);
    EXPECT_EQ(bad.selected[0].name, "main");
    EXPECT_EQ(bad.selected[1].index, count);
    EXPECT_EQ(bad.selected[1].name, "zigzag");

    // The selection goes with the document.
    CQWMapFile reloaded;
    // Goes through text and a second document, so the selection must be in what is saved and not
    // just in the objects in memory.
    reloaded.LoadFromString(project.map->SaveToString());
    CQWMap* map = reloaded.GetActiveMap();
    ASSERT_NE(map->GetSelectedLayer(), nullptr);
    EXPECT_EQ(map->GetSelectedLayer()->GetName(), "Fault");
    ASSERT_EQ(map->GetLayer("Fault")->GetSelectedObjects().size(), 2u);
    EXPECT_EQ(map->GetLayer("Fault")->GetSelectedObjects()[1]->GetName(), "zigzag");
}

// The smoothing may replace objects in the layer, so the test counts and names what is there
// afterwards instead of keeping the pointer to the added line.
TEST_F(HostOutlineTest, FaultSmoothSplitsAFigureEightAndKeepsTheOtherFaults) {
    host::Project project = host::CreateDemoProject(dir / "demo");
    CQWLayer* faults = Faults(project);
    const int count = faults->GetObjectCount();
    auto* eight = new CQWObjectPolyline();
    eight->SetName("eight");
    const double x = 20501500, y = 4301000;
    // In this order the edge from (0, 0) to (400, 400) and the edge from (400, 0) to (0, 400), as
    // offsets from x and y, cross at (200, 200). The ring is therefore two triangles that touch in
    // one point.
    for (FLOATPOINT p : {FLOATPOINT(x, y), FLOATPOINT(x + 400, y + 400), FLOATPOINT(x + 400, y + 200),
                         FLOATPOINT(x + 400, y), FLOATPOINT(x, y + 400), FLOATPOINT(x, y + 200)})
        eight->AddPoint(p);
    eight->SetClose(1);
    faults->AddObject(eight);
    eight->NoSmoothLine();
    ASSERT_TRUE(host::RunFaultSmooth(*project.map));
    int closed = 0, open = 0;
    for (int i = 0; i < faults->GetObjectCount(); ++i) {
        auto* line = dynamic_cast<CQWObjectPolyline*>(faults->GetObjectG(i));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->GetSmooth(), 0);
        (line->GetClose() ? closed : open) += 1;
        if (line->GetClose()) {
            EXPECT_EQ(line->GetName(), "eight");
        }
    }
    // The two closed lines are the halves of the eight, both still bearing its name. The open ones
    // number as many as before, so no demo fault was lost, closed or split.
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(open, count);
    EXPECT_EQ(faults->GetSmooth(), 0);

    // Done last, since faults must not be used once its layer is deleted. Without the layer the
    // run reports that and returns false.
    project.map->GetActiveMap()->DeleteLayer("Fault");
    ui->ExpectMessage("没有断层图层");
    EXPECT_FALSE(host::RunFaultSmooth(*project.map));
}

// The demo's oil saturation marks some wells with the null value -9999: in the leave-blank
// mode each is fenced off, the network is built, no fill covers a blank well, and the fills
// tile the boundary less the barriers.
TEST_F(HostOutlineTest, LeaveBlankContourMapFencesOffTheBlankWells) {
    host::Project project = host::CreateDemoProject(dir / "demo");
    CContourConfig& config = *CContourConfig::Instance();
    // The settings hold the null value as text, and the probe below gets the same text, so both
    // treat the same wells as blank.
    config.strNullValue = "-9999";
    std::string message;
    ASSERT_TRUE(host::SetDemoContourSettings(*project.map, demofield::OIL_SATURATION, message)) << message;
    // Mode 2 is leave-blank, the same number the probe passes to SetMissingValue.
    config.iSelDealNull = 2;
    config.dGridStep *= 2;  // coarser than the demo picture: the checks do not need fine lines

    // Where the blank wells are, loaded the way the run loads them.
    std::vector<FLOATPOINT> blanks;
    {
        // The adapter needs its map, wells, layers, field and rule for missing values before
        // FillScatteredData can gather the points. The block ends the probe before the real run
        // starts with data of its own.
        CScatteredData probe;
        probe.SetMapFile(project.map.get());
        COvTraceAdapter* adapter = probe.GetOvTraceAdapter();
        adapter->SetMapFile(project.map.get());
        adapter->SetWellDataManager(CWellDataManager::Instance());
        adapter->SetScatteredData(&probe);
        adapter->SetLayerNames("Well", "Fault", "Boundary");
        adapter->SetDataSourceA(config.strCurFieldA, 0);
        adapter->SetMissingValue(2, config.strSubValue, config.strNullValue);
        ASSERT_TRUE(adapter->FillScatteredData());
        for (int i = 0; i < probe.GetDataCount(); ++i)
            if (probe.GetPointBuf()[i].kind == SPK_BLANK)
                blanks.emplace_back(probe.GetPointBuf()[i].x, probe.GetPointBuf()[i].y);
    }
    // Without blank wells the loops below would have nothing to check and would pass.
    ASSERT_GE(blanks.size(), 3u);

    ui->AnswerDialog(res::IDD_CONTOUR_SETTINGS).Press(IDOK);
    // Passed into the run so that the adapter, with its barriers and rings, can still be examined
    // afterwards.
    CScatteredData data;
    const host::ContourRunResult result = host::RunContourMap(*project.map, &data);
    ASSERT_TRUE(result.done) << result.message;

    COvTraceAdapter& adapter = *data.GetOvTraceAdapter();
    // The barriers are read as the first entries of the fault lines, so the loop takes just this
    // many and leaves the true faults after them out of the area.
    const int barriers = adapter.GetBarrierCount();
    ASSERT_GE(barriers, 1);
    std::vector<std::vector<FLOATPOINT>> rings;
    double barrierArea = 0;
    for (int b = 0; b < barriers; ++b) {
        rings.push_back(Ring(adapter.GetFaultLines()[static_cast<std::size_t>(b)]));
        barrierArea += std::fabs(zeltest::SignedAreaFromFirst(rings.back()));
    }
    for (const FLOATPOINT& p : blanks) {
        // Exactly one ring must hold each blank well: none would mean it is not fenced off, and
        // two that barriers overlap and their areas are counted twice.
        int holding = 0;
        for (const auto& ring : rings) holding += StrictlyInside(ring, p) ? 1 : 0;
        EXPECT_EQ(holding, 1) << "blank well at " << p.x << "," << p.y;
    }

    CQWLayer* fills = project.map->GetActiveMap()->GetLayer("ContourFill");
    ASSERT_NE(fills, nullptr);
    double fillArea = 0;
    for (int i = 0; i < fills->GetObjectCount(); ++i) {
        auto* fill = dynamic_cast<CQWObjectFill*>(fills->GetObjectG(i));
        if (!fill) continue;
        fillArea += fill->GetArea();
        const auto outlines = fill->GetOutlines();
        for (const FLOATPOINT& p : blanks) {
            // A blank well inside both a fill's outer ring and a hole in it gives 2, which is
            // even, so the fill does not cover it.
            int crossings = 0;  // even-odd over the fill's rings: its holes take the point out
            for (const auto& ring : outlines) crossings += StrictlyInside(ring, p) ? 1 : 0;
            EXPECT_EQ(crossings % 2, 0) << "a fill covers the blank well at " << p.x << "," << p.y;
        }
    }

    // With a single boundary polygon its area is the whole region, and no other outline has to be
    // added or taken away.
    ASSERT_EQ(adapter.GetBoundaryPolygons().size(), 1u);
    const double boundaryArea = std::fabs(zeltest::SignedAreaFromFirst(Ring(adapter.GetBoundaryPolygons()[0])));
    const double ringArea = zeltest::SignedRingsArea(adapter.GetContourPoints(), adapter.GetFillRings());
    // The rings straight from the adapter must match to a millionth of the boundary's area, while
    // the fill objects on the map are given a hundredth. Gaps or overlaps between fills would show
    // in either sum.
    EXPECT_NEAR(ringArea, boundaryArea - barrierArea, 1e-6 * boundaryArea);
    EXPECT_NEAR(fillArea, boundaryArea - barrierArea, 1e-2 * boundaryArea);
    // Keeps the area checks meaningful: barriers that swallowed most of the field would satisfy
    // them too.
    EXPECT_LT(barrierArea, 0.2 * boundaryArea);
}

}  // namespace

