#include "platform/welldb/WellRecords.h"

#include <algorithm>

#include "platform/framework/Exceptions.h"

CWellCellLayout::CWellCellLayout(std::vector<std::string> names) : m_names(std::move(names)) {
    for (std::size_t i = 0; i < m_names.size(); ++i) m_index.emplace(m_names[i], static_cast<int>(i));
}

int CWellCellLayout::Find(std::string_view name) const {
    auto it = m_index.find(std::string(name));
    return it == m_index.end() ? -1 : it->second;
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
    auto it = m_byName.find(std::string(name));
    return it == m_byName.end() ? -1 : it->second;
}

int CWellPosition::GetFieldValue(int i, std::string_view column, CQWVariant* value) const {
    if (i < 0 || i >= GetRecordCount()) {
        if (value) value->Clear();
        return 0;
    }
    return ReadCell(*m_layout, m_wells[static_cast<std::size_t>(i)].cells, column, value);
}

CWellStratum::CWellStratum(std::string well, int grade, std::shared_ptr<const CWellCellLayout> layout,
                           int stratumCount)
    : m_well(std::move(well)), m_grade(grade), m_layout(std::move(layout)),
      m_records(static_cast<std::size_t>(std::max(0, stratumCount))) {}

bool CWellStratum::IsValidStratum(int stratum) const {
    if (stratum < 0 || stratum >= GetStratumCount()) return false;
    const auto& r = m_records[static_cast<std::size_t>(stratum)];
    return r.present && r.topDepth != FLT_MAX;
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
    return m_records[static_cast<std::size_t>(stratum)].topDepth;
}

int CWellStratum::GetFieldValue(int stratum, std::string_view column, CQWVariant* value) const {
    if (stratum < 0 || stratum >= GetStratumCount() || !m_records[static_cast<std::size_t>(stratum)].present) {
        if (value) value->Clear();
        return 0;
    }
    return ReadCell(*m_layout, m_records[static_cast<std::size_t>(stratum)].cells, column, value);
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
