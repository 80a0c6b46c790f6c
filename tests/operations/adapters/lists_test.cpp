// What the dialogs list (columns, point-data sets, layers) and single well cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mapdoc/MapLayer.h"
#include "tests/operations/adapters/AdapterFixtures.h"

using namespace adaptertest;

namespace {

using Names = std::vector<std::string>;

TEST(Lists, ColumnsByTypeAsTableDotAlias) {
    World world(WriteLoadingField);
    FloatAdapter adapter;
    world.Attach(adapter);
    // The list starts with an entry to show that names are appended. The functions do not clear
    // the list, which is why the test does so between calls.
    Names names{"已有"};
    adapter.ListWellTableColumns(&names, welldb::WELL_TABLE, COLUMN_TYPE_NUMBER);
    // The part after the dot is the column's display name, 孔隙度(%), not the name under which it is
    // stored. The type filter keeps the text columns of the table out.
    EXPECT_EQ(names, (Names{"已有", "井位数据.孔隙度(%)"}));
    names.clear();
    adapter.ListWellTableColumns(&names, kGrade2Table, COLUMN_TYPE_TEXT);
    EXPECT_EQ(names, (Names{kGrade2Table + ".解释结论"}));
    names.clear();
    // An unknown table leaves the list empty instead of failing.
    adapter.ListWellTableColumns(&names, "没有的表", COLUMN_TYPE_NUMBER);
    EXPECT_TRUE(names.empty());
}

TEST(Lists, PointDataSetsAndLayersByType) {
    World world;
    world.AddPointData("数值点", POINTDATA_TYPE_NUMBER);
    world.AddPointData("文字点", POINTDATA_TYPE_TEXT);
    world.AddPointData("数值点2", POINTDATA_TYPE_NUMBER);
    world.Map().NewLayer("一", QW_COORDINATE_MAP);
    // Only this layer gets a type of its own. The other two keep the default, which the check
    // below shows to be type 1. Names come back in the order in which the layers were made.
    world.Map().NewLayer("二", QW_COORDINATE_MAP)->SetLayerType(2);
    world.Map().NewLayer("三", QW_COORDINATE_MAP);
    FloatAdapter adapter;
    world.Attach(adapter);

    Names names;
    adapter.ListPointDataNames(&names, POINTDATA_TYPE_NUMBER);
    EXPECT_EQ(names, (Names{"数值点", "数值点2"}));
    names.clear();
    adapter.ListLayerNames(&names, 1);
    EXPECT_EQ(names, (Names{"一", "三"}));
    names.clear();
    adapter.ListLayerNames(&names, 2);
    EXPECT_EQ(names, (Names{"二"}));
}

TEST(WellValues, OneCellOfTheWellHeadOrOfAStratumRecord) {
    World world(WriteLoadingField);
    FloatAdapter adapter;
    world.Attach(adapter);
    // The table tells two outcomes apart: a cell that exists but is null gives Null(), while a
    // cell that cannot be reached, through a bad stratum or table, gives a default variant. The
    // null-cell case also passes stratum 5 to the well head, where the stratum plays no part.
    struct Case {
        const char* name;
        std::string table, column;
        int stratum, well;
        CQWVariant expected;
    } const cases[] = {
        {"well head", welldb::WELL_TABLE, kPorosity, -1, 0, CQWVariant::Number(20)},
        {"well head, null cell", welldb::WELL_TABLE, kPorosity, 5, 1, CQWVariant::Null()},
        {"stratum S1", kGrade2Table, kSand, 0, 0, CQWVariant::Number(12.5)},
        {"stratum the well has no row for", kGrade2Table, kSand, 0, 2, CQWVariant()},
        {"stratum S2", kGrade2Table, kSand, 1, 2, CQWVariant::Number(7)},
        {"stratum past the last", kGrade2Table, kSand, 2, 2, CQWVariant()},
        {"negative stratum", kGrade2Table, kSand, -1, 0, CQWVariant()},
        {"a table that is neither", "其他数据", kSand, 0, 0, CQWVariant()},
        {"a boundary table of no grade", "六级分层界限数据", kSand, 0, 0, CQWVariant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with a text that no case expects, so a call that returned early and left the old
        // content in place would fail. Callers may reuse one variant for many cells.
        CQWVariant v = CQWVariant::Text("old");
        adapter.GetWellValue(c.table, c.column, c.stratum, &v, c.well);
        EXPECT_EQ(v, c.expected);
    }
}

TEST(WellValues, WellTableHasValue) {
    World world([](const std::string& path) {
        WriteLoadingField(path);
        // Opens the database a second time to add a column to the finished field. The column is
        // defined but no well gets a value in it, which is the difference between a column that
        // exists and one that has data.
        CWellDatabaseWriter w(path);
        w.DefineColumn(welldb::WELL_TABLE, "空列", "空列", COLUMN_TYPE_NUMBER);
        w.Commit();
    });
    FloatAdapter adapter;
    world.Attach(adapter);
    const std::string head = welldb::WELL_TABLE;
    EXPECT_EQ(adapter.WellTableHasValue(head + "." + kPorosity, -1), 1);
    EXPECT_EQ(adapter.WellTableHasValue(head + ".空列", -1), 0);
    EXPECT_EQ(adapter.WellTableHasValue(kGrade2Table + "." + kSand, 0), 1);
    // The same column has a value at stratum 0. Without a stratum there is no record to look at,
    // so the answer is 0.
    EXPECT_EQ(adapter.WellTableHasValue(kGrade2Table + "." + kSand, -1), 0);
    EXPECT_EQ(adapter.WellTableHasValue(head, -1), 0);
}

// A source is complete when there is text on both sides of the first dot. If either side is
// missing, both parts come back empty, even the one that was given. Anything from a second dot on
// is dropped: 三级分层界限数据.砂厚.旧 yields the column 砂厚.
TEST(DataSourceNames, SplitAtTheDot) {
    struct Case {
        const char* source;
        bool complete;
        const char* table;
        const char* column;
    } const cases[] = {
        {"井位数据.孔隙度", true, "井位数据", "孔隙度"},
        {"三级分层界限数据.砂厚.旧", true, "三级分层界限数据", "砂厚"},
        {"孔隙度测点", false, "", ""},
        {"井位数据.", false, "", ""},
        {".孔隙度", false, "", ""},
        {"", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const TRACEDATASOURCE s = SplitDataSource(c.source);
        EXPECT_EQ(s.complete, c.complete);
        EXPECT_EQ(s.table, c.table);
        EXPECT_EQ(s.column, c.column);
    }
    EXPECT_TRUE(IsBoundaryTable("五级分层界限数据"));
    EXPECT_FALSE(IsBoundaryTable("井位数据"));
}

}  // namespace

namespace {

// Writing contours into a layer that the run reads from would mix results with input, so such a
// name is refused. The comparison is by exact spelling: Boundary is refused, boundary is allowed.
TEST(OutputLayers, AnInputLayerIsRefusedByName) {
    const Names inputs{"Boundary", "Fault", "Well", ""};
    struct Case {
        const char* output;
        bool refused;
    } cases[] = {{"Boundary", true}, {"Well", true}, {"Fault", true}, {"Contour", false}, {"", false}, {"boundary", false}};
    for (const Case& c : cases) {
        // An empty message means the name may be used; otherwise the text itself is the refusal
        // and has to name the layer concerned.
        const std::string message = OutputLayerRefusal(c.output, inputs);
        EXPECT_EQ(!message.empty(), c.refused) << c.output;
        if (c.refused) {
            EXPECT_NE(message.find(c.output), std::string::npos) << message;
        }
    }
}

}  // namespace
