// The program as a user runs it: recorded answers replay to the same files, bad answers stop
// the run and change nothing, and a dialog can be read as a form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

namespace {

// Runs the built command-line programs through the shell and judges them by exit status, captured
// output and the files they leave. In the CliTest cases, SetUp has the program create a demo
// project and keeps the bytes of its map, settings and database; Restore writes them back so that
// several runs within one test start alike. Command puts together the usual argument list and
// passes it to Zelmap, which reads the captured output through ReadFile. The last test drives a
// second program on a small JSON input of its own. ReadFile yields an empty string when the file
// cannot be opened.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

struct Outcome {
    // Stays negative when the child did not exit normally, a value no real exit code has.
    int status = -1;
    std::string out;  // stdout and stderr together
};

// Runs zelmap with the arguments (each quoted) in `dir`.
Outcome Zelmap(const std::filesystem::path& dir, const std::vector<std::string>& args) {
    // The single quotes keep spaces, parentheses and non-ASCII text in one argument, so neither
    // the folder nor an argument may contain a single quote itself. The binary's path is a string
    // literal from the build, joined to its neighbours by the preprocessor macro.
    std::string command = "cd '" + dir.string() + "' && '" ZELMAP_BINARY "'";
    for (const std::string& a : args) command += " '" + a + "'";
    // The order matters: stdout goes to the file first, then stderr is pointed at the same place.
    // The file lands in `dir` because of the leading cd, and the next run overwrites it.
    command += " > zelmap.out 2>&1";
    Outcome run;
    const int raw = std::system(command.c_str());
    // std::system returns a wait status, not the exit code; on Linux an exit code of 1 arrives as
    // 256. A child ended by a signal gives -1.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadFile(dir / "zelmap.out");
    return run;
}

// A demo project with its remembered settings, and copies of its files to start from again.
class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The paths are relative to the temporary folder, so the project lands in p and the
        // settings under work. A failed assertion here keeps the test body from running.
        const Outcome demo = Zelmap(dir.Path(), {"--work-path", "work", "demo", "p"});
        ASSERT_EQ(demo.status, 0) << demo.out;
        originalMap = ReadFile(MapPath());
        originalOptions = ReadFile(OptionsPath());
        originalDatabase = ReadFile(dir / "p/field.db");
        ASSERT_FALSE(originalMap.empty());
        ASSERT_FALSE(originalOptions.empty());
    }
    std::filesystem::path MapPath() const { return dir / "p/field.map"; }
    std::filesystem::path OptionsPath() const { return dir / "work/Config/ZELMap.xml"; }
    // Touches only these three files; recorded answers in the same folder survive, which the
    // replay depends on.
    void Restore() const {
        TempFolder::Write(MapPath(), originalMap);
        TempFolder::Write(OptionsPath(), originalOptions);
        TempFolder::Write(dir / "p/field.db", originalDatabase);  // networks and grids are saved there
    }
    // The extra arguments follow the project path.
    Outcome Command(const std::string& name, std::vector<std::string> extra = {}) const {
        std::vector<std::string> args{"--work-path", "work", name, "p/field.map"};
        args.insert(args.end(), extra.begin(), extra.end());
        return Zelmap(dir.Path(), args);
    }

    TempFolder dir;
    std::string originalMap, originalOptions, originalDatabase;
};

TEST_F(CliTest, ARecordedRunReplaysToTheSameFilesAndAnEditedLineChangesTheMap) {
    for (const std::string command : {"contour", "zoning", "facies", "sand", "multi-sand", "net"}) {
        SCOPED_TRACE(command);
        Restore();
        const std::string file = "answers-" + command + ".txt";
        const Outcome recorded = Command(command, {"--record-answers", file});
        ASSERT_EQ(recorded.status, 0) << recorded.out;
        // The expected results must be read before the Restore below overwrites them.
        const std::string map = ReadFile(MapPath()), options = ReadFile(OptionsPath());
        const std::string answers = ReadFile(dir / file);
        // Makes sure that a confirmed dialog was really recorded; with an empty record the replay
        // would prove little.
        ASSERT_NE(answers.find(" IDOK\n"), std::string::npos) << answers;

        Restore();
        const Outcome replayed = Command(command, {"--answers", file});
        ASSERT_EQ(replayed.status, 0) << replayed.out;
        // Compared byte for byte, so anything in either file that varies between runs would fail
        // here.
        EXPECT_EQ(ReadFile(MapPath()), map);
        EXPECT_EQ(ReadFile(OptionsPath()), options);
    }

    // The column line of the contour settings, edited: another column's map.
    const std::string answers = ReadFile(dir / "answers-contour.txt");
    // An answer line holds the dialog, the control and the value. Matching up to the line end
    // makes sure that the whole value is replaced.
    const std::string from = "6513 6547 孔隙度(%)\n", to = "6513 6547 渗透率(mD)\n";
    const std::size_t at = answers.find(from);
    ASSERT_NE(at, std::string::npos) << answers;
    TempFolder::Write(dir / "edited.txt", answers.substr(0, at) + to + answers.substr(at + from.size()));
    Restore();
    const Outcome edited = Command("contour", {"--answers", "edited.txt"});
    ASSERT_EQ(edited.status, 0) << edited.out;
    EXPECT_NE(ReadFile(MapPath()), originalMap);
    EXPECT_NE(ReadFile(OptionsPath()).find("渗透率"), std::string::npos);
}

TEST_F(CliTest, BadAnswersStopTheRunAndChangeNoFile) {
    struct Case {
        const char* answers;
        const char* said;
    } cases[] = {
        {"6513 nosuch 1\n", "answers line 1: dialog 6513 \"等值线追踪设置\": no control \"nosuch\""},
        {"6513 6547 无此列\n", "has no entry \"无此列\" (entries: \"补心海拔(m)\""},
        {"6513 dGridStep -5\n", "网格步长必须大于0!"},
        {"6513 strPropName x\n", "is disabled"},
        {"6513 6547 \"unterminated\n", "line 1: unterminated quote"},
        {"\n\n6513 iSelMethod 9\n", "answers line 3"},
    };
    for (const Case& c : cases) {
        Restore();
        TempFolder::Write(dir / "bad.txt", c.answers);
        const Outcome run = Command("contour", {"--answers", "bad.txt"});
        EXPECT_EQ(run.status, 1) << c.answers;
        EXPECT_NE(run.out.find(c.said), std::string::npos) << c.answers << run.out;
        EXPECT_EQ(ReadFile(MapPath()), originalMap) << c.answers;
        EXPECT_EQ(ReadFile(OptionsPath()), originalOptions) << c.answers;
    }
}

TEST_F(CliTest, ARecordThatCannotBeWrittenStopsTheRunFirst) {
    const Outcome run = Command("contour", {"--record-answers", "no/such/folder/answers.txt"});
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.out.find("cannot write the answers record"), std::string::npos) << run.out;
    EXPECT_EQ(ReadFile(MapPath()), originalMap);
    // No trace of the dialog in the output shows that the run ended before reaching it.
    EXPECT_EQ(run.out.find("dialog 6513"), std::string::npos) << run.out;
}

TEST_F(CliTest, ADialogShownForTheProjectListsItsTablesAndColumns) {
    // Command does not fit here: it puts the project path straight after the command name, where
    // this command takes the dialog number.
    const Outcome run = Zelmap(dir.Path(), {"--work-path", "work", "dialog", "6513", "--project", "p/field.map"});
    ASSERT_EQ(run.status, 0) << run.out;
    for (const char* expected : {"6519 dGridStep  [edit] \"网格步长\"", "| 井位数据", "| 一级分层界限数据", "| 孔隙度(%)",
                                 "| 渗透率(mD)"})
        EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out;
    // Showing the form must save nothing.
    EXPECT_EQ(ReadFile(MapPath()), originalMap);
    EXPECT_EQ(ReadFile(OptionsPath()), originalOptions);
}

}  // namespace

TEST(MeshlineTool, CrossValidatesEachMethodOnTheData) {
    // A plane sampled on a grid, one point missing (FLT_MAX) and one given twice: 64 data are
    // estimated; kriging's report names its neighbourhood; discrete smooth interpolation needs
    // a network and says so; a bad method is a usage error.
    TempFolder dir;
    // The value is 2i + j: i = 3, j = 2 gives [30,20,8].
    std::string points;
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 8; ++i)
            points += "[" + std::to_string(i * 10) + "," + std::to_string(j * 10) + "," + std::to_string(2 * i + j) + "],";
    // With these two there are 66 points. The first lies on [0,0] and counts as missing; the
    // second repeats i = 1, j = 0 with the same value 2. That leaves 64.
    points += "[0,0,3.4028234663852886e38],[10,0,2]";
    TempFolder::Write(dir / "in.json", "{\"dataPoints\":[" + points + "]}");
    // The arguments are not quoted here, so one string may carry several, split by the shell at
    // spaces.
    auto run = [&](const std::string& args) {
        const std::string command = "cd '" + dir.Path().string() + "' && '" ZELMAP_MESHLINE_BINARY "' " + args +
                                    " > tool.out 2>&1";
        const int raw = std::system(command.c_str());
        return std::make_pair(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(dir / "tool.out"));
    };
    const auto [status, out] = run("--cross-validate in.json -o cv.json");
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("inverse-distance   count 64 rmse"), std::string::npos) << out;
    EXPECT_NE(out.find("kriging            count 64 rmse"), std::string::npos) << out;
    EXPECT_NE(out.find("邻域: 全部 64 个数据"), std::string::npos) << out;
    const std::string saved = ReadFile(dir / "cv.json");
    EXPECT_NE(saved.find("\"crossValidation\""), std::string::npos);
    EXPECT_NE(saved.find("\"meanError\""), std::string::npos);
    // A known method that cannot be cross-validated ends with 1, while an unreadable method number
    // below ends with 2.
    const auto [smooth, why] = run("--cross-validate --method 4 in.json");
    EXPECT_EQ(smooth, 1);
    EXPECT_NE(why.find("cross-validates only"), std::string::npos) << why;
    EXPECT_EQ(run("--cross-validate --method x in.json").first, 2);
}
