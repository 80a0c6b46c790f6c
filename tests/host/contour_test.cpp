/*
 * Draws a porosity contour map of the demo field through the host and checks the finished layers
 * and the cancelled case. Each test creates the demo project, loads its contour settings and
 * queues the answer to the settings dialog before RunContourMap, because the dialog comes up
 * inside that call. Settings travel through the shared CContourConfig instance, so a change made
 * there before the run shapes the map. The geometry helpers above the fixture turn drawn lines
 * into point lists, which the first test uses for its fault-crossing and area checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "host/ContourRun.h"
#include "host/HostProject.h"
#include "model/ContourConfig.h"
#include "model/ScatteredData.h"
#include "operations/OvTraceAdapter.h"
#include "platform/config/WorkPath.h"
#include "platform/config/XmlConfig.h"
#include "platform/datastore/GeneralDataManager.h"
#include "platform/framework/Numbers.h"
#include "platform/mapdoc/ColorMark.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapFill.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/mapdoc/MapObject.h"
#include "platform/welldb/DemoField.h"
#include "platform/welldb/WellDataManager.h"
#include "resources/DialogTemplates.h"
#include "tests/support/HostStores.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr int kContourDialog = 6513;

// The line as drawn (a smoothed line is a curve through its nodes).
std::vector<FLOATPOINT> Curve(const CQWObjectLine& line, double step) {
    std::vector<FLOATPOINT> out;
    line.Flatten(out, step);
    return out;
}

// Takes the control nodes only, so consecutive points are joined by straight chords; Curve gives
// the shape as drawn.
std::vector<FLOATPOINT> Nodes(const CQWObjectLine& line) {
    std::vector<QWPOINT> nodes;
    line.GetControlNodePointArray(nodes);
    std::vector<FLOATPOINT> out;
    for (const QWPOINT& p : nodes) out.emplace_back(p.x, p.y);
    return out;
}


// The absolute value makes the result independent of whether the ring runs clockwise or not.
double ShoelaceArea(const std::vector<FLOATPOINT>& ring) { return std::fabs(zeltest::SignedAreaFromFirst(ring)); }

// Segments ab and cd cross properly: each pair of ends lies clearly on both sides of the
// other segment, so a line that only ends on the fault does not count.
bool CrossProperly(const FLOATPOINT& a, const FLOATPOINT& b, const FLOATPOINT& c, const FLOATPOINT& d) {
    // The cross product equals len times the distance of r from the line pq, so comparing it with
    // 1e-6 * len is a test on distance alone, whatever the segment length. With p (0,0), q (10,0)
    // and r (5,2), cross is 20 and len 10, a distance of 2, so the result is 1. A segment of zero
    // length gives 0.
    auto side = [](const FLOATPOINT& p, const FLOATPOINT& q, const FLOATPOINT& r) {
        const double len = std::hypot(q.x - p.x, q.y - p.y);
        const double cross = (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
        const double tolerance = 1e-6 * len;  // a micrometre from the line
        return cross > tolerance ? 1 : cross < -tolerance ? -1 : 0;
    };
    // A product is negative only when the two ends give 1 and -1. An end within the tolerance
    // gives 0 and makes the product 0, so touching is not crossing. Both halves are needed: the
    // first alone would accept a segment that crosses only the extension of the other.
    return side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0;
}

// Member order matters: dir has to exist before stores builds its work folder path from it, and is
// destroyed after it.
class HostContourTest : public ::testing::Test {
protected:
    TempFolder dir;
    zeltest::HostStoresGuard stores{dir / "work"};
    zeltest::ScriptedUi ui;
};

// The demo field's porosity map through TraceContour, the settings dialog answered with OK:
// labelled lines of the chosen steps, fills that tile the boundary, the legend, and no line
// across a fault.
TEST_F(HostContourTest, DemoFieldContourMapThroughTheSettingsDialog) {
    host::Project project = host::CreateDemoProject(dir / "demo");
    std::string message;
    ASSERT_TRUE(host::SetDemoContourSettings(*project.map, demofield::POROSITY, message)) << message;
    CContourConfig& config = *CContourConfig::Instance();
    config.dGridStep *= 2;  // coarser than the demo picture: the checks do not need fine lines
    // Contour labels are text, so the levels are formatted with the configured number of decimals
    // to be comparable with them.
    std::set<std::string> stepLabels;
    for (const CONTOURSTEPVALUE& step : config.StepValue) stepLabels.insert(FormatFixed(step.dValue, config.iDotCount));

    ui->AnswerDialog(kContourDialog).Press(IDOK);
    // Handed to the run so that its trace adapter can still be read afterwards for the exact ring
    // areas.
    CScatteredData data;
    const host::ContourRunResult result = host::RunContourMap(*project.map, &data);
    ASSERT_TRUE(result.done) << result.message;

    CQWMap* map = project.map->GetActiveMap();
    CQWLayer* lines = map->GetLayer("Contour");
    CQWLayer* fills = map->GetLayer("ContourFill");
    ASSERT_NE(lines, nullptr);
    ASSERT_NE(fills, nullptr);

    std::vector<std::vector<FLOATPOINT>> faults;
    CQWLayer* faultLayer = map->GetLayer("Fault");
    // Faults are flattened at the grid step, which turns a curved fault into short straight
    // segments for the crossing test.
    for (int i = 0; i < faultLayer->GetObjectCount(); ++i)
        faults.push_back(Curve(*static_cast<CQWObjectLine*>(faultLayer->GetObjectG(i)), config.dGridStep));
    ASSERT_FALSE(faults.empty());

    int labelled = 0;
    ASSERT_GT(lines->GetObjectCount(), 0);
    for (int i = 0; i < lines->GetObjectCount(); ++i) {
        auto* contour = dynamic_cast<CQWObjectContour*>(lines->GetObjectG(i));
        ASSERT_NE(contour, nullptr);
        EXPECT_EQ(contour->GetTypeName(), "等值线");
        EXPECT_EQ(stepLabels.count(contour->GetLabel()), 1u) << contour->GetLabel();
        // Only a contour that shows its label and has at least one label placed counts; the check
        // after the loop asks for one such line, not for all of them.
        if (contour->GetLabelVisible() && !contour->GetLabels().empty()) ++labelled;
        const std::vector<FLOATPOINT> points = Nodes(*contour);
        // Tests each fault segment against each contour segment; both inner indices start at 1
        // because a segment joins a point to the one before it. The assertion ends the test at the
        // first crossing and prints both segments.
        for (const auto& fault : faults)
            for (std::size_t f = 1; f < fault.size(); ++f)
                for (std::size_t k = 1; k < points.size(); ++k)
                    ASSERT_FALSE(CrossProperly(points[k - 1], points[k], fault[f - 1], fault[f]))
                        << "contour " << contour->GetLabel() << " crosses a fault at segment " << f << " of " << fault.size() - 1
                        << " near (" << FormatG17(points[k].x) << ", " << FormatG17(points[k].y) << ") fault "
                        << FormatG17(fault[f - 1].x) << "," << FormatG17(fault[f - 1].y) << " - " << FormatG17(fault[f].x) << ","
                        << FormatG17(fault[f].y) << " line " << FormatG17(points[k - 1].x) << "," << FormatG17(points[k - 1].y);
    }
    EXPECT_GT(labelled, 0);

    double fillArea = 0;
    int legends = 0;
    // Objects that are neither a fill nor a colour mark are passed over, so other things may share
    // this layer without affecting the sums.
    for (int i = 0; i < fills->GetObjectCount(); ++i) {
        CQWObject* object = fills->GetObjectG(i);
        if (auto* fill = dynamic_cast<CQWObjectFill*>(object)) {
            EXPECT_EQ(fill->GetTypeName(), "等值线填充");
            fillArea += fill->GetArea();
        } else if (dynamic_cast<CQWObjectColorMark*>(object)) {
            ++legends;
        }
    }
    EXPECT_EQ(legends, 1);

    // The library's rings tile the boundary it was given; the fills drawn from them follow
    // the smoothed contour lines, which move their outlines a little.
    COvTraceAdapter& adapter = *data.GetOvTraceAdapter();
    ASSERT_EQ(adapter.GetBoundaryPolygons().size(), 1u);
    std::vector<FLOATPOINT> boundary;
    for (const MlPoint& p : adapter.GetBoundaryPolygons()[0]) boundary.emplace_back(p[0], p[1]);
    const double boundaryArea = ShoelaceArea(boundary);
    const double ringArea = zeltest::SignedRingsArea(adapter.GetContourPoints(), adapter.GetFillRings());
    // The ring sum is signed and compared without taking its absolute value, so it must come out
    // positive as well as equal in size. For a boundary of 1,000,000 square units this check
    // allows 0.001, while the one for the smoothed fills allows 10,000.
    EXPECT_NEAR(ringArea, boundaryArea, 1e-9 * boundaryArea);
    EXPECT_NEAR(fillArea, boundaryArea, 1e-2 * boundaryArea);
}

TEST_F(HostContourTest, CancelledSettingsLeaveTheMapAsItWas) {
    host::Project project = host::CreateDemoProject(dir / "demo");
    std::string message;
    ASSERT_TRUE(host::SetDemoContourSettings(*project.map, demofield::POROSITY, message)) << message;
    // Counted after the settings are loaded and before the run, so the comparison covers only what
    // the cancelled run does.
    const int layers = project.map->GetActiveMap()->GetLayerCount();
    ui->AnswerDialog(kContourDialog).Press(IDCANCEL);
    const host::ContourRunResult result = host::RunContourMap(*project.map);
    EXPECT_FALSE(result.done);
    EXPECT_FALSE(result.message.empty());
    EXPECT_EQ(project.map->GetActiveMap()->GetLayerCount(), layers);
}

}  // namespace
