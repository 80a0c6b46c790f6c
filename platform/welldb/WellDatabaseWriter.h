#pragma once
// Writes well data into a database file in the schema that CWellDataManager reads. All
// writes of one writer form one transaction: nothing reaches the file before Commit.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/style/LogStyle.h"
#include "platform/welldb/QWVariant.h"

class CSqliteDatabase;
class CSqliteTransaction;

// A cell to write: column name and value (an invalid or null variant writes an empty cell).
using WELLCELL = std::pair<std::string, CQWVariant>;

class CWellDatabaseWriter {
public:
    // Creates the file when missing and the tables of the schema when absent.
    explicit CWellDatabaseWriter(const std::string& path);
    ~CWellDatabaseWriter();
    CWellDatabaseWriter(const CWellDatabaseWriter&) = delete;
    CWellDatabaseWriter& operator=(const CWellDatabaseWriter&) = delete;

    // Adds a data column to the well table ("井位数据") or a stratum table and lists it in the
    // table definitions. Raises CInvalidArgException for a table that is no well table and for
    // a column name that is empty, holds a blank, a control character, '"' or '.', or is
    // already defined; the database is then unchanged.
    void DefineColumn(const std::string& table, const std::string& column, const std::string& alias, char type);

    // Cells name defined columns of the table; an unknown column raises CInvalidArgException
    // before anything is written.
    void AddWell(const std::string& name, double x, double y, const std::vector<WELLCELL>& cells = {});
    void AddDeviationPoint(const std::string& well, double depth, double x, double y);
    void AddStratumName(int grade, const std::string& name);
    void AddStratum(int grade, const std::string& well, const std::string& stratum, double topDepth,
                    const std::vector<WELLCELL>& cells = {});
    void AddFineStratum(const std::string& well, int grade, double topDepth, double thickness,
                        const std::string& firstUnit, const std::string& lastUnit, double netValidThick);
    void AddConnection(const std::string& well0, const std::string& well1, double depth0, double depth1);
    void AddWellToGroup(const std::string& group, const std::string& well);
    void AddFacies(const std::string& code, const std::string& name, const QWLOGPEN& pen, const QWLOGBRUSH& brush,
                   bool nullFacies = false);
    void SetSedimentUnitGrade(int grade);

    void Commit();

private:
    void InsertRow(const std::string& table, std::vector<WELLCELL> cells);
    std::vector<std::string>& Columns(const std::string& table);

    std::unique_ptr<CSqliteDatabase> m_db;
    std::unique_ptr<CSqliteTransaction> m_tx;
    std::vector<std::pair<std::string, std::vector<std::string>>> m_columns;  // per well table
};
