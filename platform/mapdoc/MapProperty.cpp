/*
 * Keeps named values in a small list and converts them between text, switch and number on reading.
 * A value's kind decides which of its two stores is read. The setters of the manager go through
 * Obtain, which finds or appends the entry, and then overwrite value and kind. Lookup is a linear
 * search by exact name.
 */
#include "platform/mapdoc/MapProperty.h"

#include <algorithm>

#include "platform/framework/Exceptions.h"
#include "platform/framework/Numbers.h"

std::string CQWProperty::GetStringValue() const {
    return m_kind == QWPropertyKind::String ? m_text : FormatInt(m_number);
}

bool CQWProperty::GetBoolValue() const { return GetIntValue() != 0; }

int CQWProperty::GetIntValue() const {
    if (m_kind != QWPropertyKind::String) return m_number;
    // Text that does not parse as a number reads as 0, and therefore as false in GetBoolValue.
    auto v = ParseInt(m_text);
    return v ? static_cast<int>(*v) : 0;
}

int CQWPropertyManager::GetStringProperty(const std::string& name, std::string& out) const {
    const CQWProperty* p = GetProperty(name);
    // A missing property leaves `out` as it was, so a caller can preset a default.
    if (!p) return 0;
    out = p->GetStringValue();
    return 1;
}

// The kind matters only for a new entry; the setter called next fixes it in either case. The
// reference, like a pointer from GetProperty, holds only until the list grows or loses an entry.
CQWProperty& CQWPropertyManager::Obtain(const std::string& name, QWPropertyKind kind) {
    if (CQWProperty* p = GetProperty(name)) return *p;
    m_properties.emplace_back(name, kind);
    return m_properties.back();
}

void CQWPropertyManager::SetStringProperty(const std::string& name, const std::string& value) {
    Obtain(name, QWPropertyKind::String).SetStringValue(value);
}
void CQWPropertyManager::SetBoolProperty(const std::string& name, bool value) {
    Obtain(name, QWPropertyKind::Bool).SetBoolValue(value);
}
void CQWPropertyManager::SetIntProperty(const std::string& name, int value) {
    Obtain(name, QWPropertyKind::Int).SetIntValue(value);
}

CQWProperty* CQWPropertyManager::GetProperty(const std::string& name) {
    for (CQWProperty& p : m_properties) {
        if (p.GetName() == name) return &p;
    }
    return nullptr;
}

const CQWProperty* CQWPropertyManager::GetProperty(const std::string& name) const {
    return const_cast<CQWPropertyManager*>(this)->GetProperty(name);
}

int CQWPropertyManager::RemoveProperty(const std::string& name) {
    auto it = std::find_if(m_properties.begin(), m_properties.end(),
                           [&](const CQWProperty& p) { return p.GetName() == name; });
    if (it == m_properties.end()) return 0;
    // Later properties move down by one index.
    m_properties.erase(it);
    return 1;
}

const CQWProperty& CQWPropertyManager::GetPropertyAt(int index) const {
    CheckIndex("property", index, GetPropertyCount());
    return m_properties[index];
}
