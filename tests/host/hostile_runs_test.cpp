// The zelmap program fed hostile input: each run ends with its exit status and a message
// that says what is wrong, and leaves the project's files byte for byte as they were.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// status is the exit code of the shell that ran the command, which passes on the program's own. It
// stays -1 when that shell did not exit normally, and no case expects -1.
struct RunResult {
    int status = -1;
    std::string output;  // stdout and stderr together
};

// Makes one POSIX shell word of s. Inside single quotes only the quote itself is special, so each
// one closes the word, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs the program through the shell with root/work as its work path, so every run on a copied
// project uses that copy's options and not another case's. Each argument is quoted, so spaces and
// quotes in it reach the program unchanged.
RunResult Zelmap(const fs::path& root, const std::vector<std::string>& args) {
    std::string command = Quote(ZELMAP_PROGRAM) + " --work-path " + Quote((root / "work").string());
    for (const std::string& a : args) command += " " + Quote(a);
    // The output file lies beside root, not in it: for root case3 it is case3.out. Inside root it
    // would be one more file in the tree that the tests compare.
    const fs::path out = root.parent_path() / (root.filename().string() + ".out");
    // 2>&1 has to follow the redirect of stdout, or stderr would go to the test's own stdout. With
    // /dev/null as input a prompt meets end of file at once instead of waiting for a terminal.
    command += " >" + Quote(out.string()) + " 2>&1 </dev/null";
    const int raw = std::system(command.c_str());
    RunResult r;
    // std::system returns a wait status, not an exit code, so the code has to be taken out with
    // the macros before it can be compared with 1 or 105.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.output = TempFolder::Read(out);
    fs::remove(out);
    return r;
}

// Every file under root with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    // Keys are paths relative to root and values are whole contents, so two snapshots are equal
    // only if no regular file was added, removed, renamed or altered. Folders are not entered.
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) files[fs::relative(e.path(), root).string()] = TempFolder::Read(e.path());
    return files;
}

// The first `from` after `after` replaced by `to`.
std::string Replace(std::string text, const std::string& from, const std::string& to, const std::string& after = "") {
    // An empty `after` is found at 0, so the search covers the whole text. If `after` is missing,
    // the inner find gives npos, the outer find then fails too, and the text comes back unchanged.
    // Naming a layer in `after` thus picks that layer's "objects" list and not the first one in
    // the map.
    const size_t at = text.find(from, text.find(after));
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Builds the demo project once for the suite and hands out copies, so the damage done for one case
// cannot reach the next and the slow setup is not repeated.
class HostileRuns : public ::testing::Test {
protected:
    // A fresh copy of the demo project and its work path.
    static fs::path CopyDemo(const std::string& name) {
        // Both p and work are copied, because Zelmap takes the work path from the root it is
        // given. The root must exist first: a recursive copy creates its target folder but not
        // that folder's parents.
        const fs::path root = demo->Path() / name;
        fs::create_directories(root);
        fs::copy(demo->Path() / "p", root / "p", fs::copy_options::recursive);
        fs::copy(demo->Path() / "work", root / "work", fs::copy_options::recursive);
        return root;
    }
    // The temp folder itself serves as root here, so the run leaves p and work side by side in it,
    // the two folders that CopyDemo expects.
    static void SetUpTestSuite() {
        demo = new TempFolder;
        const RunResult r = Zelmap(demo->Path(), {"demo", (demo->Path() / "p").string()});
        ASSERT_EQ(r.status, 0) << r.output;
    }
    static void TearDownTestSuite() {
        delete demo;
        demo = nullptr;
    }
    // Static because the suite's setup and teardown are static and each test runs in a new fixture
    // object.
    static TempFolder* demo;
};
TempFolder* HostileRuns::demo = nullptr;

// Paths in a case are relative to the copied project: p/field.map, p/field.db, work/...
struct Case {
    const char* fault;
    // Runs before the first snapshot is taken, so the damage counts as the starting state.
    std::function<void(const fs::path& root)> setup;  // damages the copy
    std::vector<std::string> args;                    // "@" starts a path inside the copy
    int status;
    std::string message;                              // must appear in the output
    // Each file listed here has to be there after the run: the test erases it from the later
    // snapshot and expects exactly one entry to go. Any other new file fails the case.
    std::vector<std::string> made;                    // files the run may add
};

void WriteAnswers(const fs::path& root, const std::string& text) { TempFolder::Write(root / "a.txt", text); }

// Rewrites the copy's map in place from its whole text. The edit works on plain text, so it can
// also leave something that is no longer JSON, such as the first half of the file.
void EditMap(const fs::path& root, const std::function<std::string(std::string)>& edit) {
    const fs::path map = root / "p/field.map";
    TempFolder::Write(map, edit(TempFolder::Read(map)));
}

// The index of the demo map's layer of that name.
int LayerIndex(const fs::path& root, const std::string& name) {
    // Looks only in the first map of the document. The index is what a fill's "layer" entry holds,
    // so it is read from the file rather than fixed in the test.
    const auto doc = nlohmann::json::parse(TempFolder::Read(root / "p/field.map"));
    const auto& layers = doc["maps"][0]["layers"];
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i]["name"] == name) return static_cast<int>(i);
    // A fatal assertion can only be used in a function returning void, so a missing layer is
    // recorded as a failure and 0 is returned to let the caller go on.
    ADD_FAILURE() << "no layer " << name;
    return 0;
}

// Opens depth blocks, each inside the "members" list of the one before, then closes them all: a
// depth of 2 ends in ]}]}. Loops build the text, so the test itself does not recurse however deep
// the nesting.
std::string DeepBlocks(int depth) {
    std::string block = R"({"class": "CQWObjectBlock", "name": "", "typeName": "", "visible": true, "members": [)";
    std::string text;
    for (int i = 0; i < depth; ++i) text += block;
    for (int i = 0; i < depth; ++i) text += "]}";
    return text;
}

// Each case damages its own copy, runs one command on it, and checks the exit status, a piece of
// the message and the files. A new kind of bad input needs only a new row in the table.
TEST_F(HostileRuns, EachEndsWithItsReasonAndChangesNoFile) {
    const std::vector<std::string> contour = {"contour", "@p/field.map", "--answers", "@a.txt"};
    const std::vector<std::string> render = {"render", "@p/field.map", "--svg", "@out.svg"};
    // Returns a setup step that holds its own copy of the text, because the step runs later, in
    // the loop, when the parameter is gone.
    auto answers = [](std::string text) { return [text](const fs::path& root) { WriteAnswers(root, text); }; };
    const Case cases[] = {
        // Map document, read by every command.
        {"blocks nested 10,000 deep",
         [](const fs::path& root) {
             // The blocks go in front of the first layer's objects, and the comma after them joins
             // them to the objects already there. The text stays well-formed JSON, so the depth is
             // the only thing to refuse.
             EditMap(root, [](std::string t) { return Replace(t, "\"objects\": [", "\"objects\": [" + DeepBlocks(10000) + ","); });
         },
         render, 1, "nested deeper than 256 levels", {}},
        {"fill piece far past its line",
         [](const fs::path& root) {
             // The fill refers to object 0 of the real boundary layer, so its reference is good
             // and only "end" is wrong. 1e308 still fits a double and passes the number parser,
             // unlike the 1e999 of the next case, so the check of positions along the line has to
             // catch it.
             const std::string boundary = std::to_string(LayerIndex(root, "Boundary"));
             TempFolder::Write(root / "p/field.map",
                 Replace(TempFolder::Read(root / "p/field.map"), "\"objects\": [",
                         R"("objects": [{"class": "CQWObjectFill", "name": "", "typeName": "", "visible": true,)"
                         R"("brush": "BRUSH 0 0x002428BE 0x002428BE 0 0x00FFFFFF", "boundaries": [[{"layer": )" + boundary +
                         R"(, "object": 0, "head": 0, "end": 1e308}]]},)", "\"name\": \"Fault\""));
         },
         render, 1, "end: position 1e+308 is off the line", {}},
        {"number beyond double", [](const fs::path& root) { EditMap(root, [](std::string t) { return Replace(t, "\"number\": 1", "\"number\": 1e999"); }); },
         render, 1, "number overflow parsing '1e999'", {}},
        {"map cut short", [](const fs::path& root) { EditMap(root, [](std::string t) { return t.substr(0, t.size() / 2); }); },
         render, 1, "malformed JSON", {}},
        {"map empty", [](const fs::path& root) { TempFolder::Write(root / "p/field.map", ""); }, render, 1,
         "line 1, column 1", {}},
        {"map is a folder", [](const fs::path& root) { fs::remove(root / "p/field.map"); fs::create_directories(root / "p/field.map"); },
         render, 105, "directory", {}},
        // Outline files of a new project: geometry collections are read recursively.
        {"boundary file nested 10,000 deep",
         [](const fs::path& root) {
             // The collections are closed properly, so the file is well-formed JSON and is refused
             // for its depth. The expected message gives the start of the path into the nesting.
             std::string deep;
             for (int i = 0; i < 10000; ++i) deep += R"({"type": "GeometryCollection", "geometries": [)";
             for (int i = 0; i < 10000; ++i) deep += "]}";
             TempFolder::Write(root / "deep.geojson", deep);
         },
         {"new", "@p/new.map", "--db", "@p/field.db", "--boundary", "@deep.geojson"}, 1,
         "deep.geojson: at /geometries/0/geometries/0", {}},
        // Database.
        // An empty file is an empty database: no well holds a value.
        {"database empty", [](const fs::path& root) { TempFolder::Write(root / "p/field.db", ""); }, {"contour", "@p/field.map"}, 1, "表A的数据不能为空!", {}},
        {"database cut short", [](const fs::path& root) {
             // Keeps the first 1000 bytes, so the file is neither empty nor whole, unlike the case
             // above.
             const std::string db = TempFolder::Read(root / "p/field.db");
             TempFolder::Write(root / "p/field.db", db.substr(0, 1000));
         }, {"contour", "@p/field.map"}, 1, "field.db", {}},
        {"database is a folder", [](const fs::path& root) { fs::remove(root / "p/field.db"); fs::create_directories(root / "p/field.db"); },
         {"contour", "@p/field.map"}, 1, "field.db", {}},
        // Answers file.
        {"answers line malformed", answers("6513\n"), contour, 1, "a.txt", {}},
        {"answers is a folder", [](const fs::path& root) { fs::create_directories(root / "a.txt"); }, contour, 105, "directory", {}},
        {"answers cut inside a quote", answers("6513 strCurLineLayer \"Cont"), contour, 1, "a.txt", {}},
        // Settings the run would fail on, refused before anything is saved.
        {"grid step tiny but positive", answers("6513 dGridStep 0.01\n"), contour, 1, "网格步长0.01太小: 在范围", {}},
        {"grid step 1e-300", answers("6513 dGridStep 1e-300\n"), contour, 1, "个节点!", {}},
        {"line layer is the boundary layer", answers("6513 strCurLineLayer Boundary\n"), contour, 1,
         "输出图层\"Boundary\"是输入图层，不能覆盖!", {}},
        {"fill layer is the well layer", answers("6513 strCurFillLayer Well\n"), contour, 1,
         "输出图层\"Well\"是输入图层，不能覆盖!", {}},
        {"fill layer is the fault layer", answers("6513 strCurFillLayer Fault\n"), contour, 1, "\"Fault\"是输入图层", {}},
        {"layer name not UTF-8", answers("6513 strCurLineLayer \xBE\xAE\n"), contour, 1, "图层名不是有效的文字!", {}},
        // The library's reasons come with the failure.
        {"boundary folding over itself",
         [](const fs::path& root) {
             // Joined in order, the first and third edges of this ring cross at (20502000,
             // 4302000), the middle of both. The document itself is valid, so the failure comes
             // when the network is built, and the message has to carry the reason for region 1.
             EditMap(root, [](std::string t) {
                 return Replace(t, "\"objects\": [",
                                "\"objects\": [" R"({"class": "CQWObjectPolyline", "name": "", "typeName": "", "visible": true,)"
                                R"("pen": "PEN 0 0x00000000 0x00000000 5 0", "closed": 1, "smooth": 0, "nodes": [[20501000, 4301000],)"
                                R"([20503000, 4303000], [20503000, 4301000], [20501000, 4303000]]},)",
                                "\"name\": \"Boundary\"");
             });
         },
         {"contour", "@p/field.map"}, 1, "构网失败!\n区域1: ", {}},
        // Options file.
        {"options file damaged", [](const fs::path& root) { TempFolder::Write(root / "work/Config/ZELMap.xml", "<Config><Sc"); },
         {"contour", "@p/field.map"}, 1, "is damaged", {"work/Config/ZELMap.xml.bad"}},
        {"options file empty", [](const fs::path& root) { TempFolder::Write(root / "work/Config/ZELMap.xml", ""); },
         {"contour", "@p/field.map"}, 1, "was kept as", {"work/Config/ZELMap.xml.bad"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Adds the case's fault to each failure reported in this pass, since all the rows share
        // the same assertion lines.
        SCOPED_TRACE(c.fault);
        const fs::path root = CopyDemo("case" + std::to_string(n++));
        c.setup(root);
        // Taken after the damage: the run must neither repair nor rewrite the bad file, and may
        // not leave half-made output either.
        const auto before = Snapshot(root);
        std::vector<std::string> args;
        // "@p/field.map" becomes the full path inside this copy, while "--answers" passes as it
        // is. An argument must not be empty, since its first character is read.
        for (const std::string& a : c.args) args.push_back(a[0] == '@' ? (root / a.substr(1)).string() : a);
        const RunResult r = Zelmap(root, args);
        EXPECT_EQ(r.status, c.status) << r.output;
        // Only the first 600 bytes are shown on failure, which keeps the report readable when the
        // output is long.
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output.substr(0, 600);
        auto after = Snapshot(root);
        for (const std::string& made : c.made) EXPECT_EQ(after.erase(made), 1u) << made;
        // Compared inside EXPECT_TRUE so that a failure does not print the bytes of every file,
        // databases included.
        EXPECT_TRUE(after == before) << "the files changed";
        fs::remove_all(root);
    }
}

// A sliver in the boundary layer that thins to two points used to fail the whole map.
TEST_F(HostileRuns, SliverInTheBoundaryLayerIsSkipped) {
    // The sliver is put ahead of the demo's own boundary in the same layer, so the run has to pass
    // over it and still use the ring that follows.
    const fs::path root = CopyDemo("sliver");
    // The triangle is 0.5 wide and 0.00001 high: its last two points all but coincide, which
    // leaves two distinct points and no area to speak of.
    const std::string sliver =
        R"({"class": "CQWObjectPolyline", "name": "", "typeName": "", "visible": true, "pen": "PEN 0 0x00000000 0x00000000 5 0",)"
        R"("closed": 1, "smooth": 0, "nodes": [[20501000, 4301000], [20501000.5, 4301000], [20501000.5, 4301000.00001]]},)";
    EditMap(root, [&](std::string t) { return Replace(t, "\"objects\": [", "\"objects\": [" + sliver, "\"name\": \"Boundary\""); });
    const RunResult r = Zelmap(root, {"contour", (root / "p/field.map").string()});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("构网失败"), std::string::npos) << r.output;
}

// Leftovers of a killed run: half-written options and search scratch folders of processes
// that have ended go at the next start; a live process's stay.
TEST_F(HostileRuns, LeftoversOfKilledRunsAreRemovedAtStartUp) {
    // Plants two leftovers of each kind that differ only in the process id in their names, so the
    // id alone decides which of them go.
    const fs::path root = CopyDemo("leftovers");
    const pid_t child = ::fork();
    // _exit ends the child without running the test program's exit handlers or flushing its copied
    // buffers. Once the parent has waited for it, its id belongs to no running process.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    // The test's own id stands for the live process, since the test keeps running while the
    // program starts.
    const std::string dead = std::to_string(child), live = std::to_string(::getpid());
    const fs::path config = root / "work/Config";
    TempFolder::Write(config / ("ZELMap.xml.tmp" + dead + "_0"), "<Con");
    TempFolder::Write(config / ("ZELMap.xml.tmp" + live + "_0"), "<Con");
    // TMPDIR is set to this folder just for the run: the program inherits it through the shell, so
    // the search folders are looked for here and not in the machine's real temp folder.
    const fs::path tmp = root / "tmp";
    TempFolder::Write(tmp / ("zelmap-search-" + dead + "-Ab12Cd") / "dataindex0", "x");
    TempFolder::Write(tmp / ("zelmap-search-" + live + "-Ab12Cd") / "dataindex0", "x");
    ::setenv("TMPDIR", tmp.c_str(), 1);
    const RunResult r = Zelmap(root, {"render", (root / "p/field.map").string(), "--svg", (root / "x.svg").string()});
    ::unsetenv("TMPDIR");
    EXPECT_EQ(r.status, 0) << r.output;
    // Checked in pairs: the dead process's file or folder has gone and its living twin remains. A
    // clean-up that removed everything would fail as surely as one that removed nothing.
    EXPECT_FALSE(fs::exists(config / ("ZELMap.xml.tmp" + dead + "_0")));
    EXPECT_TRUE(fs::exists(config / ("ZELMap.xml.tmp" + live + "_0")));
    EXPECT_FALSE(fs::exists(tmp / ("zelmap-search-" + dead + "-Ab12Cd")));
    EXPECT_TRUE(fs::exists(tmp / ("zelmap-search-" + live + "-Ab12Cd")));
}

}  // namespace
