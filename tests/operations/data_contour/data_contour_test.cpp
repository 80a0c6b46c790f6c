/*
 * Draws contour maps from a loaded data set with RunDataContour and checks both outcomes: a
 * finished map in two new layers, or a refusal that leaves the map as it was. The fixture turns a
 * batch entry into trace parameters and passes them on in a request; the loader handed to each run
 * fills the data set with 25 wells or refuses with 0. CTrianglePointTable is shared by the whole
 * process, so the fixture resets it before and after each of its tests, and a last test covers the
 * table by itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/DataTracer.h"
#include "model/ScatteredData.h"
#include "operations/DataContourRun.h"
#include "operations/MutiContourPara.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/mapdoc/ObjectFactory.h"
#include "tests/support/MapContourChecks.h"
#include "tests/support/ScriptedUi.h"

namespace {

using namespace map_contour_checks;

// A map with a rectangular boundary 0..3000 x 0..2000 and a loader of 25 wells over it.
class DataContourRun : public ::testing::Test {
protected:
    DataContourRun() {
        CTrianglePointTable::ResetInstance();
        data.SetMapFile(&mapFile);
        CQWLayer* boundary = Map().NewLayer("Boundary", QW_COORDINATE_MAP);
        CQWObjectPolyline* frame = AfxGetObjectFactory()->CreateLine();
        const FLOATPOINT corners[4] = {{0, 0}, {0, 2000}, {3000, 2000}, {3000, 0}};
        frame->SetLayer(boundary);
        frame->SetPoint(corners, 4);
        frame->SetClose(1);
        boundary->AddObject(frame);
        Map().NewLayer("Well", QW_COORDINATE_MAP);
        entry.fGridStep = 100;
        entry.iInterval = 50;
        entry.iBeginPos = 20;
        entry.fStartValue = 10;
        entry.fStopValue = 30;
        entry.fInterval = 10;
        for (const char* text : {"10", "20", "30"}) {
            ONE_STEP_VALUE step;
            step.strValue = text;
            step.bLabel = 1;
            // The red part equals the level, so a brush can be traced back to its step: RGB(30, 0,
            // 0) belongs to 30.
            step.LogBrush.lbColor = RGB(std::atoi(text), 0, 0);
            entry.StepValues.push_back(step);
        }
        request.lineLayer = "Lines";
        request.fillLayer = "Fills";
        // The entry must be complete by now: the request holds the converted parameters, not the
        // entry, so later changes to entry do not reach request.para.
        request.para = BatchContourParameters(entry);
    }
    ~DataContourRun() override { CTrianglePointTable::ResetInstance(); }

    CQWMap& Map() { return *mapFile.GetActiveMap(); }

    // Places the wells on a 5 x 5 grid with small shifts that break its regularity: for i = 7, x =
    // 150 + 1300 + 40 = 1490 and y = 120 + 430 + 75 = 625. The largest values, x = 2830 and y =
    // 1915, stay inside the frame. The result 1 tells the run that loading succeeded.
    static int LoadWells(CScatteredData& d, double (*value)(double, double)) {
        d.Initialize(25, 1);
        for (int i = 0; i < 25; ++i) {
            const double x = 150 + 650 * (i % 5) + 40 * (i % 3), y = 120 + 430 * (i / 5) + 25 * (i % 4);
            d.SetPoint(i, x, y);
            d.SetData(i, 0, value(x, y));
        }
        return 1;
    }
    // Falls by 1 for every 60 units from a top of 35 at (1500, 1000), so level 30 is a circle of
    // radius 300, well inside the frame, while the frame's corners, at about 5, lie below the
    // first level.
    static double Dome(double x, double y) { return 35 - std::hypot(x - 1500, y - 1000) / 60; }

    // One object in each of the two output layers, to see that a refusal leaves them.
    void PutSentinels() {
        for (const char* name : {"Lines", "Fills"}) {
            // Reuses a layer that an earlier case left; only the first case has to create it.
            CQWLayer* layer = Map().GetLayer(name) ? Map().GetLayer(name) : Map().NewLayer(name, QW_COORDINATE_MAP);
            CQWObjectPolyline* line = AfxGetObjectFactory()->CreateLine();
            line->SetName("sentinel");
            layer->AddObject(line);
        }
    }
    // Boundary is counted too: its one object is the frame. A failed ASSERT leaves this helper
    // only, not the calling test, so the next case still runs.
    void ExpectSentinelsOnly() {
        for (const char* name : {"Lines", "Fills", "Boundary"}) {
            CQWLayer* layer = Map().GetLayer(name);
            ASSERT_NE(layer, nullptr) << name;
            ASSERT_EQ(layer->GetObjectCount(), 1) << name;
        }
        EXPECT_EQ(Map().GetLayer("Lines")->GetObjectG(0)->GetName(), "sentinel");
        EXPECT_EQ(Map().GetLayer("Fills")->GetObjectG(0)->GetName(), "sentinel");
    }

    zeltest::ScriptedUi ui;
    // Declared before data, which is given a pointer to it: members are destroyed in reverse
    // order, so the data set goes first.
    CQWMapFile mapFile;
    CScatteredData data;
    MutiContourSinglePara entry;
    DATACONTOURREQUEST request;
};

TEST_F(DataContourRun, BatchEntryParametersAreTheBatchRunsOwn) {
    entry.LabelFont.lfSize = 33.0f;
    const TRACE_PARA p = BatchContourParameters(entry);
    ASSERT_EQ(p.StepValue.size(), 3u);
    EXPECT_EQ(p.StepValue[1].dValue, 20.0);
    EXPECT_EQ(p.StepValue[1].GetText(), "20");
    EXPECT_EQ(p.StepValue[2].LogBrush.lbColor, RGB(30, 0, 0));
    EXPECT_EQ(p.StepValue[0].byteLabel, 1);
    EXPECT_EQ(p.iNeighborCount, 5);
    EXPECT_EQ(p.dGridStep, 100.0);
    EXPECT_EQ(p.bLabel, 1);
    EXPECT_EQ(p.LabelFont.lfSize, 33.0f);
    // Label distances come out as a tenth of the entry's values: 50 gives 5 and 20 gives 2.
    EXPECT_EQ(p.dLabelDistance, 5.0);
    EXPECT_EQ(p.dStartDistance, 2.0);
    EXPECT_EQ(p.dCoefA, 1.0);
    EXPECT_EQ(p.dCoefB, 0.0);
    EXPECT_EQ(p.dStartValue, 10.0);
    EXPECT_EQ(p.dStopValue, 30.0);
    EXPECT_EQ(p.dInterval, 10.0);
    EXPECT_EQ(p.dSmoothCoef, 0.2);
    EXPECT_EQ(p.bUseOrigionPt, 0) << "the lattice replaces the wells as nodes";
}

TEST_F(DataContourRun, DrawsTheEntrysMapIntoNewLayers) {
    const int layersBefore = Map().GetLayerCount();
    ASSERT_EQ(RunDataContour(data, request, [](CScatteredData& d) { return LoadWells(d, Dome); }), 1);
    EXPECT_EQ(Map().GetLayerCount(), layersBefore + 2);
    EXPECT_EQ(Map().GetLayerIndex("Boundary"), 0) << "the layer order stays";
    CQWLayer& lines = *Map().GetLayer("Lines");
    CQWLayer& fills = *Map().GetLayer("Fills");
    const auto contours = ContourLines(lines);
    ASSERT_FALSE(contours.empty());
    // The list starts with the highest level, although the steps run upwards from 10.
    EXPECT_EQ(contours.front()->GetName(), "30");
    for (const CQWObjectPolyline* line : contours) {
        const auto* contour = dynamic_cast<const CQWObjectContour*>(line);
        ASSERT_NE(contour, nullptr);
        EXPECT_EQ(contour->GetLabelDistance(), 5.0);
        EXPECT_EQ(contour->GetStartDistance(), 2.0);
        if (line->GetName() == "30") {
            EXPECT_EQ(contour->GetClose(), 1) << "the dome's top gives a ring";
        }
    }
    // The part below the first level has no band; the rest is filled once.
    const auto areas = AreaByName(fills);
    EXPECT_GT(areas.at("10"), 0);
    EXPECT_GT(areas.at("30"), 0);
    EXPECT_EQ(SegmentsInTriangles(lines, *data.GetDataTracer(), 0.2), "");
    EXPECT_EQ(FillsDoNotOverlap(fills, FLOATRECT(0, 2000, 3000, 0), 30, [](FLOATPOINT) { return true; }), "");

    // The data set clears its tracer with itself.
    data.Clear();
    EXPECT_EQ(data.GetDataTracer()->GetBorderCount(), 0);
    EXPECT_EQ(data.GetDataTracer()->GetTriangleCount(), 0);
}

TEST_F(DataContourRun, RefusalsLeaveTheMapAsItWas) {
    // Each case spoils one thing. The fixture makes no Fault layer, so that case is refused by the
    // name alone, and only the last two cases turn on what the loader delivers.
    const struct Case {
        const char* name;
        std::function<void(DATACONTOURREQUEST&)> spoil;
        const char* message;  // null: the loader refuses with its own
        double (*value)(double, double);
        bool loads;
    } cases[] = {
        {"lines into the boundary layer", [](DATACONTOURREQUEST& r) { r.lineLayer = "Boundary"; },
         "输出图层\"Boundary\"是输入图层，不能覆盖!", Dome, true},
        {"fills into the well layer", [](DATACONTOURREQUEST& r) { r.fillLayer = "Well"; },
         "输出图层\"Well\"是输入图层，不能覆盖!", Dome, true},
        {"fills into the fault layer with faults", [](DATACONTOURREQUEST& r) { r.fillLayer = "Fault"; r.useFault = 1; },
         "输出图层\"Fault\"是输入图层，不能覆盖!", Dome, true},
        {"no layer name", [](DATACONTOURREQUEST& r) { r.lineLayer.clear(); }, "等值线图层和填充图层不能为空!", Dome, true},
        {"grid step 0", [](DATACONTOURREQUEST& r) { r.para.dGridStep = 0; }, "网格步长必须大于0!", Dome, true},
        {"no steps", [](DATACONTOURREQUEST& r) { r.para.StepValue.clear(); }, "没有等值线值!", Dome, true},
        {"all values missing", [](DATACONTOURREQUEST&) {}, "所选的数据都是空值!",
         [](double, double) { return static_cast<double>(NO_VALUE); }, true},
        {"the loader refuses", [](DATACONTOURREQUEST&) {}, nullptr, Dome, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sentinels from the previous case would raise the count above the one object that
        // ExpectSentinelsOnly allows.
        for (const char* name : {"Lines", "Fills"})
            if (CQWLayer* layer = Map().GetLayer(name)) layer->DeleteAllObject();
        PutSentinels();
        DATACONTOURREQUEST spoilt = request;
        c.spoil(spoilt);
        if (c.message) ui->ExpectMessage(c.message);
        const auto value = c.value;
        const bool loads = c.loads;
        EXPECT_EQ(RunDataContour(data, spoilt, [value, loads](CScatteredData& d) { return loads ? LoadWells(d, value) : 0; }), 0);
        ExpectSentinelsOnly();
    }
}

TEST(TrianglePointTable, OneTableForTheProcessThatTestsCanEmpty) {
    CTrianglePointTable& table = CTrianglePointTable::Instance();
    EXPECT_EQ(&CTrianglePointTable::Instance(), &table);
    CScatteredData data;
    data.Initialize(0, 1);
    data.AddOriginPoint(1, 1);
    CScatteredTriangle triangle;
    // The corners (0, 0), (0, 4) and (4, 0) enclose the point (1, 1), since 1 + 1 is less than 4,
    // so the triangle's list holds index 0.
    const int a = data.AddCellNodePoint(0, 0), b = data.AddCellNodePoint(0, 4), c = data.AddCellNodePoint(4, 0);
    triangle.SetPointIndex(0, a);
    triangle.SetPointIndex(1, b);
    triangle.SetPointIndex(2, c);
    table.BuildTrianglePoints(&data, 1, &triangle, 1);
    std::vector<int> list;
    table.GetTrianglePoints(list, 0);
    EXPECT_EQ(list, std::vector<int>{0});
    CTrianglePointTable::ResetInstance();
    // Fetched anew instead of through the reference taken above, which may not outlive the reset.
    EXPECT_EQ(CTrianglePointTable::Instance().GetTriangleCount(), 0);
}

}  // namespace
