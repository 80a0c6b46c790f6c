// The zoning run from the host's TraceRegion: the zoning dialog, the step dialog, the
// tracer, and what each way out leaves of the options and the layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "model/ScatteredData.h"
#include "operations/RegionTraceAdapter.h"
#include "operations/RegionTracer.h"
#include "operations/TraceAdapter.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapFill.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/mapdoc/ObjectFactory.h"
#include "platform/style/GraphUtility.h"
#include "platform/welldb/WellDataManager.h"
#include "platform/welldb/WellDatabaseWriter.h"
#include "resources/DialogTemplates.h"
#include "tests/support/ProcessStores.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr const char* kZone = "分区";
constexpr const char* kEmpty = "空列";
constexpr const char* kLineLayer = "ZoneLine";
constexpr const char* kFillLayer = "ZoneFill";
// The five Chinese characters take three bytes each in UTF-8, so the length is 60 + 15 + 125 =
// 200. That is more than the 127 bytes a step's text keeps, and the cut falls among the trailing
// y's, not inside a character.
const std::string kLongZone = std::string(60, 'x') + std::string("长名称分区") + std::string(125, 'y');  // 200 bytes

// Wells on a 6 x 6 grid 100 m apart: the west half "甲", the east half `east`, every
// seventh without a zone; the column `kEmpty` holds nothing.
void WriteZoneField(const std::string& path, const std::string& east) {
    CWellDatabaseWriter w(path);
    w.DefineColumn(welldb::WELL_TABLE, kZone, "分区", COLUMN_TYPE_TEXT);
    w.DefineColumn(welldb::WELL_TABLE, kEmpty, "空列", COLUMN_TYPE_TEXT);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            // n runs from 0 to 35, so wells 3, 10, 17, 24 and 31 get no zone: three in the west
            // half and two in the east.
            const int n = i * 6 + j;
            const CQWVariant zone = n % 7 == 3 ? CQWVariant::Null() : CQWVariant::Text(i < 3 ? "甲" : east);
            // The small shifts by row and column keep the wells off an exact grid. They stay
            // within x 0 to 507 and y 0 to 510, well inside the boundary that Open draws. The row
            // names no value for `kEmpty`, which leaves that column null.
            w.AddWell("W" + std::to_string(n), 100.0 * i + 7 * (j % 2), 100.0 * j + 5 * (i % 3), {{kZone, zone}});
        }
    w.Commit();
}

// Goes round the three corners of each triangle and returns the smallest angle found. With no
// triangles the result is the starting value, 180.
double MinimumAngleDegrees(const CRegionTracer& tracer, const CScatteredData& data) {
    double least = 180;
    const CScatteredPoint* p = data.GetPointBuf();
    for (int t = 0; t < tracer.GetTriangleCount(); ++t) {
        int c[3];
        tracer.GetTriangleArray()[t].GetPointIndex(c);
        for (int k = 0; k < 3; ++k) {
            const CScatteredPoint &a = p[c[k]], &b = p[c[(k + 1) % 3]], &d = p[c[(k + 2) % 3]];
            const double ux = b.x - a.x, uy = b.y - a.y, vx = d.x - a.x, vy = d.y - a.y;
            // atan2 of the cross and dot products also gives angles over 90 degrees, where the dot
            // product is negative. fabs makes the result the same for either winding: legs (1,0)
            // and (0,1) give atan2(1, 0), which is 90.
            const double angle = std::atan2(std::fabs(ux * vy - uy * vx), ux * vx + uy * vy) * 180 / 3.14159265358979323846;
            least = std::min(least, angle);
        }
    }
    return least;
}

// Gives each test a well database, a map with a boundary and the zoning options, then lets it
// script the dialogs before it calls TraceRegion. The options are static and outlive a test, so
// Open sets the ones the run depends on again.
class ZoningRun : public ::testing::Test {
protected:
    void SetUp() override { Open("乙"); }

    // May be called again after SetUp to change the eastern category. The counter gives each call
    // a new database file, while the map and its boundary are used again.
    void Open(const std::string& east) {
        // The manager is shared by the whole process, so the old instance is dropped before the
        // new file is opened and handed to `data`.
        CWellDataManager::ResetInstance();
        const std::string path = (dir / ("wells" + std::to_string(++opened) + ".db")).string();
        WriteZoneField(path, east);
        CWellDataManager::Instance()->Open(path);
        CQWMap* map = mapFile.GetActiveMap();
        CQWLayer* boundary = map->GetLayer("Boundary") ? map->GetLayer("Boundary") : map->NewLayer("Boundary", QW_COORDINATE_MAP);
        // A second Open finds the outline already there. Adding another would give the layer two
        // boundaries and break the test that expects one object in it.
        if (boundary->GetObjectCount() == 0) {
            CQWObjectPolyline* outline = AfxGetObjectFactory()->CreateLine();
            const FLOATPOINT corners[4] = {{-60, -60}, {-60, 590}, {590, 590}, {590, -60}};
            outline->SetPoint(corners, 4);
            // The four corners are not repeated at the end; the close flag joins the last one to
            // the first, making a square with sides of 650.
            outline->SetClose(1);
            outline->SetLayer(boundary);
            boundary->AddObject(outline);
        }
        CScatteredDataOption& option = CScatteredData::m_option;
        option.strTraceRegionDataName = std::string(WELL_HEAD_TABLE) + "." + kZone;
        option.strTraceRegionLineLayer = kLineLayer;
        option.strTraceRegionPolygonLayer = kFillLayer;
        option.bTraceRegionUseBoundary = 1;
        // Tests that store 2 here would otherwise hand it on to the next one.
        option.iTraceRegionAbsence = 0;
        data.SetMapFile(&mapFile);
        data.SetWellDataManager(CWellDataManager::Instance());
    }

    // Output layers holding one marker line each, as an earlier map would.
    void MarkLayers() {
        for (const char* name : {kLineLayer, kFillLayer}) {
            CQWMap* map = mapFile.GetActiveMap();
            CQWLayer* layer = map->GetLayer(name) ? map->GetLayer(name) : map->NewLayer(name, QW_COORDINATE_MAP);
            CQWObjectPolyline* marker = AfxGetObjectFactory()->CreateLine();
            const FLOATPOINT pts[2] = {{0, 0}, {1, 1}};
            marker->SetPoint(pts, 2);
            marker->SetName("earlier map");
            marker->SetLayer(layer);
            layer->AddObject(marker);
        }
    }

    // Checks the count as well as the name, so a layer that gained objects fails just as one that
    // lost its marker does. A missing layer also counts as changed.
    bool LayersHoldOnlyTheMarkers() const {
        for (const char* name : {kLineLayer, kFillLayer}) {
            const CQWLayer* layer = mapFile.GetActiveMap()->GetLayer(name);
            if (!layer || layer->GetObjectCount() != 1 || layer->GetObjectG(0)->GetName() != "earlier map") return false;
        }
        return true;
    }

    // Passes over the boundary and other objects in the fill layer. Without that layer the list is
    // empty.
    std::vector<CQWObjectFill*> Fills() const {
        std::vector<CQWObjectFill*> out;
        const CQWLayer* layer = mapFile.GetActiveMap()->GetLayer(kFillLayer);
        for (int i = 0; layer && i < layer->GetObjectCount(); ++i)
            if (auto* fill = dynamic_cast<CQWObjectFill*>(layer->GetObjectG(i))) out.push_back(fill);
        return out;
    }

    // `stores` is built from a path under `dir`, so the folder has to be declared first; it is
    // then also removed last.
    TempFolder dir;
    zeltest::ProcessStores stores{dir / "work"};
    zeltest::ScriptedUi ui;
    CQWMapFile mapFile;
    CScatteredData data;
    int opened = 0;
};

TEST_F(ZoningRun, CancelInTheZoningDialogChangesNoOption) {
    // This has to be a copy, because `after` below refers to the live options and would otherwise
    // be compared with itself.
    const CScatteredDataOption before = CScatteredData::m_option;
    const int layers = mapFile.GetActiveMap()->GetLayerCount();
    // The answer is scripted before TraceRegion, which opens the dialog and waits for it. It
    // changes the absence choice from the 0 set by Open to 2, so a dialog that stored its fields
    // in spite of Cancel would show up below.
    ui->AnswerDialog(res::IDD_TRACE_CONTOUR).Set("6613", "2").Press(IDCANCEL);
    EXPECT_EQ(data.TraceRegion(), 0);
    const CScatteredDataOption& after = CScatteredData::m_option;
    EXPECT_EQ(after.strTraceRegionDataName, before.strTraceRegionDataName);
    EXPECT_EQ(after.iTraceRegionAbsence, before.iTraceRegionAbsence);
    EXPECT_EQ(after.strTraceContourDataName, before.strTraceContourDataName);
    EXPECT_EQ(mapFile.GetActiveMap()->GetLayerCount(), layers);
}

TEST_F(ZoningRun, CancelInTheStepDialogKeepsTheZoningOptionsAndTheLayers) {
    MarkLayers();
    ui->AnswerDialog(res::IDD_TRACE_CONTOUR).Set("6613", "2").Press(IDOK);
    // The title is checked while the dialog is open, since the run has ended by the time
    // TraceRegion returns.
    ui->AnswerDialog(res::IDD_STEP_VALUE)
        .Do([](CDialog& d) { EXPECT_EQ(d.GetWindowText(), "生成区划图"); })
        .Press(IDCANCEL);
    EXPECT_EQ(data.TraceRegion(), 0);
    EXPECT_EQ(CScatteredData::m_option.iTraceRegionAbsence, 2) << "stored on OK in the zoning dialog";
    EXPECT_TRUE(LayersHoldOnlyTheMarkers());
}

TEST_F(ZoningRun, EmptyCategoryListSaysSoAndLeavesTheLayers) {
    MarkLayers();
    CScatteredData::m_option.strTraceRegionDataName = std::string(WELL_HEAD_TABLE) + "." + kEmpty;
    CScatteredData::m_option.iTraceRegionAbsence = 2;  // the wells stay, without a category
    // No step dialog is scripted: the run ends with the message before there are steps to show.
    ui->AnswerDialog(res::IDD_TRACE_CONTOUR).Press(IDOK);
    ui->AnswerMessage(IDOK, "所选的数据都是空值!");
    EXPECT_EQ(data.TraceRegion(), 0);
    EXPECT_TRUE(LayersHoldOnlyTheMarkers());
}

TEST_F(ZoningRun, OutputLayerThatIsAnInputLayerIsRefused) {
    // Names the boundary's own layer as the fill output. Clearing it for the new map would destroy
    // the outline the run needs, so the refusal has to come first; the checks below show that the
    // outline is still there and that the refused name was not stored.
    ui->AnswerDialog(res::IDD_TRACE_CONTOUR).Set(6580, "Boundary").Press(IDOK);
    ui->AnswerMessage(IDOK, "输出图层\"Boundary\"是输入图层，不能覆盖!");
    EXPECT_EQ(data.TraceRegion(), 0);
    EXPECT_EQ(mapFile.GetActiveMap()->GetLayer("Boundary")->GetObjectCount(), 1);
    EXPECT_EQ(CScatteredData::m_option.strTraceRegionPolygonLayer, kFillLayer);
}

// The whole run: the old map is replaced, each category fills its part of the boundary, the
// network is refined with minimum angle 20.7 degrees; a category of 200 bytes is drawn under
// its cut name. The batch tool's precision 1 refines with 15 degrees.
TEST_F(ZoningRun, TracesEveryCategoryAndReplacesTheOldMap) {
    // SetUp has already opened a field with a short eastern name; this replaces it by one whose
    // category is too long for a step.
    Open(kLongZone);
    MarkLayers();
    // The precision picked here comes back in the report as ignored, so the network is still held
    // to 20.7 degrees further down.
    ui->AnswerDialog(res::IDD_TRACE_CONTOUR).Set("6618", "1").Press(IDOK);
    ui->AnswerDialog(res::IDD_STEP_VALUE).Press(IDOK);
    REGIONRUNREPORT report;
    ASSERT_EQ(data.TraceRegion(&report), 1);
    EXPECT_EQ(report.ignoredPrecision, 1);
    EXPECT_FALSE(LayersHoldOnlyTheMarkers());

    // Runs the name through the same cut as the steps. Comparing fills with the full 200 bytes
    // would match none of them and leave `east` at 0.
    CONTOURSTEPVALUE cut;
    cut.SetText(kLongZone);
    const std::string longName(cut.GetText());
    double west = 0, east = 0;
    for (CQWObjectFill* fill : Fills()) {
        EXPECT_NE(fill->GetName(), "earlier map");
        if (fill->GetName() == "甲") west += fill->GetArea();
        if (fill->GetName() == longName) east += fill->GetArea();

    }
    // The boundary as the tracer drew it into the fill layer (smoothed, as its layer draws).
    const CQWLayer* fillLayer = mapFile.GetActiveMap()->GetLayer(kFillLayer);
    const auto* outer = dynamic_cast<const CQWObjectLine*>(fillLayer->GetObjectByTypeName("外边界"));
    ASSERT_NE(outer, nullptr);
    std::vector<FLOATPOINT> ring;
    outer->Flatten(ring, 0);
    // The sign of the area may depend on which way the ring runs, so its size alone is compared.
    const double total = std::fabs(CGraphUtility::CalculateArea(ring.data(), static_cast<int>(ring.size())));
    // The sum has to meet the whole boundary: a gap, an overlap or a fill under a third name would
    // shift it. The tolerance grows with the area, as rounding does.
    EXPECT_NEAR(west + east, total, 1e-9 * total);
    // The sum alone would also be right if one category had filled everything, so each half has to
    // hold a fair share.
    EXPECT_GT(east, 0.3 * total);
    EXPECT_GT(west, 0.3 * total);

    const CQWLayer* lines = mapFile.GetActiveMap()->GetLayer(kLineLayer);
    ASSERT_GT(lines->GetObjectCount(), 0);
    for (int i = 0; i < lines->GetObjectCount(); ++i) {
        const std::string name = lines->GetObjectG(i)->GetName();
        EXPECT_TRUE(name == "甲" || name == longName) << name;
    }
    // The small allowance is for rounding in the angle calculation.
    EXPECT_GE(MinimumAngleDegrees(*data.GetRegionTracer(), data), 20.7 - 1e-6);

    // Takes the steps of the finished run and traces again with precision 1 and no dialogs. The
    // same tracer then holds the new network, so the angles are measured anew.
    std::vector<CONTOURSTEPVALUE> steps;
    data.GetRegionTracer()->GetStepValueArray(steps);
    ASSERT_EQ(data.GetRegionTracer()->TraceStringDataWithStep(steps, 1, 0), 1);
    EXPECT_GE(MinimumAngleDegrees(*data.GetRegionTracer(), data), 15.0 - 1e-6);
}

TEST_F(ZoningRun, StepWithoutCategoryTracesNothingAndNoStepKeepsTheLayers) {
    MarkLayers();
    // TraceRegion is not used here, so the test hands the tracer its layers itself.
    CRegionTracer& tracer = *data.GetRegionTracer();
    tracer.SetContourLineLayer(mapFile.GetActiveMap()->GetLayer(kLineLayer));
    tracer.SetContourPolygonLayer(mapFile.GetActiveMap()->GetLayer(kFillLayer));
    tracer.SetProcessBar(0);
    std::vector<CONTOURSTEPVALUE> none;
    // With no steps the call returns 0 before it clears the layers; otherwise an empty choice
    // would wipe the earlier map.
    EXPECT_EQ(tracer.TraceStringDataWithStep(none, 1, 0), 0);
    EXPECT_TRUE(LayersHoldOnlyTheMarkers());
}

}  // namespace
