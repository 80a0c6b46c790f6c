/*
 * Runs one contouring job from input to map objects and checks the outcome by area. A map file and
 * a point set are built in memory and given to the adapter, then the boundary is loaded and the
 * contour values are copied. The tracer user starts the run, and the two output layers are read
 * only after the wait for its worker. The contour configuration is shared state, so it is reset at
 * both ends.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "model/ContourConfig.h"
#include "model/ScatteredData.h"
#include "operations/OvTraceAdapter.h"
#include "operations/OvTracerUser.h"
#include "platform/mapdoc/ColorMark.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapFill.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "tests/support/ScriptedUi.h"

namespace {

// A sloping field of 25 wells inside a 1000 x 1000 boundary, contoured by the outside
// library from the adapter's input to the map objects.
TEST(WholeContourRun, FillsOfTheRealLibraryTileTheBoundary) {
    // An ASSERT that fails leaves the test at once and skips the reset at the end, so this one
    // does not rely on earlier tests having cleaned up.
    CContourConfig::ResetInstance();
    zeltest::ScriptedUi ui;
    CQWMapFile file;
    CQWMap* map = file.GetActiveMap();
    // Unsmoothed layers, so the fills' areas are those of their rings.
    for (const char* name : {"Boundary", "等值线", "填充"}) map->NewLayer(name, 1)->SetSmooth(0);
    auto* boundary = new CQWObjectPolyline();
    boundary->SetSmooth(0);
    for (FLOATPOINT p : {FLOATPOINT(0, 0), FLOATPOINT(1000, 0), FLOATPOINT(1000, 1000), FLOATPOINT(0, 1000)})
        boundary->AddPoint(p);
    boundary->SetClose(1);
    map->GetLayer("Boundary")->AddObject(boundary);

    CScatteredData data;
    data.Initialize(25, 1);
    for (int i = 0; i < 25; ++i) {
        CScatteredPoint& p = data.GetPointBuf()[i];
        p.x = 100 + 200 * (i % 5);
        p.y = 100 + 200 * (i / 5);
        p.kind = SPK_ORIGIN;
        // For example, well 7 lies at (500, 300) and gets 50 + 15 = 65.
        data.SetData(i, 0, p.x / 10 + p.y / 20);  // 15 .. 135
    }

    COvTraceAdapter adapter;
    adapter.SetMapFile(&file);
    adapter.SetScatteredData(&data);
    adapter.SetLayerNames("Well", "Fault", "Boundary");
    adapter.SetOutputLayerNames("等值线", "填充");
    TRACE_PARA& para = adapter.GetTraceParameters();
    para.dGridStep = 50;
    para.dCoefA = 1;
    para.iSelMethod = 4;  // inverse distance
    para.dSmoothCoef = 0;
    para.iDotCount = 0;
    // Seven levels from 0 to 150 reach past both ends of the data, so the lowest and highest
    // ground also lies between two levels.
    for (double v = 0; v <= 150; v += 25) {
        CONTOURSTEPVALUE step;
        step.dValue = v;
        step.SetText(std::to_string(static_cast<int>(v)));
        para.StepValue.push_back(step);
    }
    ASSERT_EQ(adapter.LoadBoundaries(), 1);
    adapter.CopyContourValues();
    adapter.GetNetwork().SetValueRange(15, 135);

    ui->AcknowledgeInfoMessages(true);
    const int started = adapter.GetTracerUser()->RunAll(&adapter, &adapter.GetNetwork(), 1);
    ASSERT_EQ(started, 1);
    ASSERT_EQ(adapter.GetTracerUser()->WaitForWorker(), 2) << ui->TranscriptText();
    EXPECT_TRUE(ui->MessagesShown().empty()) << ui->TranscriptText();

    CQWLayer* lines = map->GetLayer("等值线");
    CQWLayer* fills = map->GetLayer("填充");
    EXPECT_GT(lines->GetObjectCount(), 0);
    double area = 0;
    int legends = 0;
    for (int i = 0; i < fills->GetObjectCount(); ++i) {
        CQWObject* object = fills->GetObjectG(i);
        // The legend lies in the same layer as the fills, so it is counted apart and kept out of
        // the area.
        if (dynamic_cast<CQWObjectColorMark*>(object)) {
            ++legends;
            continue;
        }
        auto* fill = dynamic_cast<CQWObjectFill*>(object);
        ASSERT_NE(fill, nullptr);
        EXPECT_EQ(fill->GetTypeName(), "等值线填充");
        area += fill->GetArea();
    }
    EXPECT_EQ(legends, 1);
    // A gap between fills lowers the sum and an overlap raises it. The tolerance is 1 in the
    // boundary's 1,000,000.
    EXPECT_NEAR(area, 1e6, 1e6 * 1e-6);
    // The embedded network is the interpolated one.
    EXPECT_EQ(adapter.GetNetwork().GetRegionCount(), 1);
    CContourConfig::ResetInstance();
}

}  // namespace
