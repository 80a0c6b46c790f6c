#pragma once
// Sand connections between pairs of wells: each connection lists depth pairs, one depth in
// each well, at which the two wells' sands are joined.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/framework/Strings.h"

struct WELLCONNECTIONDEPTH {
    double depth0;  // in the connection's first well
    double depth1;  // in its second well
};
static_assert(std::is_trivially_copyable_v<WELLCONNECTIONDEPTH>);

class CWellConnection {
public:
    CWellConnection(std::string well0, std::string well1) : m_well0(std::move(well0)), m_well1(std::move(well1)) {}

    const std::string& GetWellName0() const { return m_well0; }
    const std::string& GetWellName1() const { return m_well1; }
    int GetDepthCount() const { return static_cast<int>(m_depths.size()); }
    const WELLCONNECTIONDEPTH* GetDataBuf() const { return m_depths.empty() ? nullptr : m_depths.data(); }
    void AddDepth(double depth0, double depth1) { m_depths.push_back({depth0, depth1}); }
    void ShrinkToFit() { m_depths.shrink_to_fit(); }

    // Depth of pair i in the named well; raises CInvalidArgException for a pair outside the
    // list, FLT_MAX for a well that is not one of the two.
    double GetDepth(int i, std::string_view well) const;
    // The first pair, from index start on, whose depth in the named well lies in top..bottom;
    // negative when none.
    int FindConnectionFrom(int start, std::string_view well, double top, double bottom) const;
    // The same search from the first pair, then on from the pair last found.
    int FindFirstConnection(std::string_view well, double top, double bottom) const;
    int FindNextConnection(std::string_view well, double top, double bottom) const;
    // The first pair whose depth in the first well lies in top0..bottom0 and in the second
    // well in top1..bottom1; negative when the two sands are not connected.
    int FindConnection(double top0, double bottom0, double top1, double bottom1) const;

private:
    std::string m_well0;
    std::string m_well1;
    std::vector<WELLCONNECTIONDEPTH> m_depths;
    mutable int m_lastFound = -1;
};

class CWellConnectionManager {
public:
    int GetConnectionCount() const { return static_cast<int>(m_connections.size()); }
    // Raises CInvalidArgException outside 0..count-1.
    const CWellConnection* GetConnection(int i) const;
    // Either order of the two names; null when they are not connected.
    const CWellConnection* GetConnectionOfTwoWell(std::string_view a, std::string_view b) const;
    // The connections of one well in the manager's order; null at the end.
    const CWellConnection* GetFirstConnectionOfOneWell(std::string_view well) const;
    const CWellConnection* GetNextConnectionOfOneWell(std::string_view well) const;
    std::vector<const CWellConnection*> GetConnectionsOfOneWell(std::string_view well) const;

    // Adds a depth pair to the connection of the two wells, making it when needed; a pair
    // given for (b, a) of an existing (a, b) is stored with its depths swapped.
    void AddDepthPair(const std::string& well0, const std::string& well1, double depth0, double depth1);
    // Gives back the room the lists grew into while pairs were added.
    void FinishLoading();

private:
    static std::uint64_t PairHash(std::string_view a, std::string_view b);
    // The connection of the two names in that order, negative when none.
    int FindPair(std::string_view a, std::string_view b) const;
    std::vector<CWellConnection> m_connections;
    std::unordered_multimap<std::uint64_t, int> m_byPair;  // by the hash of the two names
    std::unordered_map<std::string, std::vector<int>, StringHash, std::equal_to<>> m_byWell;
    int m_lastAdded = -1;  // the connection the last pair went to
    mutable std::string m_cursorWell;
    mutable std::size_t m_cursor = 0;
};
