/*
 * Keeps wells and groups in the order they were added and finds them by position or name; a group
 * also maps each well name to its position, so its list and its map must change together.
 */
#include "platform/welldb/WellGroup.h"

#include "platform/framework/Exceptions.h"

const std::string& CWellGroup::GetWellName(int i) const {
    CheckIndex("well of group", i, GetWellCount());
    return m_wells[static_cast<std::size_t>(i)];
}

int CWellGroup::FindWell(std::string_view well) const {
    auto it = m_index.find(std::string(well));
    return it == m_index.end() ? -1 : it->second;
}

void CWellGroup::AddWell(const std::string& well) {
    if (m_index.count(well)) return;
    // Taken before push_back, the count is the new well's position: 0 for the first, 1 for the
    // second.
    m_index.emplace(well, GetWellCount());
    m_wells.push_back(well);
}

const CWellGroup* CWellGroupManager::GetWellGroup(int i) const {
    CheckIndex("well group", i, GetWellGroupCount());
    return m_groups[static_cast<std::size_t>(i)].get();
}

const CWellGroup* CWellGroupManager::GetWellGroup(std::string_view name) const {
    for (const auto& g : m_groups)
        if (g->GetName() == name) return g.get();
    return nullptr;
}

CWellGroup* CWellGroupManager::GetOrAddWellGroup(const std::string& name) {
    for (const auto& g : m_groups)
        if (g->GetName() == name) return g.get();
    // Groups are held by pointer, so those handed out earlier stay valid as the vector grows.
    m_groups.push_back(std::make_unique<CWellGroup>(name));
    return m_groups.back().get();
}
