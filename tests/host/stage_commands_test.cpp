/*
 * Runs the command-line stages inside the test process and checks what they leave behind. Each
 * command goes through the registered definitions and a fresh argument parser, while its console,
 * error and output text is gathered for the assertions. The stages pass data on through the
 * project's database and map file, so their order matters: the network comes first, then the
 * interpolated property, the calculated property, and the drawings made from them. The checks
 * reopen the database or load the map again instead of relying on objects in memory. The second
 * test makes network building fail and checks that the stored grid survives.
 */
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/Command.h"
#include "host/HostProject.h"
#include "model/ContourConfig.h"
#include "platform/config/WorkPath.h"
#include "platform/config/XmlConfig.h"
#include "platform/datastore/GeneralDataManager.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapFill.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/mapdoc/ObjectFactory.h"
#include "platform/ui/AnswersFile.h"
#include "platform/ui/ConsoleServices.h"
#include "platform/welldb/WellDataManager.h"
#include "resources/DialogTemplates.h"
#include "tests/support/ProcessStores.h"
#include "tests/support/TempFolder.h"

namespace {

// Counter-clockwise positive, measured from the first point (coordinates near 2e7).
double Area(const std::vector<FLOATPOINT>& ring) {
    // Shoelace sum, with the modulo joining the last point to the first. The square (0,0),
    // (100,0), (100,100), (0,100) gives 0 + 10000 + 10000 + 0 = 20000, hence an area of 10000.
    // Subtracting the first point keeps the products small; with raw coordinates near 2e7 they
    // would reach 4e14 and lose digits when subtracted.
    double twice = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const FLOATPOINT& a = ring[i];
        const FLOATPOINT& b = ring[(i + 1) % ring.size()];
        twice += (a.x - ring[0].x) * (b.y - ring[0].y) - (b.x - ring[0].x) * (a.y - ring[0].y);
    }
    // The absolute value makes the result independent of the ring's direction.
    return std::fabs(twice / 2);
}

class StageCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The project is local and closes when SetUp returns. Only its paths are kept, so commands
        // and checks alike go through the files.
        host::Project project = host::CreateDemoProject(dir / "demo");
        mapPath = project.mapPath.string();
        dbPath = project.dbPath.string();
        std::string message;
        ASSERT_TRUE(host::SetDemoSettings(project, message)) << message;
    }
    // The installed services write to the fixture's console stream, so they must go before that
    // stream is destroyed.
    void TearDown() override { ui::SetServices(nullptr); }

    // Runs one zelmap command as main would, on console services with these answers;
    // what the console and the standard streams said goes to `said`.
    int Run(std::vector<std::string> args, const std::string& answers = {}) {
        // A new parser for each run keeps the options of an earlier command from leaking into this
        // one.
        CLI::App app;
        host::GlobalOptions global;
        std::vector<std::pair<CLI::App*, std::function<int()>>> defined;
        for (const host::CommandDefinition& d : host::RegisteredCommands()) {
            CLI::App* command = app.add_subcommand(d.name, d.help);
            defined.emplace_back(command, d.define(*command, global));
        }
        // CLI11 takes a vector of arguments last first: {"net", path} has to be passed as {path,
        // "net"}.
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        app.parse(reversed);
        console.str({});
        ui::SetServices(std::make_shared<ui::ConsoleServices>(console, ui::ConsoleOptions{},
                                                              ui::AnswersFile::Parse(answers)));
        std::ostringstream errors, output;
        // The standard streams write into local buffers from here on. Both the normal and the
        // throwing path must put the old buffers back, or std::cerr and std::cout would be left
        // pointing at destroyed ones.
        auto* oldErr = std::cerr.rdbuf(errors.rdbuf());
        auto* oldOut = std::cout.rdbuf(output.rdbuf());
        // Stays 1 if no subcommand was chosen; a parsed subcommand tests true in the loop below
        // and supplies its own code.
        int rc = 1;
        try {
            for (auto& [command, run] : defined)
                if (*command) rc = run();
        } catch (...) {
            std::cerr.rdbuf(oldErr);
            std::cout.rdbuf(oldOut);
            throw;
        }
        std::cerr.rdbuf(oldErr);
        std::cout.rdbuf(oldOut);
        // The three texts are joined by source, not in the order they were written, so tests
        // should search for a phrase and not rely on its position.
        said = console.str() + errors.str() + output.str();
        return rc;
    }
    // The store as the project database holds it.
    CTriangleGridManager* Stored(bool properties) {
        // Dropping the instance first forces a read from the database, so a command that changed
        // only memory would be caught. The returned pointer belongs to the new instance and must
        // not be used after another call.
        CGeneralDataManager::ResetInstance();
        CGeneralDataManager::Instance()->Open(dbPath);
        CGeneralDataManager* store = CGeneralDataManager::Instance();
        return properties ? store->GetPropDataManager() : store->GetGridDataManager();
    }

    TempFolder dir;
    // Built from dir, so it has to be declared after it.
    zeltest::ProcessStores stores{dir / "work"};
    std::string mapPath, dbPath;
    std::ostringstream console;
    std::string said;
};

TEST_F(StageCommandsTest, TheStagesChainOnTheDemoField) {
    ASSERT_EQ(Run({"net", mapPath}), 0) << said;
    ASSERT_GE(Stored(false)->FindGrid("DemoNet"), 0);
    ASSERT_EQ(Run({"interpolate", mapPath}), 0) << said;
    ASSERT_GE(Stored(true)->FindGrid("DemoPorosity"), 0);
    // No --name is given here, and the count of two grids further down shows that this trial run
    // stored nothing.
    ASSERT_EQ(Run({"prop-calc", mapPath, "--formula", "<DemoPorosity>*100", "--test"}), 0) << said;
    EXPECT_NE(said.find("100.000000"), std::string::npos) << said;
    ASSERT_EQ(Run({"prop-calc", mapPath, "--formula", "<DemoPorosity>*100", "--name", "Pct"}), 0) << said;
    CTriangleGridManager* props = Stored(true);
    ASSERT_EQ(props->GetGridCount(), 2);
    const CTriangleGrid* poro = props->GetGrid(props->FindGrid("DemoPorosity"));
    const CTriangleGrid* pct = props->GetGrid(props->FindGrid("Pct"));
    EXPECT_NEAR(pct->GetNodeValue(0, 10), 100 * poro->GetNodeValue(0, 10), 1e-9);
    // A formula the calculator refuses ends the command with its message.
    EXPECT_EQ(Run({"prop-calc", mapPath, "--formula", "<DemoPorosity>*", "--name", "Bad"}), 1);
    EXPECT_NE(said.find("zelmap: 公式有错误"), std::string::npos) << said;

    const std::string svg = (dir / "lf.svg").string();
    // The arguments of line-fill name no property, so the choice is made in the shared
    // configuration of this process.
    CContourConfig::Instance()->strPropName = "Pct";
    ASSERT_EQ(Run({"line-fill", mapPath, "--svg", svg}), 0) << said;
    EXPECT_TRUE(std::filesystem::exists(svg));
    CQWMapFile doc;
    doc.Load(mapPath);
    CQWMap* map = doc.GetActiveMap();
    double fills = 0;
    CQWLayer* fillLayer = map->GetLayer("ContourFill");
    for (int i = 0; i < fillLayer->GetObjectCount(); ++i)
        if (auto* fill = dynamic_cast<CQWObjectFill*>(fillLayer->GetObjectG(i))) fills += fill->GetArea();
    std::vector<FLOATPOINT> boundary;
    static_cast<CQWObjectLine*>(map->GetLayer("Boundary")->GetObjectG(0))->Flatten(boundary, 10);
    // Summed areas reveal gaps or overlaps beyond 2 percent of the boundary's area; a gap and an
    // overlap of equal size would cancel out.
    EXPECT_NEAR(fills, Area(boundary), 2e-2 * Area(boundary));

    const std::string mesh = (dir / "mesh.svg").string();
    ASSERT_EQ(Run({"draw-net", mapPath, "--grid", "DemoNet", "--svg", mesh}), 0) << said;
    std::ifstream in(mesh);
    const std::string picture((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(picture.find("#ff0000"), std::string::npos);
    EXPECT_EQ(Run({"draw-net", mapPath, "--grid", "NoSuch", "--svg", mesh}), 1);
}

TEST_F(StageCommandsTest, ARefusedNetworkKeepsTheOldGridAndNamesTheCulprits) {
    ASSERT_EQ(Run({"net", mapPath}), 0) << said;
    // Copied by value, because the later calls of Stored reset the store this grid lives in.
    const CTriangleGrid before = *Stored(false)->GetGrid(0);
    // Without an answer the name clash keeps the old network; the dialog shown again
    // without new answers ends the command.
    EXPECT_EQ(Run({"net", mapPath}), 1);
    EXPECT_NE(said.find("shown again without new answers"), std::string::npos) << said;

    {
        CQWMapFile doc;
        doc.Load(mapPath);
        CQWLayer* faults = doc.GetActiveMap()->GetLayer("Fault");
        // Across the first fault from end to end of its box.
        auto* first = static_cast<CQWObjectLine*>(faults->GetObjectG(0));
        std::vector<FLOATPOINT> points;
        first->Flatten(points, 10);
        const FLOATPOINT a = points.front(), b = points.back();
        const FLOATPOINT mid((a.x + b.x) / 2, (a.y + b.y) / 2);
        // Builds a line at right angles to the fault through its middle, half as long as the
        // distance between its ends. For a = (0,0) and b = (100,0) the middle is (50,0) and the
        // points are (50,25) and (50,-25).
        CQWObjectPolyline* cross = AfxGetObjectFactory()->CreateLine();
        cross->AddPoint(FLOATPOINT(mid.x - (b.y - a.y) / 4, mid.y + (b.x - a.x) / 4));
        cross->AddPoint(FLOATPOINT(mid.x + (b.y - a.y) / 4, mid.y - (b.x - a.x) / 4));
        cross->NoSmoothLine();
        cross->SetName("Crossing");
        faults->AddObject(cross);
        // The next command loads the map from this path, so the new fault must be saved before it
        // runs.
        doc.Save(mapPath);
    }
    // The scripted answer agrees to the name clash, so the run gets past that question and fails
    // on the crossing faults instead. Even then the old grid has to remain unchanged.
    EXPECT_EQ(Run({"net", mapPath}, "message 相同名称的网格 OK\n"), 1);
    EXPECT_NE(said.find("构网失败!"), std::string::npos) << said;
    EXPECT_NE(said.find("\"Crossing\""), std::string::npos) << said;
    ASSERT_EQ(Stored(false)->GetGridCount(), 1);
    EXPECT_TRUE(Stored(false)->GetGrid(0)->HasSameContent(before));
}

}  // namespace
