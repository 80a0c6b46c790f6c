/*
 * Stores point series under ids and describes stretches of them as segments. The manager owns the
 * series and gives out plain pointers. A segment keeps the manager and the series id, not the
 * series' address, and yields point indices that GetPoint resolves against the current contents.
 */
#include "platform/mapdoc/PointSeries.h"

#include <cstdlib>

#include "platform/framework/Exceptions.h"

void CQWPointSeries::SetPointArray(const FLOATPOINT* points, int count, int attribute) {
    m_attribute = attribute;
    m_points.clear();
    // Null or an empty count leaves a series without points but with the new attribute.
    if (!points || count <= 0) return;
    m_points.reserve(count);
    for (int i = 0; i < count; ++i) m_points.emplace_back(points[i].x, points[i].y, static_cast<BYTE>(attribute));
}

const QWPOINT& CQWPointSeries::GetPoint(int index) const {
    CheckIndex("series point", index, GetPointCount());
    return m_points[index];
}

CQWPointSeries* CQWPointSeriesManager::NewSeries() {
    POINTSERIESID id(m_mapNumber, m_next++, 0);
    while (m_series.count(id)) id.id2 = m_next++;
    auto& slot = m_series[id];
    slot = std::make_unique<CQWPointSeries>(id);
    return slot.get();
}

CQWPointSeries* CQWPointSeriesManager::AddSeries(POINTSERIESID id) {
    // A taken id is refused with null, and the existing series stays as it is.
    if (m_series.count(id)) return nullptr;
    // Keeps NewSeries ahead of ids added from outside: after adding number 7 the next new one is
    // 8.
    if (id.id1 == m_mapNumber && id.id2 >= m_next) m_next = id.id2 + 1;
    auto& slot = m_series[id];
    slot = std::make_unique<CQWPointSeries>(id);
    return slot.get();
}

CQWPointSeries* CQWPointSeriesManager::GetSeries(const POINTSERIESID& id) {
    auto it = m_series.find(id);
    return it == m_series.end() ? nullptr : it->second.get();
}

const CQWPointSeries* CQWPointSeriesManager::GetSeries(const POINTSERIESID& id) const {
    auto it = m_series.find(id);
    return it == m_series.end() ? nullptr : it->second.get();
}

// Pointers to the series become invalid; a lookup by its id then gives null.
int CQWPointSeriesManager::DeleteSeries(const POINTSERIESID& id) { return m_series.erase(id) ? 1 : 0; }

std::vector<const CQWPointSeries*> CQWPointSeriesManager::GetAllSeries() const {
    std::vector<const CQWPointSeries*> out;
    out.reserve(m_series.size());
    for (const auto& [id, s] : m_series) out.push_back(s.get());
    return out;
}

void CQWPointSeriesManager::Clear() {
    m_series.clear();
    // Numbering starts again, so an id kept from before may later name a different series.
    m_next = 1;
}

bool CQWPointSeriesManager::GetPoint(const POINTINDEX& index, QWPOINT& out) const {
    const CQWPointSeries* s = GetSeries(index.series);
    // A stale index is an ordinary case here and gives false instead of an exception.
    if (!s || index.index < 0 || index.index >= s->GetPointCount()) return false;
    out = s->Points()[index.index];
    return true;
}

CQWSegment::CQWSegment(CQWPointSeriesManager* manager, POINTSERIESID series, int first, int last, int direction)
    : m_manager(manager), m_series(series), m_first(first), m_last(last), m_direction(direction >= 0 ? 1 : -1) {
    // Both ends belong to the segment, and first may be greater than last: 5 to 2 gives 4 flags,
    // all clear.
    m_noSmooth.assign(std::abs(last - first) + 1, 0);
}

POINTINDEX CQWSegment::GetPointIndex(int k) const {
    CheckIndex("segment point", k, GetPointCount());
    const int step = m_last >= m_first ? 1 : -1;
    // Direction -1 walks the stretch from its last point back to its first.
    const int i = m_direction > 0 ? m_first + step * k : m_last - step * k;
    return POINTINDEX(m_series, i);
}

void CQWSegment::NoSmoothPoint(int index, int flag) {
    CheckIndex("segment point", index, GetPointCount());
    m_noSmooth[index] = flag ? 1 : 0;
}

int CQWSegment::IsNoSmoothPoint(int index) const {
    CheckIndex("segment point", index, GetPointCount());
    return m_noSmooth[index];
}

CQWSegment* CQWSegmentFactory::NewSegment(CQWPointSeriesManager* manager, CQWPointSeries* series, int first,
                                          int last, int direction) {
    // Compares addresses, not just ids, so a series of another manager with an equal id is refused
    // too.
    if (!manager || !series || manager->GetSeries(series->GetID()) != series) {
        throw CInvalidArgException("segment of a series unknown to the manager");
    }
    // Both ends must exist now, so an empty series cannot give a segment. The caller owns the
    // result.
    CheckIndex("segment first point", first, series->GetPointCount());
    CheckIndex("segment last point", last, series->GetPointCount());
    return new CQWSegment(manager, series->GetID(), first, last, direction);
}

CQWSegmentFactory* AfxGetSegmentFactory() {
    static CQWSegmentFactory factory;  // stateless
    return &factory;
}
