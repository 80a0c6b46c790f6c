// The own engine's contour map of the demo field beside the outside library's: both from
// the same remembered settings, boundary, wells and levels, with inverse-distance values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/DataTracer.h"
#include "host/ContourRun.h"
#include "host/HostProject.h"
#include "model/ContourConfig.h"
#include "model/ScatteredData.h"
#include "operations/DataContourRun.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapFill.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/welldb/DemoField.h"
#include "platform/welldb/WellDataManager.h"
#include "tests/support/HostStores.h"
#include "tests/support/MapContourChecks.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace map_contour_checks;

// The segments of every contour line of one name, as drawn (smoothed lines as curves).
std::vector<std::pair<FLOATPOINT, FLOATPOINT>> Segments(const CQWLayer& layer, const std::string& name, double step) {
    std::vector<std::pair<FLOATPOINT, FLOATPOINT>> out;
    for (const CQWObjectPolyline* line : ContourLines(layer)) {
        if (line->GetName() != name) continue;
        std::vector<FLOATPOINT> curve;
        line->Flatten(curve, step);
        if (line->GetClose() && !curve.empty()) curve.push_back(curve.front());
        for (std::size_t i = 1; i < curve.size(); ++i) out.emplace_back(curve[i - 1], curve[i]);
    }
    return out;
}

double DistanceToSegments(FLOATPOINT p, const std::vector<std::pair<FLOATPOINT, FLOATPOINT>>& segments) {
    double best = HUGE_VAL;
    for (const auto& [a, b] : segments) {
        FLOATPOINT foot;
        best = std::min(best, CGraphUtility::GetPointAndLineDistance(a, b, p, foot));
    }
    return best;
}

// Symmetric Hausdorff distance of two line sets, over their vertices; -1 when one is empty
// and the other not.
double Hausdorff(const std::vector<std::pair<FLOATPOINT, FLOATPOINT>>& a, const std::vector<std::pair<FLOATPOINT, FLOATPOINT>>& b) {
    if (a.empty() && b.empty()) return 0;
    if (a.empty() || b.empty()) return -1;
    double worst = 0;
    for (const auto& s : a) worst = std::max(worst, DistanceToSegments(s.first, b));
    for (const auto& s : b) worst = std::max(worst, DistanceToSegments(s.first, a));
    return worst;
}

class DataContourTest : public ::testing::Test {
protected:
    void SetUp() override {
        stores = std::make_unique<zeltest::HostStoresGuard>(dir / "work");
        CTrianglePointTable::ResetInstance();
    }
    void TearDown() override {
        stores.reset();
        CTrianglePointTable::ResetInstance();
    }
    // The drawn boundary's area, flattened as the fills flatten their pieces of it.
    static double BoundaryArea(CQWLayer& fills) {
        for (int i = 0; i < fills.GetObjectCount(); ++i) {
            auto* line = dynamic_cast<CQWObjectPolyline*>(fills.GetObjectG(i));
            if (!line || line->GetTypeName() != OUT_BORDER_TYPE_NAME) continue;
            CQWObjectFill whole;
            auto* ring = new CQWFillBoundary();
            ring->AddLinePiece(line, 0, line->GetNodeCount());
            whole.AddBoundary(ring);
            return whole.GetArea();
        }
        return 0;
    }
    TempFolder dir;
    std::unique_ptr<zeltest::HostStoresGuard> stores;
    zeltest::ScriptedUi ui;
};

TEST_F(DataContourTest, DemoFieldBesideTheOutsideLibrarysMap) {
    host::Project project = host::CreateDemoProject(dir / "demo");
    std::string message;
    ASSERT_TRUE(host::SetDemoContourSettings(*project.map, demofield::POROSITY, message)) << message;
    CContourConfig& config = *CContourConfig::Instance();
    config.bUseFault = 0;
    config.iSelMethod = 4;  // inverse distance
    ui->AnswerDialog(res::IDD_CONTOUR_SETTINGS).Press(IDOK);
    const host::ContourRunResult outside = host::RunContourMap(*project.map);
    ASSERT_TRUE(outside.done) << outside.message;

    config.strCurLineLayer = "OwnContour";
    config.strCurFillLayer = "OwnFill";
    CScatteredData data;
    data.SetMapFile(project.map.get());
    data.SetWellDataManager(CWellDataManager::Instance());
    // The outside library weighs the 12 nearest wells by inverse distance squared: the same here.
    DATACONTOURREQUEST request = ContourConfigRequest(config);
    request.para.iNeighborCount = 12;
    ASSERT_EQ(RunDataContour(data, request, [&](CScatteredData& d) { return LoadContourConfigSources(d, config); }), 1);

    CQWMap* map = project.map->GetActiveMap();
    CQWLayer& ownLines = *map->GetLayer("OwnContour");
    CQWLayer& ownFills = *map->GetLayer("OwnFill");
    CQWLayer& libLines = *map->GetLayer("Contour");
    CQWLayer& libFills = *map->GetLayer("ContourFill");

    // The own map on its own: fills tile the boundary, lines run inside the triangles.
    const double region = BoundaryArea(ownFills);
    ASSERT_GT(region, 1e6);
    EXPECT_EQ(FillsAddUp(ownFills, region), "");
    EXPECT_EQ(SegmentsInTriangles(ownLines, *data.GetDataTracer(), PointMatchTolerance(config.dGridStep) * 2), "");
    EXPECT_FALSE(ContourLines(ownLines).empty());
    const CQWObjectPolyline* frame = nullptr;
    for (int i = 0; i < ownFills.GetObjectCount() && !frame; ++i)
        if (ownFills.GetObjectG(i)->GetTypeName() == OUT_BORDER_TYPE_NAME)
            frame = dynamic_cast<const CQWObjectPolyline*>(ownFills.GetObjectG(i));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(FillsDoNotOverlap(ownFills, frame->GetRect(), 30, [&](FLOATPOINT p) {
                  double position;
                  return CGraphUtility::PointInBezierRegion(frame->GetPointBuffer(), frame->GetNodeCount(), p, position) == 2;
              }),
              "");

    // The two maps level by level. The own tracer names a band by its lower level (a step's
    // brush fills the band above it), the outside library's fills by their upper level: the
    // band from level j to j + 1 is own fill j and library fill j + 1.
    const double step = config.dGridStep;
    const std::map<std::string, double> ownAreas = AreaByName(ownFills), libAreas = AreaByName(libFills);
    auto area = [](const std::map<std::string, double>& areas, const std::string& name) {
        auto it = areas.find(name);
        return it == areas.end() ? 0.0 : it->second;
    };
    double worstDistance = 0, worstArea = 0;
    int compared = 0, close = 0;
    const auto& levels = config.StepValue;
    for (std::size_t j = 0; j < levels.size(); ++j) {
        const std::string name(levels[j].GetText());
        const auto own = Segments(ownLines, name, step / 4), lib = Segments(libLines, name, step / 4);
        const double distance = Hausdorff(own, lib);
        EXPECT_GE(distance, 0) << "level " << name << " is drawn by one map only";
        EXPECT_LT(distance, 12 * step) << "level " << name;
        worstDistance = std::max(worstDistance, distance);
        compared += !own.empty();
        close += !own.empty() && distance < 3 * step;
        if (j + 1 < levels.size()) {
            const double difference =
                std::fabs(area(ownAreas, name) - area(libAreas, std::string(levels[j + 1].GetText()))) / region;
            EXPECT_LT(difference, 0.01) << "band from " << name;
            worstArea = std::max(worstArea, difference);
        }
    }
    EXPECT_GT(compared, 5);
    EXPECT_GE(3 * close, 2 * compared) << "most levels lie within three grid steps of each other";
    std::cout << "[ measured ] grid step " << step << ", levels " << config.StepValue.size() << ", worst Hausdorff "
              << worstDistance << " (" << worstDistance / step << " grid steps), worst band area difference "
              << 100 * worstArea << "% of the region, " << close << " of " << compared
              << " levels within 3 grid steps\n";
}

}  // namespace
