#pragma once
// Named groups of wells.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CWellGroup {
public:
    explicit CWellGroup(std::string name) : m_name(std::move(name)) {}
    const std::string& GetName() const { return m_name; }
    int GetWellCount() const { return static_cast<int>(m_wells.size()); }
    // Raises CInvalidArgException outside 0..count-1.
    const std::string& GetWellName(int i) const;
    // Position of the well in the group, negative when it is not in it.
    int FindWell(std::string_view well) const;
    // A well already in the group is not added twice.
    void AddWell(const std::string& well);

private:
    std::string m_name;
    std::vector<std::string> m_wells;
    std::unordered_map<std::string, int> m_index;
};

class CWellGroupManager {
public:
    int GetWellGroupCount() const { return static_cast<int>(m_groups.size()); }
    // Raises CInvalidArgException outside 0..count-1.
    const CWellGroup* GetWellGroup(int i) const;
    // Null when absent.
    const CWellGroup* GetWellGroup(std::string_view name) const;
    CWellGroup* GetOrAddWellGroup(const std::string& name);

private:
    std::vector<std::unique_ptr<CWellGroup>> m_groups;
};
