/*
 * Reads well databases through CWellDataManager and checks what comes back, then exercises the
 * cell store CWellCellTable on its own. The SmallField fixture writes and opens a new file for
 * each of its tests, so they share the same contents but no state. The remaining database tests
 * build their own files to try failed opens, broken contents, the process-wide instance and many
 * interleaved wells. Look-ups of absent names are expected to give null, a negative index or an
 * invalid value, while some accessors raise on an index out of range.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "WellDbFixtures.h"
#include "platform/framework/Exceptions.h"
#include "platform/welldb/QWVariant.h"
#include "platform/welldb/WellDataManager.h"

using namespace welldbtest;

namespace {

// GoogleTest makes a new object for each TEST_F, so db starts out empty and the place reached by a
// first/next search in one test cannot carry over into another.
class SmallField : public ::testing::Test {
protected:
    void SetUp() override {
        dir = ScratchDir();
        path = (dir / "field.db").string();
        WriteSmallField(path);
        db.Open(path);
    }
    std::filesystem::path dir;
    std::string path;
    CWellDataManager db;
};

}  // namespace

TEST(StratumGrade, TypeAndTableNamesBothWays) {
    struct Case {
        const char* table;
        const char* type;
        int grade;
    };
    // Grades count from zero, so 一级 is 0 and 五级 is 4. The conversion to a grade takes the short
    // type or the full table name, but the way back gives the short type; the table name has its
    // own function.
    const Case cases[] = {
        {"一级分层界限数据", "一级", 0}, {"二级分层界限数据", "二级", 1}, {"三级分层界限数据", "三级", 2},
        {"四级分层界限数据", "四级", 3}, {"五级分层界限数据", "五级", 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CWellDataManager::ConvertStratumTypeToStratumGrade(c.table), c.grade) << c.table;
        EXPECT_EQ(CWellDataManager::ConvertStratumTypeToStratumGrade(c.type), c.grade) << c.type;
        EXPECT_EQ(CWellDataManager::ConvertStratumGradeToStratumType(c.grade), c.type);
        EXPECT_EQ(CWellDataManager::GetStratumTableName(c.grade), c.table);
    }
    // Names have to match whole: the last one differs from a valid table name by a single trailing
    // space.
    for (const char* other : {"单元界限数据", "井位数据", "六级分层界限数据", "", "一级分层界限数据 "})
        EXPECT_LT(CWellDataManager::ConvertStratumTypeToStratumGrade(other), 0) << other;
    // -1 and 5 lie just outside the valid grades 0 to 4.
    for (int grade : {-1, 5})
        EXPECT_EQ(CWellDataManager::ConvertStratumGradeToStratumType(grade), "") << grade;
}

TEST_F(SmallField, LookUpsOfAbsentThingsGiveNullOrNegative) {
    const CWellPosition* wells = db.GetWellPosition();
    EXPECT_LT(wells->FindData("nope"), 0);
    EXPECT_EQ(db.GetWellStratum(2, "C"), nullptr);      // C has no grade-2 rows
    EXPECT_EQ(db.GetWellStratum(0, "A"), nullptr);      // no grade-0 table rows at all
    // Wells can be given by index as well as by name. Here the grade is one past the last; in the
    // next line the grade is good and the well index lies beyond the four wells.
    EXPECT_EQ(db.GetWellStratum(5, 0), nullptr);
    EXPECT_EQ(db.GetWellStratum(2, 99), nullptr);
    EXPECT_EQ(db.GetWellFineStratum(4, "C"), nullptr);
    EXPECT_EQ(db.GetWellFineStratum(-1, "A"), nullptr);
    EXPECT_EQ(db.GetWellFineSedimentUnit("nope"), nullptr);
    EXPECT_LT(db.FindStratum(2, "S9"), 0);
    EXPECT_LT(db.FindStratum(7, "S1"), 0);
    EXPECT_EQ(db.GetStratumCount(9), 0);
    // 细分层数据 is a table of this file, yet it has no column definitions, so having rows does not
    // imply having a definition.
    EXPECT_EQ(db.GetTableDefinitionManager()->GetTableDefinition("细分层数据"), nullptr);
    const CTableDefinition* def = db.GetTableDefinitionManager()->GetTableDefinition(welldb::WELL_TABLE);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->GetColumnDefinition("nope"), nullptr);
    EXPECT_EQ(def->GetColumnDefinitionByAliasName("孔隙度"), nullptr);  // its alias is "孔隙度(%)"
    EXPECT_EQ(db.GetWellGroupManager()->GetWellGroup("北"), nullptr);
    EXPECT_LT(db.GetWellGroupManager()->GetWellGroup("东")->FindWell("A"), 0);
    EXPECT_EQ(db.GetWellConnectionManager()->GetConnectionOfTwoWell("B", "C"), nullptr);
    EXPECT_EQ(db.GetWellConnectionManager()->GetFirstConnectionOfOneWell("D"), nullptr);
    EXPECT_EQ(db.GetFaciesTypeManager()->GetFaciesName("QQ"), "");
    EXPECT_LT(db.GetFaciesTypeManager()->FindFacies("QQ"), 0);
    // An unknown code is not reported as a null facies, whereas the known code X, which has no
    // name, is. Callers that must tell unknown codes apart should use FindFacies.
    EXPECT_FALSE(db.GetFaciesTypeManager()->IsNullNameByCode("QQ"));
    const CWellFineStratum* fine = db.GetWellFineSedimentUnit("A");
    ASSERT_NE(fine, nullptr);
    EXPECT_LT(fine->FindSandStratumByDepth(1504), 0);  // between the two sands
    const CWellConnection* ab = db.GetWellConnectionManager()->GetConnectionOfTwoWell("A", "B");
    ASSERT_NE(ab, nullptr);
    // Both ends must match. The second range holds the depth 1530 at B, but neither connection has
    // a depth at A between 1400 and 1450.
    EXPECT_LT(ab->FindConnection(1400, 1450, 1500, 1600), 0);
    // C is not an end of this connection, so even the widest depth range finds nothing.
    EXPECT_LT(ab->FindFirstConnection("C", 0, 1e9), 0);
    // Indexes out of range raise, as the framework's arrays do.
    EXPECT_THROW(wells->GetName(4), CInvalidArgException);
    // Grade 2 has three strata, so 3 is the first index outside.
    EXPECT_THROW(db.GetStratumName(2, 3), CInvalidArgException);
    EXPECT_THROW(def->GetColumnDefinition(99), CInvalidArgException);
}

TEST_F(SmallField, CellReadsAreInvalidNullNumberOrText) {
    const CWellPosition* wells = db.GetWellPosition();
    const CWellStratum* a = db.GetWellStratum(2, "A");
    ASSERT_NE(a, nullptr);
    struct Case {
        const char* what;
        CQWVariant got;
        CQWVariant expected;
    };
    // The variant starts out with an old text, so a read that finds no cell has to clear it;
    // leaving it untouched would fail the cases that expect an invalid value.
    auto wellCell = [&](int i, const char* column) {
        CQWVariant v = CQWVariant::Text("stale");
        wells->GetFieldValue(i, column, &v);
        return v;
    };
    // This one starts as a number for the same purpose; no stratum case expects 1 back.
    auto stratumCell = [&](int s, const char* column) {
        CQWVariant v = CQWVariant::Number(1);
        a->GetFieldValue(s, column, &v);
        return v;
    };
    // Invalid means that there is no such cell, null that the cell exists but holds nothing. Well
    // A has strata 0 and 2 but not 1, so for stratum 1 even the well name column reads as invalid,
    // although the name itself is known.
    const Case cases[] = {
        {"number", wellCell(0, "孔隙度"), CQWVariant::Number(12.5)},
        {"text", wellCell(0, "沉积相"), CQWVariant::Text("HD")},
        {"stored null", wellCell(1, "孔隙度"), CQWVariant::Null()},
        {"null value is still a number", wellCell(2, "孔隙度"), CQWVariant::Number(-9999)},
        {"never written", wellCell(2, "沉积相"), CQWVariant::Null()},
        {"blank text reads empty", wellCell(3, "沉积相"), CQWVariant::Null()},
        {"fixed column", wellCell(1, "X"), CQWVariant::Number(20500500)},
        {"unknown column", wellCell(0, "渗透率"), CQWVariant()},
        {"well out of range", wellCell(7, "孔隙度"), CQWVariant()},
        {"hostile column", wellCell(0, "x\"; DROP TABLE \"井位数据\"; --"), CQWVariant()},
        {"stratum number", stratumCell(0, "砂厚"), CQWVariant::Number(4)},
        {"stratum text", stratumCell(0, "电测解释"), CQWVariant::Text("油层")},
        {"stratum null", stratumCell(2, "电测解释"), CQWVariant::Null()},
        {"stratum well name", stratumCell(0, "井名"), CQWVariant::Text("A")},
        {"stratum name", stratumCell(2, "层名"), CQWVariant::Text("S3")},
        {"stratum top", stratumCell(2, "顶深"), CQWVariant::Number(1540)},
        {"stratum the well lacks", stratumCell(1, "砂厚"), CQWVariant()},
        {"well name of a stratum the well lacks", stratumCell(1, "井名"), CQWVariant()},
        {"stratum out of range", stratumCell(3, "砂厚"), CQWVariant()},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what << ": " << c.got;
    CQWVariant v;
    // The return value tells whether the cell was found: 1 for a known column, 0 for an unknown
    // one.
    EXPECT_EQ(wells->GetFieldValue(0, "孔隙度", &v), 1);
    EXPECT_EQ(wells->GetFieldValue(0, "nope", &v), 0);
}

TEST_F(SmallField, StrataOfAWellAndTheirValidNeighbours) {
    EXPECT_EQ(db.GetStratumCount(2), 3);
    EXPECT_EQ(db.GetStratumName(2, 1), "S2");
    EXPECT_EQ(db.FindStratum(2, "S3"), 2);
    const CWellStratum* b = db.GetWellStratum(2, "B");
    ASSERT_NE(b, nullptr);
    // The first valid index is searched from the given stratum towards higher indexes, the last
    // valid one towards lower. For B, starting at 0 gives 1 and -1, and starting at 2 gives -1 and
    // 1. A start of -1 is out of range and gives -1 both ways.
    struct Case {
        int stratum, first, last;
    };
    // B has only S2: the first valid at or below, the last valid at or above.
    const Case cases[] = {{0, 1, -1}, {1, 1, 1}, {2, -1, 1}, {-1, -1, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(b->GetFirstValidStratumIndex(c.stratum), c.first) << c.stratum;
        EXPECT_EQ(b->GetLastValidStratumIndex(c.stratum), c.last) << c.stratum;
    }
    EXPECT_EQ(b->GetTopDepth(1), 1520);
    // FLT_MAX stands for a missing top depth, so callers must test for it before they calculate
    // with the result.
    EXPECT_EQ(b->GetTopDepth(0), FLT_MAX);
}

TEST_F(SmallField, DeviatedWellMovesWithDepth) {
    const CWellPosition* wells = db.GetWellPosition();
    int d = wells->FindData("D");
    ASSERT_EQ(d, 3);
    struct Case {
        double depth, x, y;
    };
    // Positions between known depths are interpolated: 500 is halfway between 0 and 1000, where x
    // differs by 100, so x grows by 50. From 1000 to 1500 only y moves. FLT_MAX, the mark for no
    // depth, gives the position at the head and not the one at the bottom.
    const Case cases[] = {
        {0, 20500000, 4300500},    {500, 20500050, 4300500},  {1000, 20500100, 4300500},
        {1500, 20500100, 4300600}, {3000, 20500100, 4300700}, {FLT_MAX, 20500000, 4300500},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(wells->GetX(d, c.depth), c.x) << c.depth;
        EXPECT_DOUBLE_EQ(wells->GetY(d, c.depth), c.y) << c.depth;
    }
    // A vertical well stays at its head.
    EXPECT_EQ(wells->GetX(0, 1800), wells->GetX(0));
}

TEST_F(SmallField, FineStrataAndSandLookUps) {
    EXPECT_EQ(db.GetSedimentUnitGrade(), 4);  // the finest grade with strata
    EXPECT_EQ(db.GetSedimentUnitCount(), 4);
    // Unit indexes count from zero, so the fourth unit has index 3.
    EXPECT_EQ(db.GetSedimentUnitName(3), "U4");
    const CWellFineStratum* a = db.GetWellFineSedimentUnit(0);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->GetRecordCount(), 2);
    const WELLFINESTRATUM& r = a->GetRecord(1);
    EXPECT_EQ(r.firstUnit, 1);
    EXPECT_EQ(r.lastUnit, 2);
    // lastUnit belongs to the range: a sand with units 1 to 2 contains unit 2.
    EXPECT_TRUE(r.ContainsUnit(2));
    // The two sands are told apart by depth alone: 1516 falls in the second and 1500 in the first,
    // while 1504 between them finds none.
    EXPECT_EQ(a->FindSandStratumByDepth(1516), 1);
    EXPECT_EQ(a->FindSandStratumByDepth(1500), 0);
    EXPECT_EQ(a->GetSandStratumThick(1), 6);
    EXPECT_EQ(a->GetRecord(0).GetTotalNetValidThickOfSandStratum(), 2);
    // An empty last unit means the sand lies in its first unit only.
    const CWellFineStratum* b = db.GetWellFineStratum(4, "B");
    ASSERT_NE(b, nullptr);
    // lastUnit is filled with the index of the first unit, so firstUnit to lastUnit can be read as
    // a closed range here too.
    EXPECT_EQ(b->GetRecord(0).lastUnit, 0);
}

TEST_F(SmallField, ConnectionsByWellAndByDepth) {
    CWellConnectionManager* m = db.GetWellConnectionManager();
    ASSERT_EQ(m->GetConnectionCount(), 2);
    // A pair can be asked for in either order; B, A finds the connection stored with A as its
    // first well.
    const CWellConnection* ab = m->GetConnectionOfTwoWell("B", "A");
    ASSERT_NE(ab, nullptr);
    EXPECT_EQ(ab->GetWellName0(), "A");
    EXPECT_EQ(ab->GetDepthCount(), 2);
    EXPECT_EQ(ab->GetDepth(1, "B"), 1530);
    // A well that is not an end of the connection gets FLT_MAX, not an exception.
    EXPECT_EQ(ab->GetDepth(1, "Z"), FLT_MAX);
    // The first call starts a search and the next calls go on from the last hit, so the place is
    // kept between them. That is why the same arguments give 0, then 1, then a negative index, and
    // why the calls have to come in this order.
    EXPECT_EQ(ab->FindFirstConnection("A", 1500, 1515), 0);
    EXPECT_EQ(ab->FindNextConnection("A", 1500, 1515), 1);
    EXPECT_LT(ab->FindNextConnection("A", 1500, 1515), 0);
    // The first range applies to the depth at A, the second to the depth at B; 1530 at B lies
    // within 1525 to 1535.
    EXPECT_EQ(ab->FindConnection(1510, 1520, 1525, 1535), 1);
    const CWellConnection* ac = m->GetConnectionOfTwoWell("A", "C");
    ASSERT_NE(ac, nullptr);
    // This connection is stored with C first, so the depth at A must be asked for by well name and
    // not taken from the first end.
    ASSERT_EQ(ac->GetWellName0(), "C");
    EXPECT_EQ(ac->GetDepth(0, "A"), 1514);
    std::vector<const CWellConnection*> ofA;
    // The manager has the same first/next protocol, ended by a null pointer. It returns A's
    // connections whether A is their first or second well.
    for (auto* c = m->GetFirstConnectionOfOneWell("A"); c; c = m->GetNextConnectionOfOneWell("A")) ofA.push_back(c);
    EXPECT_EQ(ofA, (std::vector<const CWellConnection*>{ab, ac}));
}

TEST_F(SmallField, GroupsFaciesAndDefinitions) {
    const CWellGroup* east = db.GetWellGroupManager()->GetWellGroup("东");
    ASSERT_NE(east, nullptr);
    EXPECT_EQ(east->GetWellCount(), 2);
    EXPECT_EQ(east->FindWell("C"), 1);
    EXPECT_EQ(db.GetWellGroupManager()->GetWellGroup("西")->GetWellCount(), 1);  // A listed once

    const CFaciesTypeManager* f = db.GetFaciesTypeManager();
    ASSERT_EQ(f->GetFaciesCount(), 3);
    EXPECT_EQ(f->GetFaciesCode(0), "HD");
    EXPECT_EQ(f->GetFaciesName("HD"), "河道");
    EXPECT_EQ(f->GetFaciesLogBrushByCode("HD").lbColor, RGB(255, 220, 60));
    EXPECT_EQ(f->GetFaciesLogPen(0).lopnColor, RGB(1, 2, 3));
    // An unknown code gives a default brush, so the result alone does not show whether the facies
    // exists.
    EXPECT_EQ(f->GetFaciesLogBrushByCode("QQ"), QWLOGBRUSH());
    EXPECT_TRUE(f->IsNullNameByCode("NY"));
    EXPECT_TRUE(f->IsNullNameByCode("X"));  // no name
    EXPECT_FALSE(f->IsNullNameByCode("HD"));

    const CTableDefinition* well = db.GetTableDefinitionManager()->GetTableDefinition(welldb::WELL_TABLE);
    // Definitions limit which columns are offered, not which can be read: X is not among these
    // two, yet GetFieldValue returns it.
    ASSERT_EQ(well->GetColumnDefinitionCount(), 2);
    EXPECT_EQ(well->GetColumnDefinitionByAliasName("相")->GetName(), "沉积相");
    EXPECT_EQ(well->GetColumnDefinition("孔隙度")->GetType(), COLUMN_TYPE_NUMBER);
    EXPECT_EQ(well->GetColumnDefinition("沉积相")->GetType(), COLUMN_TYPE_TEXT);
    // Every grade's table has a definition, empty when the table holds no data columns.
    for (int g = 0; g < 5; ++g)
        EXPECT_NE(db.GetTableDefinitionManager()->GetTableDefinition(CWellDataManager::GetStratumTableName(g)), nullptr);
}

TEST_F(SmallField, DataSourceNamesAreCheckedAgainstTheDefinitions) {
    struct Case {
        const char* name;
        WELLDATASOURCE::Kind kind;
        int grade;
    };
    // A source name is a table, a point and a column, and both parts must be found in the
    // definitions. 三级.砂厚 is refused because the short type is not a table name here, although the
    // grade conversion accepts it. The grade stays -1 for everything but a stratum table.
    const Case cases[] = {
        {"井位数据.孔隙度", WELLDATASOURCE::Kind::WellTable, -1},
        {"三级分层界限数据.砂厚", WELLDATASOURCE::Kind::StratumTable, 2},
        {"井位数据.渗透率", WELLDATASOURCE::Kind::None, -1},
        {"三级.砂厚", WELLDATASOURCE::Kind::None, -1},
        {"孔隙度测点", WELLDATASOURCE::Kind::None, -1},
        {"井位数据.x\"; DROP TABLE \"井位数据\"; --", WELLDATASOURCE::Kind::None, -1},
    };
    for (const auto& c : cases) {
        WELLDATASOURCE s = db.ResolveDataSource(c.name);
        EXPECT_EQ(s.kind, c.kind) << c.name;
        EXPECT_EQ(s.grade, c.grade) << c.name;
    }
}

TEST_F(SmallField, OpeningReadsWithoutWriting) {
    // The fixture's db has already opened this file, so the comparison covers the bytes before and
    // after a second open by another manager.
    std::string before = ReadFile(path);
    CWellDataManager again;
    again.Open(path);
    EXPECT_EQ(ReadFile(path), before);
}

TEST(WellDatabaseOpen, MissingOrForeignFilesGiveAClearErrorAndKeepTheOldData) {
    auto dir = ScratchDir();
    std::string good = (dir / "good.db").string();
    WriteSmallField(good);
    WriteFile(dir / "notes.db", "these are my notes, not a database at all, but long enough to look like a header....");
    CWellDataManager db;
    db.Open(good);
    struct Case {
        std::string path;
        const char* reason;
    };
    const Case cases[] = {{(dir / "missing.db").string(), "not found"}, {(dir / "notes.db").string(), "not a database"}};
    for (const auto& c : cases) {
        try {
            db.Open(c.path);
            // ADD_FAILURE records the missing exception but lets the loop go on to the next case.
            ADD_FAILURE() << c.path;
        } catch (const CFileException& e) {
            // The message has to carry both the path and the reason, so that a user can see which
            // file was meant.
            EXPECT_NE(e.GetErrorMessage().find(c.path), std::string::npos) << e.GetErrorMessage();
            EXPECT_NE(e.GetErrorMessage().find(c.reason), std::string::npos) << e.GetErrorMessage();
        }
        // A failed open must leave the manager as it was, with its four wells and its old path.
        // The second case relies on the first having kept that state.
        EXPECT_EQ(db.GetWellPosition()->GetRecordCount(), 4);
        EXPECT_EQ(db.GetPath(), good);
    }
    // SQLite can create a file when it opens a path that does not exist, so the open must not
    // leave an empty database behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.db"));
}

TEST(WellDatabaseOpen, ContentsThatBreakTheSchemaAreNamed) {
    struct Case {
        const char* fault;
        const char* sql;
        const char* message;
    };
    // Each case spoils an otherwise good field. For well_twice the table is rebuilt with CREATE
    // TABLE AS SELECT, which copies the rows but no key or unique constraint, so SQLite accepts
    // the second A and the duplicate is left for Open to find.
    const Case cases[] = {
        {"well_twice",
         "CREATE TABLE t AS SELECT * FROM \"井位数据\"; DROP TABLE \"井位数据\"; ALTER TABLE t RENAME TO \"井位数据\";"
         "INSERT INTO \"井位数据\" (\"井名\", \"X\", \"Y\") VALUES ('A', 1, 2);",
         "well \"A\" is listed twice"},
        {"stratum_of_unknown_well", "INSERT INTO \"三级分层界限数据\" (\"井名\", \"层名\", \"顶深\") VALUES ('Q', 'S1', 1);",
         "well \"Q\""},
        {"unknown_stratum", "INSERT INTO \"三级分层界限数据\" (\"井名\", \"层名\", \"顶深\") VALUES ('C', 'S7', 1);",
         "stratum \"S7\""},
        {"unknown_unit",
         "INSERT INTO \"细分层数据\" VALUES ('C', 4, 1500, 1, 'U9', NULL, 0);", "unit \"U9\""},
        {"bad_pen", "UPDATE \"沉积相类型\" SET \"画笔\" = 'PEN red' WHERE \"代码\" = 'HD';", "not a pen text"},
        {"definition_of_missing_column",
         "INSERT INTO \"表定义\" VALUES ('井位数据', '渗透率', NULL, 1);", "has no column \"渗透率\""},
    };
    for (const auto& c : cases) {
        // The fault label doubles as a directory name, so it must stay free of characters that
        // paths do not allow.
        auto dir = ScratchDir() / c.fault;
        std::filesystem::create_directories(dir);
        std::string path = (dir / "f.db").string();
        WriteSmallField(path);
        // The connection is a temporary and is destroyed at the end of this statement, before db
        // opens the file.
        CSqliteDatabase(path, SqliteOpenMode::ReadWrite).Execute(c.sql);
        CWellDataManager db;
        try {
            db.Open(path);
            ADD_FAILURE() << c.fault;
        } catch (const CFileException& e) {
            // Only a part of the message is compared, but it is the part that names the offending
            // well, stratum, unit or column.
            EXPECT_NE(e.GetErrorMessage().find(c.message), std::string::npos) << c.fault << ": " << e.GetErrorMessage();
        }
    }
}

TEST(WellDatabaseInstance, ProcessWideAndResettable) {
    CWellDataManager* first = CWellDataManager::Instance();
    EXPECT_EQ(first, CWellDataManager::Instance());
    auto dir = ScratchDir();
    WriteSmallField((dir / "f.db").string());
    first->Open((dir / "f.db").string());
    EXPECT_EQ(CWellDataManager::Instance()->GetWellPosition()->GetRecordCount(), 4);
    // The reset also keeps this field from being seen by later tests in the same process. The
    // manager is fetched again through Instance afterwards, and first is not used any more.
    CWellDataManager::ResetInstance();
    // A manager without an open file still returns a well position object, one with no records.
    EXPECT_EQ(CWellDataManager::Instance()->GetWellPosition()->GetRecordCount(), 0);
}

TEST(WellDatabaseStrata, CellsOfManyWellsReadBackAsWritten) {
    const auto dir = ScratchDir();
    const std::string path = (dir / "field.db").string();
    const std::string g2 = CWellDataManager::GetStratumTableName(2);
    // Texts that repeat from row to row and texts of their own, about the in-place limit.
    const std::vector<CQWVariant> texts = {
        CQWVariant::Text("油层"), CQWVariant::Null(), CQWVariant::Text(std::string(CQWVariant::kInlineText, 'a')),
        CQWVariant::Text(std::string(CQWVariant::kInlineText + 1, 'b')), CQWVariant::Text("沙河街组"),
        CQWVariant::Text("一段远远超过十四个字节的很长的解释")};
    // Wells 3, 10, 17, 24, 31 and 38 get a text of their own for each stratum. The others cycle
    // through the six shared values, one of them null: well 1 with stratum 1 takes index 2, the
    // text exactly at the limit.
    auto textOf = [&](int well, int stratum) {
        if (well % 7 == 3) return CQWVariant::Text("只有这一口井的文字说明 " + std::to_string(well) + "/" + std::to_string(stratum));
        return texts[static_cast<std::size_t>(well + stratum) % texts.size()];
    };
    // The cell is null where well plus stratum is a multiple of four. Otherwise it is a multiple
    // of 0.25, which a double holds exactly: well 5 with stratum 0 gives 1.25.
    auto numberOf = [](int well, int stratum) {
        return (well + stratum) % 4 == 0 ? CQWVariant::Null() : CQWVariant::Number(well * 0.25 - stratum);
    };
    // The strata add 0, 2 and 4 to the well number, which differ modulo 5, so a well lacks at most
    // one of the three. Well 1 lacks stratum 2, since 1 + 4 = 5. Each well therefore has rows, and
    // its stratum object must not be null.
    auto has = [](int well, int stratum) { return (well + 2 * stratum) % 5 != 0; };
    const int wells = 40;
    {
        // The block destroys the writer after Commit and before the file is opened for reading.
        CWellDatabaseWriter w(path);
        w.DefineColumn(g2, "砂厚", "砂厚(m)", COLUMN_TYPE_NUMBER);
        w.DefineColumn(g2, "电测解释", "解释", COLUMN_TYPE_TEXT);
        for (const char* s : {"S1", "S2", "S3"}) w.AddStratumName(2, s);
        for (int i = 0; i < wells; ++i) w.AddWell("W" + std::to_string(i), i, 0);
        // Rows of the wells interleaved, deepest stratum first.
        for (int s = 2; s >= 0; --s)
            for (int i = 0; i < wells; ++i)
                if (has(i, s))
                    w.AddStratum(2, "W" + std::to_string(i), "S" + std::to_string(s + 1), 1000 + 10 * s + i,
                                 {{"砂厚", numberOf(i, s)}, {"电测解释", textOf(i, s)}});
        w.Commit();
    }
    CWellDataManager db;
    db.Open(path);
    for (int i = 0; i < wells; ++i) {
        const std::string name = "W" + std::to_string(i);
        const CWellStratum* st = db.GetWellStratum(2, name);
        ASSERT_NE(st, nullptr) << name;
        EXPECT_EQ(st->GetWellName(), name);
        for (int s = 0; s < 3; ++s) {
            CQWVariant v;
            if (!has(i, s)) {
                // A stratum that the well lacks must be reported as absent by both calls; reading
                // a neighbouring well's cell would show up here.
                EXPECT_FALSE(st->IsValidStratum(s)) << name << " " << s;
                EXPECT_EQ(st->GetFieldValue(s, "电测解释", &v), 0) << name << " " << s;
                continue;
            }
            // The index follows the stratum list and not the order of the rows: for W2 the row of
            // S3 at 1022 was written before that of S1 at 1002, yet S1 is index 0.
            EXPECT_EQ(st->GetTopDepth(s), 1000 + 10 * s + i) << name << " " << s;
            st->GetFieldValue(s, "电测解释", &v);
            EXPECT_EQ(v, textOf(i, s)) << name << " " << s;
            st->GetFieldValue(s, "砂厚", &v);
            EXPECT_EQ(v, numberOf(i, s)) << name << " " << s;
            st->GetFieldValue(s, "井名", &v);
            EXPECT_EQ(v, CQWVariant::Text(name));
            st->GetFieldValue(s, "层名", &v);
            EXPECT_EQ(v, CQWVariant::Text("S" + std::to_string(s + 1)));
        }
    }
}

TEST(WellCellTable, CellsByColumnKind) {
    using Column = CWellCellTable::Column;
    auto layout = std::make_shared<CWellCellLayout>(std::vector<std::string>{"井名", "值", "文字"});
    // The kinds are given in the order of the layout's names, one for each. An Omitted column
    // still takes a cell in the row handed to AddRow, but reading it gives an invalid value.
    CWellCellTable table(layout, {Column::Omitted, Column::Number, Column::Text});
    // AddRow receives a bare pointer, so the row must hold a cell for each column of the layout.
    const std::vector<CQWVariant> row0 = {CQWVariant::Text("A"), CQWVariant::Number(1.5), CQWVariant::Text("油层")};
    const std::vector<CQWVariant> row1 = {CQWVariant::Text("B"), CQWVariant::Null(), CQWVariant::Null()};
    EXPECT_EQ(table.AddRow(row0.data()), 0);
    EXPECT_EQ(table.AddRow(row1.data()), 1);
    // A cell of the other kind is refused and adds no row.
    const std::vector<CQWVariant> textInNumbers = {CQWVariant::Null(), CQWVariant::Text("1"), CQWVariant::Null()};
    // The wrong cell is in the last column, behind an acceptable null in the number column. A
    // refused row must not leave that null behind, or row 2 would read back shifted cells instead
    // of 3 and 水层.
    const std::vector<CQWVariant> numberInTexts = {CQWVariant::Null(), CQWVariant::Null(), CQWVariant::Number(1)};
    EXPECT_THROW(table.AddRow(textInNumbers.data()), CInvalidArgException);
    EXPECT_THROW(table.AddRow(numberInTexts.data()), CInvalidArgException);
    const std::vector<CQWVariant> row2 = {CQWVariant::Null(), CQWVariant::Number(3), CQWVariant::Text("水层")};
    EXPECT_EQ(table.AddRow(row2.data()), 2);
    // FinishRows closes the adding of rows; the cells are read only after it.
    table.FinishRows();
    EXPECT_EQ(table.GetRowCount(), 3);
    struct Case {
        const char* what;
        int row, column;
        CQWVariant expected;
    };
    const Case cases[] = {
        {"number", 0, 1, CQWVariant::Number(1.5)}, {"text", 0, 2, CQWVariant::Text("油层")},
        {"empty number", 1, 1, CQWVariant::Null()}, {"empty text", 1, 2, CQWVariant::Null()},
        {"after refused rows", 2, 1, CQWVariant::Number(3)}, {"text after refused rows", 2, 2, CQWVariant::Text("水层")},
        {"omitted", 0, 0, CQWVariant()},           {"row outside", 3, 1, CQWVariant()},
        {"column outside", 0, 3, CQWVariant()},    {"negative row", -1, 1, CQWVariant()},
    };
    for (const auto& c : cases) {
        CQWVariant v = CQWVariant::Text("stale");
        // The return value is 1 for null cells too, because they exist; only invalid results go
        // with 0.
        EXPECT_EQ(table.ReadCell(c.row, c.column, &v), c.expected.IsValid() ? 1 : 0) << c.what;
        EXPECT_EQ(v, c.expected) << c.what;
    }
    // The last argument is returned where there is no number to read, so it has to be a value that
    // the caller can tell from real data.
    EXPECT_EQ(table.GetNumber(0, 1, -1), 1.5);
    EXPECT_EQ(table.GetNumber(1, 1, -1), -1);  // empty
    EXPECT_EQ(table.GetNumber(0, 2, -1), -1);  // a text column
    EXPECT_EQ(table.GetNumber(5, 1, -1), -1);
    // Runs of slots name rows for their owners.
    EXPECT_EQ(table.AddSlots(3), 0);
    // AddSlots returns the first index of the new run: the three earlier slots are 0 to 2, so
    // these two become 3 and 4.
    EXPECT_EQ(table.AddSlots(2), 3);
    // A new slot names no row until SetSlotRow is called.
    EXPECT_EQ(table.GetSlotRow(4), -1);
    table.SetSlotRow(4, 2);
    EXPECT_EQ(table.GetSlotRow(4), 2);
    EXPECT_EQ(table.GetSlotRow(3), -1);
    // Reading past the last slot gives the same -1 as an unset slot, whereas writing there raises.
    EXPECT_EQ(table.GetSlotRow(5), -1);
    EXPECT_THROW(table.SetSlotRow(5, 0), CInvalidArgException);
}

TEST(WellCellTable, NumbersComeBackBitForBit) {
    using Column = CWellCellTable::Column;
    // Each column grows through the ways numbers are kept: whole numbers of one, two, four
    // bytes, finer decimal units, and doubles once a number has no exact decimal form.
    const double nan = std::nan("");
    // The values sit at the edges of these forms. 127 fits one byte and 300 needs two; 70000 needs
    // four. In the second column 2e9 fits four bytes, but counted in tenths to make room for 0.5
    // it would be 2e10. 21474836.47 is 2147483647 hundredths, the largest four-byte number, and
    // 21474836.48 is one more. 0.1 + 0.2 is not the double written 0.3, so rounding it to 0.3
    // would change its bits.
    const std::vector<std::vector<double>> columns = {
        {1, 2, -128, 127, 300, -32768, 32767, 70000, 1.5, 0.25, 1695.53, 1e-7, 5, 1.0 / 3, 2},
        {2e9, 0.5, 1},                                    // a finer unit would overflow
        {1695.53, 1702.64, 21474836.47, 21474836.48, 0.1 + 0.2},
        {-0.0, 0.0, 1},                                   // minus zero keeps its sign
        {nan, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), 1e308,
         std::numeric_limits<double>::denorm_min()},
        {2147483647, -2147483647 - 1.0, 2147483648.0, 99.999999, 0.0000015},
    };
    for (std::size_t c = 0; c < columns.size(); ++c) {
        auto layout = std::make_shared<CWellCellLayout>(std::vector<std::string>{"值"});
        CWellCellTable table(layout, {Column::Number});
        const auto& values = columns[c];
        // Each number twice, with an empty cell between.
        std::vector<CQWVariant> cells;
        for (double v : values) cells.push_back(CQWVariant::Number(v));
        cells.push_back(CQWVariant::Null());
        // The second pass adds the same numbers after the column has already met all of them, so
        // early small values are stored both before and after the changes of form.
        for (double v : values) cells.push_back(CQWVariant::Number(v));
        // The table has a single column, so the address of one cell serves as a whole row.
        for (const auto& cell : cells) table.AddRow(&cell);
        table.FinishRows();
        for (std::size_t r = 0; r < cells.size(); ++r) {
            CQWVariant v;
            table.ReadCell(static_cast<int>(r), 0, &v);
            ASSERT_EQ(v.GetKind(), cells[r].GetKind()) << c << " " << r;
            if (!v.IsNumber()) continue;
            // Bits are compared because == would accept 0.0 for -0.0 and would reject a NaN that
            // came back unchanged.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(v.GetNumberValue()), std::bit_cast<std::uint64_t>(cells[r].GetNumberValue()))
                << "column " << c << " row " << r << ": " << cells[r].GetNumberValue();
            // GetNumber is a second way to the same cell and must give the same bits. The fallback
            // 0 could hide a miss only where the stored number is itself plain zero.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(table.GetNumber(static_cast<int>(r), 0, 0)),
                      std::bit_cast<std::uint64_t>(cells[r].GetNumberValue()));
        }
    }
}
