/*
 * Supports tests that need a real database file. A test takes a folder from ScratchDir, fills a
 * file there with WriteSmallField, and compares dumps taken before and after the step under test.
 * The small field deliberately mixes complete, missing and repeated data, so readers meet the edge
 * cases without extra setup.
 */
#pragma once
// Small well databases made in code, a scratch folder per test, and a full dump of a
// database file so tests can say "unchanged".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/datastore/SqliteDatabase.h"
#include "platform/framework/Numbers.h"
#include "platform/welldb/TableDefinition.h"
#include "platform/welldb/WellDataManager.h"
#include "platform/welldb/WellDatabaseWriter.h"

namespace welldbtest {

// The folder is named after the running test, so this must be called from inside one; elsewhere
// current_test_info() is null. Leftovers of an earlier run are removed, which also means that a
// second call in the same test deletes what the first one's files held.
inline std::filesystem::path ScratchDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    auto dir = std::filesystem::temp_directory_path() / "zel_welldb_tests" /
               (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Every row of every table, in rowid order, as text.
inline std::string DumpDatabase(const std::string& path) {
    CSqliteDatabase db(path, SqliteOpenMode::ReadOnly);
    std::ostringstream out;
    // Sorting by name keeps the dump independent of the order of creation. Entries that are not
    // tables, such as indexes, add their SQL but have no rows to read.
    CSqliteStatement tables(db.Handle(), "SELECT name, sql FROM sqlite_master ORDER BY name");
    while (tables.Step()) {
        std::string name = tables.GetText(0);
        out << "## " << name << "\n" << tables.GetText(1) << "\n";
        if (!db.HasTable(name)) continue;
        CSqliteStatement rows(db.Handle(), "SELECT * FROM " + QuoteIdentifier(name) + " ORDER BY rowid");
        while (rows.Step()) {
            for (int c = 0; c < rows.ColumnCount(); ++c) {
                SqliteValue v = rows.GetValue(c);
                // Text is put in quotes, so the text 'NULL' differs from a null and '12' from the
                // number 12. Integers and reals share one format, so 4 looks the same in both.
                switch (v.kind) {
                case SqliteValue::Kind::Null: out << "NULL"; break;
                case SqliteValue::Kind::Integer:
                case SqliteValue::Kind::Real: out << FormatG17(v.number); break;
                default: out << '\'' << v.text << '\''; break;
                }
                out << '|';
            }
            out << '\n';
        }
    }
    return out.str();
}

// Binary mode, here and in ReadFile, keeps line ends from being converted, so the bytes survive a
// round trip.
inline void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream f(p, std::ios::binary);
    f << bytes;
}

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Four wells A..D, strata of grade 2 ("S1".."S3"), fine strata in grade 4, connections,
// two groups and a facies catalogue.
//
//   D (deviated)      C
//
//   A                 B
inline void WriteSmallField(const std::string& path) {
    CWellDatabaseWriter w(path);
    const std::string well = welldb::WELL_TABLE;
    const std::string g2 = CWellDataManager::GetStratumTableName(2);
    // Columns are defined before any row is added, because the writer refuses a value for a column
    // that does not exist.
    w.DefineColumn(well, "孔隙度", "孔隙度(%)", COLUMN_TYPE_NUMBER);
    w.DefineColumn(well, "沉积相", "相", COLUMN_TYPE_TEXT);
    w.DefineColumn(g2, "砂厚", "砂厚(m)", COLUMN_TYPE_NUMBER);
    w.DefineColumn(g2, "电测解释", "解释", COLUMN_TYPE_TEXT);
    w.AddWell("A", 20500000, 4300000, {{"孔隙度", CQWVariant::Number(12.5)}, {"沉积相", CQWVariant::Text("HD")}});
    // The wells differ in how data is absent: B has a null, C has -9999 and no facies at all, and
    // D has a facies of blanks only.
    w.AddWell("B", 20500500, 4300000, {{"孔隙度", CQWVariant::Null()}, {"沉积相", CQWVariant::Text("NY")}});
    w.AddWell("C", 20500500, 4300500, {{"孔隙度", CQWVariant::Number(-9999)}});
    w.AddWell("D", 20500000, 4300500, {{"孔隙度", CQWVariant::Number(18)}, {"沉积相", CQWVariant::Text("  ")}});
    // D's head is at (20500000, 4300500). Its path is 100 units east at depth 1000 and a further
    // 200 north at depth 2000.
    w.AddDeviationPoint("D", 1000, 20500100, 4300500);
    w.AddDeviationPoint("D", 2000, 20500100, 4300700);
    for (const char* s : {"S1", "S2", "S3"}) w.AddStratumName(2, s);
    for (const char* s : {"U1", "U2", "U3", "U4"}) w.AddStratumName(4, s);
    w.AddStratum(2, "A", "S1", 1500, {{"砂厚", CQWVariant::Number(4)}, {"电测解释", CQWVariant::Text("油层")}});
    // A has S1 and S3 but no S2, which leaves a gap between valid strata. C gets no strata of
    // grade 2.
    w.AddStratum(2, "A", "S3", 1540, {{"砂厚", CQWVariant::Number(2)}});
    w.AddStratum(2, "B", "S2", 1520);  // S1 eroded, S3 not reached
    w.AddStratum(2, "D", "S1", 1000);
    w.AddFineStratum("A", 4, 1500, 3, "U1", "U1", 2);
    w.AddFineStratum("A", 4, 1510, 6, "U2", "U3", 0);
    w.AddFineStratum("B", 4, 1505, 2, "U1", "", 1.5);
    w.AddConnection("A", "B", 1501, 1506);
    w.AddConnection("A", "B", 1512, 1530);
    w.AddConnection("C", "A", 1600, 1514);  // stored as A-C with the depths swapped
    w.AddWellToGroup("东", "B");
    w.AddWellToGroup("东", "C");
    w.AddWellToGroup("西", "A");
    // The same well is added twice on purpose, to give readers a duplicate group entry.
    w.AddWellToGroup("西", "A");
    QWLOGPEN pen;
    pen.lopnColor = RGB(1, 2, 3);
    QWLOGBRUSH brush;
    brush.lbColor = RGB(255, 220, 60);
    w.AddFacies("HD", "河道", pen, brush);
    w.AddFacies("NY", "泥岩", pen, QWLOGBRUSH(), true);
    w.AddFacies("X", "", pen, QWLOGBRUSH());
    // Without the commit the writer's changes are rolled back when it goes out of scope.
    w.Commit();
}

}  // namespace welldbtest
