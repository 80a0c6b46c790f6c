#pragma once
// A thin guard over one SQLite connection and its statements. Values always travel as bound
// parameters; names of tables and columns go into SQL text only through QuoteIdentifier, and
// only after the caller has checked them against the schema.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

enum class SqliteOpenMode { ReadOnly, ReadWrite, Create };
// Shared: SQLite serialises every call on the connection, so threads may share it. OneThread:
// the caller keeps the connection on one thread at a time and SQLite takes no lock per call
// (a bulk read makes millions of them).
enum class SqliteThreading { Shared, OneThread };

// One result column of a row, as SQLite stored it.
struct SqliteValue {
    enum class Kind { Null, Integer, Real, Text, Blob } kind = Kind::Null;
    double number = 0;        // Integer and Real
    std::string text;         // Text and Blob bytes
};

class CSqliteStatement {
public:
    CSqliteStatement(sqlite3* db, std::string_view sql);
    ~CSqliteStatement();
    CSqliteStatement(const CSqliteStatement&) = delete;
    CSqliteStatement& operator=(const CSqliteStatement&) = delete;

    // Parameters are numbered from 1, as in SQL.
    CSqliteStatement& Bind(int index, double value);
    CSqliteStatement& Bind(int index, long long value);
    CSqliteStatement& Bind(int index, int value) { return Bind(index, static_cast<long long>(value)); }
    CSqliteStatement& Bind(int index, std::string_view text);
    CSqliteStatement& Bind(int index, const char* text) { return Bind(index, std::string_view(text)); }
    CSqliteStatement& Bind(int index, const std::string& text) { return Bind(index, std::string_view(text)); }
    CSqliteStatement& BindBlob(int index, const std::string& bytes);
    CSqliteStatement& BindNull(int index);

    // True while a row is available; false when the statement is done.
    bool Step();
    // Runs a statement that returns no rows.
    void Execute();
    void Reset();

    int ColumnCount() const;
    bool IsNull(int column) const;
    double GetDouble(int column) const;
    long long GetInt(int column) const;
    std::string GetText(int column) const;
    std::string GetBlob(int column) const;
    SqliteValue GetValue(int column) const;

private:
    void Check(int rc, const char* what) const;
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

class CSqliteDatabase {
public:
    // Throws CFileException with the path and SQLite's reason when the file is missing (in
    // the read modes) or is not a database.
    CSqliteDatabase(const std::string& path, SqliteOpenMode mode, SqliteThreading threading = SqliteThreading::Shared);
    ~CSqliteDatabase();
    CSqliteDatabase(const CSqliteDatabase&) = delete;
    CSqliteDatabase& operator=(const CSqliteDatabase&) = delete;

    sqlite3* Handle() const { return m_db; }
    const std::string& GetPath() const { return m_path; }

    void Execute(std::string_view sql);
    bool HasTable(std::string_view table);
    // Column names of a table in declaration order, with their declared types.
    struct ColumnInfo {
        std::string name;
        std::string declaredType;
    };
    std::vector<ColumnInfo> GetColumns(std::string_view table);

private:
    sqlite3* m_db = nullptr;
    std::string m_path;
};

// All-or-nothing: rolls back unless Commit was called.
class CSqliteTransaction {
public:
    explicit CSqliteTransaction(CSqliteDatabase& db);
    ~CSqliteTransaction();
    CSqliteTransaction(const CSqliteTransaction&) = delete;
    CSqliteTransaction& operator=(const CSqliteTransaction&) = delete;
    void Commit();

private:
    CSqliteDatabase& m_db;
    bool m_done = false;
};

// "name" with every " doubled: the standard SQL form of an identifier.
std::string QuoteIdentifier(std::string_view name);

// Names that this project accepts for tables and columns it creates: not empty, valid
// UTF-8, no control characters, no '"', no '.' and no blank (data-source names are split at
// points, and by the batch tool also at blanks and tabs).
bool IsAcceptableIdentifier(std::string_view name);
