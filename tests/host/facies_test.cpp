// The virtual-well editor through the host's script driver: (script) → (wells, results,
// file lines, re-traces), and the file's name and safety.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/FaciesRun.h"
#include "tests/operations/facies/FaciesFixtures.h"

namespace faciestest {
namespace {

// Adds a field of grid wells to FaciesWorld and drives the virtual-well editor with text scripts.
// The base SetUp has to run first, since the field is written into the world it prepares.
class VirtualWells : public FaciesWorld {
protected:
    void SetUp() override {
        FaciesWorld::SetUp();
        field = GridWells(9);
        WriteField(field);
    }

    // Parses the whole script before replaying it, and returns the replay's printed output for the
    // caller to pick apart. A parse failure is recorded with EXPECT_TRUE because ASSERT_TRUE
    // cannot be used in a function that returns a value.
    std::string Run(const std::string& script) {
        std::vector<host::VirtualWellEvent> events;
        std::string error;
        EXPECT_TRUE(host::ParseVirtualWellScript(script, events, error)) << error;
        std::ostringstream out;
        host::ReplayVirtualWellScript(data, events, out);
        return out.str();
    }

    // A file that cannot be opened gives an empty list, the same as an empty file.
    std::vector<std::string> FileLines() {
        std::ifstream in(VirtualWellFileName(mapFile.GetFileName(), "FaciesPolygon"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // std::to_string writes six decimals, so the script carries the well position rounded to that
    // precision.
    static std::string At(const FIELDWELL& w) { return std::to_string(w.x) + " " + std::to_string(w.y); }

    std::vector<FIELDWELL> field;
};

TEST_F(VirtualWells, GesturesThroughTheScript) {
    zeltest::ScriptedUi ui;
    ASSERT_EQ(data.TraceFacies(), 1);
    // Kept as the baseline for the end of the test, when the added well has been moved and deleted
    // again.
    const std::map<std::string, double> first = Areas();
    const FIELDWELL& a = field[10];  // an A well in the west
    ASSERT_EQ(a.facies, "A");

    struct Case {
        const char* name;
        std::string script;
        int wells;
        std::vector<std::string> results;  // handler results in order
        int fileLines;
    };
    // The cases run in order on the same data, and each starts from what the previous one left.
    // The drag drops a well at 800 320, the shift-drag takes it to 820 330, and the popup case
    // must press there to hit it. The well and line counts are therefore totals after the case,
    // and a line count of -1 means the file is not looked at.
    const Case cases[] = {
        {"far press does nothing", "press 5000 5000\nrelease 5100 5100\n", 0, {"1", "0"}, -1},
        {"release on the press point adds nothing", "press " + At(a) + "\nrelease " + At(a) + "\n", 0, {"1", "2"}, -1},
        {"drag drops a well of A inside B", "press " + At(a) + "\nmove 600 300\nrelease 800 320\n", 1,
         {"1", "1", "2"}, 1},
        {"right press on a data point shows no menu", "rpress " + At(a) + "\nchoose none\n", 1, {"0"}, 1},
        {"32961 without a virtual-well hit", "command 32961\n", 1, {"0"}, 1},
        {"shift-drag moves it", "press 800 320 shift\nrelease 820 330 shift\n", 1, {"1", "2"}, 1},
        {"the popup deletes it", "rpress 820 330\nchoose 删除虚拟井\n", 0, {"2, command 32961 -> 2"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = Run(c.script);
        std::vector<std::string> results;
        std::istringstream lines(out);
        // Keeps what follows the first arrow, so a line with a menu choice keeps its second arrow
        // too: the popup case yields "2, command 32961 -> 2" as one result. Each printed line has
        // to contain an arrow for this to work.
        for (std::string line; std::getline(lines, line);) results.push_back(line.substr(line.find("-> ") + 3));
        EXPECT_EQ(results, c.results) << out;
        EXPECT_EQ(data.GetAppendControlPointManager()->GetPointCount(), c.wells);
        if (c.fileLines >= 0) {
            EXPECT_EQ(static_cast<int>(FileLines().size()), c.fileLines);
        }
        // The extra checks are tied to this case by its name text, so the two strings must be
        // changed together.
        if (std::string(c.name) == "drag drops a well of A inside B") {
            // Probes one unit away from the dropped well in x and y; exactly one fill may cover
            // that point.
            const std::vector<std::string> at = FillsAt(801, 321);
            ASSERT_EQ(at.size(), 1u);
            EXPECT_EQ(at[0], "河道") << "the virtual well carries its facies into B's area";
            // Pins the file format: both coordinates with four decimals, then the facies name,
            // separated by single spaces.
            EXPECT_EQ(FileLines().at(0), "800.0000 320.0000 A");
        }
    }
    // Added, moved and deleted: the map is the first run's again.
    const std::map<std::string, double> last = Areas();
    // Equal sizes come first, so that together with the lookup by name below neither map can hold
    // a facies the other lacks.
    ASSERT_EQ(last.size(), first.size());
    for (const auto& [name, area] : first) EXPECT_NEAR(last.at(name), area, 1e-9 * area) << name;
}

TEST_F(VirtualWells, AFailedSaveIsShownOnceAndKeepsTheList) {
    zeltest::ScriptedUi ui;
    ASSERT_EQ(data.TraceFacies(), 1);
    // A folder stands where the file should go: it cannot be replaced.
    const std::string path = VirtualWellFileName(mapFile.GetFileName(), "FaciesPolygon");
    // The inner folder makes the obstacle non-empty, so it cannot be removed like an empty folder
    // or a file.
    std::filesystem::create_directories(std::filesystem::path(path) / "in the way");
    ui->AnswerMessage(IDOK);
    const std::string out = Run("press " + At(field[10]) + "\nrelease 800 320\n");
    EXPECT_NE(out.find("-> 2"), std::string::npos);
    CAppendControlPointManager* editor = data.GetAppendControlPointManager();
    // The failed save must not undo the edit: the point stays, the modify flag stays set and the
    // editor still belongs to this map file.
    EXPECT_EQ(editor->GetPointCount(), 1);
    EXPECT_EQ(editor->GetModifyFlag(), 1);
    EXPECT_EQ(editor->GetMapFileName(), mapFile.GetFileName());
    EXPECT_EQ(FillsAt(801, 321), std::vector<std::string>{"河道"}) << "the map still shows the unsaved well";
    const std::vector<std::string> messages = ui->TranscriptOf("message");
    ASSERT_EQ(messages.size(), 1u) << "shown once, not again by the re-trace";
    EXPECT_NE(messages[0].find(path), std::string::npos);
    EXPECT_NE(messages[0].find("保存失败"), std::string::npos);
}

TEST_F(VirtualWells, TheFileLiesBesideTheDocumentWhateverTheLayerName) {
    const std::string dir = (folder / "maps").string();
    const struct {
        std::string layer;
        std::string file;
    } cases[] = {
        {"FaciesPolygon", "area_FaciesPolygon_虚拟井.txt"},
        {"../x", "area_..%2Fx_虚拟井.txt"},
        {"a/b", "area_a%2Fb_虚拟井.txt"},
        {"..", "area_.._虚拟井.txt"},
        {"a\\b%", "area_a%5Cb%25_虚拟井.txt"},
    };
    for (const auto& c : cases) {
        const std::filesystem::path p = VirtualWellFileName(dir + "/area.map", c.layer);
        EXPECT_EQ(p.parent_path(), std::filesystem::path(dir)) << c.layer;
        EXPECT_EQ(p.filename().string(), c.file) << c.layer;
    }
    EXPECT_EQ(VirtualWellFileName("dir/area", "L"), "dir/area_L_虚拟井.txt") << "no extension: nothing dropped";
    // The dot in the folder name is not taken for an extension, and an ending other than .map is
    // kept.
    EXPECT_EQ(VirtualWellFileName("dir/a.b/c.mp", "L"), "dir/a.b/c.mp_L_虚拟井.txt");
    // For a 300-character layer name only the folder is checked, not how the file name is written.
    const std::string longName(300, 'x');
    EXPECT_EQ(std::filesystem::path(VirtualWellFileName(dir + "/area.map", longName)).parent_path(),
              std::filesystem::path(dir));
}

TEST_F(VirtualWells, FileLinesAreReadSafely) {
    zeltest::ScriptedUi ui;
    const std::string path = VirtualWellFileName(mapFile.GetFileName(), "FaciesPolygon");
    // Seven lines, of which the first and last are good. The five between have too few fields, too
    // many fields, a coordinate that is not a number, a 16-letter name and a 5000-digit number.
    // Binary mode keeps the carriage return on every platform, and the temporary stream closes at
    // the end of the statement, before the trace reads the file.
    std::ofstream(path, std::ios::binary) << "800.0000 320.0000 A\r\n"
                                          << "1 2\n"
                                          << "1 2 3 4\n"
                                          << "x 2 A\n"
                                          << "700 300 ABCDEFGHIJKLMNOP\n"
                                          << std::string(5000, '9') << " 1 A\n"
                                          << "750.5 310.25 B\n";
    ui->AnswerMessage(IDOK, "虚拟井文件\"" + path + "\"有5行无法读取，已跳过!");
    ASSERT_EQ(data.TraceFacies(), 1);
    CAppendControlPointManager* editor = data.GetAppendControlPointManager();
    ASSERT_EQ(editor->GetPointCount(), 2);
    EXPECT_EQ(editor->GetSkippedLineCount(), 5);
    // The name must equal "A" exactly, so the carriage return before the line end may not become
    // part of it.
    EXPECT_EQ(std::string(editor->GetPointArray()[0].name), "A");
    EXPECT_EQ(editor->GetPointArray()[1].x, 750.5);
    // Zero, negative and NaN factors are ignored and leave 1.0. NaN needs its own case because it
    // compares false with everything, so a test for values at or below zero would let it through.
    editor->SetZoomFactor(0);
    editor->SetZoomFactor(-1);
    editor->SetZoomFactor(std::nan(""));
    EXPECT_EQ(editor->GetZoomFactor(), 1.0);
}

TEST_F(VirtualWells, ABadScriptLineIsNamedAndNothingRuns) {
    std::vector<host::VirtualWellEvent> events;
    std::string error;
    // The first line is valid, yet the event list must stay empty, so a script with an error later
    // on cannot run halfway.
    EXPECT_FALSE(host::ParseVirtualWellScript("press 1 2\nmove 1\n", events, error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    EXPECT_TRUE(events.empty());
    // A choice answers a popup, so it is rejected without a right press before it.
    EXPECT_FALSE(host::ParseVirtualWellScript("choose none\n", events, error));
    EXPECT_FALSE(host::ParseVirtualWellScript("press 1 2 ctrl\n", events, error));
    EXPECT_TRUE(host::ParseVirtualWellScript("# note\n\nrpress 1 2\nchoose 删除虚拟井\nzoom 2\nlist\n", events, error));
    // Six lines give three events: the comment and the blank line give none, and the choice is
    // stored in the event of the right press before it, leaving rpress, zoom and list.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].choice, 1);
}

TEST_F(VirtualWells, ShowOptionEditsTheRadiusInMillimetres) {
    zeltest::ScriptedUi ui;
    // The option is static and outlives the test object, so the test sets its own starting value.
    CScatteredData::m_option.dCircleRadius = 100;
    ui->AnswerDialog(6511).Set(6623, "2.5").Press(IDOK);
    EXPECT_EQ(CScatteredData::ShowOption(), 1);
    // The dialog value is multiplied by 100: 2.5 becomes 250. The cancelled 7 below would have
    // given 700, but the stored radius stays at 250.
    EXPECT_DOUBLE_EQ(CScatteredData::m_option.dCircleRadius, 250);
    ui->AnswerDialog(6511).Set(6623, "7").Press(IDCANCEL);
    EXPECT_EQ(CScatteredData::ShowOption(), 0);
    EXPECT_DOUBLE_EQ(CScatteredData::m_option.dCircleRadius, 250);
}

}  // namespace
}  // namespace faciestest
