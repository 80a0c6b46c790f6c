// The zoning map on the demo field with its zone column, from the remembered settings that
// `zelmap demo` leaves, as `zelmap zoning` runs it.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/Command.h"
#include "host/HostProject.h"
#include "host/ZoningRun.h"
#include "model/ScatteredData.h"
#include "operations/RegionTracer.h"
#include "operations/TraceAdapter.h"
#include "platform/framework/Numbers.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapFill.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/style/GraphUtility.h"
#include "platform/ui/AnswersFile.h"
#include "platform/ui/ConsoleServices.h"
#include "platform/welldb/DemoField.h"
#include "platform/welldb/WellDataManager.h"
#include "tests/support/ProcessStores.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempFolder.h"

namespace {

// Segments ab and cd cross properly: each pair of ends lies clearly on both sides of the
// other segment, so a line that ends on a fault does not count.
bool CrossProperly(const FLOATPOINT& a, const FLOATPOINT& b, const FLOATPOINT& c, const FLOATPOINT& d) {
    auto side = [](const FLOATPOINT& p, const FLOATPOINT& q, const FLOATPOINT& r) {
        const double len = std::hypot(q.x - p.x, q.y - p.y);
        const double cross = (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
        const double tolerance = 1e-6 * len;
        return cross > tolerance ? 1 : cross < -tolerance ? -1 : 0;
    };
    return side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0;
}

// Inside a fill: inside an odd number of its rings (its holes are rings too).
bool FillHolds(const CQWObjectFill& fill, const FLOATPOINT& p) {
    int inside = 0;
    for (const std::vector<FLOATPOINT>& ring : fill.GetOutlines()) {
        double pos;
        if (CGraphUtility::PointInRegion(ring.data(), static_cast<int>(ring.size()), p, pos) == 2) ++inside;
    }
    return inside % 2 == 1;
}

class HostZoningTest : public ::testing::Test {
protected:
    void SetUp() override {
        project = host::CreateDemoProject(dir / "demo");
        // As `zelmap demo` leaves them.
        std::string message;
        ASSERT_TRUE(host::SetDemoZoningSettings(message)) << message;
    }

    TempFolder dir;
    zeltest::ProcessStores stores{dir / "work"};
    host::Project project;
};

TEST_F(HostZoningTest, DemoFieldZoningMapTilesTheBoundaryByZone) {
    zeltest::ScriptedUi ui;
    ui->AnswerDialog(res::IDD_TRACE_CONTOUR).Press(IDOK);
    ui->AnswerDialog(res::IDD_STEP_VALUE).Press(IDOK);
    CScatteredData data;
    data.SetMapFile(project.map.get());
    data.SetWellDataManager(CWellDataManager::Instance());
    ASSERT_EQ(data.TraceRegion(), 1);

    CQWMap* map = project.map->GetActiveMap();
    const CQWLayer* lines = map->GetLayer(CScatteredData::m_option.strTraceRegionLineLayer);
    const CQWLayer* fills = map->GetLayer(CScatteredData::m_option.strTraceRegionPolygonLayer);
    ASSERT_NE(lines, nullptr);
    ASSERT_NE(fills, nullptr);

    std::vector<std::string> zones;
    data.GetStringDataTypeArray(0, zones);
    ASSERT_GE(zones.size(), 3u);
    const std::set<std::string> zoneSet(zones.begin(), zones.end());

    // The boundary and the faults as the network was cut by them.
    const double step = data.GetRegionTracer()->CalculateCellWidth();
    std::vector<FLOATPOINT> boundary;
    std::vector<const CQWObjectFill*> fillList;
    const CQWObjectLine* outer = nullptr;
    for (int i = 0; i < fills->GetObjectCount(); ++i) {
        const CQWObject* object = fills->GetObjectG(i);
        if (const auto* fill = dynamic_cast<const CQWObjectFill*>(object)) {
            fillList.push_back(fill);
            continue;
        }
        const auto* line = dynamic_cast<const CQWObjectLine*>(object);
        if (!line) continue;
        std::vector<FLOATPOINT> flat;
        CGraphUtility::ConvertBezierToPolylineAutoStep(line->GetPointBuffer(), line->GetNodeCount(), line->GetClose(),
                                                       flat, step);
        if (line->GetTypeName() == OUT_BORDER_TYPE_NAME) {
            boundary = flat;
            outer = line;
        }
    }
    ASSERT_FALSE(boundary.empty());

    // The fills tile the boundary: their areas add up to its area.
    std::vector<FLOATPOINT> drawn;
    ASSERT_NE(outer, nullptr);
    outer->Flatten(drawn, 0);
    const double boundaryArea = std::fabs(CGraphUtility::CalculateArea(drawn.data(), static_cast<int>(drawn.size())));
    double fillArea = 0;
    for (const CQWObjectFill* fill : fillList) {
        EXPECT_EQ(zoneSet.count(fill->GetName()), 1u) << fill->GetName();
        fillArea += fill->GetArea();
    }
    EXPECT_NEAR(fillArea, boundaryArea, 1e-9 * boundaryArea);

    // No two fills overlap: no point of a lattice over the boundary lies in two of them.
    double left = boundary[0].x, right = left, bottom = boundary[0].y, top = bottom;
    for (const FLOATPOINT& p : boundary) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
    }
    for (int i = 1; i < 40; ++i)
        for (int j = 1; j < 40; ++j) {
            const FLOATPOINT p{left + (right - left) * (i + 0.37) / 40, bottom + (top - bottom) * (j + 0.61) / 40};
            int holders = 0;
            for (const CQWObjectFill* fill : fillList) holders += FillHolds(*fill, p) ? 1 : 0;
            ASSERT_LE(holders, 1) << "at (" << FormatG17(p.x) << ", " << FormatG17(p.y) << ")";
        }

    // Every data point lies in a fill of its own zone.
    const CScatteredData& loaded = data;
    int wells = 0;
    for (int row = 0; row < loaded.GetDataCount(); ++row) {
        const CScatteredPoint& point = loaded.GetPointBuf()[row];
        if (!point.IsOriginPoint()) continue;
        const std::string zone = loaded.GetStringData(row, 0);
        if (zone.empty()) continue;
        ++wells;
        bool found = false;
        for (const CQWObjectFill* fill : fillList)
            if (FillHolds(*fill, {point.x, point.y})) {
                EXPECT_EQ(fill->GetName(), zone) << "well at row " << row;
                found = true;
            }
        EXPECT_TRUE(found) << "well at row " << row << " lies in no fill";
    }
    EXPECT_GT(wells, 50);

    // Every line bears its step's text and crosses no fault: none of the network's edges
    // along a fault, which is where the network was cut.
    std::vector<std::pair<FLOATPOINT, FLOATPOINT>> faultEdges;
    const CRegionTracer& tracer = *data.GetRegionTracer();
    for (int t = 0; t < tracer.GetTriangleCount(); ++t)
        for (const CScatteredBorder& e : tracer.GetTriangleArray()[t].m_borders) {
            if (e.m_neighbor >= 0 || !e.m_pBorderLine || e.m_pBorderLine->GetTypeName() != INNER_BORDER_TYPE_NAME ||
                e.m_pBorderLine->GetClose())
                continue;
            const CScatteredPoint &a = loaded.GetPointBuf()[e.m_startPoint], &b = loaded.GetPointBuf()[e.m_endPoint];
            faultEdges.push_back({{a.x, a.y}, {b.x, b.y}});
        }
    ASSERT_FALSE(faultEdges.empty());
    ASSERT_GT(lines->GetObjectCount(), 0);
    for (int i = 0; i < lines->GetObjectCount(); ++i) {
        const auto* line = dynamic_cast<const CQWObjectPolyline*>(lines->GetObjectG(i));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(zoneSet.count(line->GetName()), 1u) << line->GetName();
        std::vector<QWPOINT> nodes;
        line->GetControlNodePointArray(nodes);
        for (const auto& [from, to] : faultEdges)
            for (std::size_t k = 1; k < nodes.size(); ++k)
                ASSERT_FALSE(CrossProperly({nodes[k - 1].x, nodes[k - 1].y}, {nodes[k].x, nodes[k].y}, from, to))
                    << "line " << line->GetName() << " crosses a fault near " << FormatG17(nodes[k].x) << ","
                    << FormatG17(nodes[k].y);
    }
}

// The host's console cannot leave a dialog open: a refused OK names what is missing and
// the run ends without a map.
TEST_F(HostZoningTest, RefusedZoningDialogNamesTheMissingChoice) {
    CScatteredData::m_option.strTraceRegionDataName = std::string(WELL_HEAD_TABLE) + ".不存在的列";
    std::ostringstream out;
    auto console = std::make_shared<ui::ConsoleServices>(out);
    ui::ScopedServices scope(console);
    CScatteredData data;
    data.SetMapFile(project.map.get());
    data.SetWellDataManager(CWellDataManager::Instance());
    EXPECT_EQ(data.TraceRegion(), 0);
    EXPECT_NE(out.str().find("no data column chosen"), std::string::npos) << out.str();
}

}  // namespace
