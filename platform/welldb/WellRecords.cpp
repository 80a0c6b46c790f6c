#include "platform/welldb/WellRecords.h"

#include <algorithm>
#include <limits>

#include "platform/framework/Exceptions.h"
#include "platform/welldb/WellSchema.h"

CWellCellLayout::CWellCellLayout(std::vector<std::string> names) : m_names(std::move(names)) {
    for (std::size_t i = 0; i < m_names.size(); ++i) m_index.emplace(m_names[i], static_cast<int>(i));
}

int CWellCellLayout::Find(std::string_view name) const {
    auto it = m_index.find(name);
    return it == m_index.end() ? -1 : it->second;
}


struct CWellCellTable::TextIndex {
    std::unordered_map<std::string, std::uint32_t, StringHash, std::equal_to<>> ids;
};

CWellCellTable::CWellCellTable(std::shared_ptr<const CWellCellLayout> layout, std::vector<Column> columns)
    : m_layout(std::move(layout)), m_columns(std::move(columns)), m_textIndex(std::make_unique<TextIndex>()) {
    if (static_cast<int>(m_columns.size()) != m_layout->GetCount())
        throw CInvalidArgException("a cell table needs one kind per column of its layout");
    for (Column c : m_columns) {
        if (c == Column::Number) m_slot.push_back(static_cast<int>(m_numberColumns++));
        else if (c == Column::Text) m_slot.push_back(static_cast<int>(m_textColumns++));
        else m_slot.push_back(-1);
    }
}

CWellCellTable::~CWellCellTable() = default;

int CWellCellTable::AddRow(const CQWVariant* cells) {
    if (m_rows == std::numeric_limits<int>::max()) throw CInvalidArgException("a cell table is full");
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        const CQWVariant& v = cells[c];
        if (m_columns[c] == Column::Number && !v.IsNumber() && !v.IsNull())
            throw CInvalidArgException("column \"" + m_layout->GetName(static_cast<int>(c)) + "\" holds numbers");
        if (m_columns[c] == Column::Text && !v.IsString() && !v.IsNull())
            throw CInvalidArgException("column \"" + m_layout->GetName(static_cast<int>(c)) + "\" holds texts");
    }
    const std::size_t numberBase = static_cast<std::size_t>(m_rows) * m_numberColumns;
    m_numbers.resize(numberBase + m_numberColumns, 0.0);
    m_emptyNumbers.resize((numberBase + m_numberColumns + 63) / 64, 0);
    const std::size_t textBase = static_cast<std::size_t>(m_rows) * m_textColumns;
    m_texts.resize(textBase + m_textColumns, 0);
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        const CQWVariant& v = cells[c];
        const auto slot = static_cast<std::size_t>(m_slot[c]);
        if (m_columns[c] == Column::Number) {
            const std::size_t i = numberBase + slot;
            if (v.IsNumber()) m_numbers[i] = v.GetNumberValue();
            else m_emptyNumbers[i / 64] |= std::uint64_t{1} << (i % 64);
        } else if (m_columns[c] == Column::Text && v.IsString()) {
            auto& ids = m_textIndex->ids;
            auto it = ids.find(v.TextView());
            if (it == ids.end()) {
                it = ids.emplace(std::string(v.TextView()), static_cast<std::uint32_t>(m_distinct.size() + 1)).first;
                m_distinct.push_back(v);
            }
            m_texts[textBase + slot] = it->second;
        }
    }
    return m_rows++;
}

void CWellCellTable::FinishRows() {
    m_textIndex = std::make_unique<TextIndex>();
    m_numbers.shrink_to_fit();
    m_emptyNumbers.shrink_to_fit();
    m_texts.shrink_to_fit();
    m_distinct.shrink_to_fit();
}

int CWellCellTable::ReadCell(int row, int column, CQWVariant* value) const {
    if (!value) return 0;
    value->Clear();
    if (row < 0 || row >= m_rows || column < 0 || column >= static_cast<int>(m_columns.size())) return 0;
    const auto slot = static_cast<std::size_t>(m_slot[static_cast<std::size_t>(column)]);
    switch (m_columns[static_cast<std::size_t>(column)]) {
    case Column::Number: {
        const std::size_t i = static_cast<std::size_t>(row) * m_numberColumns + slot;
        if (m_emptyNumbers[i / 64] >> (i % 64) & 1) value->SetNull();
        else value->SetNumberValue(m_numbers[i]);
        return 1;
    }
    case Column::Text: {
        const std::uint32_t id = m_texts[static_cast<std::size_t>(row) * m_textColumns + slot];
        if (id == 0) value->SetNull();
        else *value = m_distinct[id - 1];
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
    const std::size_t i =
        static_cast<std::size_t>(row) * m_numberColumns + static_cast<std::size_t>(m_slot[static_cast<std::size_t>(column)]);
    return m_emptyNumbers[i / 64] >> (i % 64) & 1 ? otherwise : m_numbers[i];
}

namespace {

int ReadCell(const CWellCellLayout& layout, const std::vector<CQWVariant>& cells, std::string_view column,
             CQWVariant* value) {
    if (!value) return 0;
    value->Clear();
    int c = layout.Find(column);
    if (c < 0 || c >= static_cast<int>(cells.size())) return 0;
    *value = cells[static_cast<std::size_t>(c)];
    return value->IsValid() ? 1 : 0;
}

}  // namespace

CWellPosition::CWellPosition() : m_layout(std::make_shared<CWellCellLayout>(std::vector<std::string>{})) {}

CWellPosition::CWellPosition(std::shared_ptr<const CWellCellLayout> layout, std::vector<WELLPOSITION> wells)
    : m_layout(std::move(layout)), m_wells(std::move(wells)) {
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

void CWellPosition::SetPath(int i, std::vector<WELLPATHPOINT> path) {
    CheckIndex("well", i, GetRecordCount());
    m_wells[static_cast<std::size_t>(i)].path = std::move(path);
}

void CWellPosition::PositionAt(int i, double depth, double& x, double& y) const {
    CheckIndex("well", i, GetRecordCount());
    const WELLPOSITION& w = m_wells[static_cast<std::size_t>(i)];
    x = w.x;
    y = w.y;
    if (w.path.empty() || depth == FLT_MAX || !(depth > 0) || w.x == FLT_MAX || w.y == FLT_MAX) return;
    // The head is the path's point at depth 0.
    double d0 = 0, x0 = w.x, y0 = w.y;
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

CWellStratum::CWellStratum(std::string well, int grade, std::shared_ptr<const CWellCellTable> table, int stratumCount)
    : m_well(std::move(well)), m_grade(grade), m_wellColumn(table->GetLayout().Find(welldb::COL_WELL)),
      m_topColumn(table->GetLayout().Find(welldb::COL_TOP)), m_table(std::move(table)), m_rows(static_cast<std::size_t>(std::max(0, stratumCount)), -1) {}

bool CWellStratum::IsValidStratum(int stratum) const {
    if (stratum < 0 || stratum >= GetStratumCount()) return false;
    const std::int32_t row = m_rows[static_cast<std::size_t>(stratum)];
    return row >= 0 && m_table->GetNumber(row, m_topColumn, FLT_MAX) != FLT_MAX;
}

int CWellStratum::GetFirstValidStratumIndex(int stratum) const {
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
    return m_table->GetNumber(m_rows[static_cast<std::size_t>(stratum)], m_topColumn, FLT_MAX);
}

int CWellStratum::GetFieldValue(int stratum, std::string_view column, CQWVariant* value) const {
    if (stratum < 0 || stratum >= GetStratumCount() || m_rows[static_cast<std::size_t>(stratum)] < 0) {
        if (value) value->Clear();
        return 0;
    }
    if (!value) return 0;
    const int c = m_table->GetLayout().Find(column);
    if (c >= 0 && c == m_wellColumn) {  // the table omits it
        value->SetStringValue(m_well);
        return 1;
    }
    return m_table->ReadCell(m_rows[static_cast<std::size_t>(stratum)], c, value);
}

CWellFineStratum::CWellFineStratum(std::string well, int grade, std::vector<WELLFINESTRATUM> records)
    : m_well(std::move(well)), m_grade(grade), m_records(std::move(records)) {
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
        if (r.topDepth <= depth && depth <= r.topDepth + r.thickness) return static_cast<int>(i);
    }
    return -1;
}
