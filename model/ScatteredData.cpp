/*
 * Holds scattered points together with a row-major table of values, one row per point, plus
 * per-column ranges, text lists and per-row facies codes. Text cells are stored as numbers, each
 * being a position in its column's list. An index of positions finds points that coincide; edits
 * either keep it in step or mark it stale, and it is rebuilt before its next use. Point edits end
 * in PointsChanged and value edits in ValuesChanged. Initialize sets the table's width and the
 * per-column arrays, so it has to come before values are stored.
 */
#include "model/ScatteredData.h"

#include <algorithm>
#include <utility>

#include "engine/DataTracer.h"
#include "platform/framework/Exceptions.h"

// The searcher keeps this bare pointer, so the object must stay at the same address for as long as
// the searcher is used.
CScatteredData::CScatteredData() {
    m_pointSearcher.SetScatteredData(this);
    m_interpolator.SetScatteredData(this);
}

CScatteredData::~CScatteredData() {
    // Never let a raise escape a destructor.
    try {
        Clear();
    } catch (...) {
    }
}

// Both counts are checked before Clear, so a negative one leaves the old data standing. Values
// start at 0.0 here, whereas rows made later by AddPoint start at NO_VALUE.
void CScatteredData::Initialize(int pointCount, int columnCount) {
    if (pointCount < 0) ThrowInvalidArg("point count", pointCount, 0);
    if (columnCount < 0) ThrowInvalidArg("column count", columnCount, 0);
    Clear();
    m_columnCount = columnCount;
    const auto n = static_cast<std::size_t>(pointCount);
    const auto c = static_cast<std::size_t>(columnCount);
    m_points.assign(n, CScatteredPoint{});
    m_values.assign(n * c, 0.0);
    m_enums.assign(c, {});
    // The range starts inverted, so the first value strictly between -NO_VALUE and NO_VALUE
    // replaces both bounds. A column without values keeps reporting the two starting bounds.
    m_minValues.assign(c, NO_VALUE);
    m_maxValues.assign(c, -NO_VALUE);
    m_stringFlags.assign(c, 0);
    m_facies.assign(n, 0);
    // The new rows are not entered in the index. The first SetPoint on a row therefore removes an
    // entry that was not inserted, which Remove has to tolerate.
    m_duplicates.Clear();
    m_duplicatesStale = false;
    PointsChanged();
    ValuesChanged();
    m_pointSearcher.Clear();
}

// The column count is not reset here, so points added afterwards still get rows of the old width.
// The searcher's polygons go along with its caches and must be added again.
void CScatteredData::Clear() {
    if (m_pFaciesTracer || m_pAppendControlPointManager) ClearFaciesMap();
    m_points.clear();
    m_values.clear();
    m_pointSearcher.Clear();
    if (m_pDataTracer) m_pDataTracer->Clear();
    m_enums.clear();
    m_minValues.clear();
    m_maxValues.clear();
    m_stringFlags.clear();
    m_duplicates.Clear();
    m_duplicatesStale = false;
    PointsChanged();
    ValuesChanged();
    ClearTracers();
}

// Works as a truncation: a count at or above the present one changes nothing. With 10 points and
// count 7, rows 7 to 9 leave the index while their coordinates can still be read, and then the
// points are cut. Value rows and facies codes stay allocated.
void CScatteredData::SetDataReserve(int count) {
    if (count < 0) ThrowInvalidArg("reserve count", count, GetDataCount() + 1);
    if (count >= GetDataCount()) return;
    EnsureDuplicateIndex();
    for (int i = count; i < GetDataCount(); ++i) m_duplicates.Remove(i, m_points[i].x, m_points[i].y);
    m_points.resize(static_cast<std::size_t>(count));
    PointsChanged();
}

// The change is announced before the caller has written anything. Writes must be finished before
// the next edit or search, and later writes need a fresh call, since a rebuilt index would not
// notice them. Adding a point may reallocate the array and leave the pointer dangling.
CScatteredPoint* CScatteredData::GetPointBuf() {
    m_duplicatesStale = true;
    PointsChanged();
    return m_points.data();
}

void CScatteredData::GetPoint(int row, CScatteredPoint& out) const {
    CheckIndex("point", row, GetDataCount());
    out = m_points[static_cast<std::size_t>(row)];
}

double CScatteredData::GetX(int row) const {
    CheckIndex("point", row, GetDataCount());
    return m_points[static_cast<std::size_t>(row)].x;
}

double CScatteredData::GetY(int row) const {
    CheckIndex("point", row, GetDataCount());
    return m_points[static_cast<std::size_t>(row)].y;
}

void CScatteredData::EnsureDuplicateIndex() {
    if (!m_duplicatesStale) return;
    m_duplicates.Rebuild(m_points);
    m_duplicatesStale = false;
}

// The index is keyed by position, so Remove must get the old coordinates before they are
// overwritten and Insert the new ones afterwards.
void CScatteredData::SetPoint(int row, double x, double y) {
    CheckIndex("point", row, GetDataCount());
    EnsureDuplicateIndex();
    // Several rows loaded at one position: only the last stays valid.
    int earlier = m_duplicates.FindExact(m_points, x, y, row);
    if (earlier >= 0) {
        CScatteredPoint& p = m_points[static_cast<std::size_t>(earlier)];
        m_duplicates.Remove(earlier, p.x, p.y);
        // The displaced row keeps its number, so other rows and their values do not shift. It is
        // left out of the index and is no longer found as a duplicate.
        p.x = NO_VALUE;
        p.y = NO_VALUE;
        p.kind = 0;
    }
    CScatteredPoint& p = m_points[static_cast<std::size_t>(row)];
    m_duplicates.Remove(row, p.x, p.y);
    p.x = x;
    p.y = y;
    p.kind = SPK_ORIGIN;
    m_duplicates.Insert(row, x, y);
    PointsChanged();
}

// Returns the row that holds the point, or -1 when a point is already near and merging is off. A
// merge moves the existing point to the new coordinates and adds the kind bits to those it has, so
// one point can be both origin and border.
int CScatteredData::AddPoint(double x, double y, double tolerance, BYTE kind, bool mergeIntoExisting) {
    EnsureDuplicateIndex();
    int found = m_duplicates.FindNear(m_points, x, y, tolerance);
    if (found >= 0) {
        if (!mergeIntoExisting) return -1;
        CScatteredPoint& p = m_points[static_cast<std::size_t>(found)];
        m_duplicates.Remove(found, p.x, p.y);
        p.kind = static_cast<BYTE>(p.kind | kind);
        p.x = x;
        p.y = y;
        m_duplicates.Insert(found, x, y);
        PointsChanged();
        // The merged row keeps its values and facies code, hence no ValuesChanged on this path.
        return found;
    }

    const int row = GetDataCount();
    const auto r = static_cast<std::size_t>(row);
    const auto c = static_cast<std::size_t>(m_columnCount);
    CScatteredPoint p;
    p.x = x;
    p.y = y;
    p.kind = kind;
    m_points.push_back(p);
    m_duplicates.Insert(row, x, y);

    // Rows and codes left behind by SetDataReserve or Clear belong to points that are gone:
    // the new point starts clean.
    if (m_facies.size() <= r) m_facies.resize(r + 1, 0);
    m_facies[r] = 0;
    // With 3 columns and a new row 4, the table needs 15 cells and cells 12 to 14 are blanked. The
    // fill is needed even without a resize, because the row may hold an earlier point's values.
    if (m_values.size() < (r + 1) * c) m_values.resize((r + 1) * c, NO_VALUE);
    std::fill_n(m_values.begin() + static_cast<std::ptrdiff_t>(r * c), c, NO_VALUE);

    PointsChanged();
    ValuesChanged();
    return row;
}

int CScatteredData::AddBorderPoint(double x, double y) { return AddPoint(x, y, 1e-9, SPK_BORDER, true); }
int CScatteredData::AddCellNodePoint(double x, double y) { return AddPoint(x, y, 1e-8, SPK_CELLNODE, true); }
int CScatteredData::AddOriginPoint(double x, double y) { return AddPoint(x, y, 1e-8, SPK_ORIGIN, true); }
// Leaves an existing nearby point untouched and returns -1, unlike the three merging variants
// above.
int CScatteredData::AddAppendedPoint(double x, double y) {
    return AddPoint(x, y, 1e-8, static_cast<BYTE>(SPK_ORIGIN | SPK_APPENDED), false);
}

void CScatteredData::ExchangeData(int a, int b) {
    CheckIndex("point", a, GetDataCount());
    CheckIndex("point", b, GetDataCount());
    // Besides saving work, this keeps the two value ranges below from being the same one, which
    // swap_ranges does not allow.
    if (a == b) return;
    EnsureDuplicateIndex();
    CScatteredPoint& pa = m_points[static_cast<std::size_t>(a)];
    CScatteredPoint& pb = m_points[static_cast<std::size_t>(b)];
    m_duplicates.Remove(a, pa.x, pa.y);
    m_duplicates.Remove(b, pb.x, pb.y);
    std::swap(pa, pb);
    m_duplicates.Insert(a, pa.x, pa.y);
    m_duplicates.Insert(b, pb.x, pb.y);

    const auto c = static_cast<std::size_t>(m_columnCount);
    const auto ra = static_cast<std::size_t>(a) * c, rb = static_cast<std::size_t>(b) * c;
    // The values are swapped only when both rows lie wholly inside the table.
    if (ra + c <= m_values.size() && rb + c <= m_values.size())
        std::swap_ranges(m_values.begin() + static_cast<std::ptrdiff_t>(ra),
                         m_values.begin() + static_cast<std::ptrdiff_t>(ra + c),
                         m_values.begin() + static_cast<std::ptrdiff_t>(rb));
    PointsChanged();
    ValuesChanged();
}

// Marks do not affect positions, so no change is announced.
void CScatteredData::ClearPointFlag() {
    for (auto& p : m_points) p.mark = 0;
}

// Values written through this pointer bypass the column ranges, which SetData alone widens.
double* CScatteredData::GetDataBuf() {
    ValuesChanged();
    return m_values.data();
}

void CScatteredData::CheckTableIndex(int row, int column) const {
    // Rows are counted from the table, not from the points: 12 values in 3 columns allow rows 0 to
    // 3. With no columns the count is 0, which avoids the division and rejects every row.
    const int rows = m_columnCount > 0 ? static_cast<int>(m_values.size() / static_cast<std::size_t>(m_columnCount)) : 0;
    CheckIndex("value row", row, rows);
    CheckIndex("value column", column, m_columnCount);
}

void CScatteredData::SetData(int row, int column, double value) {
    // Everything is checked before the value is stored, so a bad call changes nothing.
    CheckTableIndex(row, column);
    // After Clear and AddPoint the table can have columns while the range arrays are empty.
    // NO_VALUE does not enter a range and needs no such check.
    if (value != NO_VALUE) CheckIndex("value column range", column, static_cast<int>(m_minValues.size()));
    m_values[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_columnCount) + static_cast<std::size_t>(column)] = value;
    if (value != NO_VALUE) {
        double& lo = m_minValues[static_cast<std::size_t>(column)];
        double& hi = m_maxValues[static_cast<std::size_t>(column)];
        // The range only widens: storing 10 and then 4 in the same cell leaves the maximum at 10
        // or above.
        if (value < lo) lo = value;
        if (value > hi) hi = value;
    }
    ValuesChanged();
}

double CScatteredData::GetData(int row, int column) const {
    CheckTableIndex(row, column);
    return m_values[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_columnCount) + static_cast<std::size_t>(column)];
}

double CScatteredData::GetMinValue(int column) const {
    CheckIndex("minimum column", column, static_cast<int>(m_minValues.size()));
    return m_minValues[static_cast<std::size_t>(column)];
}

double CScatteredData::GetMaxValue(int column) const {
    CheckIndex("maximum column", column, static_cast<int>(m_maxValues.size()));
    return m_maxValues[static_cast<std::size_t>(column)];
}

namespace {

// Compares exactly, including case, and gives the first match or -1. The text must not be null, so
// callers replace or reject null first.
int FindText(const std::vector<std::string>& list, const char* text) {
    auto it = std::find(list.begin(), list.end(), text);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

bool IsEmptyText(const char* text) { return text == nullptr || *text == '\0'; }

}  // namespace

// A text's code is its position in the column's list, and unknown texts are appended. Starting
// from an empty list, "sand", "clay", "sand" store 0, 1, 0. Null or empty text becomes NO_VALUE
// and gets no entry.
void CScatteredData::SetStringData(int row, int column, const char* text) {
    CheckIndex("string column", column, static_cast<int>(m_stringFlags.size()));
    CheckIndex("enumeration column", column, static_cast<int>(m_enums.size()));
    CheckTableIndex(row, column);
    m_stringFlags[static_cast<std::size_t>(column)] = 1;
    if (IsEmptyText(text)) {
        SetData(row, column, NO_VALUE);
        return;
    }
    auto& list = m_enums[static_cast<std::size_t>(column)];
    int index = FindText(list, text);
    if (index < 0) {
        list.emplace_back(text);
        index = static_cast<int>(list.size()) - 1;
    }
    SetData(row, column, index);
}

// Missing and negative values give an empty text, but a code past the end of the list raises an
// exception. ConvertDataToStringData returns an empty text there instead.
std::string CScatteredData::GetStringData(int row, int column) const {
    double value = GetData(row, column);
    if (value == NO_VALUE || value < 0) return {};
    CheckIndex("enumeration column", column, static_cast<int>(m_enums.size()));
    const auto& list = m_enums[static_cast<std::size_t>(column)];
    CheckIndex("enumeration entry", static_cast<long long>(value), static_cast<int>(list.size()));
    return list[static_cast<std::size_t>(value)];
}

void CScatteredData::AddStringDataEnum(int column, const char* text) {
    CheckIndex("enumeration column", column, static_cast<int>(m_enums.size()));
    auto& list = m_enums[static_cast<std::size_t>(column)];
    const char* t = text ? text : "";
    if (FindText(list, t) < 0) list.emplace_back(t);
}

int CScatteredData::GetStringDataEnumCount(int column) const {
    CheckIndex("enumeration column", column, static_cast<int>(m_enums.size()));
    return static_cast<int>(m_enums[static_cast<std::size_t>(column)].size());
}

int CScatteredData::GetStringDataEnumIndex(int column, const char* text) const {
    CheckIndex("enumeration column", column, static_cast<int>(m_enums.size()));
    return FindText(m_enums[static_cast<std::size_t>(column)], text ? text : "");
}

// Appends to the output without clearing it, so a reused vector keeps its earlier entries in
// front.
void CScatteredData::GetStringDataTypeArray(int column, std::vector<std::string>& out) const {
    CheckIndex("enumeration column", column, static_cast<int>(m_enums.size()));
    const auto& list = m_enums[static_cast<std::size_t>(column)];
    out.insert(out.end(), list.begin(), list.end());
}

// Stored codes are not translated. A cell holding 1 afterwards reads as the new list's second
// entry, so the order must match the codes in use.
void CScatteredData::SetStringDataTypeArray(int column, const std::vector<std::string>& in) {
    CheckIndex("enumeration column", column, static_cast<int>(m_enums.size()));
    m_enums[static_cast<std::size_t>(column)] = in;
    ValuesChanged();
}

int CScatteredData::IsStringData(int column) const {
    CheckIndex("string column", column, static_cast<int>(m_stringFlags.size()));
    return m_stringFlags[static_cast<std::size_t>(column)];
}

// Gives -1 for a column not flagged as text or a text not in the list, and NO_VALUE for null or
// empty text. Unlike SetStringData it does not extend the list.
double CScatteredData::ConvertStringDataToData(int column, const char* text) const {
    if (!IsStringData(column)) return -1.0;
    if (IsEmptyText(text)) return NO_VALUE;
    if (static_cast<std::size_t>(column) >= m_enums.size()) return -1.0;
    return FindText(m_enums[static_cast<std::size_t>(column)], text);
}

std::string CScatteredData::ConvertDataToStringData(int column, double value) const {
    if (!IsStringData(column)) return {};
    if (value == NO_VALUE || value < 0 || static_cast<std::size_t>(column) >= m_enums.size()) return {};
    const auto& list = m_enums[static_cast<std::size_t>(column)];
    // The negated comparison also catches NaN, which passes the tests above and must not reach the
    // cast. A fraction is cut off, so 1.7 reads entry 1.
    if (!(value < static_cast<double>(list.size()))) return {};
    return list[static_cast<std::size_t>(value)];
}

void CScatteredData::SetFacies(int row, int code) {
    CheckIndex("facies row", row, static_cast<int>(m_facies.size()));
    m_facies[static_cast<std::size_t>(row)] = code;
    ValuesChanged();
}

int CScatteredData::GetFacies(int row) const {
    CheckIndex("facies row", row, static_cast<int>(m_facies.size()));
    return m_facies[static_cast<std::size_t>(row)];
}

// A count below the number of codes replaces the leading rows and leaves the rest as they were.
void CScatteredData::SetFacies(const int* codes, int count) {
    if (count < 0 || count > static_cast<int>(m_facies.size()))
        ThrowInvalidArg("facies count", count, static_cast<long long>(m_facies.size()) + 1);
    std::copy_n(codes, count, m_facies.begin());
    ValuesChanged();
}

void CScatteredData::SetStratum(int grade, const char* name) {
    m_stratumGrade = grade;
    m_stratumName = name ? name : "";
}
