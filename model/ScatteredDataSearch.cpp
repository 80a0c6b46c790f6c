// The nearest-data search behind CScatteredData::Interpolate.
#include <algorithm>

#include "model/ScatteredData.h"
#include "platform/framework/Exceptions.h"

// Remembers the last search so that several columns at one position can share a neighbour list.
// Asking for column 0 and then column 1 at the same point searches once with skipMissing 0, but
// twice with skipMissing 1, since the list then depends on which rows have a value in the column.
double CScatteredData::Interpolate(double x, double y, int column, int faciesKey, int skipMissing, int useFacies,
                                   int checkSeparation) {
    // A column outside the table would read another column's (or row's) values.
    CheckIndex("interpolation column", column, m_columnCount);
    const RememberedQuery& q = m_query;
    // The list is reused only while nobody else has refilled or resized it since our search.
    const bool newSearch = !q.valid || x != q.x || y != q.y || skipMissing != q.skipMissing ||
                           useFacies != q.useFacies || checkSeparation != q.checkSeparation ||
                           (useFacies && faciesKey != q.faciesKey) || (skipMissing && column != q.column) ||
                           m_interpolator.GetListGeneration() != q.listGeneration;
    if (newSearch) {
        SearchData(x, y, column, faciesKey, skipMissing, useFacies, checkSeparation);
        // SearchData has stored x and y already. The list generation must be taken after the
        // search, so that it describes the list as the search left it.
        m_query.column = column;
        m_query.faciesKey = faciesKey;
        m_query.skipMissing = skipMissing;
        m_query.useFacies = useFacies;
        m_query.checkSeparation = checkSeparation;
        m_query.listGeneration = m_interpolator.GetListGeneration();
        m_query.valid = true;
    }
    return m_interpolator.Interpolate(x, y, column, nullptr);
}

void CScatteredData::SearchData(double x, double y, int column, int faciesKey, int skipMissing, int useFacies,
                                int checkSeparation) {
    m_query.x = x;
    m_query.y = y;
    const int n = GetDataCount();
    const SCATTEREDDATAINDEX* order = m_pointSearcher.GetDataIndex(x, y);
    SCATTEREDDATAINDEX* list = m_interpolator.GetInterpolateDataIndexArray();
    const int capacity = m_interpolator.GetInterpolatePoint();
    const auto c = static_cast<std::size_t>(m_columnCount);
    // The table is row-major: with 3 columns, row 2 and column 1 give position 7. A position past
    // the end counts as no value.
    auto hasValue = [&](int row) {
        const std::size_t at = static_cast<std::size_t>(row) * c + static_cast<std::size_t>(column);
        return at < m_values.size() && m_values[at] != NO_VALUE;
    };
    auto usable = [&](int row) {
        const CScatteredPoint& p = m_points[static_cast<std::size_t>(row)];
        return p.x != NO_VALUE && p.y != NO_VALUE;
    };

    int filled = 0;
    // Candidates are taken in the searcher's order until the list is full. The separation test
    // comes last, so it runs only for points that passed the others.
    for (int k = 0; k < n && filled < capacity; ++k) {
        const int row = order[k].index;
        if (row < 0 || !usable(row)) continue;
        if (useFacies && (static_cast<std::size_t>(row) >= m_facies.size() ||
                          m_facies[static_cast<std::size_t>(row)] != faciesKey))
            continue;
        if (skipMissing && !hasValue(row)) continue;
        if (checkSeparation && m_pointSearcher.IfSeparated(x, y, row)) continue;
        list[filled++] = order[k];
    }
    // Nothing of the wanted kind: the nearest points with a value, whatever their code or side.
    if (skipMissing && filled == 0) {
        // One match in the first pass is enough to prevent this one. With skipMissing 0 it does
        // not run, and the list may stay empty.
        for (int k = 0; k < n && filled < capacity; ++k) {
            const int row = order[k].index;
            if (row < 0 || !usable(row) || !hasValue(row)) continue;
            list[filled++] = order[k];
        }
    }
    // Clears entries left from an earlier search: with capacity 12 and 5 found, slots 5 to 11
    // become -1.
    for (int k = filled; k < capacity; ++k) list[k].index = -1;
}
