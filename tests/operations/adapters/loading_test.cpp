// Numeric and text loading under the missing-value modes, from well tables and point-data
// sets; where the rows' points go.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "model/ScatteredPoint.h"
#include "platform/framework/Exceptions.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapObject.h"
#include "tests/operations/adapters/AdapterFixtures.h"
#include "tests/support/ScriptedUi.h"

using namespace adaptertest;

namespace {

constexpr ROW Gone{0, FLT_MAX};  // the row lost its point
// Unlike Gone, the row still has a point, of the blank kind, and just lacks a value.
constexpr ROW Blank{SPK_BLANK, FLT_MAX};
constexpr ROW Kept(double v) { return {SPK_ORIGIN, v}; }

// The null value and the fixed value are given as the texts a dialog would supply; turning them
// into numbers is part of what is tested.
struct NumberCase {
    const char* name;
    int mode;
    const char* nullText;
    const char* fixedText;
    ROW expected[kLoadingWells];  // by LoadingRow: number, null value, no cell, null cell, FLT_MAX, zero
};

// The raw cells are 12.5, -9999, no cell, a null cell, FLT_MAX and 0. Mode 0 drops the point of a
// missing value, mode 1 puts the fixed value in its place. Mode 2 makes a blank point only from a
// cell that equals the null value; a cell with nothing to read still loses its point. A zero is an
// ordinary value unless the null value is 0, as in the case where the last row turns blank.
const NumberCase kNumberCases[] = {
    {"ignore, null -9999", 0, "-9999", "-9999", {Kept(12.5), Gone, Gone, Gone, Gone, Kept(0)}},
    {"fixed 0, null -9999", 1, "-9999", "0", {Kept(12.5), Kept(0), Kept(0), Kept(0), Kept(0), Kept(0)}},
    {"blank, null -9999", 2, "-9999", "0", {Kept(12.5), Blank, Gone, Gone, Gone, Kept(0)}},
    {"ignore, no null value", 0, "", "-9999", {Kept(12.5), Kept(-9999), Gone, Gone, Gone, Kept(0)}},
    {"fixed -9999, no null value", 1, "", "-9999",
     {Kept(12.5), Kept(-9999), Kept(-9999), Kept(-9999), Kept(-9999), Kept(0)}},
    {"blank, no null value", 2, "", "0", {Kept(12.5), Kept(-9999), Gone, Gone, Gone, Kept(0)}},
    {"blank, null 0", 2, "0", "0", {Kept(12.5), Kept(-9999), Gone, Gone, Gone, Blank}},
    {"blanks around the texts", 1, " -9999 ", " 5 ", {Kept(12.5), Kept(5), Kept(5), Kept(5), Kept(5), Kept(0)}},
    {"a mode no run knows acts as ignore", 7, "-9999", "0", {Kept(12.5), Gone, Gone, Gone, Gone, Kept(0)}},
};

TEST(NumberLoading, WellTableCellsUnderEveryMode) {
    World world(WriteLoadingField);
    for (const NumberCase& c : kNumberCases) {
        SCOPED_TRACE(c.name);
        FloatAdapter adapter;
        world.Attach(adapter);
        adapter.SetMissingValue(c.mode, c.fixedText, c.nullText);
        // Gives the data set its rows, which the loader needs beforehand, and clears what the
        // previous case left. Otherwise a row that the loader forgot could pass with an old
        // result.
        world.data.Initialize(kLoadingWells, 1);
        // The arguments after the source are the stratum and the first row to fill.
        EXPECT_EQ(adapter.LoadFromWellTable(kGrade2Table + "." + kSand, 0, 0), 1);
        for (int row = 0; row < kLoadingWells; ++row) EXPECT_EQ(RowOf(world.data, row), c.expected[row]) << "row " << row;
    }
}

// The expected rows come from two loaders, so the same rules are checked for point-data records
// and for well cells.
struct TextCase {
    const char* name;
    int mode;
    const char* nullText;
    // Point-data texts "砂岩", "无", "" and "  ", then the well cells that cannot be read and
    // that are null.
    TEXTROW expected[6];
};

const TEXTROW TextGone{0, ""};
TEXTROW TextKept(const char* t) { return {SPK_ORIGIN, t}; }

// Mode 2 differs from the numeric rule: each missing text keeps its point, including the cells
// that cannot be read, where a number would lose its point. Mode 1 puts 未知 in all of these places.
// When no null text is set, 无 is a text like any other.
const TextCase kTextCases[] = {
    {"ignore, null 无", 0, "无", {TextKept("砂岩"), TextGone, TextGone, TextGone, TextGone, TextGone}},
    {"fixed, null 无", 1, "无",
     {TextKept("砂岩"), TextKept("未知"), TextKept("未知"), TextKept("未知"), TextKept("未知"), TextKept("未知")}},
    {"blank, null 无", 2, "无",
     {TextKept("砂岩"), TextKept(""), TextKept(""), TextKept(""), TextKept(""), TextKept("")}},
    {"ignore, no null text", 0, "", {TextKept("砂岩"), TextKept("无"), TextGone, TextGone, TextGone, TextGone}},
    {"blank, no null text", 2, "",
     {TextKept("砂岩"), TextKept("无"), TextKept(""), TextKept(""), TextKept(""), TextKept("")}},
};

TEST(TextLoading, PointDataAndWellCellsUnderEveryMode) {
    World world(WriteLoadingField);
    CPointData& set = world.AddPointData("相测点", POINTDATA_TYPE_TEXT);
    set.AddRecord(100, 2000, "砂岩");
    set.AddRecord(200, 2000, "无");
    set.AddRecord(300, 2000, "");
    // A text made of blanks alone counts as missing, just like the empty one above it.
    set.AddRecord(400, 2000, "  ");
    for (const TextCase& c : kTextCases) {
        SCOPED_TRACE(c.name);
        StringAdapter adapter;
        world.Attach(adapter);
        adapter.SetMissingValue(c.mode, "未知", c.nullText);
        // Ten rows: the four records fill rows 0 to 3 and the six wells rows 4 to 9. Both loads go
        // into the same data set and must not touch each other's rows.
        world.data.Initialize(4 + kLoadingWells, 1);
        EXPECT_EQ(adapter.LoadFromPointData("相测点", 0), 1);
        EXPECT_EQ(adapter.LoadFromWellTable(kGrade2Table + "." + kRemark, 0, 4), 1);
        // Maps the six expected entries to rows. The well cells sit 4 further down than their
        // number in the loading field, because the wells start at row 4.
        const int rows[6] = {0, 1, 2, 3, 4 + kNoCell, 4 + kNullCell};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(TextRowOf(world.data, rows[i]), c.expected[i]) << "row " << rows[i];
        // The column has to be marked as text, or later steps would read it as numbers.
        EXPECT_EQ(world.data.IsStringData(0), 1);
        // A text equal to the null text is never a blank point: texts keep plain points.
        for (int row = 0; row < world.data.GetDataCount(); ++row) {
            CScatteredPoint p;
            world.data.GetPoint(row, p);
            EXPECT_NE(p.kind, SPK_BLANK) << "row " << row;
        }
    }
}

TEST(NumberLoading, PointDataRecordsGoThroughTheMapTranslation) {
    World world;
    // A pure shift with the size of real survey coordinates: 20500100 - 20500000 = 100 and 4300200
    // - 4300000 = 200, the position expected for the first record.
    QWAFFINE shift;
    shift.c = -20500000;
    shift.f = -4300000;
    world.Map().SetWorldToMap(shift);
    CPointData& set = world.AddPointData("孔隙度测点", POINTDATA_TYPE_NUMBER);
    set.AddRecord(20500100, 4300200, "", 3.5);
    set.AddRecord(20500300, 4300400, "", POINTDATA_NO_VALUE);
    // A NaN never equals anything, so comparing with the no-value mark does not catch it. It must
    // be recognised separately and then treated the same way.
    set.AddRecord(20500500, 4300600, "", std::numeric_limits<double>::quiet_NaN());

    struct Case {
        int mode;
        // Mode 2 expects Gone and not Blank, since neither record equals a null value; they simply
        // have no number.
        ROW missing;  // the FLT_MAX record and the NaN record
    } const cases[] = {{0, Gone}, {1, Kept(-1)}, {2, Gone}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        FloatAdapter adapter;
        world.Attach(adapter);
        adapter.SetMissingValue(c.mode, "-1", "");
        world.data.Initialize(3, 1);
        ASSERT_EQ(adapter.LoadFromPointData("孔隙度测点", 0), 1);
        EXPECT_EQ(RowOf(world.data, 0), Kept(3.5));
        EXPECT_EQ(world.data.GetX(0), 100);
        EXPECT_EQ(world.data.GetY(0), 200);
        EXPECT_EQ(RowOf(world.data, 1), c.missing);
        EXPECT_EQ(RowOf(world.data, 2), c.missing);
    }
}

TEST(NumberLoading, AnEmptySetLoadsNothingAndAMissingSetGivesZero) {
    World world;
    world.AddPointData("空集", POINTDATA_TYPE_NUMBER);
    FloatAdapter adapter;
    world.Attach(adapter);
    world.data.Initialize(2, 1);
    // Row 0 gets a point and a value first, to show that neither an empty nor an unknown set
    // disturbs rows that are already there.
    world.data.SetPoint(0, 5, 5);
    world.data.SetData(0, 0, 8);
    // An empty set is a success with nothing to do, while an unknown name gives 0. Callers can
    // thus tell a wrong source from one without records.
    EXPECT_EQ(adapter.LoadFromPointData("空集", 0), 1);
    EXPECT_EQ(adapter.LoadFromPointData("没有这个集", 0), 0);
    EXPECT_EQ(RowOf(world.data, 0), Kept(8));

    StringAdapter text;
    world.Attach(text);
    EXPECT_EQ(text.LoadFromPointData("空集", 1), 1);
    EXPECT_EQ(text.LoadFromPointData("没有这个集", 1), 0);
}

TEST(NumberLoading, RowsOutsideTheDataSetAreRefusedBeforeAnythingChanges) {
    World world(WriteLoadingField);
    FloatAdapter adapter;
    world.Attach(adapter);
    // One row too few for the six wells.
    world.data.Initialize(kLoadingWells - 1, 1);
    EXPECT_THROW(adapter.LoadFromWellTable(kGrade2Table + "." + kSand, 0, 0), CInvalidArgException);
    // No row has received a point, not even the five that would have fitted. The range is
    // therefore checked before the first row is written, and a refused load leaves no partial data
    // behind.
    for (int row = 0; row < world.data.GetDataCount(); ++row) EXPECT_EQ(RowOf(world.data, row).kind, 0) << row;
}

// Two wells whose heads share one map position: the later row with a value voids the
// earlier point; a later row whose value is missing leaves the earlier point alone.
TEST(NumberLoading, TwoWellsAtOnePosition) {
    // The outcome depends on the row order. With values 1 and 2, row 0 loses its point and row 1
    // keeps 2; if the second value is missing, row 0 keeps its point and 1 is still used. The
    // place is thus not lost because a later well has nothing to offer.
    struct Case {
        const char* name;
        CQWVariant first, second;
        ROW expected[2];
    } const cases[] = {
        {"both valued", CQWVariant::Number(1), CQWVariant::Number(2), {{0, 1}, Kept(2)}},  // voided, value kept
        {"later missing", CQWVariant::Number(1), CQWVariant::Null(), {Kept(1), Gone}},
        {"earlier missing", CQWVariant::Null(), CQWVariant::Number(2), {Gone, Kept(2)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world([&](const std::string& path) {
            CWellDatabaseWriter w(path);
            w.DefineColumn(welldb::WELL_TABLE, kPorosity, "孔隙度", COLUMN_TYPE_NUMBER);
            // Both wells get exactly the same coordinates. The test says nothing about wells that
            // merely lie close together.
            w.AddWell("A", 500, 500, {{kPorosity, c.first}});
            w.AddWell("A-侧钻", 500, 500, {{kPorosity, c.second}});
            w.Commit();
        });
        FloatAdapter adapter;
        world.Attach(adapter);
        world.data.Initialize(2, 1);
        ASSERT_EQ(adapter.LoadFromWellTable(std::string(welldb::WELL_TABLE) + "." + kPorosity, -1, 0), 1);
        EXPECT_EQ(RowOf(world.data, 0), c.expected[0]);
        EXPECT_EQ(RowOf(world.data, 1), c.expected[1]);
    }
}

// A text column may serve as a numeric source. The text 12.5 is read as a number, and 河道 counts as
// a missing value, so in mode 0 that row loses its point without the load failing.
TEST(NumberLoading, TextCellsCountOnlyWhenTheyAreNumbers) {
    World world([](const std::string& path) {
        CWellDatabaseWriter w(path);
        w.DefineColumn(welldb::WELL_TABLE, kFacies, "相", COLUMN_TYPE_TEXT);
        w.AddWell("A", 100, 100, {{kFacies, CQWVariant::Text("12.5")}});
        w.AddWell("B", 200, 100, {{kFacies, CQWVariant::Text("河道")}});
        w.Commit();
    });
    FloatAdapter adapter;
    world.Attach(adapter);
    adapter.SetMissingValue(0, "0", "");
    world.data.Initialize(2, 1);
    ASSERT_EQ(adapter.LoadFromWellTable(std::string(welldb::WELL_TABLE) + "." + kFacies, -1, 0), 1);
    EXPECT_EQ(RowOf(world.data, 0), Kept(12.5));
    EXPECT_EQ(RowOf(world.data, 1), Gone);
}

// ---- the well map position ----

// Wells for the three steps of the rule (world coordinates; grade 2 strata S1, S2):
//   V  vertical, head (1000, 1000), S2 at 1600 only
//   D  deviated: head (3000, 1000), path to (3000, 1400) at 1000 m; S1 at 500
//   N  no strata at all, head (5000, 1000)
void WritePositionField(const std::string& path) {
    CWellDatabaseWriter w(path);
    w.AddStratumName(2, "S1");
    w.AddStratumName(2, "S2");
    w.AddWell("V", 1000, 1000);
    w.AddWell("D", 3000, 1000);
    // The arguments are the well, the depth, then x and y. S1 at 500 lies halfway down the 1000 m
    // path, so its y is 1000 + 400 * 500 / 1000 = 1200.
    w.AddDeviationPoint("D", 1000, 3000, 1400);
    w.AddWell("N", 5000, 1000);
    w.AddStratum(2, "V", "S2", 1600);
    w.AddStratum(2, "D", "S1", 500);
    w.Commit();
}

// For a stratum that the well lacks, another valid one of the grade stands in, and the well head
// is the last resort. All results are shifted by -1000 in x: the deviated well at x 3000 comes out
// at 2000. Asking for S2 there gives the position of S1, because D has no S2.
TEST(WellPosition, StratumTopElseWellHeadTranslatedToTheMap) {
    World world(WritePositionField);
    QWAFFINE shift;
    shift.c = -1000;
    world.Map().SetWorldToMap(shift);
    FloatAdapter adapter;
    world.Attach(adapter);
    struct Case {
        const char* name;
        int well, stratum;
        double x, y;
    } const cases[] = {
        {"deviated well at the top of S1", 1, 0, 2000, 1200},
        {"S2 is the last valid stratum at or above S2", 1, 1, 2000, 1200},
        {"no stratum: the well head", 1, -1, 2000, 1000},
        {"first valid stratum at or below S1 is S2", 0, 0, 0, 1000},
        {"no strata in the grade: the well head", 2, 0, 4000, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double x = FLT_MAX, y = FLT_MAX;
        EXPECT_EQ(adapter.GetWellLocation(c.stratum, &x, &y, c.well, 2), 1);
        EXPECT_DOUBLE_EQ(x, c.x);
        EXPECT_DOUBLE_EQ(y, c.y);
    }
    double x = FLT_MAX, y = FLT_MAX;
    // Only wells 0 to 2 exist. For index 3 the call returns 0 and leaves x at its start value, so
    // a caller has to check the result before using the coordinates.
    EXPECT_EQ(adapter.GetWellLocation(0, &x, &y, 3, 2), 0);
    EXPECT_EQ(x, FLT_MAX);
}

TEST(WellPosition, TheWellLayerPointComesFirstAndIsAlreadyInMapCoordinates) {
    World world(WritePositionField);
    QWAFFINE shift;
    shift.c = -1000;
    world.Map().SetWorldToMap(shift);
    CQWLayer* wells = world.Map().NewLayer("Well", QW_COORDINATE_MAP);
    // Puts a named point straight into the well layer, in map coordinates. Name and type name vary
    // separately, because the lookup goes by the name and, depending on the match rule, by the
    // type as well.
    auto point = [&](const std::string& name, const std::string& type, FLOATPOINT p) {
        auto* o = new CQWObjectPoint();
        o->SetName(name);
        o->SetTypeName(type);
        o->SetPosition(p);
        wells->AddObject(o);
    };
    point("V", WELL_POINT_TYPE_NAME, {11, 12});
    point("D", "注水井", {21, 22});
    // Has the right name and the right type name but is a text, to show that the kind of object
    // counts too.
    auto* text = new CQWObjectText();
    text->SetName("N");
    text->SetTypeName(WELL_POINT_TYPE_NAME);
    wells->AddObject(text);

    struct Case {
        const char* name;
        int well;
        // WellPointType accepts a point only with the type name of well points; AnyPoint takes a
        // point of the right name whatever its type. Well D shows the difference: the first rule
        // falls back to the stratum top, the second takes (21, 22).
        WellLayerMatch match;
        double x, y;
    } const cases[] = {
        {"point of type 井位", 0, WellLayerMatch::WellPointType, 11, 12},
        {"other type name: the stratum top", 1, WellLayerMatch::WellPointType, 2000, 1200},
        {"other type name taken by the batch rule", 1, WellLayerMatch::AnyPoint, 21, 22},
        {"a text object of the name is no position", 2, WellLayerMatch::WellPointType, 4000, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double x = 0, y = 0;
        ASSERT_TRUE(GetWellMapPosition(&world.Map(), world.wells, wells, c.match, c.well, 0, 2, x, y));
        // V is expected at x = 11, the layer point as it stands. Applying the shift to it as well
        // would give -989.
        EXPECT_DOUBLE_EQ(x, c.x);
        EXPECT_DOUBLE_EQ(y, c.y);
    }
}

TEST(WellPosition, AWellWithoutCoordinatesGetsNoPoint) {
    World world([](const std::string& path) {
        CWellDatabaseWriter w(path);
        w.DefineColumn(welldb::WELL_TABLE, kPorosity, "孔隙度", COLUMN_TYPE_NUMBER);
        w.AddWell("A", 100, 100, {{kPorosity, CQWVariant::Number(1)}});
        // FLT_MAX in both coordinates means that the well has no position, although its porosity
        // is a proper number.
        w.AddWell("B", FLT_MAX, FLT_MAX, {{kPorosity, CQWVariant::Number(2)}});
        w.Commit();
    });
    FloatAdapter adapter;
    world.Attach(adapter);
    // Mode 1 fills in missing values, which makes this the strictest setting for the check:
    // neither the cell's own 2 nor the fixed value 0 may give a point to a well without a
    // position.
    adapter.SetMissingValue(1, "0", "");
    world.data.Initialize(2, 1);
    ASSERT_EQ(adapter.LoadFromWellTable(std::string(welldb::WELL_TABLE) + "." + kPorosity, -1, 0), 1);
    EXPECT_EQ(RowOf(world.data, 0), Kept(1));
    EXPECT_EQ(RowOf(world.data, 1), Gone);
}

}  // namespace
