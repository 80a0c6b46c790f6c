#include "platform/welldb/WellConnection.h"

#include <algorithm>
#include <cfloat>

#include "platform/framework/Exceptions.h"

double CWellConnection::GetDepth(int i, std::string_view well) const {
    CheckIndex("connection depth pair", i, GetDepthCount());
    const auto& d = m_depths[static_cast<std::size_t>(i)];
    if (well == m_well0) return d.depth0;
    if (well == m_well1) return d.depth1;
    return FLT_MAX;
}

int CWellConnection::FindConnectionFrom(int start, std::string_view well, double top, double bottom) const {
    bool first = well == m_well0;
    if (!first && well != m_well1) return -1;
    for (int i = std::max(0, start); i < GetDepthCount(); ++i) {
        const auto& d = m_depths[static_cast<std::size_t>(i)];
        double depth = first ? d.depth0 : d.depth1;
        if (top <= depth && depth <= bottom) return i;
    }
    return -1;
}

int CWellConnection::FindFirstConnection(std::string_view well, double top, double bottom) const {
    m_lastFound = FindConnectionFrom(0, well, top, bottom);
    return m_lastFound;
}

int CWellConnection::FindNextConnection(std::string_view well, double top, double bottom) const {
    if (m_lastFound < 0) return -1;
    m_lastFound = FindConnectionFrom(m_lastFound + 1, well, top, bottom);
    return m_lastFound;
}

int CWellConnection::FindConnection(double top0, double bottom0, double top1, double bottom1) const {
    for (int i = 0; i < GetDepthCount(); ++i) {
        const auto& d = m_depths[static_cast<std::size_t>(i)];
        if (top0 <= d.depth0 && d.depth0 <= bottom0 && top1 <= d.depth1 && d.depth1 <= bottom1) return i;
    }
    return -1;
}

std::string CWellConnectionManager::PairKey(std::string_view a, std::string_view b) {
    std::string key(a);
    key += '\0';
    key += b;
    return key;
}

const CWellConnection* CWellConnectionManager::GetConnection(int i) const {
    CheckIndex("well connection", i, GetConnectionCount());
    return &m_connections[static_cast<std::size_t>(i)];
}

const CWellConnection* CWellConnectionManager::GetConnectionOfTwoWell(std::string_view a, std::string_view b) const {
    auto it = m_byPair.find(PairKey(a, b));
    if (it == m_byPair.end()) it = m_byPair.find(PairKey(b, a));
    return it == m_byPair.end() ? nullptr : &m_connections[static_cast<std::size_t>(it->second)];
}

std::vector<const CWellConnection*> CWellConnectionManager::GetConnectionsOfOneWell(std::string_view well) const {
    std::vector<const CWellConnection*> out;
    auto it = m_byWell.find(std::string(well));
    if (it != m_byWell.end())
        for (int i : it->second) out.push_back(&m_connections[static_cast<std::size_t>(i)]);
    return out;
}

const CWellConnection* CWellConnectionManager::GetFirstConnectionOfOneWell(std::string_view well) const {
    m_cursorWell = std::string(well);
    m_cursor = 0;
    return GetNextConnectionOfOneWell(well);
}

const CWellConnection* CWellConnectionManager::GetNextConnectionOfOneWell(std::string_view well) const {
    if (well != m_cursorWell) return nullptr;
    auto it = m_byWell.find(m_cursorWell);
    if (it == m_byWell.end() || m_cursor >= it->second.size()) return nullptr;
    return &m_connections[static_cast<std::size_t>(it->second[m_cursor++])];
}

void CWellConnectionManager::AddDepthPair(const std::string& well0, const std::string& well1, double depth0,
                                          double depth1) {
    // The pairs of one connection mostly come one after another.
    if (m_lastAdded >= 0) {
        CWellConnection& last = m_connections[static_cast<std::size_t>(m_lastAdded)];
        if (well0 == last.GetWellName0() && well1 == last.GetWellName1()) {
            last.AddDepth(depth0, depth1);
            return;
        }
        if (well1 == last.GetWellName0() && well0 == last.GetWellName1()) {
            last.AddDepth(depth1, depth0);
            return;
        }
    }
    if (auto it = m_byPair.find(PairKey(well0, well1)); it != m_byPair.end()) {
        m_connections[static_cast<std::size_t>(it->second)].AddDepth(depth0, depth1);
        m_lastAdded = it->second;
        return;
    }
    if (auto it = m_byPair.find(PairKey(well1, well0)); it != m_byPair.end()) {
        m_connections[static_cast<std::size_t>(it->second)].AddDepth(depth1, depth0);
        m_lastAdded = it->second;
        return;
    }
    int index = GetConnectionCount();
    m_connections.emplace_back(well0, well1);
    m_connections.back().AddDepth(depth0, depth1);
    m_lastAdded = index;
    m_byPair.emplace(PairKey(well0, well1), index);
    m_byWell[well0].push_back(index);
    if (well1 != well0) m_byWell[well1].push_back(index);
}

void CWellConnectionManager::FinishLoading() {
    m_connections.shrink_to_fit();
    for (auto& c : m_connections) c.ShrinkToFit();
    for (auto& [well, list] : m_byWell) list.shrink_to_fit();
}
