#pragma once
// The well database: well heads, the stratum tables of five grades, fine strata, connections,
// groups and the facies catalogue, read at once from one SQLite file (opened read-only) and
// then served from memory.
#include <memory>
#include <string>
#include <string_view>

#include "platform/welldb/FaciesType.h"
#include "platform/welldb/QWVariant.h"
#include "platform/welldb/TableDefinition.h"
#include "platform/welldb/WellConnection.h"
#include "platform/welldb/WellGroup.h"
#include "platform/welldb/WellRecords.h"
#include "platform/welldb/WellSchema.h"

// A data-source name "<table>.<column>" checked against the well tables.
struct WELLDATASOURCE {
    enum class Kind { None, WellTable, StratumTable } kind = Kind::None;
    std::string table;
    std::string column;
    int grade = -1;                              // for a stratum table
    const CColumnDefinition* definition = nullptr;
};

class CWellDataManager {
public:
    CWellDataManager();
    ~CWellDataManager();
    CWellDataManager(const CWellDataManager&) = delete;
    CWellDataManager& operator=(const CWellDataManager&) = delete;

    // The process-wide well database, empty until opened.
    static CWellDataManager* Instance();
    // Replaces the process-wide database by an empty one.
    static void ResetInstance();

    // Reads the whole database. Raises CFileException naming the file and the fault for a
    // missing file, a file that is no database, or contents that break the schema; the
    // previous contents are then kept.
    void Open(const std::string& path);
    void Clear();
    const std::string& GetPath() const { return m_path; }

    // Never null; empty when there are no wells.
    CWellPosition* GetWellPosition() const;
    // Null when the well has no row in that grade's table (or the grade or well is unknown).
    CWellStratum* GetWellStratum(int grade, int well) const;
    CWellStratum* GetWellStratum(int grade, std::string_view well) const;
    // Null when the well has no fine stratum in that grade.
    CWellFineStratum* GetWellFineStratum(int grade, int well) const;
    CWellFineStratum* GetWellFineStratum(int grade, std::string_view well) const;
    // The fine strata of the sediment-unit grade.
    CWellFineStratum* GetWellFineSedimentUnit(int well) const;
    CWellFineStratum* GetWellFineSedimentUnit(std::string_view well) const;

    // Strata of a grade, in order; 0 strata for a grade outside 0..4.
    int GetStratumCount(int grade) const;
    // Raises CInvalidArgException for a grade or index out of range.
    const std::string& GetStratumName(int grade, int i) const;
    // Negative when absent.
    int FindStratum(int grade, std::string_view name) const;

    // Sediment units: the strata of the sediment-unit grade (negative when there is none).
    int GetSedimentUnitGrade() const;
    int GetSedimentUnitCount() const;
    const std::string& GetSedimentUnitName(int i) const;

    // "一级分层界限数据" (or just "一级") gives 0, ... "五级分层界限数据" 4; other names are negative.
    static int ConvertStratumTypeToStratumGrade(std::string_view table);
    // "一级" ... "五级"; empty for a grade outside 0..4.
    static std::string ConvertStratumGradeToStratumType(int grade);
    // The table of a grade: "一级分层界限数据" ...; empty for a grade outside 0..4.
    static std::string GetStratumTableName(int grade);

    // Splits at the first "." and checks table and column against the table definitions.
    WELLDATASOURCE ResolveDataSource(std::string_view name) const;

    CTableDefinitionManager* GetTableDefinitionManager() const;
    CFaciesTypeManager* GetFaciesTypeManager() const;
    CWellGroupManager* GetWellGroupManager() const;
    CWellConnectionManager* GetWellConnectionManager() const;

    struct Data;

private:
    std::unique_ptr<Data> m_data;
    std::string m_path;
};
