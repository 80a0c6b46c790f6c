#pragma once
// The well records read from the database: well heads with their cells, the stratum records
// of one well in one grade (their cells kept by column in a table per grade), and the fine
// (sand) strata of one well in one grade.
#include <cfloat>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/framework/Strings.h"
#include "platform/welldb/QWVariant.h"

// Names of the cells each row of a table holds, shared by all rows of that table.
class CWellCellLayout {
public:
    explicit CWellCellLayout(std::vector<std::string> names);
    int GetCount() const { return static_cast<int>(m_names.size()); }
    const std::string& GetName(int i) const { return m_names[static_cast<std::size_t>(i)]; }
    // Negative when the table has no such column.
    int Find(std::string_view name) const;

private:
    std::vector<std::string> m_names;
    std::unordered_map<std::string, int, StringHash, std::equal_to<>> m_index;
};

// The cells of the rows of one table, kept by column: a number column as whole numbers of a
// decimal unit (hundredths for depths of two decimals) that give every number back exactly,
// or as doubles once one has no such form; a text column as the number of the text among
// the table's distinct texts (a field's codes and names repeat from row to row). Whole
// numbers take one, two or four bytes, as few as the column's largest needs. An omitted
// column keeps nothing: its owner knows its cells. Rows are appended while the table is
// read, then only read.
class CWellCellTable {
public:
    enum class Column : std::uint8_t { Number, Text, Omitted };

    CWellCellTable(std::shared_ptr<const CWellCellLayout> layout, std::vector<Column> columns);
    ~CWellCellTable();

    const CWellCellLayout& GetLayout() const { return *m_layout; }
    int GetRowCount() const { return m_rows; }
    // Appends a row of the layout's count of cells, each null, or a number in a number column,
    // or a text in a text column (raises CInvalidArgException otherwise); returns its index.
    int AddRow(const CQWVariant* cells);
    // Gives back the room only appending needs.
    void FinishRows();
    // Reads a cell into value (cleared first): invalid for an omitted column or a row or column
    // outside the table. Returns 1 when the value is valid.
    int ReadCell(int row, int column, CQWVariant* value) const;
    // The number of a number column's cell; `otherwise` when it is empty or not a number column.
    double GetNumber(int row, int column, double otherwise) const;

    // Slots naming rows, in runs, for records that own several rows (a well's strata): a run
    // of `count` slots, each naming no row yet; returns its first slot.
    int AddSlots(int count);
    // The row a slot names, negative for none (or a slot outside the runs).
    int GetSlotRow(int slot) const {
        return slot >= 0 && static_cast<std::size_t>(slot) < m_slotRows.size() ? m_slotRows[static_cast<std::size_t>(slot)] : -1;
    }
    // Raises CInvalidArgException for a slot outside the runs.
    void SetSlotRow(int slot, int row);

private:
    class PackedInts;
    struct NumberColumn;
    struct TextIndex;
    std::shared_ptr<const CWellCellLayout> m_layout;
    std::vector<Column> m_columns;
    std::vector<int> m_slot;                 // a column's place among the columns of its kind
    int m_rows = 0;
    std::vector<NumberColumn> m_numbers;
    std::vector<PackedInts> m_texts;         // per row 0 for an empty cell, else 1 + the text
    std::vector<CQWVariant> m_distinct;      // the distinct texts
    std::unique_ptr<TextIndex> m_textIndex;  // text to number, while rows are appended
    std::vector<std::int32_t> m_slotRows;
};

// A point of a deviated well's path: measured depth and world position there.
struct WELLPATHPOINT {
    double depth;
    double x;
    double y;
};

// One well of the well-position table.
struct WELLPOSITION {
    std::string name;
    double x = FLT_MAX;                 // well head, world coordinates
    double y = FLT_MAX;
    std::vector<WELLPATHPOINT> path;    // by increasing depth; empty for a vertical well
    std::vector<CQWVariant> cells;      // in the table layout's order
};

class CWellPosition {
public:
    CWellPosition();
    CWellPosition(std::shared_ptr<const CWellCellLayout> layout, std::vector<WELLPOSITION> wells);

    int GetRecordCount() const { return static_cast<int>(m_wells.size()); }
    const WELLPOSITION* GetDataBuf() const { return m_wells.empty() ? nullptr : m_wells.data(); }
    // These raise CInvalidArgException for a well outside 0..count-1.
    const std::string& GetName(int i) const;
    double GetX(int i) const;
    double GetY(int i) const;
    // Position of a deviated well at a measured depth, interpolated along its path; the well
    // head for a vertical well, a depth at or above the head, or FLT_MAX.
    double GetX(int i, double depth) const;
    double GetY(int i, double depth) const;
    // Index of the well of that name, negative when absent.
    int FindData(std::string_view name) const;
    // Reads a cell into value (cleared first): invalid for an unknown well or column, null for
    // an empty cell. Returns 1 when the value is valid.
    int GetFieldValue(int i, std::string_view column, CQWVariant* value) const;
    const CWellCellLayout& GetLayout() const { return *m_layout; }

    // Filling, for the loader: the path of well i, by increasing depth.
    void SetPath(int i, std::vector<WELLPATHPOINT> path);

private:
    void PositionAt(int i, double depth, double& x, double& y) const;
    std::shared_ptr<const CWellCellLayout> m_layout;
    std::vector<WELLPOSITION> m_wells;
    std::unordered_map<std::string, int, StringHash, std::equal_to<>> m_byName;
};

// The stratum rows of one well in one grade, indexed by the grade's stratum index. The rows
// are kept in the grade's table, shared by all wells, which names the well's row of each
// stratum in a run of its slots; the table omits the well-name column, which is this well's
// name in every row.
class CWellStratum {
public:
    CWellStratum(std::string well, int grade, std::shared_ptr<CWellCellTable> table, int stratumCount);

    const std::string& GetWellName() const { return m_well; }
    int GetGrade() const { return m_grade; }
    int GetStratumCount() const { return m_count; }
    // A stratum is valid for this well when its row gives a top depth.
    bool IsValidStratum(int stratum) const;
    // The first valid stratum at or below the given one (index >= stratum), negative when none.
    int GetFirstValidStratumIndex(int stratum) const;
    // The last valid stratum at or above the given one (index <= stratum), negative when none.
    int GetLastValidStratumIndex(int stratum) const;
    // Raises CInvalidArgException outside 0..count-1; FLT_MAX when the well has no top there.
    double GetTopDepth(int stratum) const;
    // As CWellPosition::GetFieldValue; a stratum the well has no row for reads invalid.
    int GetFieldValue(int stratum, std::string_view column, CQWVariant* value) const;

    // Filling, for the loader: whether the well has a row for the stratum, and giving it one
    // (a row of the table).
    bool HasRow(int stratum) const { return Row(stratum) >= 0; }
    void SetRow(int stratum, int row);

private:
    // The stratum's row of the table, negative when none.
    int Row(int stratum) const { return m_table->GetSlotRow(m_firstSlot + stratum); }

    std::string m_well;
    int m_grade;
    int m_count;
    int m_firstSlot;
    int m_wellColumn;
    int m_topColumn;
    std::shared_ptr<CWellCellTable> m_table;  // read only, but while it is filled
};

// One fine stratum (sand unit) of a well: a depth interval that lies in the units first to
// last of its grade's strata.
struct WELLFINESTRATUM {
    double topDepth = 0;
    double thickness = 0;
    std::int16_t firstUnit = -1;        // stratum indexes of the grade
    std::int16_t lastUnit = -1;
    double netValidThick = 0;           // net valid (pay) thickness; 0 when none

    double GetTotalNetValidThickOfSandStratum() const { return netValidThick; }
    bool ContainsUnit(int unit) const { return firstUnit <= unit && unit <= lastUnit; }
};
static_assert(std::is_trivially_copyable_v<WELLFINESTRATUM>);

class CWellFineStratum {
public:
    CWellFineStratum(std::string well, int grade, std::vector<WELLFINESTRATUM> records);

    const std::string& GetWellName() const { return m_well; }
    int GetGrade() const { return m_grade; }
    int GetRecordCount() const { return static_cast<int>(m_records.size()); }
    const WELLFINESTRATUM* GetDataBuf() const { return m_records.empty() ? nullptr : m_records.data(); }
    // Raises CInvalidArgException outside 0..count-1.
    const WELLFINESTRATUM& GetRecord(int i) const;
    // The first record whose interval top..top+thickness holds the depth, negative when none.
    int FindSandStratumByDepth(double depth) const;
    double GetSandStratumTopDepth(int i) const { return GetRecord(i).topDepth; }
    double GetSandStratumThick(int i) const { return GetRecord(i).thickness; }

private:
    std::string m_well;
    int m_grade;
    std::vector<WELLFINESTRATUM> m_records;  // by increasing top depth
};
