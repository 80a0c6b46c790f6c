// A project made from a user's own files: outlines checked whole, nothing written for a bad
// file, and a boundary with a hole that the contour map leaves out.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "host/ContourRun.h"
#include "host/HostProject.h"
#include "host/ProjectImport.h"
#include "model/ContourConfig.h"
#include "model/ScatteredData.h"
#include "operations/OvTraceAdapter.h"
#include "platform/config/WorkPath.h"
#include "platform/config/XmlConfig.h"
#include "platform/datastore/GeneralDataManager.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/Numbers.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/welldb/DemoField.h"
#include "platform/welldb/WellDataManager.h"
#include "resources/DialogTemplates.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempFolder.h"

namespace {

class ProjectImportTest : public ::testing::Test {
protected:
    // Clears the process-wide instances so that settings and data left by an earlier test are not
    // picked up, then writes the demo wells whose extent places the outlines of the tests.
    void SetUp() override {
        AfxSetWorkPath((dir / "work").string());
        XML::CzelXmlConfigerFactory::GetInstance()->Reset();
        CContourConfig::ResetInstance();
        CGeneralDataManager::ResetInstance();
        res::InstallDialogTemplates();
        field = WriteDemoField((dir / "field.db").string());
        // A square inside the field's wells, and a hole in its middle.
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        // The limits start far outside any coordinate, so the first well sets all four.
        for (const DEMOPOINT& p : field.wellHeads) {
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        // half is taken from the shorter side, so the square stays within the wells' extent both
        // ways: wells spanning 100 by 60 give a half of 30.
        cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, half = std::min(x1 - x0, y1 - y0) / 2;
    }
    // Runs before the fixture's members are destroyed, so the shared instances let go of the
    // database and work path while the temp folder still exists.
    void TearDown() override {
        XML::CzelXmlConfigerFactory::GetInstance()->Reset();
        CContourConfig::ResetInstance();
        CWellDataManager::ResetInstance();
        CGeneralDataManager::ResetInstance();
        AfxSetWorkPath({});
    }

    // A square ring about the centre as GeoJSON text, counter-clockwise and with its first corner
    // repeated at the end, as GeoJSON wants of a ring. Its side is 2r, so its area is 4r².
    std::string Square(double r) const {
        auto p = [&](double dx, double dy) { return "[" + FormatG17(cx + dx) + "," + FormatG17(cy + dy) + "]"; };
        return "[" + p(-r, -r) + "," + p(r, -r) + "," + p(r, r) + "," + p(-r, r) + "," + p(-r, -r) + "]";
    }
    // Returns the path so that a file can be written and put in a request in one expression.
    std::filesystem::path Write(const std::string& name, const std::string& text) const {
        TempFolder::Write(dir / name, text);
        return dir / name;
    }

    TempFolder dir;
    zeltest::ScriptedUi ui;
    DEMOFIELD field;
    double cx = 0, cy = 0, half = 0;
};

TEST_F(ProjectImportTest, BadFilesAreRefusedWithTheirReasonAndNothingIsWritten) {
    struct Case {
        const char* name;
        std::string text;
        bool boundary;  // else faults
        // A piece of the reason. The message must also contain the file's name, so that a user who
        // gave several files knows which to mend.
        const char* said;
    } cases[] = {
        {"truncated.geojson", R"({"type":"FeatureCollection","features":[{"type":"Feature","geometry":{"type":"Polygon")",
         true, "malformed JSON"},
        {"bowtie.geojson", R"({"type":"Polygon","coordinates":[[[0,0],[10,10],[10,0],[0,10],[0,0]]]})", true,
         "crosses itself"},
        {"hole-outside.geojson",
         R"({"type":"Polygon","coordinates":[[[0,0],[10,0],[10,10],[0,10],[0,0]],[[20,20],[30,20],[30,30],[20,20]]]})",
         true, "hole lies outside"},
        {"line-as-boundary.geojson", R"({"type":"LineString","coordinates":[[0,0],[1,1]]})", true, "is no boundary"},
        {"point.geojson", R"({"type":"Point","coordinates":[0,0]})", false, "neither a (multi)polygon"},
        {"onepoint.csv", "x,y,id\n1,1,A\n2,2,B\n3,3,B\n", false, "line id A: a line needs at least two"},
        {"tworing.csv", "x,y,id\n1,1,A\n2,2,A\n1,1,A\n", true, "at least three distinct points"},
        {"word.csv", "x,y,id\n1,1,A\nabc,2,A\n", false, "line 3: x \"abc\" is not a number"},
        {"short.csv", "1,1\n", true, "expected 3 fields"},
        {"header.csv", "east,north\n1,2\n", true, "the header needs the columns"},
        {"empty.csv", "", true, "is empty"},
        {"infinite.geojson", R"({"type":"LineString","coordinates":[[0,0],[1e999,1]]})", false, "malformed JSON"},
    };
    for (const Case& c : cases) {
        host::NewProjectRequest request;
        // All the cases share this path: none may create the map, so each one starts without it.
        request.mapPath = dir / "new.map";
        request.dbPath = dir / "field.db";
        (c.boundary ? request.boundary : request.faults) = Write(c.name, c.text);
        // Caught by hand because the message is examined. An exception of another type is not
        // caught here and fails the test.
        try {
            host::NewProject(request);
            ADD_FAILURE() << c.name << " was taken";
        } catch (const CFileException& e) {
            EXPECT_NE(e.GetErrorMessage().find(c.said), std::string::npos) << c.name << ": " << e.GetErrorMessage();
            EXPECT_NE(e.GetErrorMessage().find(c.name), std::string::npos) << e.GetErrorMessage();
        }
        // Shows that the file was checked before the map was written, or that nothing of it was
        // left behind.
        EXPECT_FALSE(std::filesystem::exists(request.mapPath)) << c.name;
    }
    // A folder is no file, and an existing map is kept unless it is to be replaced.
    host::NewProjectRequest request;
    request.mapPath = dir / "new.map";
    request.dbPath = dir / "field.db";
    request.boundary = dir.Path();
    EXPECT_THROW(host::NewProject(request), CFileException);
    // With the bad boundary taken out, the next refusal can only be due to the map that is already
    // there.
    request.boundary.clear();
    Write("new.map", "keep me");
    EXPECT_THROW(host::NewProject(request), CFileException);
    // Throwing is not enough: the old content is read back to show that the file was not emptied
    // first.
    std::ifstream kept(dir / "new.map");
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "keep me");
}

// The header puts Y before X, so the row R;0;10 is the point (10, 0). Reading the columns by
// position would give (0, 10), which the last two checks would catch. The header's capitals and
// the semicolons have to be accepted as well.
TEST_F(ProjectImportTest, CsvColumnsByHeaderInAnyOrderAndRingsWithoutClosingPoint) {
    const auto lines = host::ReadOutlines(Write("b.csv", "ring;Y;X\nR;0;0\nR;0;10\nR;10;10\nR;0;0\n"), host::OutlineKind::Boundary);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].closed);
    ASSERT_EQ(lines[0].points.size(), 3u);  // the repeated first point is dropped
    EXPECT_EQ(lines[0].points[1].x, 10.0);
    EXPECT_EQ(lines[0].points[1].y, 0.0);
}

// From the field's wells, a GeoJSON boundary with a hole and a CSV of two faults, the
// contour map's fills tile the boundary less its hole.
TEST_F(ProjectImportTest, ContourMapOfANewProjectLeavesItsHoleOut) {
    // Both are fractions of half, so the boundary lies within the wells' extent and the hole well
    // inside the boundary.
    const double outer = half * 0.9, inner = half * 0.2;
    host::NewProjectRequest request;
    request.mapPath = dir / "mine.map";
    request.dbPath = dir / "field.db";
    // One polygon with two rings: in GeoJSON the first is the outline and any further one a hole,
    // hence one boundary and one hole in the summary.
    request.boundary = Write("boundary.geojson", R"({"type":"FeatureCollection","features":[{"type":"Feature",)"
                                                 R"("properties":{"name":"field"},"geometry":{"type":"Polygon",)"
                                                 R"("coordinates":[)" + Square(outer) + "," + Square(inner) + "]}}]}");
    // Gives a CSV row for a point offset from the centre, in the same coordinates as the boundary.
    auto at = [&](double dx, double dy, const char* id) {
        return FormatG17(cx + dx) + "," + FormatG17(cy + dy) + "," + id + "\n";
    };
    // Rows with the same id form one line, so four rows make two faults. One lies to the left of
    // the hole and one to the right, both within the boundary.
    request.faults = Write("faults.csv", "x,y,id\n" + at(-0.8 * half, -0.6 * half, "F1") + at(-0.6 * half, 0.5 * half, "F1") +
                                             at(0.5 * half, -0.7 * half, "F2") + at(0.6 * half, 0.4 * half, "F2"));
    const host::NewProjectSummary made = host::NewProject(request);
    EXPECT_EQ(made.wells, static_cast<int>(field.wellNames.size()));
    EXPECT_EQ(made.boundaries, 1);
    EXPECT_EQ(made.holes, 1);
    EXPECT_EQ(made.faults, 2);

    // Both paths are given because the database is field.db while the map is mine.map.
    host::Project project = host::OpenProject(request.mapPath, request.dbPath);
    std::string message;
    ASSERT_TRUE(host::SetDemoContourSettings(*project.map, demofield::POROSITY, message)) << message;
    // Doubled only after the settings are in place, for a coarser and quicker grid. The area check
    // below does not depend on how fine it is.
    CContourConfig::Instance()->dGridStep *= 2;
    ui->AnswerDialog(res::IDD_CONTOUR_SETTINGS).Press(IDOK);
    CScatteredData data;
    const host::ContourRunResult result = host::RunContourMap(*project.map, &data);
    ASSERT_TRUE(result.done) << result.message;

    COvTraceAdapter& adapter = *data.GetOvTraceAdapter();
    // The fill rings hold indices into this list, not coordinates.
    const auto& points = adapter.GetContourPoints();
    double ringArea = 0;
    for (const auto& ring : adapter.GetFillRings()) {
        // The shoelace sum, which gives twice the signed area; the remainder joins the last point
        // back to the first. Taking the centre off first keeps the products small, since large map
        // coordinates would cost digits that the tight tolerance needs.
        double twice = 0;
        for (std::size_t k = 0; k < ring.size(); ++k) {
            const auto& a = points[ring[k]];
            const auto& b = points[ring[(k + 1) % ring.size()]];
            twice += (a[0] - cx) * (b[1] - cy) - (b[0] - cx) * (a[1] - cy);
        }
        ringArea += twice / 2;
    }
    // The outer square less the hole: with a half of 100 this is 4·90² - 4·20² = 32400 - 1600 =
    // 30800. A hole that was filled would miss it by far.
    const double expected = 4 * outer * outer - 4 * inner * inner;
    EXPECT_NEAR(ringArea, expected, 1e-9 * expected);
}

}  // namespace
