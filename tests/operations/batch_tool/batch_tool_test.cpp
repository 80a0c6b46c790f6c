// The batch map tool: its range and step proposals, the entry check, the numeric and text
// loading tables and the sand-control keys.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "operations/MutiContourLoad.h"
#include "platform/framework/Encoding.h"
#include "platform/framework/Exceptions.h"
#include "operations/MutiContourTool.h"
#include "tests/operations/adapters/AdapterFixtures.h"
#include "tests/support/ScriptedUi.h"

using namespace adaptertest;

namespace {

// A COLORREF holds blue in its high byte and red in its low byte, so this is pure blue.
constexpr COLORREF kBlue = 0xFF0000;

// A tool on the entry, as the dialog makes one: a well database, no data set.
CMutiContourTool ToolOn(CWellDataManager* wells, MutiContourSinglePara& entry) {
    // The tool is given the entry's address and works on the caller's object, for example emptying
    // its steps in CreateStepValue, so the entry has to outlive the returned tool.
    CMutiContourTool tool;
    tool.SetFaciesPlane(wells, nullptr);
    tool.SetMutiContourSinglePara(&entry);
    return tool;
}

// The proposed step texts; n gets the result.
std::vector<std::string> ProposedTexts(CWellDataManager* wells, MutiContourSinglePara& entry, int& n) {
    // Both lists start with leftovers, so a proposal that appended instead of replacing would fail
    // the comparison of the texts.
    std::vector<std::string> texts{"stale"};
    std::vector<COLORREF> colours{1};
    n = ToolOn(wells, entry).CreateStepValue(texts, colours);
    return texts;
}

// A contour entry over a point-data set holding the given values.
struct RangeCase {
    // The expected bounds are listed as min, max, step, while GetMaxMin takes max first.
    const char* name;
    std::vector<double> values;
    float min, max, step;
};

// For 0 to 40 the bounds go one step of 10 outwards, to -10 and 50, and the lower one is raised to
// 0 because no value is negative. For negative data the upper bound stops at 0 in the same way. A
// single value 7 still gets a range: 699999 and 700001 times 1e-5, that is 6.99999 to 7.00001. If
// FLT_MAX counted in the last case, the upper bound could not be 10.
TEST(BatchToolRange, ProposesTidyBoundsAndKeepsZeroCrossing) {
    const RangeCase cases[] = {
        {"0 to 40: step 10, -10 raised to 0", {0, 17, 40}, 0.0f, 50.0f, 10.0f},
        {"0 to 40000: raw exactly 5000", {0, 40000}, 0.0f, 41000.0f, 5000.0f},
        {"-3.2 to -1.5: end stays at 0", {-3.2, -2.0, -1.5}, -4.0f, 0.0f, 0.5f},
        {"one single value", {7, 7}, static_cast<float>((700000.0 - 1) * 1e-5), static_cast<float>(700001.0 * 1e-5),
         0.00001f},
        {"point without value left out", {1, FLT_MAX, 9}, 0.0f, 10.0f, 2.0f},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case keeps the points of the previous case out of the range. The
        // records share one position because only their values matter here.
        World world;
        CPointData& set = world.AddPointData("测点", POINTDATA_TYPE_NUMBER);
        for (double v : c.values) set.AddRecord(0, 0, "", v);
        MutiContourSinglePara entry;
        entry.strPointData = "测点";
        CMutiContourTool tool = ToolOn(&world.wells, entry);
        float max = 0, min = 0, step = 0;
        ASSERT_TRUE(tool.GetMaxMin(max, min, step));
        EXPECT_FLOAT_EQ(min, c.min);
        EXPECT_FLOAT_EQ(max, c.max);
        EXPECT_FLOAT_EQ(step, c.step);
    }
}

TEST(BatchToolRange, NoValueKeepsTheRangeAndSaysSo) {
    zeltest::ScriptedUi ui;
    ui->ExpectMessage(MULTI_NO_VALUE_MESSAGE);
    World world;
    MutiContourSinglePara entry;
    entry.strWellData = std::string(WELL_HEAD_TABLE) + "." + kPorosity;
    CMutiContourTool tool = ToolOn(&world.wells, entry);
    // Three different non-zero values, so that a result which was overwritten or swapped despite
    // the failure is noticed.
    float max = 3, min = 1, step = 2;
    EXPECT_FALSE(tool.GetMaxMin(max, min, step));
    EXPECT_EQ(max, 3);
    EXPECT_EQ(min, 1);
    EXPECT_EQ(step, 2);
}

// FLT_MAX is handled differently from the point-data source above: there it marks a point without
// value, here it is a number read from a well and takes part in the range.
TEST(BatchToolRange, WellValuesLeaveOutTheNullValue) {
    World world(WriteLoadingField);
    MutiContourSinglePara entry;
    entry.strWellData = kGrade2Table + "." + kSand;
    entry.strUnitName = "S1";
    entry.strNullValue = "-9999";
    CMutiContourTool tool = ToolOn(&world.wells, entry);
    float max = 0, min = 0, step = 0;
    ASSERT_TRUE(tool.GetMaxMin(max, min, step));
    // 0, 12.5 and FLT_MAX (a stored number) count; -9999 does not. FLT_MAX dominates.
    EXPECT_EQ(min, 0.0f);
    // The same step as for 0 to 40000, so it does not grow with the enormous upper bound.
    EXPECT_EQ(step, 5000.0f);
}

// The source must have two parts, table and column joined by a dot, and this one has only the
// table. GetMaxMin reports that in a message box and leaves the range alone, while
// CheckMutiContourEntry returns the message as text. Its wording follows the calculation type, so
// type 1 asks for string data.
TEST(BatchToolRange, OnePartSourceIsRefusedWithItsMessage) {
    zeltest::ScriptedUi ui;
    ui->AnswerMessage(IDOK, MULTI_NOT_CONTOUR_DATA_MESSAGE);
    World world(WriteLoadingField);
    MutiContourSinglePara entry;
    entry.strWellData = "井位数据";
    CMutiContourTool tool = ToolOn(&world.wells, entry);
    float max = 3, min = 1, step = 2;
    EXPECT_FALSE(tool.GetMaxMin(max, min, step));
    EXPECT_EQ(max, 3);
    EXPECT_NE(CheckMutiContourEntry(entry).find(MULTI_NOT_CONTOUR_DATA_MESSAGE), std::string::npos);
    entry.iCalcType = 1;
    EXPECT_NE(CheckMutiContourEntry(entry).find(MULTI_NOT_STRING_DATA_MESSAGE), std::string::npos);
}

struct LevelCase {
    const char* name;
    float start, stop, interval;
    int decimals;
    std::vector<std::string> texts;  // empty: refused (-1)
};

// The count must allow for rounding: 0.9f / 0.3f is slightly below 3, and cutting it to 2 would
// lose the level 0.9. Decimals outside 0 to 3 fall back to six places. From 0 to 20000 by 1 there
// would be 20001 levels, which is over the limit.
TEST(BatchToolSteps, ContourLevelsByDecimals) {
    const LevelCase cases[] = {
        {"0 to 100 by 10 at one decimal", 0, 100, 10, 1,
         {"0.0", "10.0", "20.0", "30.0", "40.0", "50.0", "60.0", "70.0", "80.0", "90.0", "100.0"}},
        {"0 to 0.9 by 0.3 counts four levels", 0, 0.9f, 0.3f, 1, {"0.0", "0.3", "0.6", "0.9"}},
        {"no decimals", 1, 3, 1, 0, {"1", "2", "3"}},
        {"decimals outside 0 to 3", 1, 2, 1, 7, {"1.000000", "2.000000"}},
        {"interval 0", 0, 10, 0, 1, {}},
        {"end below start", 10, 0, 1, 1, {}},
        {"more than 10000 levels", 0, 20000, 1, 1, {}},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.name);
        MutiContourSinglePara entry;
        entry.fStartValue = c.start;
        entry.fStopValue = c.stop;
        entry.fInterval = c.interval;
        entry.iDecimals = c.decimals;
        // Two old steps make the side effect visible: an accepted proposal empties the entry's
        // steps, a refused one leaves both in place.
        entry.StepValues.resize(2);
        entry.StepValues[0].strValue = "old";
        // No well database is set, since contour levels are computed from the entry's own start,
        // stop, interval and decimals.
        CMutiContourTool tool;
        tool.SetMutiContourSinglePara(&entry);
        std::vector<std::string> texts{"stale"};
        std::vector<COLORREF> colours{1};
        const int n = tool.CreateStepValue(texts, colours);
        // A refusal returns -1 and also clears the caller's texts, so a caller must look at the
        // result before using them.
        if (c.texts.empty()) {
            EXPECT_EQ(n, -1);
            EXPECT_TRUE(texts.empty());
            EXPECT_EQ(entry.StepValues.size(), 2u) << "a refused proposal keeps the steps";
            continue;
        }
        EXPECT_EQ(n, static_cast<int>(c.texts.size()));
        EXPECT_EQ(texts, c.texts);
        ASSERT_EQ(colours.size(), c.texts.size());
        EXPECT_EQ(colours.front(), kBlue);
        EXPECT_TRUE(entry.StepValues.empty());
    }
}

// In the lower half blue stays at 255 while green and red rise by 2 per index: 127 gives 254, or
// FE. From 128, which is white, red stays at 255 while green and blue fall by 2: 255 gives 255 -
// 254 = 1.
TEST(BatchToolSteps, RampRunsBlueThroughWhiteToRed) {
    EXPECT_EQ(MultiRampColor(0), kBlue);
    EXPECT_EQ(MultiRampColor(127), 0xFFFEFEu);
    EXPECT_EQ(MultiRampColor(128), 0xFFFFFFu);
    EXPECT_EQ(MultiRampColor(255), 0x0101FFu);
    // Eleven steps: 256 / 11 taken as a real quotient.
    EXPECT_EQ(MultiStepColor(10, 11), MultiRampColor(231));
    // A long list still spreads over the ramp.
    EXPECT_EQ(MultiStepColor(999, 1000), MultiRampColor(254));
}

// The wells hold 砂岩, 无, two without text, 泥岩 and 砂岩 again. The null value and the empty texts are
// left out and the repeated 砂岩 counts once, which leaves two categories in order of first
// appearance.
TEST(BatchToolSteps, ZoningCategoriesInWellOrder) {
    World world(WriteLoadingField);
    MutiContourSinglePara entry;
    entry.iCalcType = 1;
    entry.strWellData = kGrade2Table + "." + kRemark;
    entry.strUnitName = "S1";
    entry.strNullValue = "无";
    int n = 0;
    EXPECT_EQ(ProposedTexts(&world.wells, entry, n), (std::vector<std::string>{"砂岩", "泥岩"}));
    EXPECT_EQ(n, 2);
}

// For type 2 the values come from the facies column of the stratum table of the sediment unit
// grade, here 3. The entry's own source "mine" names no table and column, yet the proposal
// succeeds and leaves it as it was.
TEST(BatchToolSteps, FaciesProposalKeepsTheSourceAndReadsTheUnitGrade) {
    World world([](const std::string& path) {
        CWellDatabaseWriter w(path);
        const std::string table = CWellDataManager::GetStratumTableName(3);
        w.DefineColumn(table, kFacies, "相", COLUMN_TYPE_TEXT);
        w.AddStratumName(3, "U1");
        w.SetSedimentUnitGrade(3);
        w.AddWell("A", 0, 0);
        w.AddWell("B", 10, 0);
        w.AddStratum(3, "A", "U1", 100, {{kFacies, CQWVariant::Text("河道")}});
        w.AddStratum(3, "B", "U1", 100, {{kFacies, CQWVariant::Text("席状砂")}});
        w.Commit();
    });
    MutiContourSinglePara entry;
    entry.iCalcType = 2;
    entry.strUnitName = "U1";
    entry.strWellData = "mine";
    int n = 0;
    EXPECT_EQ(ProposedTexts(&world.wells, entry, n), (std::vector<std::string>{"河道", "席状砂"}));
    EXPECT_EQ(n, 2);
    EXPECT_EQ(entry.strWellData, "mine");
}

// ---- loading tables -------------------------------------------------------------------------

struct NumericCase {
    // The mode goes into iSelDealNull, and the expected rows pair the point's mark with its value.
    const char* name;
    int mode;
    std::vector<ROW> rows;  // in LoadingRow order
};

// A missing value never removes a row, so the count is the number of wells in all three modes.
// Ignoring sets the mark to 0, the fixed mode stores the number read from strSubValue, and blank
// keeps SPK_ORIGIN with FLT_MAX as the value.
TEST(BatchToolLoading, NumericMissingValueTable) {
    constexpr int O = SPK_ORIGIN;
    // 12.5 stored; -9999 (the null value), no cell and a null cell are missing; FLT_MAX is
    // missing too (no value); 0 stored.
    const NumericCase cases[] = {
        {"ignore", 0, {{O, 12.5}, {0, FLT_MAX}, {0, FLT_MAX}, {0, FLT_MAX}, {0, FLT_MAX}, {O, 0}}},
        {"fixed", 1, {{O, 12.5}, {O, 3.5}, {O, 3.5}, {O, 3.5}, {O, 3.5}, {O, 0}}},
        {"blank", 2, {{O, 12.5}, {O, FLT_MAX}, {O, FLT_MAX}, {O, FLT_MAX}, {O, FLT_MAX}, {O, 0}}},
    };
    for (const NumericCase& c : cases) {
        SCOPED_TRACE(c.name);
        World world(WriteLoadingField);
        MutiContourSinglePara entry;
        entry.strWellData = kGrade2Table + "." + kSand;
        entry.strUnitName = "S1";
        entry.strNullValue = "-9999";
        entry.strSubValue = "3.5";
        entry.iSelDealNull = c.mode;
        // An assertion that stops the test, because the loop below reads rows that would not exist
        // after a short load.
        ASSERT_EQ(multicontour::LoadEntryValues(world.data, world.wells, &world.Map(), entry), kLoadingWells);
        for (int r = 0; r < kLoadingWells; ++r) EXPECT_EQ(RowOf(world.data, r), c.rows[r]) << "row " << r;
    }
}

struct TextCase {
    const char* name;
    int mode;
    std::vector<TEXTROW> rows;
};

// Missing here means the null text 无 or no text at all. Ignore and blank both keep the well's own
// text and differ only in the mark, unlike the numeric table, where a missing value becomes
// FLT_MAX. The fixed mode replaces 无 and the empty texts alike.
TEST(BatchToolLoading, TextMissingValueTable) {
    constexpr int O = SPK_ORIGIN;
    const TextCase cases[] = {
        {"ignore", 0, {{O, "砂岩"}, {0, "无"}, {0, ""}, {0, ""}, {O, "泥岩"}, {O, "砂岩"}}},
        {"fixed", 1, {{O, "砂岩"}, {O, "替代"}, {O, "替代"}, {O, "替代"}, {O, "泥岩"}, {O, "砂岩"}}},
        {"blank", 2, {{O, "砂岩"}, {O, "无"}, {O, ""}, {O, ""}, {O, "泥岩"}, {O, "砂岩"}}},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        World world(WriteLoadingField);
        MutiContourSinglePara entry;
        entry.iCalcType = 1;
        entry.strWellData = kGrade2Table + "." + kRemark;
        entry.strUnitName = "S1";
        entry.strNullValue = "无";
        entry.strSubValue = "替代";
        entry.iSelDealNull = c.mode;
        ASSERT_EQ(multicontour::LoadEntryValues(world.data, world.wells, &world.Map(), entry), kLoadingWells);
        for (int r = 0; r < kLoadingWells; ++r) EXPECT_EQ(TextRowOf(world.data, r), c.rows[r]) << "row " << r;
    }
}

TEST(BatchToolLoading, ModeOutsideTheTableIsRefusedBeforeLoading) {
    MutiContourSinglePara entry;
    entry.strWellData = kGrade2Table + "." + kSand;
    entry.strLineLayer = "L";
    entry.strFillLayer = "F";
    // The unchanged entry has to pass first, otherwise the message below could stem from another
    // field.
    EXPECT_EQ(CheckMutiContourEntry(entry), "");
    entry.iSelDealNull = 5;
    EXPECT_NE(CheckMutiContourEntry(entry).find("空值处理 5"), std::string::npos);
    World world(WriteLoadingField);
    // The loader checks the mode itself and does not depend on the caller having run the entry
    // check. The null map does no harm because the exception comes first.
    EXPECT_THROW(multicontour::LoadEntryValues(world.data, world.wells, nullptr, entry), CInvalidArgException);
}

// Each case breaks one rule of an otherwise valid entry. A substitute that is not a number is
// tested together with mode 1, the mode that stores it. Boundary and Well are refused as names for
// the line and fill layers.
TEST(BatchToolLoading, EntryCheckNamesTheField) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the lambdas in the table capture nothing.
        void (*change)(MutiContourSinglePara&);
        const char* expected;
    };
    const Case cases[] = {
        {"type", [](MutiContourSinglePara& e) { e.iCalcType = 4; }, "计算类型 4"},
        {"null text", [](MutiContourSinglePara& e) { e.strNullValue = "无"; }, "空值 \"无\""},
        {"fixed text", [](MutiContourSinglePara& e) { e.iSelDealNull = 1; e.strSubValue = "x"; }, "替代值"},
        {"grid step", [](MutiContourSinglePara& e) { e.fGridStep = 0; }, "网格步长"},
        {"line layer is the boundary", [](MutiContourSinglePara& e) { e.strLineLayer = "Boundary"; }, "Boundary"},
        {"fill layer is the wells", [](MutiContourSinglePara& e) { e.strFillLayer = "Well"; }, "Well"},
        {"no fill layer", [](MutiContourSinglePara& e) { e.strFillLayer.clear(); }, "填充图层"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MutiContourSinglePara entry;
        entry.strWellData = "井位数据.孔隙度";
        entry.strLineLayer = "L";
        entry.strFillLayer = "F";
        c.change(entry);
        // Searches for a fragment, since the returned text may hold more than the expected words;
        // the full text is printed on failure.
        EXPECT_NE(CheckMutiContourEntry(entry).find(c.expected), std::string::npos) << CheckMutiContourEntry(entry);
    }
}

// The world has wells too, but with no well source in the entry the result is 2, the two records
// of the set. The record without a value follows the missing-value mode like a well does: blank
// gives SPK_ORIGIN with FLT_MAX.
TEST(BatchToolLoading, PointDataOnlyEntryLoadsTheRecordsInMapCoordinates) {
    World world(WriteLoadingField);
    CPointData& set = world.AddPointData("测点", POINTDATA_TYPE_NUMBER);
    set.AddRecord(10, 20, "", 4.0);
    set.AddRecord(30, 40, "", POINTDATA_NO_VALUE);
    MutiContourSinglePara entry;
    entry.strPointData = "测点";
    entry.iSelDealNull = 2;
    ASSERT_EQ(multicontour::LoadEntryValues(world.data, world.wells, &world.Map(), entry), 2);
    EXPECT_EQ(RowOf(world.data, 0), (ROW{SPK_ORIGIN, 4.0}));
    EXPECT_EQ(RowOf(world.data, 1), (ROW{SPK_ORIGIN, FLT_MAX}));
}

// A short text is set off from the number by spaces, while one of 25 characters follows it
// directly and is not cut. The style is looked up by the plain text and not by the padded key,
// which only becomes the text of the level.
TEST(BatchToolSand, KeysAndTheirStyles) {
    EXPECT_EQ(multicontour::SandControlKey(3, "油层"), "C3" + std::string(18, ' ') + "油层");
    EXPECT_EQ(multicontour::SandControlKey(12, std::string(25, 'x')), "C12" + std::string(25, 'x'));

    std::vector<ONE_STEP_VALUE> steps(3);
    steps[0].strValue = "油层";
    steps[0].LogBrush.lbColor = 0x0000FF;
    steps[1].strValue = "水层";
    steps[2].strValue = "油层";
    // Steps 0 and 2 carry the same text with different fills, red and green, so the result tells
    // which of them was used.
    steps[2].LogBrush.lbColor = 0x00FF00;
    const std::string key = multicontour::SandControlKey(1, "油层");
    const CONTOURSTEPVALUE oil = multicontour::SandControlStep(key, "油层", steps);
    EXPECT_EQ(oil.GetText(), key);
    EXPECT_EQ(oil.LogBrush.lbColor, 0x00FF00u) << "the last matching step wins";
    // A key longer than the level's text field is cut at a character boundary.
    const CONTOURSTEPVALUE cut = multicontour::SandControlStep(multicontour::SandControlKey(7, "油水同层" + std::string(120, 'a') + "油"), "", steps);
    // In UTF-8 the key has at least 137 bytes: 2 for C7, 12 for the four characters, 120 letters
    // and 3 for the last character.
    EXPECT_LE(cut.GetText().size(), 127u);
    EXPECT_TRUE(IsValidUtf8(cut.GetText()));
    // No step is called 干层, so the level falls back to a white fill and the default pen instead of
    // raising.
    const CONTOURSTEPVALUE dry = multicontour::SandControlStep("C1 干层", "干层", steps);
    EXPECT_EQ(dry.LogBrush.lbColor, 0xFFFFFFu);
    EXPECT_EQ(dry.LogPen, CONTOURSTEPVALUE{}.LogPen);
}

}  // namespace
