#pragma once
// Named properties of a map document or of one map object: a text, a switch or a number.
#include <memory>
#include <string>
#include <vector>

enum class QWPropertyKind { String = 0, Bool = 1, Int = 2 };

class CQWProperty {
public:
    CQWProperty(std::string name, QWPropertyKind kind) : m_name(std::move(name)), m_kind(kind) {}

    const std::string& GetName() const { return m_name; }
    QWPropertyKind GetKind() const { return m_kind; }

    // Each getter reads the value in its own kind: a string "1" or an int 1 is true,
    // a bool reads as int 0/1 and as text "0"/"1".
    std::string GetStringValue() const;
    bool GetBoolValue() const;
    int GetIntValue() const;

    void SetStringValue(std::string value) { m_kind = QWPropertyKind::String; m_text = std::move(value); }
    void SetBoolValue(bool value) { m_kind = QWPropertyKind::Bool; m_number = value ? 1 : 0; }
    void SetIntValue(int value) { m_kind = QWPropertyKind::Int; m_number = value; }

    friend bool operator==(const CQWProperty&, const CQWProperty&) = default;

private:
    std::string m_name;
    QWPropertyKind m_kind;
    std::string m_text;  // string kind
    int m_number = 0;    // bool and int kinds
};

class CQWPropertyManager {
public:
    // Nonzero when the property exists; its value as text goes to `out`.
    int GetStringProperty(const std::string& name, std::string& out) const;
    // Create or replace a property (the kind becomes the one set).
    void SetStringProperty(const std::string& name, const std::string& value);
    void SetBoolProperty(const std::string& name, bool value);
    void SetIntProperty(const std::string& name, int value);

    // Null when absent.
    CQWProperty* GetProperty(const std::string& name);
    const CQWProperty* GetProperty(const std::string& name) const;
    int RemoveProperty(const std::string& name);

    int GetPropertyCount() const { return static_cast<int>(m_properties.size()); }
    const CQWProperty& GetPropertyAt(int index) const;
    void Clear() { m_properties.clear(); }

    friend bool operator==(const CQWPropertyManager&, const CQWPropertyManager&) = default;

private:
    CQWProperty& Obtain(const std::string& name, QWPropertyKind kind);
    std::vector<CQWProperty> m_properties;  // in order of creation
};
