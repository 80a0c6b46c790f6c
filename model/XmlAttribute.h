#pragma once
// Typed attributes of the options file, on top of the XML store.
//
// Rules every section of the options file follows:
// - Numbers are written locale-independently: doubles with 17 significant digits in the
//   general notation (100 -> "100", 0.1 -> "0.10000000000000001"), ints and bytes as
//   decimal numbers.
// - Reading is strict: the whole attribute text must be one number of the type, without
//   blanks or a '+' sign; a byte must lie in 0..255.
// - A missing number or byte attribute reads as 0 (XML_GetAttributesValue) or as the given
//   default (XML_GetAttributesValueD), not as the member's default: stored files rely on it.
// - A present attribute that is not such a number is refused: false, and the variable keeps
//   its value, so a hand-edited file cannot put garbage into a setting.
// - A missing or unreadable pen, brush, font or text attribute keeps the variable's value.
// - An invalid element gives false and changes nothing; a null name writes nothing.
// Every accessor returns true when it read or wrote the attribute.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/StepValue.h"
#include "platform/config/XmlConfig.h"
#include "platform/framework/WinTypes.h"
#include "platform/style/LogStyle.h"

namespace XML {

template <class T>
bool XML_GetAttributesValue(const XMLElementPtr& element, T& value, const char* name);
template <class T>
bool XML_GetAttributesValueD(const XMLElementPtr& element, T& value, const char* name, const T& defaultValue);
template <class T>
bool XML_SetAttributesValue(const XMLElementPtr& element, const T& value, const char* name);

template <> bool XML_GetAttributesValueD<double>(const XMLElementPtr&, double&, const char*, const double&);
template <> bool XML_GetAttributesValueD<int>(const XMLElementPtr&, int&, const char*, const int&);
template <> bool XML_GetAttributesValueD<BYTE>(const XMLElementPtr&, BYTE&, const char*, const BYTE&);
template <> bool XML_GetAttributesValueD<std::string>(const XMLElementPtr&, std::string&, const char*,
                                                      const std::string&);

template <> bool XML_GetAttributesValue<double>(const XMLElementPtr&, double&, const char*);
template <> bool XML_GetAttributesValue<int>(const XMLElementPtr&, int&, const char*);
template <> bool XML_GetAttributesValue<BYTE>(const XMLElementPtr&, BYTE&, const char*);
template <> bool XML_GetAttributesValue<std::string>(const XMLElementPtr&, std::string&, const char*);
template <> bool XML_GetAttributesValue<QWLOGPEN>(const XMLElementPtr&, QWLOGPEN&, const char*);
template <> bool XML_GetAttributesValue<QWLOGBRUSH>(const XMLElementPtr&, QWLOGBRUSH&, const char*);
template <> bool XML_GetAttributesValue<QWLOGFONT>(const XMLElementPtr&, QWLOGFONT&, const char*);

template <> bool XML_SetAttributesValue<double>(const XMLElementPtr&, const double&, const char*);
template <> bool XML_SetAttributesValue<int>(const XMLElementPtr&, const int&, const char*);
template <> bool XML_SetAttributesValue<BYTE>(const XMLElementPtr&, const BYTE&, const char*);
template <> bool XML_SetAttributesValue<std::string>(const XMLElementPtr&, const std::string&, const char*);
template <> bool XML_SetAttributesValue<QWLOGPEN>(const XMLElementPtr&, const QWLOGPEN&, const char*);
template <> bool XML_SetAttributesValue<QWLOGBRUSH>(const XMLElementPtr&, const QWLOGBRUSH&, const char*);
template <> bool XML_SetAttributesValue<QWLOGFONT>(const XMLElementPtr&, const QWLOGFONT&, const char*);

// The text unchanged (a null text writes an empty one).
bool XML_SetAttributesValue(const XMLElementPtr& element, const char* text, const char* name);

// The number texts behind the accessors.
std::string FormatAttributeDouble(double value);
std::optional<double> ParseAttributeDouble(std::string_view text);
std::optional<int> ParseAttributeInt(std::string_view text);
std::optional<BYTE> ParseAttributeByte(std::string_view text);

// The "StepValue" child of a section: attribute "count" and children "StepValue1" ..
// "StepValue<count>", each with dValue, strValue, LogPen, LogBrush and the four bytes.
// Writing leaves children above the count that a longer list left; readers ignore them.
bool XML_SetStepValues(const XMLElementPtr& section, const std::vector<CONTOURSTEPVALUE>& steps);
// The list is left as it was when the child is missing or its count is unusable (not a
// number, negative, or more than the child's elements); otherwise it is resized to the count
// (new entries with the step defaults) and each entry read. False when the list was kept.
bool XML_GetStepValues(const XMLElementPtr& section, std::vector<CONTOURSTEPVALUE>& steps);

}  // namespace XML
