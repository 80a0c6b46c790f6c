// The oil-water map and the multi-class connectivity map on a small field: groups, codes
// and categories, connected sets, ordinals, statistics, classes, twin pairs, the layers the
// runs write and leave, and what they leave untouched.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include "dialogs/SandTraceValue.h"
#include "model/OptionsFile.h"
#include "operations/SandDistributing2.h"
#include "operations/SandText.h"
#include "platform/config/WorkPath.h"
#include "platform/config/XmlConfig.h"
#include "resources/DialogTemplates.h"
#include "tests/operations/sand/SandField.h"
#include "tests/operations/sand/SandFixture.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempFolder.h"

using namespace sandtest;

namespace {

using Strings = std::vector<std::string>;

// Each case lists joins in call order and the groups they must leave. When the two names already
// belong to different groups, the first name's group takes the other's members at its end: after
// A-B and C-D, the join D-A gives C, D, A, B, because D comes first in the call.
TEST(ConnectGroups, JoinsAsTheConnectionsComeIn) {
    struct Case {
        const char* label;
        std::vector<std::pair<std::string, std::string>> joins;
        std::vector<Strings> groups;
    };
    const Case cases[] = {
        {"neither known: a new group", {{"A", "B"}}, {{"A", "B"}}},
        {"a known", {{"A", "B"}, {"A", "C"}}, {{"A", "B", "C"}}},
        {"b known", {{"A", "B"}, {"C", "B"}}, {{"A", "B", "C"}}},
        {"one group already", {{"A", "B"}, {"B", "C"}, {"C", "A"}}, {{"A", "B", "C"}}},
        {"two groups merge into a's, b's leaves the list",
         {{"A", "B"}, {"C", "D"}, {"E", "F"}, {"B", "C"}},
         {{"A", "B", "C", "D"}, {"E", "F"}}},
        {"merged into the later group", {{"A", "B"}, {"C", "D"}, {"D", "A"}}, {{"C", "D", "A", "B"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CConnectGroups groups;
        for (const auto& [a, b] : c.joins) CSandDistributing::AddStringsToArrArr(a, b, groups);
        ASSERT_EQ(groups.GetCount(), static_cast<int>(c.groups.size()));
        // The order of the groups and of the names within them counts. A merged group leaves the
        // list and later ones move up, as E-F does from index 2 to 1, so an index from
        // GetGroupIndex holds only until the next merge.
        for (int g = 0; g < groups.GetCount(); ++g) {
            EXPECT_EQ(groups.GetGroup(g), c.groups[static_cast<std::size_t>(g)]);
            for (const std::string& name : groups.GetGroup(g)) EXPECT_EQ(CSandDistributing::GetGroupIndex(name, groups), g);
        }
        EXPECT_EQ(CSandDistributing::GetGroupIndex("nobody", groups), -1);
    }
}

// Gives each test its own work folder and well database, and puts the process-wide state (work
// path, configuration factory, twin dump path, trace options) back to a known start. Members are
// destroyed in reverse order, so the well manager goes before the folder that holds the database
// it opened.
class SandFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        AfxSetWorkPath(work.Path());
        XML::CzelXmlConfigerFactory::GetInstance()->Reset();
        res::InstallDialogTemplates();
        CSandDistributing2::SetTwinsDumpPath({});
        WriteSandField((work / "field.db").string());
        wells.Open((work / "field.db").string());
        // The options are static and an oil-water run stores its layer names in them, so without
        // this a test would see the names chosen by the one before.
        CScatteredData::m_option = CScatteredDataOption();
    }
    void TearDown() override {
        XML::CzelXmlConfigerFactory::GetInstance()->Reset();
        CSandDistributing2::SetTwinsDumpPath({});
        AfxSetWorkPath({});
    }
    void Attach(CScatteredData& data, CQWMapFile& map) {
        data.SetMapFile(&map);
        data.SetWellDataManager(&wells);
        data.SetStratum(4, "U1");
    }
    // The position in the well database, which follows the order of FieldWells(), as the wells are
    // written in that order.
    int Index(const std::string& name) const { return wells.GetWellPosition()->FindData(name); }

    TempFolder work;
    CWellDataManager wells;
    zeltest::ScriptedUi ui;
};

// ---- the oil-water map ----

class OilWaterProbe : public CSandDistributing {
public:
    using CSandDistributing::CSandDistributing;
};

TEST_F(SandFieldTest, GroupsAndCodesOfTheWells) {
    CScatteredData data;
    OilWaterProbe sand(&wells, &data);
    CConnectGroups groups;
    sand.GetConnectGroups(groups, "U1");
    // W4-W5 joins only in U2, so W5 stays out; W4-W7 has no pair in U1 of both.
    ASSERT_EQ(groups.GetCount(), 2);
    // W1-W2 opens the group. W3-W2 then adds W3 through its second name, and W1-W3 finds both
    // names in the group already.
    EXPECT_EQ(groups.GetGroup(0), (Strings{"W1", "W2", "W3"}));
    // W7 belongs here through the connection at 1011 in W4 and 1002 in W7, which meets W4's sand
    // from 1010 to 1013 and W7's from 1000 to 1004.
    EXPECT_EQ(groups.GetGroup(1), (Strings{"W4", "W6", "W7"}));

    // The value goes in as a flag for sand and comes out as the code of the well's body. The first
    // group gives 9 and the second 10, so W4 goes from 1 to 10, while W5 and W8 keep their 0.
    std::vector<SCatterWell> list(8);
    const int hasSand[] = {1, 1, 1, 1, 0, 1, 1, 0};
    for (int i = 0; i < 8; ++i) {
        list[static_cast<std::size_t>(i)].name = FieldWells()[static_cast<std::size_t>(i)].name;
        list[static_cast<std::size_t>(i)].value = hasSand[i];
    }
    sand.SetScatterWellValue(list, groups);
    const int codes[] = {9, 9, 9, 10, 0, 10, 10, 0};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(list[static_cast<std::size_t>(i)].value, codes[i]) << list[static_cast<std::size_t>(i)].name;
    EXPECT_EQ(groups.GetCount(), 0) << "the groups are used up";

    // A well without sand is part of no body, whatever its fluid.
    EXPECT_EQ(CSandDistributing::WellCategory(0, "水层"), "NULL");
    // A body code is not enough for a category: a well with sand but no fluid also gets NULL.
    EXPECT_EQ(CSandDistributing::WellCategory(9, ""), "NULL");
    EXPECT_EQ(CSandDistributing::WellCategory(9, "油层"), SandCategory(9, "油层"));
}

TEST_F(SandFieldTest, OilWaterMapDrawsEveryBodyInItsFluidsStyle) {
    CScatteredData data;
    auto map = SandFieldMap();
    Attach(data, *map);
    CSandTracer* tracer = data.GetSandTracer();
    // The tracer belongs to the data set and keeps its settings between runs. Values from another
    // kind of run are put in first, so the checks below show that the oil-water run sets its own.
    tracer->SetSettings({1, 3, 0, 0.3f});  // as a multi-class run could leave them
    // The answers are scripted before the run starts. Control 6584 takes the name of the line
    // layer and 6580 that of the fill layer, as the checks on the options and on OWFill show.
    ui->AnswerDialog(res::IDD_TRACE_SAND).Set(6584, "OWLine").Set(6580, "OWFill").Press(IDOK);
    ui->AnswerDialog(res::IDD_STEP_VALUE).Press(IDOK);
    EXPECT_EQ(data.TraceSandDistributing(), 1);
    EXPECT_TRUE(data.GetLastSandOutcome().drawn) << data.GetLastSandOutcome().message;
    const SANDTRACESETTINGS s = tracer->GetSettings();
    EXPECT_EQ(s.directEnhance, 0);
    EXPECT_EQ(s.subCount, 20);
    EXPECT_EQ(s.oilWater, 1);
    EXPECT_EQ(s.relativePos, 0.7f);
    EXPECT_EQ(CScatteredData::m_option.strTraceContourLineLayer, "OWLine");

    const CQWLayer* fills = map->GetActiveMap()->GetLayer("OWFill");
    ASSERT_NE(fills, nullptr);
    std::set<std::string> names;
    for (const auto* f : FillsNamed(*fills, "")) names.insert(f->GetName());
    // Three categories come from two bodies, since W3 has water in a body where W1 and W2 have
    // oil. A fill's category therefore needs both the body code and the fluid.
    EXPECT_EQ(names, (std::set<std::string>{SandCategory(9, "油层"), SandCategory(9, "水层"), SandCategory(10, "油层")}));
    // Each well of a body lies in a fill of its category; the sandless W8 in none.
    for (const FieldWell& w : FieldWells()) {
        std::string category;
        if (std::string("W1 W2").find(w.name) != std::string::npos) category = SandCategory(9, "油层");
        if (std::string(w.name) == "W3") category = SandCategory(9, "水层");
        if (std::string("W4 W6 W7").find(w.name) != std::string::npos) category = SandCategory(10, "油层");
        int inside = 0;
        for (const auto* f : FillsNamed(*fills, "")) inside += InsideFill(*f, FLOATPOINT(w.x, w.y)) ? 1 : 0;
        if (category.empty()) continue;
        // This count runs over the fills of all categories, so two fills that overlap at a well
        // would give 2. The loop after it then shows that the one fill found is of the well's own
        // category.
        EXPECT_EQ(inside, 1) << w.name;
        bool own = false;
        for (const auto* f : FillsNamed(*fills, category)) own = own || InsideFill(*f, FLOATPOINT(w.x, w.y));
        EXPECT_TRUE(own) << w.name << " lies outside " << category;
    }
}

TEST_F(SandFieldTest, OilWaterMapStopsAndKeepsTheLayers) {
    struct Case {
        const char* label;
        bool wellLayer;
        bool cancel;
        std::string stratum;
        Strings messages;
    };
    const Case cases[] = {
        {"boundary declined", true, false, "U1", {}},
        {"cancelled", true, true, "U1", {}},
        {"no stratum chosen", true, false, "", {}},
        {"no well layer", false, false, "U1", {"井位图层不存在！"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CScatteredData data;
        auto map = SandFieldMap(c.wellLayer);
        Attach(data, *map);
        data.SetStratum(4, c.stratum.c_str());
        // The label is also a switch here: renaming the case in the table would leave the boundary
        // in place and the question about it unscripted.
        const bool declined = std::string(c.label) == "boundary declined";
        if (declined) map->GetActiveMap()->GetLayer("Boundary")->DeleteAllObject();
        // One layer with one object serves as both output layers, so a run that emptied its output
        // before finding a reason to stop would leave 0 objects instead of 1.
        CQWLayer* kept = map->GetActiveMap()->NewLayer("OWFill", QW_COORDINATE_MAP);
        kept->AddObject(AfxGetObjectFactory()->CreateLine());
        CScatteredData::m_option.strTraceContourLineLayer = "OWFill";
        CScatteredData::m_option.strTraceContourPolygonLayer = "OWFill";
        ui->AnswerDialog(res::IDD_TRACE_SAND).Press(c.cancel ? IDCANCEL : IDOK);
        if (declined) ui->AnswerMessage(IDNO, "没有边界，是否自动创建一个缺省边界？");
        for (const std::string& m : c.messages) ui->ExpectMessage(m);
        data.TraceSandDistributing();
        EXPECT_FALSE(data.GetLastSandOutcome().drawn);
        EXPECT_EQ(kept->GetObjectCount(), 1);
    }
    // With a manager that has opened no database the run must stop without a dialog, so none is
    // scripted. The message is shown and also kept in the outcome.
    CScatteredData data;
    CWellDataManager empty;
    auto map = SandFieldMap();
    data.SetMapFile(map.get());
    data.SetWellDataManager(&empty);
    ui->ExpectMessage("没有连通关系数据！");
    data.TraceSandDistributing();
    EXPECT_EQ(data.GetLastSandOutcome().message, "没有连通关系数据！");
}

// ---- the multi-class map, step by step ----

TEST_F(SandFieldTest, OrdinalsSetsAndStatistics) {
    CScatteredData data;
    CSandDistributing2 sand(&wells, &data);
    // The unit is chosen first (grade 4, index 0, which is U1), then the sands are loaded, then
    // the connected sets. The ordinals are read after the last step, because joined sands of one
    // well share an ordinal.
    sand.SetUnit(4, 0);
    sand.InitWellSands(0);
    sand.InitWellConts();
    const auto& sands = sand.GetSands();
    // W1's second sand joins its first through W3: it takes ordinal 0. W4's second sand
    // is a body of its own with W7: it stays 1.
    ASSERT_EQ(sands[static_cast<std::size_t>(Index("W1"))].size(), 2u);
    // The chain runs from W1's sand at 1000 to W2 (1002 to 1003), from W2 to W3 (1004 to 1012),
    // and from W3 back to W1's sand at 1010 (1012 to 1011). In W4 the upper sand reaches only W6
    // and the lower only W7, so nothing ties the two together.
    EXPECT_EQ(sands[static_cast<std::size_t>(Index("W1"))][1].ordinal, 0);
    EXPECT_EQ(sands[static_cast<std::size_t>(Index("W4"))][1].ordinal, 1);
    EXPECT_TRUE(sands[static_cast<std::size_t>(Index("W5"))].empty()) << "W5's sand lies in U2";
    EXPECT_TRUE(CSandDistributing2::IsSameWellSandConnect(sand.GetSet(Index("W1"), 0), sand.GetSet(Index("W1"), 1)));
    EXPECT_FALSE(CSandDistributing2::IsSameWellSandConnect(sand.GetSet(Index("W4"), 0), sand.GetSet(Index("W4"), 1)));
    // A member of a set is found by well name, top and bottom. W3's sand starts at 1011 and is 3
    // thick, which gives the 1014.
    EXPECT_TRUE(CSandDistributing2::IfHasFound(sand.GetSet(Index("W2"), 0), "W3", 1011, 1014));

    const std::vector<StatConnect> stats = sand.BuildStatistics();
    // One statistic per body: W7's set is the one of W4's second sand.
    ASSERT_EQ(stats.size(), 3u);
    EXPECT_EQ(stats[0].wells, (Strings{"W1", "W2", "W3"}));
    EXPECT_EQ(stats[1].wells, (Strings{"W4", "W6"}));
    EXPECT_EQ(stats[2].wells, (Strings{"W4", "W7"}));
    // The ordinals run parallel to the wells: W4 takes part with its second sand (1) and W7 with
    // its first (0). Their lowest and highest values make the class (0, 1).
    EXPECT_EQ(stats[2].ordinals, (std::vector<int>{1, 0}));
    EXPECT_EQ(stats[2].lowest, 0);
    EXPECT_EQ(stats[2].highest, 1);
    const auto classes = CSandDistributing2::Classes(stats);
    // Three bodies give two classes, because the first two bodies are both (0, 0) and a class is
    // listed once.
    ASSERT_EQ(classes.size(), 2u);
    EXPECT_EQ(classes[0], (POINT{0, 0}));
    EXPECT_EQ(classes[1], (POINT{0, 1}));

    StatConnect a = stats[0], b = stats[0];
    // Two statistics are the same whatever the order of their wells, but a different highest
    // ordinal alone makes them differ.
    std::reverse(b.wells.begin(), b.wells.end());
    EXPECT_TRUE(CSandDistributing2::IsTwoConSame(a, b));
    b.highest = 1;
    EXPECT_FALSE(CSandDistributing2::IsTwoConSame(a, b));

    // W6's body is stats[1], of class (0, 0), and gives 2. No body of class (0, 1) holds W6, so
    // the same question for that class gives 0.
    EXPECT_EQ(CSandDistributing2::GetIndex(stats, 0, 0, "W6"), 2);
    EXPECT_EQ(CSandDistributing2::GetIndex(stats, 0, 1, "W6"), 0);
    EXPECT_EQ(sand.GetYXIndex(stats, 0, 0, "W6"), 0) << "W6 has no net valid thickness";
    // W4's first sand has a net valid thickness of 2, so unlike W6 it gets an index in the same
    // body.
    EXPECT_EQ(sand.GetYXIndex(stats, 0, 0, "W4"), 3);
}

TEST_F(SandFieldTest, TwinPairsAreListedOnceAndDumped) {
    CScatteredData data;
    CSandDistributing2 sand(&wells, &data);
    const auto dump = work / "dump" / "twins.txt";
    std::filesystem::create_directories(dump.parent_path());
    CSandDistributing2::SetTwinsDumpPath(dump);
    sand.SetUnit(4, 0);
    sand.InitWellSands(0);
    sand.InitWellConts();
    const std::vector<StatConnect> stats = sand.BuildStatistics();
    // The pairs are sought for class (0, 0) only, which is why W4-W7, a body of class (0, 1), is
    // missing from the list below.
    sand.GetTwinsConnection(stats, 0, 0);
    // W2-W3 is stored with W3 first: found through the second order only.
    std::vector<std::pair<std::string, std::string>> twins;
    // A twin is a POINT that holds two well indices, not a position on the map.
    for (const POINT& p : sand.GetTwins())
        twins.emplace_back(wells.GetWellPosition()->GetName(p.x), wells.GetWellPosition()->GetName(p.y));
    // W1-W3 belongs to this class although it meets W1's second sand, since that sand has taken
    // ordinal 0.
    EXPECT_EQ(twins, (std::vector<std::pair<std::string, std::string>>{{"W1", "W2"}, {"W1", "W3"}, {"W2", "W3"}, {"W4", "W6"}}));
    // Binary mode keeps the line ends as they were written, so the comparison below can demand the
    // exact \r\n.
    std::ifstream in(dump, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "W1   W2\r\nW1   W3\r\nW2   W3\r\nW4   W6\r\n");

    // W2-W1 is W1-W2 the other way round and counts as the same pair.
    sand.AddOneConnectTwin("W2", "W1");
    sand.AddOneConnectTwin("W5", "W5");
    EXPECT_EQ(sand.GetTwins().size(), 4u) << "no pair twice, none with itself";

    // The depth pair W4-W7 (1011 in W4, 1002 in W7) joins W4's second sand and W7's:
    // not the first sand of W4 with any of W7, in either order.
    EXPECT_EQ(sand.IfDirectConnect(Index("W4"), Index("W7"), 1, 0), 1);
    EXPECT_EQ(sand.IfDirectConnect(Index("W7"), Index("W4"), 0, 1), 1);
    EXPECT_EQ(sand.IfDirectConnect(Index("W4"), Index("W7"), 0, 0), 0);
    // An index of -1 stands for no well and gives 0, as does a pair of wells without sand in the
    // unit.
    EXPECT_EQ(sand.IfDirectConnect(Index("W4"), -1, 0, 0), 0);
    EXPECT_EQ(sand.IfDirectConnect(Index("W5"), Index("W8"), 0, 0), 0);

    // A dump that cannot be written leaves the run going.
    CSandDistributing2::SetTwinsDumpPath(work / "no such folder" / "twins.txt");
    sand.GetTwinsConnection(stats, 0, 1);
    // The list starts anew with each call: it held four pairs of class (0, 0), and now holds only
    // W4-W7 of class (0, 1).
    EXPECT_EQ(sand.GetTwins().size(), 1u);
}

TEST(SandTwins, APairCountsOnlyInTheConnectionsOwnWellOrder) {
    TempFolder work;
    const std::string path = (work / "twins.db").string();
    {
        // The inner block ends the writer's life before the manager opens the same file.
        CWellDatabaseWriter w(path);
        w.AddStratumName(4, "U1");
        w.SetSedimentUnitGrade(4);
        // Both wells have sands at the same depths, 1000 to 1005 and 1010 to 1015. Depths read for
        // the wrong well would therefore still hit a sand, and only the order of the wells tells
        // the true pair from the false one.
        for (const char* name : {"X", "Y"}) {
            w.AddWell(name, 0, 0);
            w.AddFineStratum(name, 4, 1000, 5, "U1", "U1", 1);
            w.AddFineStratum(name, 4, 1010, 5, "U1", "U1", 1);
        }
        // X's lower sand with Y's upper one.
        w.AddConnection("X", "Y", 1012, 1002);
        w.Commit();
    }
    CWellDataManager wells;
    wells.Open(path);
    CScatteredData data;
    CSandDistributing2 sand(&wells, &data);
    sand.SetUnit(4, 0);
    sand.InitWellSands(0);
    sand.InitWellConts();
    // The ordinals follow the wells in the call: swapping the wells means swapping the ordinals
    // too. Well 0 is X and well 1 is Y, so the pair is X's ordinal 1 with Y's ordinal 0.
    EXPECT_EQ(sand.IfDirectConnect(0, 1, 1, 0), 1);
    EXPECT_EQ(sand.IfDirectConnect(1, 0, 0, 1), 1);
    // Read the other way round, the pair would join X's upper sand with Y's lower one.
    EXPECT_EQ(sand.IfDirectConnect(0, 1, 0, 1), 0);
    EXPECT_EQ(sand.IfDirectConnect(1, 0, 1, 0), 0);
}

TEST(SandClasses, RelativePositions) {
    struct Case {
        const char* label;
        int i, z;
        float r;
    };
    // The expected values follow 0.8 - 0.1 * (z - i - 1), held between 0.2 and 0.9. With i = 0 and
    // z = 8 that is 0.1, raised to 0.2; with i = 2 and z = 2 it is 0.9; with i = 5 and z = 2 it is
    // 1.2, cut to 0.9.
    const Case cases[] = {
        {"one class", 0, 1, 0.8f},
        {"(0,0) of (0,0) (0,1) (1,2)", 0, 2, 0.7f},
        {"(0,1)", 1, 2, 0.8f},
        {"(1,2)", 2, 2, 0.9f},
        {"first of eight at 0: the floor", 0, 8, 0.2f},
        {"second of eight: just above the floor", 1, 8, static_cast<float>(0.8f - 0.6)},
        {"third of eight", 2, 8, static_cast<float>(0.8f - 0.5)},
        {"far above: the cap", 5, 2, 0.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The comparison is exact, so the table spells out some values as a float less a double,
        // rounded back to float. A literal such as 0.2f would differ from 0.8f - 0.6 in the last
        // digits.
        EXPECT_EQ(CSandDistributing2::RelativePosition(c.i, c.z), c.r);
    }
    // The effective pass uses half the position, so the floor of 0.2 becomes 0.1 there.
    EXPECT_EQ(CSandDistributing2::RelativePosition(0, 1) * 0.5f, 0.4f) << "effective pass";
    EXPECT_EQ(CSandDistributing2::RelativePosition(0, 8) * 0.5f, 0.1f);
}

// ---- the multi-class map, end to end ----

class MultiSandRun : public SandFieldTest {
protected:
    void Styles() {
        // Each style carries its index in its colours, so a colour found on the map tells which
        // style drew it: a red of 11 is the fill of the second style.
        std::vector<SANDTRACEVALUE> styles(2);
        for (int i = 0; i < 2; ++i) {
            styles[static_cast<std::size_t>(i)].logbrush.lbColor = RGB(10 + i, 0, 0);
            styles[static_cast<std::size_t>(i)].dotlogpen.lopnColor = RGB(0, 20 + i, 0);
            styles[static_cast<std::size_t>(i)].dotlogpen.lopnStyle = QW_PS_DOT;
            styles[static_cast<std::size_t>(i)].dotvalidlogpen.lopnColor = RGB(0, 0, 30 + i);
        }
        // Run accepts the style dialog without changing anything, so the colours checked on the
        // map have to come from this stored list.
        sandtracevalue::Write(GetOptionsFilePath(), styles);
        XML::CzelXmlConfigerFactory::GetInstance()->GetConfigerPtr(GetOptionsFilePath())->Save();
    }
    // Accepts the two dialogs of a multi-class run in turn. It does not check that a map was
    // drawn, which is left to the callers.
    void Run(CScatteredData& data, CQWMapFile& map) {
        Attach(data, map);
        ui->AnswerDialog(res::IDD_TRANS_MULTI_SAND).Press(IDOK);
        ui->AnswerDialog(res::IDD_TRACE_SAND_STYLES).Press(IDOK);
        EXPECT_EQ(data.TraceMultiSandDistributing(), 1);
    }
};

TEST_F(MultiSandRun, ClassesGoToTheTargetWithTheirTypesAndDottedCopies) {
    Styles();
    // A name other than kGeneralEnhanceUser, which makes the run join twin pairs directly, as the
    // settings show at the end.
    ui->SetUserName("someone");
    CScatteredData data;
    auto map = SandFieldMap();
    // This layer exists before the run and bears a name of the kind the passes use, so a run that
    // reused or deleted layers by name alone would damage it.
    CQWLayer* mine = map->GetActiveMap()->NewLayer("Sand1", QW_COORDINATE_MAP);
    mine->AddObject(AfxGetObjectFactory()->CreateLine());
    Run(data, *map);
    ASSERT_TRUE(data.GetLastSandOutcome().drawn) << data.GetLastSandOutcome().message;

    const CQWMap& m = *map->GetActiveMap();
    const CQWLayer* target = m.GetLayer("Sand");
    ASSERT_NE(target, nullptr);
    // Objects are counted by type name and name, where the name is the class label. Looking up a
    // pair that did not occur adds it with 0, so the checks for absence need no separate search.
    std::map<std::pair<std::string, std::string>, int> kinds;
    for (int i = 0; i < target->GetObjectCount(); ++i) {
        const CQWObject* o = target->GetObjectG(i);
        ++kinds[{o->GetTypeName(), o->GetName()}];
        if (o->GetTypeName() == "砂体虚线边界") {
            const auto* line = static_cast<const CQWObjectPolyline*>(o);
            // 21 is 20 + 1, the second style: the first class gets no dotted copy, so its colour
            // must not appear here.
            EXPECT_EQ(line->GetLogPen().lopnColor, RGB(0, 21, 0));
            EXPECT_EQ(line->GetLogPen().lopnStyle, QW_PS_DOT);
        }
        if (o->GetTypeName() == "有效虚线边界") {
            EXPECT_EQ(static_cast<const CQWObjectPolyline*>(o)->GetLogPen().lopnColor, RGB(0, 0, 31));
        }
        if (o->GetTypeName() == "砂体填充") {
            EXPECT_EQ(static_cast<const CQWObjectFill*>(o)->GetLogBrush().lbColor,
                      o->GetName() == "1" ? RGB(10, 0, 0) : RGB(11, 0, 0));
        }
    }
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ((kinds[{"外边界", ""}]), 1) << "one copy of the boundary";
    EXPECT_GT((kinds[{"砂体填充", "1"}]), 0);
    EXPECT_GT((kinds[{"砂体填充", "2"}]), 0);
    EXPECT_GT((kinds[{"有效区域", "2"}]), 0);
    EXPECT_GT((kinds[{"砂体虚线边界", "2"}]), 0);
    EXPECT_EQ((kinds[{"砂体虚线边界", "1"}]), 0) << "the first class has no dotted copy";
    // Every solid border of the second class has its dotted copy, for the sand and for the
    // effective area alike.
    EXPECT_EQ((kinds[{"砂体实线边界", "2"}]), (kinds[{"砂体虚线边界", "2"}]));
    EXPECT_EQ((kinds[{"有效实线边界", "2"}]), (kinds[{"有效虚线边界", "2"}]));

    // The passes' layers are gone; the user's layer named like one is untouched.
    for (int i = 0; i < m.GetLayerCount(); ++i) {
        const std::string name = m.GetLayer(i)->GetName();
        EXPECT_TRUE(name == "Boundary" || name == "Well" || name == "Sand" || name == "Sand1") << name;
    }
    EXPECT_EQ(mine->GetObjectCount(), 1);
    EXPECT_EQ(data.GetSandTracer()->GetSettings().directEnhance, 1) << "twin pairs joined";
    EXPECT_TRUE(std::filesystem::exists(work / "testStatTwins.txt")) << "the dump's default place";

    // Every class's sand wells lie in a fill of the class, and no two fills of one pass meet.
    for (const char* label : {"1", "2"})
        for (const char* type : {"砂体填充", "有效区域"}) {
            // Fills are compared within one class and one type only. Classes may overlap, as W4
            // lies in both, and an effective area may lie inside a sand fill.
            std::vector<const CQWObjectFill*> pass;
            for (const auto* f : FillsNamed(*target, label))
                if (f->GetTypeName() == type) pass.push_back(f);
            // A grid of sample points, 37 apart in x and 23 in y, covers the inside of the
            // boundary.
            for (double x = -190; x < 1700; x += 37)
                for (double y = -190; y < 500; y += 23) {
                    int in = 0;
                    for (const auto* f : pass) in += InsideFill(*f, FLOATPOINT(x, y)) ? 1 : 0;
                    EXPECT_LE(in, 1) << label << type << " at " << x << "," << y;
                }
        }
    auto inClass = [&](const char* well, const char* label) {
        // The database index serves for FieldWells() as well, which holds only while both list the
        // wells in the same order.
        const FieldWell& w = FieldWells()[static_cast<std::size_t>(Index(well))];
        for (const auto* f : FillsNamed(*target, label))
            if (f->GetTypeName() == "砂体填充" && InsideFill(*f, FLOATPOINT(w.x, w.y))) return true;
        return false;
    };
    for (const char* w : {"W1", "W2", "W3", "W4", "W6"}) EXPECT_TRUE(inClass(w, "1")) << w;
    // W4 is in both lists because its upper sand belongs to the body with W6 and its lower one to
    // the body with W7.
    for (const char* w : {"W4", "W7"}) EXPECT_TRUE(inClass(w, "2")) << w;
}

TEST_F(MultiSandRun, TheGeneralEnhancementUserAndAMissingWellLayer) {
    // For this user the run leaves direct enhancement off, the opposite of the result for the user
    // in the test above.
    ui->SetUserName(CSandDistributing2::kGeneralEnhanceUser);
    CScatteredData data;
    auto map = SandFieldMap();
    Run(data, *map);
    EXPECT_EQ(data.GetSandTracer()->GetSettings().directEnhance, 0);
    EXPECT_TRUE(data.GetLastSandOutcome().drawn);

    CScatteredData other;
    auto bare = SandFieldMap(false);
    CQWLayer* target = bare->GetActiveMap()->NewLayer("Sand", QW_COORDINATE_MAP);
    target->AddObject(AfxGetObjectFactory()->CreateLine());
    Attach(other, *bare);
    // Only the first dialog is scripted: the missing well layer must stop the run before the
    // styles are asked for and before the target is emptied.
    ui->AnswerDialog(res::IDD_TRANS_MULTI_SAND).Press(IDOK);
    ui->ExpectMessage("井位图层不存在！");
    other.TraceMultiSandDistributing();
    EXPECT_FALSE(other.GetLastSandOutcome().drawn);
    EXPECT_EQ(target->GetObjectCount(), 1) << "nothing emptied";
}

TEST_F(MultiSandRun, AnOilWaterRunAfterAMultiClassRunIsAFreshOne) {
    // Draws the oil-water map and returns its fills as name and area. With multiFirst set, a
    // multi-class run goes first on the same data set and map, so settings it leaves in the shared
    // tracer would show in the result.
    auto fills = [&](bool multiFirst) {
        CScatteredData data;
        auto map = SandFieldMap();
        if (multiFirst) Run(data, *map);
        Attach(data, *map);
        ui->AnswerDialog(res::IDD_TRACE_SAND).Set(6584, "OWLine").Set(6580, "OWFill").Press(IDOK);
        ui->AnswerDialog(res::IDD_STEP_VALUE).Press(IDOK);
        data.TraceSandDistributing();
        std::vector<std::pair<std::string, double>> out;
        for (const auto* f : FillsNamed(*map->GetActiveMap()->GetLayer("OWFill"), ""))
            out.emplace_back(f->GetName(), f->GetArea());
        return out;
    };
    const auto fresh = fills(false);
    // Without this check, two runs that both drew nothing would count as equal.
    EXPECT_FALSE(fresh.empty());
    // Names, areas and the order of the fills must match exactly, with no tolerance, since the
    // same input should go through the same steps.
    EXPECT_EQ(fills(true), fresh);
}

}  // namespace
