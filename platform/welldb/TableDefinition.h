#pragma once
// Which columns a well table offers as data: name, alias shown to the user, and type.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Column types.
constexpr char COLUMN_TYPE_TEXT = 0;
constexpr char COLUMN_TYPE_NUMBER = 1;

class CColumnDefinition {
public:
    CColumnDefinition(std::string name, std::string alias, char type)
        : m_name(std::move(name)), m_alias(std::move(alias)), m_type(type) {}
    const std::string& GetName() const { return m_name; }
    const std::string& GetAliasName() const { return m_alias; }
    // 1 numeric, 0 text.
    char GetType() const { return m_type; }

private:
    std::string m_name;
    std::string m_alias;
    char m_type;
};

class CTableDefinition {
public:
    explicit CTableDefinition(std::string name) : m_name(std::move(name)) {}
    const std::string& GetName() const { return m_name; }

    int GetColumnDefinitionCount() const { return static_cast<int>(m_columns.size()); }
    // Raises CInvalidArgException outside 0..count-1.
    const CColumnDefinition* GetColumnDefinition(int i) const;
    // Null when absent.
    const CColumnDefinition* GetColumnDefinition(std::string_view name) const;
    const CColumnDefinition* GetColumnDefinitionByAliasName(std::string_view alias) const;

    // Raises CInvalidArgException for a name already defined.
    void AddColumnDefinition(CColumnDefinition column);

private:
    std::string m_name;
    std::vector<CColumnDefinition> m_columns;
    std::unordered_map<std::string, int> m_byName;
};

class CTableDefinitionManager {
public:
    int GetTableDefinitionCount() const { return static_cast<int>(m_tables.size()); }
    const CTableDefinition* GetTableDefinition(int i) const;
    // Null for a name that is no well table.
    const CTableDefinition* GetTableDefinition(std::string_view table) const;
    CTableDefinition* AddTableDefinition(std::string table);

private:
    std::vector<std::unique_ptr<CTableDefinition>> m_tables;
};
