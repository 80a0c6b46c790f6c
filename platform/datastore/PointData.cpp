/*
 * Gives checked access to the records of a point set and keeps the list of sets behind one mutex.
 * The lock covers the list, not the contents of a set. A pointer from GetPointData survives the
 * adding of other sets, because the list holds owning pointers, but it dies when its set is
 * deleted or the manager is cleared. Deleting a set also shifts the indexes of those behind it.
 */
#include "platform/datastore/PointData.h"

#include <algorithm>

#include "platform/framework/Exceptions.h"

const POINTDATA& CPointData::GetRecord(int i) const {
    CheckIndex("point-data record", i, GetRecordCount());
    return m_records[static_cast<std::size_t>(i)];
}

// The text may be shortened to fit the record's fixed field; the coordinates and value are stored
// unchecked.
void CPointData::AddRecord(double x, double y, std::string_view text, double value) {
    POINTDATA r;
    r.x = x;
    r.y = y;
    r.SetText(text);
    r.value = value;
    m_records.push_back(r);
}

int CPointDataManager::GetPointDataCount() const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_sets.size());
}

std::string CPointDataManager::GetPointDataName(int i) const {
    // The name is returned as a copy, so it stays usable after the lock is released.
    std::lock_guard lock(m_mutex);
    CheckIndex("point-data set", i, static_cast<long long>(m_sets.size()));
    return m_sets[static_cast<std::size_t>(i)]->GetName();
}

char CPointDataManager::GetPointDataType(int i) const {
    std::lock_guard lock(m_mutex);
    CheckIndex("point-data set", i, static_cast<long long>(m_sets.size()));
    return m_sets[static_cast<std::size_t>(i)]->GetType();
}

int CPointDataManager::FindPointData(std::string_view name) const {
    std::lock_guard lock(m_mutex);
    for (std::size_t i = 0; i < m_sets.size(); ++i)
        if (m_sets[i]->GetName() == name) return static_cast<int>(i);
    return -1;
}

CPointData* CPointDataManager::GetPointData(int i) const {
    std::lock_guard lock(m_mutex);
    // Unlike the name and type look-ups, a bad index gives null here instead of an exception.
    if (i < 0 || i >= static_cast<int>(m_sets.size())) return nullptr;
    return m_sets[static_cast<std::size_t>(i)].get();
}

CPointData* CPointDataManager::GetPointData(std::string_view name) const {
    std::lock_guard lock(m_mutex);
    for (const auto& s : m_sets)
        if (s->GetName() == name) return s.get();
    return nullptr;
}

int CPointDataManager::AddPointData(std::unique_ptr<CPointData> data) {
    if (!data) throw CInvalidArgException("no point-data set to add");
    std::lock_guard lock(m_mutex);
    m_sets.push_back(std::move(data));
    return static_cast<int>(m_sets.size()) - 1;
}

bool CPointDataManager::DeletePointData(std::string_view name) {
    std::lock_guard lock(m_mutex);
    // Moves the sets to keep to the front in their old order; erase then frees the rest.
    auto it = std::remove_if(m_sets.begin(), m_sets.end(), [&](const auto& s) { return s->GetName() == name; });
    bool any = it != m_sets.end();
    m_sets.erase(it, m_sets.end());
    return any;
}

void CPointDataManager::Clear() {
    std::lock_guard lock(m_mutex);
    m_sets.clear();
}
