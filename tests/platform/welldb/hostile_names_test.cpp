#include <gtest/gtest.h>

#include "WellDbFixtures.h"
#include "platform/framework/Exceptions.h"

using namespace welldbtest;

// Names of tables and columns come from users and from files. None of them may change what
// SQL does: the writer refuses names no data source could address, the reader quotes what it
// takes from the file and checks it against the real columns first.
namespace {
const std::string kHostile = "x\"; DROP TABLE \"井位数据\"; --";
}

TEST(HostileNames, WriterRefusesThemAndLeavesTheDatabaseUnchanged) {
    auto dir = ScratchDir();
    std::string path = (dir / "f.db").string();
    WriteSmallField(path);
    std::string before = DumpDatabase(path);
    const std::string names[] = {kHostile, "a.b", "", " lead", "trail ", "net pay", "tab\there", "井名"};
    for (const auto& name : names) {
        CWellDatabaseWriter w(path);
        EXPECT_THROW(w.DefineColumn(welldb::WELL_TABLE, name, "alias", COLUMN_TYPE_NUMBER), CInvalidArgException)
            << name;
        w.Commit();
        EXPECT_EQ(DumpDatabase(path), before) << name;
    }
    // A cell for a column that is not there is refused before any SQL is made of it.
    {
        CWellDatabaseWriter w(path);
        EXPECT_THROW(w.AddWell("E", 1, 2, {{kHostile, CQWVariant::Number(1)}}), CInvalidArgException);
        EXPECT_THROW(w.DefineColumn("sqlite_master", "c", "c", COLUMN_TYPE_TEXT), CInvalidArgException);
    }  // not committed: rolled back
    EXPECT_EQ(DumpDatabase(path), before);
}

TEST(HostileNames, DefinitionRowFromAFileIsRefusedOnOpen) {
    auto dir = ScratchDir();
    std::string path = (dir / "f.db").string();
    WriteSmallField(path);
    {
        CSqliteDatabase raw(path, SqliteOpenMode::ReadWrite);
        CSqliteStatement st(raw.Handle(), "INSERT INTO \"表定义\" VALUES ('井位数据', ?1, 'evil', 1)");
        st.Bind(1, kHostile);
        st.Execute();
    }
    std::string before = DumpDatabase(path);
    CWellDataManager db;
    try {
        db.Open(path);
        FAIL() << "opened";
    } catch (const CFileException& e) {
        EXPECT_NE(e.GetErrorMessage().find("is not allowed"), std::string::npos) << e.GetErrorMessage();
    }
    EXPECT_EQ(DumpDatabase(path), before);
}

TEST(HostileNames, OddRealColumnIsQuotedNotExecuted) {
    // A user's own table may really have such a column; without definitions it is skipped,
    // and the table is read (and left) intact.
    auto dir = ScratchDir();
    std::string path = (dir / "f.db").string();
    {
        CSqliteDatabase raw(path, SqliteOpenMode::Create);
        raw.Execute("CREATE TABLE \"井位数据\" (\"井名\" TEXT, \"X\" REAL, \"Y\" REAL, " + QuoteIdentifier(kHostile) +
                    " REAL, \"厚度\" REAL);"
                    "INSERT INTO \"井位数据\" VALUES ('W1', 1, 2, 3, 4);");
    }
    CWellDataManager db;
    db.Open(path);
    const CTableDefinition* def = db.GetTableDefinitionManager()->GetTableDefinition(welldb::WELL_TABLE);
    EXPECT_EQ(def->GetColumnDefinition(kHostile), nullptr);
    ASSERT_NE(def->GetColumnDefinition("厚度"), nullptr);
    CQWVariant v;
    db.GetWellPosition()->GetFieldValue(0, "厚度", &v);
    EXPECT_EQ(v, CQWVariant::Number(4));
    db.GetWellPosition()->GetFieldValue(0, kHostile, &v);
    EXPECT_FALSE(v.IsValid());
    EXPECT_TRUE(CSqliteDatabase(path, SqliteOpenMode::ReadOnly).HasTable(welldb::WELL_TABLE));
}

TEST(HostileNames, QuotedIdentifierDoublesQuotes) {
    EXPECT_EQ(QuoteIdentifier("a\"b"), "\"a\"\"b\"");
    EXPECT_EQ(QuoteIdentifier("井位数据"), "\"井位数据\"");
}
