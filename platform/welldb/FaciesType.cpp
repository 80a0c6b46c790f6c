/*
 * Keeps the facies in the order they were added and finds them by index or by code. A map from
 * code to list position serves the lookups by code, which all go through FindFacies, and AddFacies
 * keeps map and list in step.
 */
#include "platform/welldb/FaciesType.h"

#include "platform/framework/Exceptions.h"

// The reference points into the list, so a later AddFacies may leave it dangling.
const std::string& CFaciesTypeManager::GetFaciesCode(int i) const {
    CheckIndex("facies", i, GetFaciesCount());
    return m_types[static_cast<std::size_t>(i)].code;
}

QWLOGBRUSH CFaciesTypeManager::GetFaciesLogBrush(int i) const {
    CheckIndex("facies", i, GetFaciesCount());
    return m_types[static_cast<std::size_t>(i)].brush;
}

QWLOGPEN CFaciesTypeManager::GetFaciesLogPen(int i) const {
    CheckIndex("facies", i, GetFaciesCount());
    return m_types[static_cast<std::size_t>(i)].pen;
}

int CFaciesTypeManager::FindFacies(std::string_view code) const {
    auto it = m_byCode.find(std::string(code));
    return it == m_byCode.end() ? -1 : it->second;
}

// A nameless facies gives the same empty text as an unknown code; FindFacies tells them apart.
std::string CFaciesTypeManager::GetFaciesName(std::string_view code) const {
    int i = FindFacies(code);
    return i < 0 ? std::string() : m_types[static_cast<std::size_t>(i)].name;
}

QWLOGBRUSH CFaciesTypeManager::GetFaciesLogBrushByCode(std::string_view code) const {
    int i = FindFacies(code);
    return i < 0 ? QWLOGBRUSH() : m_types[static_cast<std::size_t>(i)].brush;
}

QWLOGPEN CFaciesTypeManager::GetFaciesLogPenByCode(std::string_view code) const {
    int i = FindFacies(code);
    return i < 0 ? QWLOGPEN() : m_types[static_cast<std::size_t>(i)].pen;
}

bool CFaciesTypeManager::IsNullNameByCode(std::string_view code) const {
    int i = FindFacies(code);
    if (i < 0) return false;
    const auto& t = m_types[static_cast<std::size_t>(i)];
    return t.nullFacies || t.name.empty();
}

void CFaciesTypeManager::AddFacies(FACIESTYPE type) {
    if (m_byCode.count(type.code)) throw CInvalidArgException("facies code \"" + type.code + "\" is listed twice");
    // The count before the push is the new entry's index, and the code must be read before type is
    // moved from.
    m_byCode.emplace(type.code, GetFaciesCount());
    m_types.push_back(std::move(type));
}
