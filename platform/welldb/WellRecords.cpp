/*
 * Holds what was read from the well database in memory and answers lookups by well, stratum,
 * column name and depth. A layout turns a column name into an index, and a cell table splits each
 * appended row into packed number and text columns that share that layout. The strata of many
 * wells can share one table: each well claims a run of slots when constructed, the loader appends
 * rows and points slots at them, and FinishRows then drops what only appending needed. Later reads
 * go from stratum to slot to row to cell. Well heads keep their cells as plain variants per well,
 * and fine strata are a sorted list searched by depth.
 */
#include "platform/welldb/WellRecords.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "platform/framework/Exceptions.h"
#include "platform/welldb/WellSchema.h"

// A repeated name keeps the index of its first column, because emplace leaves an existing key
// alone. The later column still counts in GetCount and can be reached by index, but not through
// Find.
CWellCellLayout::CWellCellLayout(std::vector<std::string> names) : m_names(std::move(names)) {
    for (std::size_t i = 0; i < m_names.size(); ++i) m_index.emplace(m_names[i], static_cast<int>(i));
}

// The -1 can be passed on as a column index: the table's ReadCell and GetNumber treat a negative
// column as outside the table.
int CWellCellLayout::Find(std::string_view name) const {
    auto it = m_index.find(name);
    return it == m_index.end() ? -1 : it->second;
}

// Whole numbers in the fewest bytes (1, 2 or 4 each) that hold every one kept so far.
class CWellCellTable::PackedInts {
public:
    // One width holds for the whole buffer, so 6 bytes are 6 values at width 1 and 3 values at
    // width 2. The width is never 0, which the division needs.
    std::size_t Size() const { return m_bytes.size() / m_width; }
    std::int32_t Get(std::size_t i) const {
        const std::uint8_t* p = m_bytes.data() + i * m_width;
        switch (m_width) {
        // The cast to a signed byte restores the sign: the stored byte 0xFF reads as -1, not 255.
        case 1: return static_cast<std::int8_t>(*p);
        case 2: {
            std::int16_t v;
            // memcpy reads the value out of the byte buffer without going through a pointer of
            // another type. Push writes the same way, so the byte order is the machine's own.
            std::memcpy(&v, p, sizeof v);
            return v;
        }
        default: {
            std::int32_t v;
            std::memcpy(&v, p, sizeof v);
            return v;
        }
        }
    }
    // The width only grows. In a one-byte column, 127 is appended as it is, while 128 first makes
    // all earlier values two bytes wide, and 32768 would make them four. A small value in a wide
    // column is stored at the column's width.
    void Push(std::int32_t v) {
        const std::size_t need = v >= INT8_MIN && v <= INT8_MAX ? 1 : v >= INT16_MIN && v <= INT16_MAX ? 2 : 4;
        // Widening must come before the end position is taken, since it replaces the buffer and
        // changes the width.
        if (need > m_width) Widen(need);
        const std::size_t at = m_bytes.size();
        m_bytes.resize(at + m_width);
        std::uint8_t* p = m_bytes.data() + at;
        if (m_width == 1) {
            *p = static_cast<std::uint8_t>(static_cast<std::int8_t>(v));
        } else if (m_width == 2) {
            const auto w = static_cast<std::int16_t>(v);
            std::memcpy(p, &w, sizeof w);
        } else {
            std::memcpy(p, &v, sizeof v);
        }
    }
    void ShrinkToFit() { m_bytes.shrink_to_fit(); }

private:
    // Copies the values one by one into a wider buffer and then takes over its bytes and width
    // together, so Size and Get never see one without the other. The values fitted the narrower
    // width, so the inner Push calls never widen again.
    void Widen(std::size_t width) {
        PackedInts wider;
        wider.m_width = width;
        // Keeps the room counted in values, not bytes: a capacity of 100 one-byte values becomes
        // 200 bytes at width 2. The minimum of 1 leaves room for the first value of an empty
        // column.
        wider.m_bytes.reserve(std::max<std::size_t>(m_bytes.capacity() / m_width, 1) * width);
        for (std::size_t i = 0; i < Size(); ++i) wider.Push(Get(i));
        *this = std::move(wider);
    }

    std::vector<std::uint8_t> m_bytes;
    std::size_t m_width = 1;
};

namespace {

// The finest unit tried is a millionth; a number that needs more decimals turns its column into
// doubles.
constexpr int kMaxDecimals = 6;
constexpr double kPowersOfTen[kMaxDecimals + 1] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};

// v as a whole number of 10^-decimals that gives v back bit for bit (a division of two exact
// numbers is rounded once, as the reading of the decimal text was).
std::optional<std::int32_t> Scaled(double v, int decimals) {
    // For 12.34 one decimal gives 123.4, which rounds to 123 and reads back as 12.3, so it is
    // refused. Two decimals give 1234, and 1234 / 100 is 12.34 again.
    const double t = v * kPowersOfTen[decimals];
    // The negated comparison also refuses NaN, which compares false with everything. It must stand
    // before the rounding, so that the result fits 32 bits.
    if (!(std::fabs(t) <= static_cast<double>(INT32_MAX))) return std::nullopt;
    const auto m = static_cast<std::int32_t>(std::llround(t));
    // Comparing bits instead of values tells -0.0 from 0.0. A negative zero therefore has no
    // whole-number form and is kept as a double.
    if (std::bit_cast<std::uint64_t>(m / kPowersOfTen[decimals]) != std::bit_cast<std::uint64_t>(v)) return std::nullopt;
    return m;
}

}  // namespace

// One number column. It starts in whole units and moves one way only, to finer units and at last
// to doubles. All rows share the current unit, and empty rows hold a placeholder 0, so a row's
// index is also its position in the values.
struct CWellCellTable::NumberColumn {
    int decimals = 0;                 // kept as whole numbers of 10^-decimals ...
    PackedInts scaled;
    bool wide = false;                // ... or as doubles
    std::vector<double> doubles;
    std::vector<std::uint64_t> empty;  // one bit per row

    // Rows must come in order from 0 without gaps, because a new word of empty bits is added just
    // when row is a multiple of 64. Row 70, for example, uses bit 6 of word 1.
    void Push(const CQWVariant& v, std::size_t row) {
        if (row % 64 == 0) empty.push_back(0);
        if (!v.IsNumber()) {
            empty[row / 64] |= std::uint64_t{1} << (row % 64);
            // The placeholder keeps later rows at their own positions; the bit set above tells it
            // from a real 0.
            if (wide) doubles.push_back(0);
            else scaled.Push(0);
            return;
        }
        const double d = v.GetNumberValue();
        if (!wide) {
            // Starts at the current unit, as a coarser one could lose earlier numbers. After 12 in
            // whole units, 12.5 fails at 0 decimals and fits at 1: the 12 is rescaled to 120 and
            // 125 is appended.
            for (int k = decimals; k <= kMaxDecimals; ++k) {
                auto m = Scaled(d, k);
                if (!m) continue;
                // If an earlier number overflows in this unit it would overflow in any finer one
                // too, so the search ends and the column becomes doubles.
                if (k > decimals && !Rescale(k)) break;
                scaled.Push(*m);
                return;
            }
            GoWide();
        }
        doubles.push_back(d);
    }
    bool IsEmpty(std::size_t row) const { return empty[row / 64] >> (row % 64) & 1; }
    // An empty row reads as its placeholder 0, so callers ask IsEmpty first.
    double Get(std::size_t row) const { return wide ? doubles[row] : scaled.Get(row) / kPowersOfTen[decimals]; }
    void ShrinkToFit() {
        scaled.ShrinkToFit();
        doubles.shrink_to_fit();
        empty.shrink_to_fit();
    }

private:
    // The numbers so far in a finer unit; false when one would not fit.
    bool Rescale(int k) {
        // Going from 1 to 3 decimals multiplies by 100. The product is taken in 64 bits, where a
        // 32-bit value times at most a million cannot overflow. Earlier numbers still read back
        // exactly, because 125 / 10 and 12500 / 1000 are the same quotient, rounded once.
        const auto factor = static_cast<std::int64_t>(kPowersOfTen[k - decimals]);
        PackedInts finer;
        for (std::size_t i = 0; i < scaled.Size(); ++i) {
            const std::int64_t m = scaled.Get(i) * factor;
            // The finer values are built aside, so a failure here leaves the column and its unit
            // as they were for GoWide to convert.
            if (m < INT32_MIN || m > INT32_MAX) return false;
            finer.Push(static_cast<std::int32_t>(m));
        }
        scaled = std::move(finer);
        decimals = k;
        return true;
    }
    void GoWide() {
        // The extra place is for the number that caused the change, which Push appends next.
        doubles.reserve(scaled.Size() + 1);
        for (std::size_t i = 0; i < scaled.Size(); ++i) doubles.push_back(scaled.Get(i) / kPowersOfTen[decimals]);
        // Must follow the conversion, which still reads the scaled values; it frees them, as Get
        // uses the doubles from here on.
        scaled = PackedInts();
        wide = true;
    }
};

// Lets a text be looked up by a string view, so a repeated text needs no new string.
struct CWellCellTable::TextIndex {
    std::unordered_map<std::string, std::uint32_t, StringHash, std::equal_to<>> ids;
};

CWellCellTable::CWellCellTable(std::shared_ptr<const CWellCellLayout> layout, std::vector<Column> columns)
    : m_layout(std::move(layout)), m_columns(std::move(columns)), m_textIndex(std::make_unique<TextIndex>()) {
    if (static_cast<int>(m_columns.size()) != m_layout->GetCount())
        throw CInvalidArgException("a cell table needs one kind per column of its layout");
    // Numbers the columns within their kind: Number, Text, Omitted, Number get the slots 0, 0, -1,
    // 1.
    std::size_t numbers = 0, texts = 0;
    for (Column c : m_columns) {
        if (c == Column::Number) m_slot.push_back(static_cast<int>(numbers++));
        else if (c == Column::Text) m_slot.push_back(static_cast<int>(texts++));
        else m_slot.push_back(-1);
    }
    m_numbers.resize(numbers);
    m_texts.resize(texts);
}

// Defined here, where the nested types are complete; the header only declares them, which is not
// enough to destroy the members that hold them.
CWellCellTable::~CWellCellTable() = default;

int CWellCellTable::AddRow(const CQWVariant* cells) {
    // One row can add at most one new text per text column, so this check, made before anything is
    // stored, keeps every text number within 32 signed bits.
    if (m_rows == std::numeric_limits<int>::max() || m_distinct.size() + m_texts.size() >= INT32_MAX)
        throw CInvalidArgException("a cell table is full");
    // All cells are checked before the first is stored. A refused row thus leaves the table
    // unchanged, where storing along the way would leave some columns one value longer than
    // others. Cells of omitted columns are not looked at.
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        const CQWVariant& v = cells[c];
        if (m_columns[c] == Column::Number && !v.IsNumber() && !v.IsNull())
            throw CInvalidArgException("column \"" + m_layout->GetName(static_cast<int>(c)) + "\" holds numbers");
        if (m_columns[c] == Column::Text && !v.IsString() && !v.IsNull())
            throw CInvalidArgException("column \"" + m_layout->GetName(static_cast<int>(c)) + "\" holds texts");
    }
    const auto row = static_cast<std::size_t>(m_rows);
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        const CQWVariant& v = cells[c];
        // For an omitted column this is -1 turned into a huge index, which neither branch below
        // uses.
        const auto slot = static_cast<std::size_t>(m_slot[c]);
        if (m_columns[c] == Column::Number) {
            m_numbers[slot].Push(v, row);
        } else if (m_columns[c] == Column::Text) {
            std::uint32_t id = 0;
            if (v.IsString()) {
                auto& ids = m_textIndex->ids;
                auto it = ids.find(v.TextView());
                if (it == ids.end()) {
                    // The number is the text's coming position in m_distinct plus 1, so it must be
                    // taken before the push_back. The first text gets 1, and 0 stays free for
                    // empty cells.
                    it = ids.emplace(std::string(v.TextView()), static_cast<std::uint32_t>(m_distinct.size() + 1)).first;
                    m_distinct.push_back(v);
                }
                id = it->second;
            }
            m_texts[slot].Push(static_cast<std::int32_t>(id));
        }
    }
    return m_rows++;
}

int CWellCellTable::AddSlots(int count) {
    if (count < 0 || m_slotRows.size() + static_cast<std::size_t>(count) > static_cast<std::size_t>(INT32_MAX))
        throw CInvalidArgException("a cell table cannot hold " + std::to_string(count) + " more slots");
    // With 3 slots in use, a request for 5 returns 3 and the run is slots 3 to 7. A count of 0
    // gives an empty run.
    const auto first = static_cast<int>(m_slotRows.size());
    m_slotRows.resize(m_slotRows.size() + static_cast<std::size_t>(count), -1);
    return first;
}

// The row itself is not checked against the table. A row out of range makes ReadCell answer
// invalid and GetNumber answer its fallback.
void CWellCellTable::SetSlotRow(int slot, int row) {
    CheckIndex("cell table slot", slot, static_cast<long long>(m_slotRows.size()));
    m_slotRows[static_cast<std::size_t>(slot)] = row;
}

void CWellCellTable::FinishRows() {
    // Empties the map but leaves it usable. A text added after this would get a new number even if
    // the table already holds it, so this call belongs after the last row.
    m_textIndex = std::make_unique<TextIndex>();
    m_slotRows.shrink_to_fit();
    for (auto& n : m_numbers) n.ShrinkToFit();
    for (auto& t : m_texts) t.ShrinkToFit();
    m_distinct.shrink_to_fit();
}

// An empty cell and a cell that does not exist differ: the first gives a null value and returns 1,
// the second leaves the value cleared and returns 0.
int CWellCellTable::ReadCell(int row, int column, CQWVariant* value) const {
    if (!value) return 0;
    value->Clear();
    if (row < 0 || row >= m_rows || column < 0 || column >= static_cast<int>(m_columns.size())) return 0;
    const auto slot = static_cast<std::size_t>(m_slot[static_cast<std::size_t>(column)]);
    const auto r = static_cast<std::size_t>(row);
    switch (m_columns[static_cast<std::size_t>(column)]) {
    case Column::Number: {
        const NumberColumn& n = m_numbers[slot];
        if (n.IsEmpty(r)) value->SetNull();
        else value->SetNumberValue(n.Get(r));
        return 1;
    }
    case Column::Text: {
        const std::int32_t id = m_texts[slot].Get(r);
        // Undoes the numbering of AddRow: 0 is an empty cell and 1 is the first distinct text.
        if (id == 0) value->SetNull();
        else *value = m_distinct[static_cast<std::size_t>(id - 1)];
        return 1;
    }
    case Column::Omitted: break;
    }
    return 0;
}

double CWellCellTable::GetNumber(int row, int column, double otherwise) const {
    if (row < 0 || row >= m_rows || column < 0 || column >= static_cast<int>(m_columns.size()) ||
        m_columns[static_cast<std::size_t>(column)] != Column::Number)
        return otherwise;
    const NumberColumn& n = m_numbers[static_cast<std::size_t>(m_slot[static_cast<std::size_t>(column)])];
    const auto r = static_cast<std::size_t>(row);
    return n.IsEmpty(r) ? otherwise : n.Get(r);
}

namespace {

int ReadCell(const CWellCellLayout& layout, const std::vector<CQWVariant>& cells, std::string_view column,
             CQWVariant* value) {
    if (!value) return 0;
    value->Clear();
    int c = layout.Find(column);
    // The second test covers a well that has fewer cells than the layout has names.
    if (c < 0 || c >= static_cast<int>(cells.size())) return 0;
    *value = cells[static_cast<std::size_t>(c)];
    return value->IsValid() ? 1 : 0;
}

}  // namespace

// Gives even an empty object a layout, since GetLayout dereferences it without a test.
CWellPosition::CWellPosition() : m_layout(std::make_shared<CWellCellLayout>(std::vector<std::string>{})) {}

CWellPosition::CWellPosition(std::shared_ptr<const CWellCellLayout> layout, std::vector<WELLPOSITION> wells)
    : m_layout(std::move(layout)), m_wells(std::move(wells)) {
    // When two wells share a name, FindData gives the first; the other can be reached by index
    // only.
    for (std::size_t i = 0; i < m_wells.size(); ++i) m_byName.emplace(m_wells[i].name, static_cast<int>(i));
}

const std::string& CWellPosition::GetName(int i) const {
    CheckIndex("well", i, GetRecordCount());
    return m_wells[static_cast<std::size_t>(i)].name;
}

double CWellPosition::GetX(int i) const {
    CheckIndex("well", i, GetRecordCount());
    return m_wells[static_cast<std::size_t>(i)].x;
}

double CWellPosition::GetY(int i) const {
    CheckIndex("well", i, GetRecordCount());
    return m_wells[static_cast<std::size_t>(i)].y;
}

// The path is stored as given and not sorted. PositionAt stops at the first point at or below the
// depth, so increasing order is up to the caller.
void CWellPosition::SetPath(int i, std::vector<WELLPATHPOINT> path) {
    CheckIndex("well", i, GetRecordCount());
    m_wells[static_cast<std::size_t>(i)].path = std::move(path);
}

void CWellPosition::PositionAt(int i, double depth, double& x, double& y) const {
    CheckIndex("well", i, GetRecordCount());
    const WELLPOSITION& w = m_wells[static_cast<std::size_t>(i)];
    x = w.x;
    y = w.y;
    // The negated test also sends a NaN depth to the head. An unset head coordinate is returned as
    // FLT_MAX rather than blended with real path points.
    if (w.path.empty() || depth == FLT_MAX || !(depth > 0) || w.x == FLT_MAX || w.y == FLT_MAX) return;
    // The head is the path's point at depth 0.
    double d0 = 0, x0 = w.x, y0 = w.y;
    // Walks down until a point is at or below the depth, then interpolates from the point before
    // it. With points (110, 200) at 1000 and (130, 220) at 2000, depth 1500 gives t = 0.5 and the
    // position (120, 210).
    for (const WELLPATHPOINT& p : w.path) {
        if (depth <= p.depth) {
            double span = p.depth - d0;
            double t = span > 0 ? (depth - d0) / span : 1.0;
            x = x0 + t * (p.x - x0);
            y = y0 + t * (p.y - y0);
            return;
        }
        d0 = p.depth;
        x0 = p.x;
        y0 = p.y;
    }
    x = x0;  // below the last survey point the well keeps its last position
    y = y0;
}

double CWellPosition::GetX(int i, double depth) const {
    // Left unset on purpose: PositionAt either sets both or raises for a bad index.
    double x, y;
    PositionAt(i, depth, x, y);
    return x;
}

double CWellPosition::GetY(int i, double depth) const {
    double x, y;
    PositionAt(i, depth, x, y);
    return y;
}

int CWellPosition::FindData(std::string_view name) const {
    auto it = m_byName.find(name);
    return it == m_byName.end() ? -1 : it->second;
}

int CWellPosition::GetFieldValue(int i, std::string_view column, CQWVariant* value) const {
    if (i < 0 || i >= GetRecordCount()) {
        if (value) value->Clear();
        return 0;
    }
    return ReadCell(*m_layout, m_wells[static_cast<std::size_t>(i)].cells, column, value);
}

// Claims this well's run of slots in the shared table, so constructing a record changes the table.
// The initialisers run in the order the members are declared, and m_table is declared last: moved
// any earlier, it would leave the others a null table to read. A negative count becomes 0.
CWellStratum::CWellStratum(std::string well, int grade, std::shared_ptr<CWellCellTable> table, int stratumCount)
    : m_well(std::move(well)), m_grade(grade), m_count(std::max(0, stratumCount)),
      m_firstSlot(table->AddSlots(m_count)), m_wellColumn(table->GetLayout().Find(welldb::COL_WELL)),
      m_topColumn(table->GetLayout().Find(welldb::COL_TOP)), m_table(std::move(table)) {}

void CWellStratum::SetRow(int stratum, int row) {
    CheckIndex("stratum", stratum, GetStratumCount());
    m_table->SetSlotRow(m_firstSlot + stratum, row);
}

bool CWellStratum::IsValidStratum(int stratum) const {
    // The range test is more than a formality: the slot after this well's run may belong to
    // another well, whose row would then be read.
    if (stratum < 0 || stratum >= GetStratumCount()) return false;
    const int row = Row(stratum);
    // FLT_MAX stands for no depth, so a missing top column, an empty cell and a stored FLT_MAX all
    // make the stratum invalid.
    return row >= 0 && m_table->GetNumber(row, m_topColumn, FLT_MAX) != FLT_MAX;
}

int CWellStratum::GetFirstValidStratumIndex(int stratum) const {
    // A negative start finds nothing here, while GetLastValidStratumIndex pulls a start past the
    // end back to the last stratum: with 5 strata, 9 starts at 4.
    if (stratum < 0) return -1;
    for (int i = stratum; i < GetStratumCount(); ++i)
        if (IsValidStratum(i)) return i;
    return -1;
}

int CWellStratum::GetLastValidStratumIndex(int stratum) const {
    for (int i = std::min(stratum, GetStratumCount() - 1); i >= 0; --i)
        if (IsValidStratum(i)) return i;
    return -1;
}

double CWellStratum::GetTopDepth(int stratum) const {
    CheckIndex("stratum", stratum, GetStratumCount());
    // A stratum without a row passes a negative row on, which GetNumber answers with FLT_MAX.
    return m_table->GetNumber(Row(stratum), m_topColumn, FLT_MAX);
}

int CWellStratum::GetFieldValue(int stratum, std::string_view column, CQWVariant* value) const {
    const int row = stratum >= 0 && stratum < GetStratumCount() ? Row(stratum) : -1;
    if (row < 0) {
        if (value) value->Clear();
        return 0;
    }
    if (!value) return 0;
    const int c = m_table->GetLayout().Find(column);
    // An unknown column and a layout without a well column both give -1; without the first test
    // they would match, and the well's name would be returned for any unknown column.
    if (c >= 0 && c == m_wellColumn) {  // the table omits it
        value->SetStringValue(m_well);
        return 1;
    }
    return m_table->ReadCell(row, c, value);
}

CWellFineStratum::CWellFineStratum(std::string well, int grade, std::vector<WELLFINESTRATUM> records)
    : m_well(std::move(well)), m_grade(grade), m_records(std::move(records)) {
    // Records with equal tops keep the order they came in, which decides the one
    // FindSandStratumByDepth reports.
    std::stable_sort(m_records.begin(), m_records.end(),
                     [](const WELLFINESTRATUM& a, const WELLFINESTRATUM& b) { return a.topDepth < b.topDepth; });
}

const WELLFINESTRATUM& CWellFineStratum::GetRecord(int i) const {
    CheckIndex("fine stratum", i, GetRecordCount());
    return m_records[static_cast<std::size_t>(i)];
}

int CWellFineStratum::FindSandStratumByDepth(double depth) const {
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        const auto& r = m_records[i];
        // Both ends belong to the interval, so a depth on a shared boundary goes to the upper
        // record. With 1000 to 1002 and 1002 to 1005, depth 1002 gives index 0; a depth in a gap
        // matches nothing.
        if (r.topDepth <= depth && depth <= r.topDepth + r.thickness) return static_cast<int>(i);
    }
    return -1;
}
