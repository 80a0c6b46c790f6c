/*
 * Opens databases typed in as plain SQL with some tables left out, and checks what
 * CWellDataManager derives in their place. Each test fills its file through a temporary
 * CSqliteDatabase that is destroyed at the end of the statement, before db.Open reads the same
 * path. The first test has no definitions and derives them from the columns; the second adds a
 * definition table and shows what it overrides.
 */
#include <gtest/gtest.h>

#include "WellDbFixtures.h"

using namespace welldbtest;

// A database typed in by hand with the sqlite3 tool, as the schema document shows: only the
// tables that are needed, no definitions, no stratum list.
TEST(UserDatabase, MinimalTablesReadWithDerivedDefinitionsAndStrata) {
    auto dir = ScratchDir();
    std::string path = (dir / "mine.db").string();
    // W2 puts an empty text into a REAL column, which SQLite keeps as text because it is no
    // number, while '18' of W3 is converted to 18 on insertion. S2 goes in before S1 so that row
    // order and depth order differ.
    CSqliteDatabase(path, SqliteOpenMode::Create)
        .Execute(R"SQL(
CREATE TABLE "井位数据" ("井名" TEXT, "X" REAL, "Y" REAL, "孔隙度" REAL, "沉积相" TEXT);
INSERT INTO "井位数据" VALUES ('W1', 20500000, 4300000, 15.2, 'HD');
INSERT INTO "井位数据" VALUES ('W2', 20500400, 4300100, '', 'NY');
INSERT INTO "井位数据" VALUES ('W3', 20500200, 4300500, '18', '');
CREATE TABLE "三级分层界限数据" ("井名" TEXT, "层名" TEXT, "顶深" REAL, "砂厚" REAL);
INSERT INTO "三级分层界限数据" VALUES ('W1', 'S2', 1530, 3.5);
INSERT INTO "三级分层界限数据" VALUES ('W1', 'S1', 1500, 2.0);
INSERT INTO "三级分层界限数据" VALUES ('W2', 'S1', 1510, NULL);
CREATE TABLE "沉积相类型" ("代码" TEXT, "名称" TEXT, "画笔" TEXT, "画刷" TEXT, "空相" INTEGER);
INSERT INTO "沉积相类型" VALUES ('HD', '河道', '', 'BRUSH 0 0x003CDCFF 0x003CDCFF 0 0x00FFFFFF', 0);
)SQL");
    CWellDataManager db;
    db.Open(path);
    const CWellPosition* wells = db.GetWellPosition();
    ASSERT_EQ(wells->GetRecordCount(), 3);
    const CTableDefinition* def = db.GetTableDefinitionManager()->GetTableDefinition(welldb::WELL_TABLE);
    // The table has five columns; the well name 井名 is not counted as a definition.
    ASSERT_EQ(def->GetColumnDefinitionCount(), 4);  // X, Y and the two data columns
    EXPECT_EQ(def->GetColumnDefinition("孔隙度")->GetType(), COLUMN_TYPE_NUMBER);
    EXPECT_EQ(def->GetColumnDefinition("沉积相")->GetType(), COLUMN_TYPE_TEXT);
    EXPECT_EQ(def->GetColumnDefinition("沉积相")->GetAliasName(), "沉积相");
    CQWVariant v;
    wells->GetFieldValue(1, "孔隙度", &v);
    EXPECT_TRUE(v.IsNull());  // an empty field of the import
    wells->GetFieldValue(2, "孔隙度", &v);
    EXPECT_EQ(v, CQWVariant::Number(18));
    wells->GetFieldValue(2, "沉积相", &v);
    EXPECT_TRUE(v.IsNull());
    // Strata in the order of their mean depth, whatever the row order.
    ASSERT_EQ(db.GetStratumCount(2), 2);
    // S1 has the mean top depth (1500 + 1510) / 2 = 1505 against 1530 for S2, so it becomes
    // stratum 0.
    EXPECT_EQ(db.GetStratumName(2, 0), "S1");
    EXPECT_EQ(db.GetStratumName(2, 1), "S2");
    EXPECT_EQ(db.GetWellStratum(2, "W1")->GetTopDepth(1), 1530);
    EXPECT_EQ(db.GetSedimentUnitGrade(), 2);
    EXPECT_EQ(db.GetWellConnectionManager()->GetConnectionCount(), 0);
    EXPECT_EQ(db.GetFaciesTypeManager()->GetFaciesLogPenByCode("HD"), QWLOGPEN());
    // The brush text holds 0x003CDCFF with red in the low byte: FF, DC, 3C are 255, 220, 60.
    EXPECT_EQ(db.GetFaciesTypeManager()->GetFaciesLogBrushByCode("HD").lbColor, RGB(255, 220, 60));
}

TEST(UserDatabase, DefinitionsChooseTheOfferedColumnsButNotThePositionType) {
    auto dir = ScratchDir();
    std::string path = (dir / "mine.db").string();
    CSqliteDatabase(path, SqliteOpenMode::Create)
        .Execute(R"SQL(
CREATE TABLE "井位数据" ("井名" TEXT, "X" REAL, "Y" REAL, "孔隙度" REAL, "备注" TEXT);
INSERT INTO "井位数据" VALUES ('W1', 20500000, 4300000, 15.2, 'x');
CREATE TABLE "表定义" ("表名" TEXT, "列名" TEXT, "别名" TEXT, "类型" INTEGER);
INSERT INTO "表定义" VALUES ('井位数据', 'X', '东坐标', 0);
INSERT INTO "表定义" VALUES ('井位数据', '孔隙度', '', NULL);
)SQL");
    CWellDataManager db;
    db.Open(path);
    const CTableDefinition* def = db.GetTableDefinitionManager()->GetTableDefinition(welldb::WELL_TABLE);
    ASSERT_EQ(def->GetColumnDefinitionCount(), 2);  // "备注" and "Y" are not offered
    EXPECT_EQ(def->GetColumnDefinition(0)->GetAliasName(), "东坐标");
    // An empty alias falls back to the column name.
    EXPECT_EQ(def->GetColumnDefinition("孔隙度")->GetAliasName(), "孔隙度");
    EXPECT_EQ(def->GetColumnDefinition("孔隙度")->GetType(), COLUMN_TYPE_NUMBER);  // from the declared type
    // The type 0 that the definitions give to X does not change how positions are read.
    EXPECT_EQ(db.GetWellPosition()->GetX(0), 20500000);
}
