/*
 * Reads and writes typed XML attributes and the step lists built from them. Number reads pass
 * through ReadNumber, which decides between default, refusal and stored value and leaves the text
 * itself to a strict parser; pens, brushes and fonts pass through ReadRecord, and the setters end
 * in Write. The variants without a default call the ones with a default, passing zero, except for
 * text, which has its own path. The two step-list functions combine these accessors for a numbered
 * row of child elements.
 */
#include "model/XmlAttribute.h"

#include <charconv>
#include <string>

#include "platform/framework/Numbers.h"

namespace XML {

namespace {

// from_chars takes neither blanks nor '+', which is the strictness we want.
template <class T>
std::optional<T> ParseWhole(std::string_view text) {
    if (text.empty()) return std::nullopt;
    T v{};
    std::from_chars_result r{};
    if constexpr (std::is_floating_point_v<T>)
        r = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    else
        r = std::from_chars(text.data(), text.data() + text.size(), v);
    // The end pointer must reach the end of the text, so "12abc" is refused although from_chars
    // reads the 12. A number too large for T, such as "3000000000" for a 32-bit int, comes back as
    // an error code and is refused too.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
    return v;
}

// Shared shape of the number readers: invalid element -> false, untouched; null name ->
// the default; missing -> the default; unreadable -> false, untouched.
template <class T, class Parse>
bool ReadNumber(const XMLElementPtr& element, T& value, const char* name, const T& defaultValue, Parse parse) {
    if (!ValidateXMLNode(element)) return false;
    if (!name) {
        value = defaultValue;
        return false;
    }
    std::optional<std::string> text = element->GetAttribute(name);
    // Both failures below return false but leave different values. With value 7 and default 0, a
    // missing attribute gives 0, while the text "x" leaves 7. A caller that must tell them apart
    // has to ask HasAttribute first, as XML_GetStepValues does.
    if (!text) {
        value = defaultValue;
        return false;
    }
    std::optional<T> parsed = parse(*text);
    if (!parsed) return false;
    value = *parsed;
    return true;
}

bool Write(const XMLElementPtr& element, const char* name, std::string_view text) {
    // The one gate of the setters: they pass their element and name on unchecked and rely on this
    // test.
    if (!ValidateXMLNode(element) || !name) return false;
    return element->SetAttribute(name, text);
}

template <class Record>
bool ReadRecord(const XMLElementPtr& element, Record& value, const char* name) {
    if (!ValidateXMLNode(element) || !name) return false;
    std::optional<std::string> text = element->GetAttribute(name);
    // The text is tested first, so a missing attribute never reaches ReadFromString and the record
    // stays untouched.
    return text && value.ReadFromString(*text);
}

std::string StepChildName(int k) { return "StepValue" + std::to_string(k); }

}  // namespace

std::string FormatAttributeDouble(double value) { return FormatG17(value); }
std::optional<double> ParseAttributeDouble(std::string_view text) { return ParseWhole<double>(text); }
std::optional<int> ParseAttributeInt(std::string_view text) { return ParseWhole<int>(text); }
std::optional<BYTE> ParseAttributeByte(std::string_view text) {
    // Parsed as int first, so that "256" and "-1" are seen as out of range and refused instead of
    // wrapping to 0 and 255.
    std::optional<int> v = ParseWhole<int>(text);
    if (!v || *v < 0 || *v > 255) return std::nullopt;
    return static_cast<BYTE>(*v);
}

template <>
bool XML_GetAttributesValueD<double>(const XMLElementPtr& e, double& v, const char* name, const double& def) {
    return ReadNumber(e, v, name, def, ParseAttributeDouble);
}
template <>
bool XML_GetAttributesValueD<int>(const XMLElementPtr& e, int& v, const char* name, const int& def) {
    return ReadNumber(e, v, name, def, ParseAttributeInt);
}
template <>
bool XML_GetAttributesValueD<BYTE>(const XMLElementPtr& e, BYTE& v, const char* name, const BYTE& def) {
    return ReadNumber(e, v, name, def, ParseAttributeByte);
}
template <>
bool XML_GetAttributesValueD<std::string>(const XMLElementPtr& e, std::string& v, const char* name,
                                          const std::string& def) {
    // This parser accepts every text, so an empty attribute is a real value here; the default
    // applies when the attribute is missing or the name is null.
    return ReadNumber(e, v, name, def, [](const std::string& s) { return std::optional<std::string>(s); });
}

template <>
bool XML_GetAttributesValue<double>(const XMLElementPtr& e, double& v, const char* name) {
    return XML_GetAttributesValueD<double>(e, v, name, 0.0);
}
template <>
bool XML_GetAttributesValue<int>(const XMLElementPtr& e, int& v, const char* name) {
    return XML_GetAttributesValueD<int>(e, v, name, 0);
}
template <>
bool XML_GetAttributesValue<BYTE>(const XMLElementPtr& e, BYTE& v, const char* name) {
    return XML_GetAttributesValueD<BYTE>(e, v, name, BYTE{0});
}
template <>
bool XML_GetAttributesValue<std::string>(const XMLElementPtr& e, std::string& v, const char* name) {
    // Not routed through ReadNumber, because that would replace the caller's text with a default
    // when the attribute is missing.
    if (!ValidateXMLNode(e) || !name) return false;
    std::optional<std::string> text = e->GetAttribute(name);
    if (!text) return false;
    v = std::move(*text);
    return true;
}
template <>
bool XML_GetAttributesValue<QWLOGPEN>(const XMLElementPtr& e, QWLOGPEN& v, const char* name) {
    return ReadRecord(e, v, name);
}
template <>
bool XML_GetAttributesValue<QWLOGBRUSH>(const XMLElementPtr& e, QWLOGBRUSH& v, const char* name) {
    return ReadRecord(e, v, name);
}
template <>
bool XML_GetAttributesValue<QWLOGFONT>(const XMLElementPtr& e, QWLOGFONT& v, const char* name) {
    return ReadRecord(e, v, name);
}

template <>
bool XML_SetAttributesValue<double>(const XMLElementPtr& e, const double& v, const char* name) {
    return Write(e, name, FormatAttributeDouble(v));
}
template <>
bool XML_SetAttributesValue<int>(const XMLElementPtr& e, const int& v, const char* name) {
    return Write(e, name, FormatInt(v));
}
template <>
bool XML_SetAttributesValue<BYTE>(const XMLElementPtr& e, const BYTE& v, const char* name) {
    // FormatInt makes this a decimal number: the byte 65 is written as "65", not as the character
    // A.
    return Write(e, name, FormatInt(v));
}
template <>
bool XML_SetAttributesValue<std::string>(const XMLElementPtr& e, const std::string& v, const char* name) {
    return Write(e, name, v);
}
template <>
bool XML_SetAttributesValue<QWLOGPEN>(const XMLElementPtr& e, const QWLOGPEN& v, const char* name) {
    return Write(e, name, v.SaveToString());
}
template <>
bool XML_SetAttributesValue<QWLOGBRUSH>(const XMLElementPtr& e, const QWLOGBRUSH& v, const char* name) {
    return Write(e, name, v.SaveToString());
}
template <>
bool XML_SetAttributesValue<QWLOGFONT>(const XMLElementPtr& e, const QWLOGFONT& v, const char* name) {
    return Write(e, name, v.SaveToString());
}

bool XML_SetAttributesValue(const XMLElementPtr& e, const char* text, const char* name) {
    return Write(e, name, text ? text : "");
}

bool XML_SetStepValues(const XMLElementPtr& section, const std::vector<CONTOURSTEPVALUE>& steps) {
    XMLElementPtr list = XML_GetNode(section, "StepValue", -1);
    if (!ValidateXMLNode(list)) return false;
    const int count = static_cast<int>(steps.size());
    XML_SetAttributesValue<int>(list, count, "count");
    for (int k = 1; k <= count; ++k) {
        // The child names count from 1 and the vector from 0, so "StepValue1" holds steps[0].
        // XML_GetStepValues uses the same shift.
        const CONTOURSTEPVALUE& s = steps[static_cast<std::size_t>(k - 1)];
        XMLElementPtr child = XML_GetNode(list, StepChildName(k).c_str(), -1);
        XML_SetAttributesValue<double>(child, s.dValue, "dValue");
        XML_SetAttributesValue<std::string>(child, std::string(s.GetText()), "strValue");
        XML_SetAttributesValue<QWLOGPEN>(child, s.LogPen, "LogPen");
        XML_SetAttributesValue<QWLOGBRUSH>(child, s.LogBrush, "LogBrush");
        XML_SetAttributesValue<BYTE>(child, s.byteEnhanceConnection, "byteEnhanceConnection");
        XML_SetAttributesValue<BYTE>(child, s.byteLineColorCal, "byteLineColorCal");
        XML_SetAttributesValue<BYTE>(child, s.byteLabel, "byteLabel");
        XML_SetAttributesValue<BYTE>(child, s.byteFillColorCal, "byteFillColorCal");
    }
    return true;
}

bool XML_GetStepValues(const XMLElementPtr& section, std::vector<CONTOURSTEPVALUE>& steps) {
    XMLElementPtr list = XML_FindNode(section, "StepValue");
    if (!ValidateXMLNode(list)) return false;
    int count = 0;
    // The getter returns false for a missing count as well as for a bad one, hence HasAttribute.
    // Without the attribute, count stays 0 and the list is emptied with a true result; a present
    // but unreadable count refuses the list.
    if (list->HasAttribute("count") && !XML_GetAttributesValue<int>(list, count, "count")) return false;
    // Each step has its own child, so a count above the children is a damaged file.
    if (count < 0 || count > list->GetChildCount()) return false;
    // Reached after the count has passed its checks, so a refused list keeps its entries. Entries
    // that were there before keep their contents until the loop overwrites them.
    steps.resize(static_cast<std::size_t>(count));
    for (int k = 1; k <= count; ++k) {
        CONTOURSTEPVALUE& s = steps[static_cast<std::size_t>(k - 1)];
        XMLElementPtr child = XML_FindNode(list, StepChildName(k).c_str());
        // A gap in the numbering does not end the read: the entry keeps what it held, or the step
        // defaults if it is new, and later children still load.
        if (!ValidateXMLNode(child)) continue;
        // The number and byte reads set 0 when their attribute is missing, so a child without
        // byteLineColorCal gives 0, not the member default 1. A missing pen, brush or text leaves
        // the entry's own.
        XML_GetAttributesValue<double>(child, s.dValue, "dValue");
        std::string text;
        // Read into a temporary because the field is a fixed array; SetText cuts a longer text to
        // fit.
        if (XML_GetAttributesValue<std::string>(child, text, "strValue")) s.SetText(text);
        XML_GetAttributesValue<QWLOGPEN>(child, s.LogPen, "LogPen");
        XML_GetAttributesValue<QWLOGBRUSH>(child, s.LogBrush, "LogBrush");
        XML_GetAttributesValue<BYTE>(child, s.byteEnhanceConnection, "byteEnhanceConnection");
        XML_GetAttributesValue<BYTE>(child, s.byteLineColorCal, "byteLineColorCal");
        XML_GetAttributesValue<BYTE>(child, s.byteLabel, "byteLabel");
        XML_GetAttributesValue<BYTE>(child, s.byteFillColorCal, "byteFillColorCal");
    }
    return true;
}

}  // namespace XML
