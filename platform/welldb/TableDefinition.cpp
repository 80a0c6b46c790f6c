/*
 * Keeps the column definitions of each table and finds them by position, name or alias. The name
 * map holds positions in the column vector, so the two must grow together and a column's position
 * must not change.
 */
#include "platform/welldb/TableDefinition.h"

#include "platform/framework/Exceptions.h"

const CColumnDefinition* CTableDefinition::GetColumnDefinition(int i) const {
    CheckIndex("column definition", i, GetColumnDefinitionCount());
    return &m_columns[static_cast<std::size_t>(i)];
}

const CColumnDefinition* CTableDefinition::GetColumnDefinition(std::string_view name) const {
    auto it = m_byName.find(std::string(name));
    return it == m_byName.end() ? nullptr : &m_columns[static_cast<std::size_t>(it->second)];
}

// Aliases are not checked for repeats: of two columns sharing one, the first added is returned.
const CColumnDefinition* CTableDefinition::GetColumnDefinitionByAliasName(std::string_view alias) const {
    for (const auto& c : m_columns)
        if (c.GetAliasName() == alias) return &c;
    return nullptr;
}

void CTableDefinition::AddColumnDefinition(CColumnDefinition column) {
    if (m_byName.count(column.GetName()))
        throw CInvalidArgException("column \"" + column.GetName() + "\" of table \"" + m_name + "\" is defined twice");
    // The count before push_back is the new column's position: the fourth column is entered as 3.
    // Growth may move the columns and so end pointers to them.
    m_byName.emplace(column.GetName(), GetColumnDefinitionCount());
    m_columns.push_back(std::move(column));
}

const CTableDefinition* CTableDefinitionManager::GetTableDefinition(int i) const {
    CheckIndex("table definition", i, GetTableDefinitionCount());
    return m_tables[static_cast<std::size_t>(i)].get();
}

const CTableDefinition* CTableDefinitionManager::GetTableDefinition(std::string_view table) const {
    for (const auto& t : m_tables)
        if (t->GetName() == table) return t.get();
    return nullptr;
}

CTableDefinition* CTableDefinitionManager::AddTableDefinition(std::string table) {
    m_tables.push_back(std::make_unique<CTableDefinition>(std::move(table)));
    return m_tables.back().get();
}
