/*
 * Turns calls about wells, strata, groups and facies into prepared INSERT statements on one shared
 * connection, inside the transaction that the constructor opens. Well and stratum rows go through
 * InsertRow, which builds its SQL from column names and so checks them against the lists cached in
 * m_columns; the other tables have fixed SQL. DefineColumn extends both a table and its cached
 * list, so it must run before rows that use the new column. Commit ends the transaction and works
 * once.
 */
#include "platform/welldb/WellDatabaseWriter.h"

#include <algorithm>

#include "platform/datastore/SqliteDatabase.h"
#include "platform/framework/Exceptions.h"
#include "platform/welldb/TableDefinition.h"
#include "platform/welldb/WellDataManager.h"
#include "platform/welldb/WellSchema.h"

using namespace welldb;

namespace {

// The well and stratum tables start with just their key, coordinate and depth columns;
// DefineColumn adds the rest. IF NOT EXISTS leaves a table already in the file as it is, with any
// columns added earlier.
const char* kSchemaSql = R"SQL(
CREATE TABLE IF NOT EXISTS "表定义" ("表名" TEXT NOT NULL, "列名" TEXT NOT NULL, "别名" TEXT, "类型" INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS "井位数据" ("井名" TEXT NOT NULL UNIQUE, "X" REAL, "Y" REAL);
CREATE TABLE IF NOT EXISTS "井斜数据" ("井名" TEXT NOT NULL, "斜深" REAL NOT NULL, "X" REAL NOT NULL, "Y" REAL NOT NULL);
CREATE TABLE IF NOT EXISTS "分层名称" ("级别" INTEGER NOT NULL, "层名" TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS "一级分层界限数据" ("井名" TEXT NOT NULL, "层名" TEXT NOT NULL, "顶深" REAL);
CREATE TABLE IF NOT EXISTS "二级分层界限数据" ("井名" TEXT NOT NULL, "层名" TEXT NOT NULL, "顶深" REAL);
CREATE TABLE IF NOT EXISTS "三级分层界限数据" ("井名" TEXT NOT NULL, "层名" TEXT NOT NULL, "顶深" REAL);
CREATE TABLE IF NOT EXISTS "四级分层界限数据" ("井名" TEXT NOT NULL, "层名" TEXT NOT NULL, "顶深" REAL);
CREATE TABLE IF NOT EXISTS "五级分层界限数据" ("井名" TEXT NOT NULL, "层名" TEXT NOT NULL, "顶深" REAL);
CREATE TABLE IF NOT EXISTS "细分层数据" ("井名" TEXT NOT NULL, "级别" INTEGER NOT NULL, "顶深" REAL NOT NULL,
  "厚度" REAL NOT NULL, "起始单元" TEXT NOT NULL, "终止单元" TEXT, "有效厚度" REAL);
CREATE TABLE IF NOT EXISTS "井连通数据" ("井名1" TEXT NOT NULL, "井名2" TEXT NOT NULL, "深度1" REAL NOT NULL, "深度2" REAL NOT NULL);
CREATE TABLE IF NOT EXISTS "井组数据" ("井组" TEXT NOT NULL, "井名" TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS "沉积相类型" ("代码" TEXT NOT NULL, "名称" TEXT, "画笔" TEXT, "画刷" TEXT, "空相" INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS "参数" ("名称" TEXT PRIMARY KEY, "值" TEXT);
)SQL";

// The conversion to a grade also accepts short names, so comparing with the full table name is
// what rejects them: "一级" gives grade 0, whose table is "一级分层界限数据", and the two differ.
bool IsWellTable(const std::string& table) {
    if (table == WELL_TABLE) return true;
    int g = CWellDataManager::ConvertStratumTypeToStratumGrade(table);
    return g >= 0 && table == CWellDataManager::GetStratumTableName(g);
}

// SQLite numbers parameters from 1, so index is not the position in a vector. A variant that is
// neither number nor string becomes NULL.
void BindCell(CSqliteStatement& st, int index, const CQWVariant& v) {
    if (v.IsNumber()) st.Bind(index, v.GetNumberValue());
    else if (v.IsString()) st.Bind(index, v.GetStringValue());
    else st.BindNull(index);
}

// Some callers drop the result and use this purely as a range check: 4 passes, while 5 gives an
// empty name and throws before their statement is prepared.
std::string GradeTable(int grade) {
    std::string t = CWellDataManager::GetStratumTableName(grade);
    if (t.empty()) throw CInvalidArgException("stratum grade " + std::to_string(grade) + " is not 0 to 4");
    return t;
}

}  // namespace

CWellDatabaseWriter::CWellDatabaseWriter(const std::string& path)
    : m_db(std::make_unique<CSqliteDatabase>(path, SqliteOpenMode::Create)) {
    // Opened before the schema runs, so that new tables belong to the same transaction as the
    // rows.
    m_tx = std::make_unique<CSqliteTransaction>(*m_db);
    m_db->Execute(kSchemaSql);
    // The columns each well table has now, so cells can be checked before SQL is built.
    std::vector<std::string> tables = {WELL_TABLE};
    for (int g = 0; g < STRATUM_GRADE_COUNT; ++g) tables.push_back(CWellDataManager::GetStratumTableName(g));
    // Read back from the database after the schema has run: a new file has its tables by then, and
    // an existing one also reports columns added in an earlier session.
    for (const auto& t : tables) {
        std::vector<std::string> names;
        for (const auto& c : m_db->GetColumns(t)) names.push_back(c.name);
        m_columns.emplace_back(t, std::move(names));
    }
}

// Defined here because the unique_ptr members need the complete database and transaction types,
// which the header just forward-declares. m_tx is declared after m_db and so is destroyed first,
// while the database it was built on still exists.
CWellDatabaseWriter::~CWellDatabaseWriter() = default;

std::vector<std::string>& CWellDatabaseWriter::Columns(const std::string& table) {
    for (auto& [t, cols] : m_columns)
        if (t == table) return cols;
    throw CInvalidArgException("\"" + table + "\" is no well table");
}

void CWellDatabaseWriter::DefineColumn(const std::string& table, const std::string& column, const std::string& alias,
                                       char type) {
    if (!IsWellTable(table)) throw CInvalidArgException("\"" + table + "\" is no well table");
    if (!IsAcceptableIdentifier(column)) throw CInvalidArgException("column name \"" + column + "\" is not allowed");
    if (type != COLUMN_TYPE_TEXT && type != COLUMN_TYPE_NUMBER)
        throw CInvalidArgException("column type must be 0 (text) or 1 (numeric)");
    if (column == COL_WELL || column == COL_STRATUM)
        throw CInvalidArgException("\"" + column + "\" is a key column, not a data column");
    // The definition table has no unique constraint, so this lookup is what keeps a column from
    // being listed twice. It runs before anything is changed.
    CSqliteStatement defined(m_db->Handle(), "SELECT 1 FROM \"表定义\" WHERE \"表名\" = ?1 AND \"列名\" = ?2");
    defined.Bind(1, table).Bind(2, column);
    if (defined.Step()) throw CInvalidArgException("column \"" + column + "\" of \"" + table + "\" is already defined");
    auto& cols = Columns(table);
    // A column can exist without a definition, as the built-in X and Y do at first; then just the
    // definition row is added. When a column is new, rows already stored read as NULL in it.
    if (std::find(cols.begin(), cols.end(), column) == cols.end()) {
        // Safe to splice: the table is one of our constants, the column passed the check above
        // and is quoted.
        m_db->Execute("ALTER TABLE " + QuoteIdentifier(table) + " ADD COLUMN " + QuoteIdentifier(column) +
                      (type == COLUMN_TYPE_NUMBER ? " REAL" : " TEXT"));
        // Keeps the cached list in step with the table; without this InsertRow would refuse the
        // new column.
        cols.push_back(column);
    }
    CSqliteStatement st(m_db->Handle(), "INSERT INTO \"表定义\" (\"表名\", \"列名\", \"别名\", \"类型\") VALUES (?1, ?2, ?3, ?4)");
    st.Bind(1, table).Bind(2, column).Bind(3, alias.empty() ? column : alias).Bind(4, static_cast<int>(type));
    st.Execute();
}

// Column names can't be bound as parameters, so they are matched against the table's real columns
// before being spliced in, while the values are bound. Two cells A and B give ("A", "B") VALUES
// (?1, ?2). The callers put three cells of their own first, so the list is not empty.
void CWellDatabaseWriter::InsertRow(const std::string& table, std::vector<WELLCELL> cells) {
    const auto& cols = Columns(table);
    for (const auto& [name, value] : cells)
        if (std::find(cols.begin(), cols.end(), name) == cols.end())
            throw CInvalidArgException("\"" + table + "\" has no column \"" + name + "\"");
    std::string sql = "INSERT INTO " + QuoteIdentifier(table) + " (";
    std::string values;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i) {
            sql += ", ";
            values += ", ";
        }
        sql += QuoteIdentifier(cells[i].first);
        values += "?" + std::to_string(i + 1);
    }
    sql += ") VALUES (" + values + ")";
    CSqliteStatement st(m_db->Handle(), sql);
    for (std::size_t i = 0; i < cells.size(); ++i) BindCell(st, static_cast<int>(i + 1), cells[i].second);
    st.Execute();
}

void CWellDatabaseWriter::AddWell(const std::string& name, double x, double y, const std::vector<WELLCELL>& cells) {
    // NOT NULL would let an empty string through, hence the explicit test. A repeated name is
    // refused later, by the UNIQUE constraint on insertion.
    if (name.empty()) throw CInvalidArgException("a well needs a name");
    std::vector<WELLCELL> all = {{COL_WELL, CQWVariant::Text(name)}, {COL_X, CQWVariant::Number(x)},
                                 {COL_Y, CQWVariant::Number(y)}};
    all.insert(all.end(), cells.begin(), cells.end());
    InsertRow(WELL_TABLE, std::move(all));
}

void CWellDatabaseWriter::AddDeviationPoint(const std::string& well, double depth, double x, double y) {
    CSqliteStatement st(m_db->Handle(), "INSERT INTO \"井斜数据\" (\"井名\", \"斜深\", \"X\", \"Y\") VALUES (?1, ?2, ?3, ?4)");
    st.Bind(1, well).Bind(2, depth).Bind(3, x).Bind(4, y);
    st.Execute();
}

void CWellDatabaseWriter::AddStratumName(int grade, const std::string& name) {
    GradeTable(grade);
    CSqliteStatement st(m_db->Handle(), "INSERT INTO \"分层名称\" (\"级别\", \"层名\") VALUES (?1, ?2)");
    st.Bind(1, grade).Bind(2, name);
    st.Execute();
}

void CWellDatabaseWriter::AddStratum(int grade, const std::string& well, const std::string& stratum, double topDepth,
                                     const std::vector<WELLCELL>& cells) {
    std::vector<WELLCELL> all = {{COL_WELL, CQWVariant::Text(well)}, {COL_STRATUM, CQWVariant::Text(stratum)},
                                 {COL_TOP, CQWVariant::Number(topDepth)}};
    all.insert(all.end(), cells.begin(), cells.end());
    // The grade picks the table and is not stored in the row: grade 1 goes to "二级分层界限数据".
    InsertRow(GradeTable(grade), std::move(all));
}

void CWellDatabaseWriter::AddFineStratum(const std::string& well, int grade, double topDepth, double thickness,
                                         const std::string& firstUnit, const std::string& lastUnit, double netValidThick) {
    GradeTable(grade);
    CSqliteStatement st(m_db->Handle(),
                        "INSERT INTO \"细分层数据\" (\"井名\", \"级别\", \"顶深\", \"厚度\", \"起始单元\", \"终止单元\", \"有效厚度\")"
                        " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    st.Bind(1, well).Bind(2, grade).Bind(3, topDepth).Bind(4, thickness).Bind(5, firstUnit).Bind(6, lastUnit).Bind(7, netValidThick);
    st.Execute();
}

void CWellDatabaseWriter::AddConnection(const std::string& well0, const std::string& well1, double depth0, double depth1) {
    CSqliteStatement st(m_db->Handle(),
                        "INSERT INTO \"井连通数据\" (\"井名1\", \"井名2\", \"深度1\", \"深度2\") VALUES (?1, ?2, ?3, ?4)");
    st.Bind(1, well0).Bind(2, well1).Bind(3, depth0).Bind(4, depth1);
    st.Execute();
}

void CWellDatabaseWriter::AddWellToGroup(const std::string& group, const std::string& well) {
    CSqliteStatement st(m_db->Handle(), "INSERT INTO \"井组数据\" (\"井组\", \"井名\") VALUES (?1, ?2)");
    st.Bind(1, group).Bind(2, well);
    st.Execute();
}

void CWellDatabaseWriter::AddFacies(const std::string& code, const std::string& name, const QWLOGPEN& pen,
                                    const QWLOGBRUSH& brush, bool nullFacies) {
    CSqliteStatement st(m_db->Handle(),
                        "INSERT INTO \"沉积相类型\" (\"代码\", \"名称\", \"画笔\", \"画刷\", \"空相\") VALUES (?1, ?2, ?3, ?4, ?5)");
    st.Bind(1, code).Bind(2, name).Bind(3, pen.SaveToString()).Bind(4, brush.SaveToString()).Bind(5, nullFacies ? 1 : 0);
    st.Execute();
}

void CWellDatabaseWriter::SetSedimentUnitGrade(int grade) {
    GradeTable(grade);
    // The name is the primary key of this table, so OR REPLACE overwrites an earlier setting and
    // the last call wins. The grade is stored as text because the value column is shared by all
    // parameters.
    CSqliteStatement st(m_db->Handle(), "INSERT OR REPLACE INTO \"参数\" (\"名称\", \"值\") VALUES (?1, ?2)");
    st.Bind(1, PARAM_SEDIMENT_UNIT_GRADE).Bind(2, std::to_string(grade));
    st.Execute();
}

void CWellDatabaseWriter::Commit() {
    if (!m_tx) throw CInvalidArgException("the well data were already committed");
    // The transaction is released after Commit returns, so a null m_tx marks a finished writer,
    // and a Commit that throws leaves it set.
    m_tx->Commit();
    m_tx.reset();
}
