/*
 * Stores the joined depths of well pairs and searches them by well and depth range. The manager
 * keeps its connections in one vector and refers to them by index, through one map from the hash
 * of an ordered name pair and another from the well name. A connection keeps the name order it was
 * first given in, so lookups by pair try both orders. First/next searches keep their place in
 * mutable members, so two searches interleaved on one object disturb each other.
 */
#include "platform/welldb/WellConnection.h"

#include <algorithm>
#include <cfloat>
#include <functional>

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
    // A negative start counts as 0 and one past the end finds nothing. Both bounds are inclusive:
    // a depth of 1500 lies in 1500..1510.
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
    // A search that has run out stays at none until FindFirstConnection begins a new one.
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

std::uint64_t CWellConnectionManager::PairHash(std::string_view a, std::string_view b) {
    const std::uint64_t ha = std::hash<std::string_view>{}(a), hb = std::hash<std::string_view>{}(b);
    // The mix depends on the order of the names, so (a, b) and (b, a) need a lookup each.
    return ha ^ (hb + 0x9e3779b97f4a7c15ULL + (ha << 6) + (ha >> 2));
}

int CWellConnectionManager::FindPair(std::string_view a, std::string_view b) const {
    auto [it, end] = m_byPair.equal_range(PairHash(a, b));
    for (; it != end; ++it) {
        const CWellConnection& c = m_connections[static_cast<std::size_t>(it->second)];
        // Different pairs may share a hash, so the names decide.
        if (c.GetWellName0() == a && c.GetWellName1() == b) return it->second;
    }
    return -1;
}

const CWellConnection* CWellConnectionManager::GetConnection(int i) const {
    CheckIndex("well connection", i, GetConnectionCount());
    return &m_connections[static_cast<std::size_t>(i)];
}

const CWellConnection* CWellConnectionManager::GetConnectionOfTwoWell(std::string_view a, std::string_view b) const {
    int i = FindPair(a, b);
    if (i < 0) i = FindPair(b, a);
    return i < 0 ? nullptr : &m_connections[static_cast<std::size_t>(i)];
}

std::vector<const CWellConnection*> CWellConnectionManager::GetConnectionsOfOneWell(std::string_view well) const {
    std::vector<const CWellConnection*> out;
    auto it = m_byWell.find(well);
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
    // The cursor counts within the index list of the well last begun; asking for another well
    // returns null and leaves the cursor where it was.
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
        // With (A, B) stored, a row B, A, 1510, 1500 is added as 1500, 1510, so that depth0
        // remains the depth in A.
        if (well1 == last.GetWellName0() && well0 == last.GetWellName1()) {
            last.AddDepth(depth1, depth0);
            return;
        }
    }
    if (int i = FindPair(well0, well1); i >= 0) {
        m_connections[static_cast<std::size_t>(i)].AddDepth(depth0, depth1);
        m_lastAdded = i;
        return;
    }
    if (int i = FindPair(well1, well0); i >= 0) {
        m_connections[static_cast<std::size_t>(i)].AddDepth(depth1, depth0);
        m_lastAdded = i;
        return;
    }
    // Taken before the insertion, this is the new connection's position. The maps keep it rather
    // than an address, because growth may move the connections.
    int index = GetConnectionCount();
    m_connections.emplace_back(well0, well1);
    m_connections.back().AddDepth(depth0, depth1);
    m_lastAdded = index;
    m_byPair.emplace(PairHash(well0, well1), index);
    m_byWell[well0].push_back(index);
    // A well paired with itself is listed once, or walking its connections would give the same one
    // twice.
    if (well1 != well0) m_byWell[well1].push_back(index);
}

void CWellConnectionManager::FinishLoading() {
    // This may move the connections: pointers handed out earlier must not be used afterwards,
    // while the indexes in the maps still hold.
    m_connections.shrink_to_fit();
    for (auto& c : m_connections) c.ShrinkToFit();
    for (auto& [well, list] : m_byWell) list.shrink_to_fit();
}
