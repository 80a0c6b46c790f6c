/*
 * Wraps SQLite connections, prepared statements and transactions in objects that release them on
 * destruction and turn error codes into CFileException. A statement is bound, stepped, read column
 * by column, then reset for the next use. Statements and transactions refer to their connection
 * without owning it, so they must be destroyed before it. A transaction rolls back on destruction
 * unless its commit succeeded.
 */
#include "platform/datastore/SqliteDatabase.h"

#include <sqlite3.h>

#include <filesystem>

#include "platform/framework/Encoding.h"
#include "platform/framework/Exceptions.h"

CSqliteStatement::CSqliteStatement(sqlite3* db, std::string_view sql) : m_db(db) {
    // The length is passed, so the SQL needs no terminating zero. Only the first statement in the
    // text is compiled.
    int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = "database error: ";
        msg += sqlite3_errmsg(db);
        // The destructor does not run when a constructor throws, so cleanup happens here, after
        // the message has been copied.
        if (m_stmt) sqlite3_finalize(m_stmt);
        throw CFileException(msg);
    }
}

CSqliteStatement::~CSqliteStatement() { sqlite3_finalize(m_stmt); }

void CSqliteStatement::Check(int rc, const char* what) const {
    // ROW and DONE are normal results of a step, not errors.
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return;
    throw CFileException(std::string("database error (") + what + "): " + sqlite3_errmsg(m_db));
}

CSqliteStatement& CSqliteStatement::Bind(int index, double value) {
    Check(sqlite3_bind_double(m_stmt, index, value), "bind");
    return *this;
}
CSqliteStatement& CSqliteStatement::Bind(int index, long long value) {
    Check(sqlite3_bind_int64(m_stmt, index, value), "bind");
    return *this;
}
CSqliteStatement& CSqliteStatement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's buffer may go away before the
    // statement runs.
    Check(sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT), "bind");
    return *this;
}
CSqliteStatement& CSqliteStatement::BindBlob(int index, const std::string& bytes) {
    Check(sqlite3_bind_blob(m_stmt, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT), "bind");
    return *this;
}
CSqliteStatement& CSqliteStatement::BindNull(int index) {
    Check(sqlite3_bind_null(m_stmt, index), "bind");
    return *this;
}

bool CSqliteStatement::Step() {
    int rc = sqlite3_step(m_stmt);
    Check(rc, "step");
    return rc == SQLITE_ROW;
}

void CSqliteStatement::Execute() {
    // Rows, if there are any, are discarded. The Reset that follows clears the bindings, so every
    // parameter must be bound again before the next run.
    while (Step()) {
    }
    Reset();
}

void CSqliteStatement::Reset() {
    // sqlite3_reset repeats the error of the last step, which Step has already raised, so its
    // result is ignored. It also keeps bindings, hence the separate clear.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int CSqliteStatement::ColumnCount() const { return sqlite3_column_count(m_stmt); }
bool CSqliteStatement::IsNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }
double CSqliteStatement::GetDouble(int column) const { return sqlite3_column_double(m_stmt, column); }
long long CSqliteStatement::GetInt(int column) const { return sqlite3_column_int64(m_stmt, column); }

std::string CSqliteStatement::GetText(int column) const {
    const unsigned char* p = sqlite3_column_text(m_stmt, column);
    // Asked after the text call, which may convert the column, so the length matches the converted
    // bytes. Copying by length keeps embedded zeros.
    int n = sqlite3_column_bytes(m_stmt, column);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
}

std::string CSqliteStatement::GetBlob(int column) const {
    const void* p = sqlite3_column_blob(m_stmt, column);
    int n = sqlite3_column_bytes(m_stmt, column);
    // SQLite gives a null pointer for an empty blob as well as for NULL; both become an empty
    // string.
    return p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
}

SqliteValue CSqliteStatement::GetValue(int column) const {
    SqliteValue v;
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        v.kind = SqliteValue::Kind::Integer;
        // Exact up to 2^53 in magnitude; larger integers are rounded to the nearest double.
        v.number = static_cast<double>(sqlite3_column_int64(m_stmt, column));
        break;
    case SQLITE_FLOAT:
        v.kind = SqliteValue::Kind::Real;
        v.number = sqlite3_column_double(m_stmt, column);
        break;
    case SQLITE_TEXT:
        v.kind = SqliteValue::Kind::Text;
        v.text = GetText(column);
        break;
    case SQLITE_BLOB:
        v.kind = SqliteValue::Kind::Blob;
        v.text = GetBlob(column);
        break;
    default:
        break;
    }
    return v;
}

CSqliteDatabase::CSqliteDatabase(const std::string& path, SqliteOpenMode mode, SqliteThreading threading)
    : m_path(path) {
    // Checked first so that a missing file gets its own message instead of SQLite's general one.
    if (mode != SqliteOpenMode::Create && !std::filesystem::exists(path))
        throw CFileException("database file not found: " + path);
    int flags = mode == SqliteOpenMode::ReadOnly ? SQLITE_OPEN_READONLY
              : mode == SqliteOpenMode::ReadWrite ? SQLITE_OPEN_READWRITE
                                                  : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    flags |= threading == SqliteThreading::OneThread ? SQLITE_OPEN_NOMUTEX : SQLITE_OPEN_FULLMUTEX;
    int rc = sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string reason = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        // SQLite usually hands out a handle even when opening fails, and it must still be closed.
        sqlite3_close(m_db);
        m_db = nullptr;
        throw CFileException("cannot open database " + path + ": " + reason);
    }
    // Waits up to 5000 ms for another connection's lock before a call fails as busy.
    sqlite3_busy_timeout(m_db, 5000);
    // SQLite opens lazily: read the schema now so that a file that is no database is
    // reported here, with its path, and not at some later query.
    rc = sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        std::string reason = sqlite3_errmsg(m_db);
        sqlite3_close(m_db);
        m_db = nullptr;
        throw CFileException("not a database: " + path + " (" + reason + ")");
    }
}

// sqlite3_close refuses to close while statements are unfinalized, so these must be gone by now.
CSqliteDatabase::~CSqliteDatabase() { sqlite3_close(m_db); }

void CSqliteDatabase::Execute(std::string_view sql) {
    // sqlite3_exec needs a terminating zero, which a string_view does not promise. The text may
    // hold several statements separated by semicolons.
    std::string text(sql);
    char* err = nullptr;
    int rc = sqlite3_exec(m_db, text.c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        std::string msg = err ? err : sqlite3_errmsg(m_db);
        sqlite3_free(err);
        throw CFileException("database error: " + msg);
    }
}

bool CSqliteDatabase::HasTable(std::string_view table) {
    // Views count as tables. The comparison is case-sensitive, although SQLite's own table look-up
    // ignores ASCII case.
    CSqliteStatement st(m_db, "SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND name = ?1");
    st.Bind(1, table);
    return st.Step();
}

std::vector<CSqliteDatabase::ColumnInfo> CSqliteDatabase::GetColumns(std::string_view table) {
    // The table-valued form of the pragma takes the table name as a bound parameter.
    CSqliteStatement st(m_db, "SELECT name, type FROM pragma_table_info(?1) ORDER BY cid");
    st.Bind(1, table);
    std::vector<ColumnInfo> out;
    while (st.Step()) out.push_back({st.GetText(0), st.GetText(1)});
    return out;
}

// IMMEDIATE takes the write lock at once, so a competing writer is noticed here and not half-way
// through the changes.
CSqliteTransaction::CSqliteTransaction(CSqliteDatabase& db) : m_db(db) { m_db.Execute("BEGIN IMMEDIATE"); }

CSqliteTransaction::~CSqliteTransaction() {
    // Calls SQLite directly because Execute can throw, which a destructor must not do.
    if (!m_done) sqlite3_exec(m_db.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void CSqliteTransaction::Commit() {
    m_db.Execute("COMMIT");
    // Set only after COMMIT succeeded, so a failed commit is still rolled back.
    m_done = true;
}

std::string QuoteIdentifier(std::string_view name) {
    std::string out = "\"";
    for (char ch : name) {
        // For example, a"b becomes "a""b".
        if (ch == '"') out += '"';
        out += ch;
    }
    out += '"';
    return out;
}

bool IsAcceptableIdentifier(std::string_view name) {
    if (name.empty() || !IsValidUtf8(name)) return false;
    for (char ch : name) {
        // Without the cast, bytes of multi-byte characters could be negative where char is signed
        // and fail the test against 0x20, rejecting Chinese names.
        unsigned char u = static_cast<unsigned char>(ch);
        if (u <= 0x20 || u == 0x7F || ch == '"' || ch == '.') return false;
    }
    return true;
}
