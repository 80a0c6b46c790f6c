/*
 * Loads and stores the per-class styles as attributes in the options XML. Read and Write share
 * ChildName for the node names and ForEachStyle for the fields, so each finds what the other
 * wrote. Read makes its file, section, list and count checks before it touches the caller's list.
 */
#include "dialogs/SandTraceValue.h"

#include <cstring>
#include <string>

#include "model/XmlAttribute.h"
#include "platform/config/XmlConfig.h"

// Compares the raw bytes of the whole struct, which relies on it staying trivially copyable.
bool operator==(const SANDTRACEVALUE& a, const SANDTRACEVALUE& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

namespace sandtracevalue {

namespace {

// Numbering starts at 1, so child k belongs to vector entry k - 1.
std::string ChildName(int k) { return std::string(kList) + std::to_string(k); }

// The one list of fields, walked to read and to write.
template <class Visit>
void ForEachStyle(SANDTRACEVALUE& v, Visit visit) {
    // These strings are the attribute names in the file; changing one orphans styles already saved
    // under it.
    visit(v.logbrush, "logbrush");
    visit(v.validlogbrush, "validlogbrush");
    visit(v.logpen, "logpen");
    visit(v.dotlogpen, "dotlogpen");
    visit(v.validlogpen, "validlogpen");
    visit(v.dotvalidlogpen, "dotvalidlogpen");
}

}  // namespace

bool Read(const std::filesystem::path& path, std::vector<SANDTRACEVALUE>& saved) {
    if (!std::filesystem::exists(path)) return false;
    auto doc = XML::CzelXmlConfigerFactory::GetInstance()->GetConfigerPtr(path);
    XML::XMLElementPtr section = doc->FindXMLElementPtr(kSection);
    if (!XML::ValidateXMLNode(section)) return false;
    XML::XMLElementPtr list = XML::XML_FindNode(section, kList);
    if (!XML::ValidateXMLNode(list)) return false;
    int count = 0;
    if (list->HasAttribute("count") && !XML::XML_GetAttributesValue<int>(list, count, "count")) return false;
    // One child per class: a count above them, or below zero, is a damaged file.
    if (count < 0 || count > list->GetChildCount()) return false;
    // A missing "count" arrives here as 0 and empties the list. Entries are reset first, so a
    // class whose child is missing keeps the initial styles.
    saved.assign(static_cast<std::size_t>(count), SANDTRACEVALUE{});
    for (int k = 1; k <= count; ++k) {
        XML::XMLElementPtr child = XML::XML_FindNode(list, ChildName(k).c_str());
        if (!XML::ValidateXMLNode(child)) continue;
        ForEachStyle(saved[static_cast<std::size_t>(k - 1)],
                     [&](auto& style, const char* name) { XML::XML_GetAttributesValue(child, style, name); });
    }
    return true;
}

bool Write(const std::filesystem::path& path, const std::vector<SANDTRACEVALUE>& saved) {
    auto doc = XML::CzelXmlConfigerFactory::GetInstance()->GetConfigerPtr(path);
    XML::XMLElementPtr section = doc->getXMLElementPtr(kSection);
    XML::XMLElementPtr list = XML::XML_GetNode(section, kList, -1);
    if (!XML::ValidateXMLNode(list)) return false;
    const int count = static_cast<int>(saved.size());
    XML::XML_SetAttributesValue<int>(list, count, "count");
    // Children beyond count are not removed: after 5 classes, writing 2 leaves the others in
    // place. Read therefore accepts more children than count.
    for (int k = 1; k <= count; ++k) {
        XML::XMLElementPtr child = XML::XML_GetNode(list, ChildName(k).c_str(), -1);
        // A copy is needed because ForEachStyle takes a non-const reference, which Read uses to
        // fill the styles.
        SANDTRACEVALUE v = saved[static_cast<std::size_t>(k - 1)];
        ForEachStyle(v, [&](auto& style, const char* name) { XML::XML_SetAttributesValue(child, style, name); });
    }
    return true;
}

}  // namespace sandtracevalue
