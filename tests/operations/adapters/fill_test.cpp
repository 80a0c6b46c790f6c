// Loading one or two sources into the data set, the refusals before anything is loaded, and
// whether the sources hold any value.
#include <gtest/gtest.h>

#include <string>

#include "tests/operations/adapters/AdapterFixtures.h"
#include "tests/support/ScriptedUi.h"

using namespace adaptertest;

namespace {

// Sources are written as table, dot, column. The well-head table has one row per well and needs no
// stratum; a stratum table needs an index as well.
const std::string kHeadPorosity = std::string(welldb::WELL_TABLE) + "." + kPorosity;
const std::string kStratumSand = kGrade2Table + "." + kSand;

// A data set with one marked row, to tell "unchanged" from "emptied".
void MarkDataSet(CScatteredData& data) {
    // Initialize fixes the size and has to come before the point and the value are set. The 42
    // serves as a mark that the loading field does not use for row 0.
    data.Initialize(1, 1);
    data.SetPoint(0, 42, 42);
    data.SetData(0, 0, 42);
}
bool StillMarked(const CScatteredData& data) {
    // Looks at the row count as well as the row, so a data set that was only resized is noticed
    // too.
    return data.GetDataCount() == 1 && RowOf(data, 0) == ROW{SPK_ORIGIN, 42};
}

// One set of dialog entries and the message it must provoke. Strata are counted from 0, and -1
// means that none was chosen.
struct RefusalCase {
    const char* name;
    std::string a;
    int stratumA;
    int useB;
    std::string b;
    int stratumB;
    int mode;
    std::string fixedText;
    std::string nullText;
    std::string message;
};

// FillScatteredData has to check both sources and the missing-value texts before it touches the
// data set. If it sized the data set first, a typing error would destroy the points loaded
// earlier.
TEST(FillScatteredData, RefusalsShowTheirMessageAndLeaveTheDataSetAlone) {
    const RefusalCase cases[] = {
        {"A without a dot", "孔隙度", 0, 0, "", 0, 0, "-9999", "", "数据表A的数据填写不完整!"},
        {"A without a column", std::string(welldb::WELL_TABLE) + ".", 0, 0, "", 0, 0, "-9999", "",
         "数据表A的数据填写不完整!"},
        {"B used but empty", kHeadPorosity, -1, 1, "", 0, 0, "-9999", "", "数据表B的数据填写不完整!"},
        {"A from a stratum table without a stratum", kStratumSand, -1, 0, "", 0, 0, "-9999", "", "表A的层号不能为空"},
        {"B from a stratum table without a stratum", kHeadPorosity, -1, 1, kStratumSand, -1, 0, "-9999", "",
         "表B的层号不能为空"},
        {"a fixed value that is no number", kHeadPorosity, -1, 0, "", 0, 1, "abc", "", "补充固定值“abc”不是数字!"},
        {"a null value that is no number", kHeadPorosity, -1, 0, "", 0, 0, "-9999", "无", "空值“无”不是数字!"},
    };
    // One world serves all the cases, because a refusal must not change anything in it. The data
    // set is marked anew for each case.
    World world(WriteLoadingField);
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        zeltest::ScriptedUi ui;
        ui->ExpectMessage(c.message);
        FloatAdapter adapter;
        world.Attach(adapter);
        adapter.SetDataSourceA(c.a, c.stratumA);
        adapter.SetDataSourceB(c.useB, c.b, c.stratumB);
        // The fixed text is bad in mode 1, where it would be used, but the null text is refused
        // even in mode 0: it is compared with cells whatever the mode.
        adapter.SetMissingValue(c.mode, c.fixedText, c.nullText);
        MarkDataSet(world.data);
        EXPECT_EQ(adapter.FillScatteredData(), 0);
        EXPECT_TRUE(StillMarked(world.data));
    }
}

TEST(FillScatteredData, NoRowsAtAllIsRefused) {
    // The names are complete, so the checks on the entries pass and the refusal comes from the row
    // count. That count has to be known before the data set is resized, since the marked row
    // survives.
    World world;  // no wells, no point-data sets
    zeltest::ScriptedUi ui;
    ui->ExpectMessage("没有选择有效的数据，数据点个数为0!");
    FloatAdapter adapter;
    world.Attach(adapter);
    adapter.SetDataSourceA(kHeadPorosity, -1);
    MarkDataSet(world.data);
    EXPECT_EQ(adapter.FillScatteredData(), 0);
    EXPECT_TRUE(StillMarked(world.data));
}

TEST(FillScatteredData, AFixedValueThatIsNoNumberDoesNotMatterOutsideItsMode) {
    World world(WriteLoadingField);
    zeltest::ScriptedUi ui;
    FloatAdapter adapter;
    world.Attach(adapter);
    adapter.SetDataSourceA(kHeadPorosity, -1);
    // The fixed value is used in mode 1 alone, so the leftover text abc must not block a run in
    // mode 2.
    adapter.SetMissingValue(2, "abc", "");
    EXPECT_EQ(adapter.FillScatteredData(), 1);
    EXPECT_EQ(RowOf(world.data, 0), (ROW{SPK_ORIGIN, 20}));
}

// Source B's rows follow A's: A is the well-head table (six wells), B a point-data set
// named without a dot.
TEST(FillScatteredData, BFollowsAAndAPointDataSetNeedsNoDot) {
    World world(WriteLoadingField);
    CPointData& set = world.AddPointData("孔隙度测点", POINTDATA_TYPE_NUMBER);
    // The arguments are x, y, text and number; for a numeric set the text is left empty.
    set.AddRecord(100, 5000, "", 7);
    set.AddRecord(200, 5000, "", 8);
    zeltest::ScriptedUi ui;
    FloatAdapter adapter;
    world.Attach(adapter);
    adapter.SetDataSourceA(kHeadPorosity, -1);
    adapter.SetDataSourceB(1, "孔隙度测点", -1);
    adapter.SetMissingValue(0, "-9999", "");
    // This time the mark must disappear: a successful fill replaces the old rows and does not add
    // to them.
    MarkDataSet(world.data);
    ASSERT_EQ(adapter.FillScatteredData(), 1);
    // Six wells and two records give 8 rows: 0 to 5 belong to A, 6 and 7 to B. A well without a
    // porosity keeps its row, so B's first row does not depend on how many values A has.
    ASSERT_EQ(world.data.GetDataCount(), kLoadingWells + 2);
    // B adds rows, not a second column; both sources share column 0.
    EXPECT_EQ(world.data.GetTypeCount(), 1);
    EXPECT_EQ(RowOf(world.data, 0), (ROW{SPK_ORIGIN, 20}));
    EXPECT_EQ(RowOf(world.data, 1).kind, 0);  // W2's porosity is null
    EXPECT_EQ(RowOf(world.data, kLoadingWells), (ROW{SPK_ORIGIN, 7}));
    EXPECT_EQ(RowOf(world.data, kLoadingWells + 1), (ROW{SPK_ORIGIN, 8}));
    EXPECT_EQ(world.data.GetX(kLoadingWells + 1), 200);

    // The same set as source A, named without a dot.
    adapter.SetDataSourceA("孔隙度测点", -1);
    adapter.SetDataSourceB(0, "", 0);
    ASSERT_EQ(adapter.FillScatteredData(), 1);
    // Down from 8 rows to 2, which shows that the data set is sized again for every fill and that
    // a source B switched off contributes nothing.
    ASSERT_EQ(world.data.GetDataCount(), 2);
    EXPECT_EQ(RowOf(world.data, 1), (ROW{SPK_ORIGIN, 8}));
}

TEST(FillScatteredData, BFromTheWellHeadTableNeedsNoStratum) {
    World world(WriteLoadingField);
    zeltest::ScriptedUi ui;
    FloatAdapter adapter;
    world.Attach(adapter);
    adapter.SetDataSourceA(kStratumSand, 0);
    // The -1 is accepted here because the source is the well-head table. The same -1 with a
    // stratum table is refused in the test above.
    adapter.SetDataSourceB(1, kHeadPorosity, -1);
    adapter.SetMissingValue(0, "-9999", "-9999");
    ASSERT_EQ(adapter.FillScatteredData(), 1);
    // Both sources list every well, so there are 12 rows, and a well has one row in each half at
    // distance kLoadingWells.
    ASSERT_EQ(world.data.GetDataCount(), 2 * kLoadingWells);
    // W1 of B stands where W1 of A stood: the later row voids the earlier point.
    EXPECT_EQ(RowOf(world.data, kNumber), (ROW{0, 12.5}));
    EXPECT_EQ(RowOf(world.data, kLoadingWells), (ROW{SPK_ORIGIN, 20}));
    // W6 of B has no value there, so it leaves A's point alone.
    EXPECT_EQ(RowOf(world.data, kZero), (ROW{SPK_ORIGIN, 0}));

}

TEST(FillScatteredData, ZoningTextsFromAStratumTable) {
    World world(WriteLoadingField);
    zeltest::ScriptedUi ui;
    StringAdapter adapter;
    world.Attach(adapter);
    adapter.SetDataSourceA(kGrade2Table + "." + kRemark, 0);
    // For texts the null value is a word to compare with, so 无 is accepted here, whereas the
    // number adapter refuses it as no number.
    adapter.SetMissingValue(0, "", "无");
    ASSERT_EQ(adapter.FillScatteredData(), 1);
    EXPECT_EQ(TextRowOf(world.data, kNumber), (TEXTROW{SPK_ORIGIN, "砂岩"}));
    EXPECT_EQ(TextRowOf(world.data, kNullValue), (TEXTROW{0, ""}));
    std::vector<std::string> categories;
    world.data.GetStringDataTypeArray(0, categories);
    // Each distinct text is listed once, and texts treated as missing do not become a category.
    // The comparison also fixes the order.
    EXPECT_EQ(categories, (std::vector<std::string>{"砂岩", "泥岩"}));
}

// Sources as in RefusalCase, but with the expected return value in place of a message: the
// question whether there is data is answered silently.
struct ValidCase {
    const char* name;
    std::string a;
    int stratumA;
    int useB;
    std::string b;
    int stratumB;
    int valid;
};

// Incomplete or unknown sources count as having no data and raise neither a message nor an
// exception. When B is used, both sources need a value: A's porosity does not make up for an empty
// B. A stratum index past the last one, such as 5, gives 0 as well.
TEST(HasValidData, SourcesWithAndWithoutValues) {
    World world(WriteLoadingField);
    world.AddPointData("有值", POINTDATA_TYPE_NUMBER).AddRecord(1, 1, "", 3);
    // The set has a record with a position, but its number is the no-value mark. Records alone are
    // therefore not enough.
    world.AddPointData("无值", POINTDATA_TYPE_NUMBER).AddRecord(1, 1, "", POINTDATA_NO_VALUE);
    const std::string headFacies = std::string(welldb::WELL_TABLE) + "." + kFacies;
    const ValidCase cases[] = {
        {"well-head column with a value", kHeadPorosity, -1, 0, "", 0, 1},
        {"stratum column at S1", kStratumSand, 0, 0, "", 0, 1},
        {"stratum column without a stratum", kStratumSand, -1, 0, "", 0, 0},
        {"stratum column past the last stratum", kStratumSand, 5, 0, "", 0, 0},
        {"unknown column", std::string(welldb::WELL_TABLE) + ".没有", -1, 0, "", 0, 0},
        {"no dot, no such set", "孔隙度", -1, 0, "", 0, 0},
        {"point-data set with a value, no dot", "有值", -1, 0, "", 0, 1},
        {"point-data set without values", "无值", -1, 0, "", 0, 0},
        {"B without values", kHeadPorosity, -1, 1, "无值", 0, 0},
        {"B with values", kHeadPorosity, -1, 1, headFacies, -1, 1},
        {"B without values but not used", kHeadPorosity, -1, 0, "无值", 0, 1},
    };
    for (const ValidCase& c : cases) {
        SCOPED_TRACE(c.name);
        zeltest::ScriptedUi ui;  // never a message
        FloatAdapter adapter;
        world.Attach(adapter);
        adapter.SetDataSourceA(c.a, c.stratumA);
        adapter.SetDataSourceB(c.useB, c.b, c.stratumB);
        EXPECT_EQ(adapter.HasValidData(), c.valid);
    }
}

TEST(HasValidData, NoWellsAndNoSetsIsNoData) {
    World world;
    zeltest::ScriptedUi ui;
    FloatAdapter adapter;
    world.Attach(adapter);
    adapter.SetDataSourceA(kHeadPorosity, -1);
    EXPECT_EQ(adapter.HasValidData(), 0);
}

// What the contour dialogs hand over arrives in the fields FillScatteredData reads.
TEST(ContourDataSource, SettingsFromTheDialogs) {
    World world(WriteLoadingField);
    zeltest::ScriptedUi ui;
    FloatAdapter adapter;
    world.Attach(adapter);
    // The calls go through the base class, the way the dialogs use an adapter, while the getters
    // on the adapter show where the settings ended up.
    CContourDataSource& source = adapter;
    TRACESOURCESETTINGS s;
    s.bUseFault = 1;
    s.strLineLayer = "线";
    s.strFillLayer = "面";
    // Mode 1 puts the substitute 5 in place of missing values and of cells equal to -9999. The row
    // kNullValue holds such a cell and therefore reads 5 below.
    s.iDealNull = 1;
    s.strSubValue = "5";
    s.strNullValue = "-9999";
    s.strFieldA = kStratumSand;
    s.iUnitA = 0;
    source.ApplySourceSettings(s);
    EXPECT_EQ(adapter.GetUseFault(), 1);
    EXPECT_EQ(adapter.GetLineLayerName(), "线");
    EXPECT_EQ(adapter.GetFillLayerName(), "面");
    ASSERT_EQ(source.FillScatteredData(), 1);
    // The pointer must lead to the data set that was attached, not to a copy, or a dialog would
    // show data that the fill never reached.
    EXPECT_EQ(source.GetScatteredData(), &world.data);
    EXPECT_EQ(RowOf(world.data, kNullValue), (ROW{SPK_ORIGIN, 5}));
    EXPECT_EQ(source.HasValidData(), 1);
}

}  // namespace
