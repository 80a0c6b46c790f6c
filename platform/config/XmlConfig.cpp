/*
 * Holds XML settings documents in memory on top of pugixml and writes them back on request. The
 * factory gives out one shared document per path; a document gives out element handles that edit
 * its tree directly, and changes reach the disk only through a save. Handles and document share a
 * DocumentState, whose generation and detached flag tell a handle when its node is no longer its
 * own. Between HoldSaves and SaveHeld, Save only marks a document as pending, and SaveHeld writes
 * the marked ones.
 */
#include "platform/config/XmlConfig.h"

#include <pugixml.hpp>

#include <sstream>
#include <system_error>

#include "platform/config/AtomicFile.h"

namespace XML {

struct DocumentState {
    pugi::xml_document doc;
    unsigned generation = 0;  // bumped on every load, so older handles go invalid
    bool detached = false;    // the document was forgotten by the factory
};

namespace {

constexpr const char* kRootName = "Config";

// pugixml takes null-terminated strings, which a string_view need not be. A null character inside
// the text cuts it short there.
std::string Key(std::string_view s) { return std::string(s); }

}  // namespace

// ---------------------------------------------------------------- element handle

CzelXmlElement::CzelXmlElement(std::shared_ptr<DocumentState> doc, pugi::xml_node_struct* node)
    : m_doc(std::move(doc)), m_node(node), m_generation(m_doc ? m_doc->generation : 0) {}

// Must pass before m_node is touched: after a reload the pointer still looks usable, and only the
// generation shows that its node was freed.
bool CzelXmlElement::IsValid() const {
    return m_doc && m_node && !m_doc->detached && m_doc->generation == m_generation;
}

std::string CzelXmlElement::GetName() const { return IsValid() ? pugi::xml_node(m_node).name() : std::string(); }

bool CzelXmlElement::HasAttribute(std::string_view name) const {
    return IsValid() && pugi::xml_node(m_node).attribute(Key(name).c_str());
}

std::optional<std::string> CzelXmlElement::GetAttribute(std::string_view name) const {
    if (!IsValid()) return std::nullopt;
    pugi::xml_attribute a = pugi::xml_node(m_node).attribute(Key(name).c_str());
    // A missing attribute gives nullopt, a present but empty one an empty string.
    if (!a) return std::nullopt;
    return std::string(a.value());
}

bool CzelXmlElement::SetAttribute(std::string_view name, std::string_view value) {
    if (!IsValid() || name.empty()) return false;
    pugi::xml_node node(m_node);
    const std::string key = Key(name);
    pugi::xml_attribute a = node.attribute(key.c_str());
    // Appended only when missing, so setting a name twice changes one attribute instead of adding
    // a duplicate.
    if (!a) a = node.append_attribute(key.c_str());
    return a && a.set_value(Key(value).c_str());
}

bool CzelXmlElement::RemoveAttribute(std::string_view name) {
    return IsValid() && pugi::xml_node(m_node).remove_attribute(Key(name).c_str());
}

std::vector<std::string> CzelXmlElement::GetAttributeNames() const {
    std::vector<std::string> names;
    if (!IsValid()) return names;
    for (pugi::xml_attribute a : pugi::xml_node(m_node).attributes()) names.emplace_back(a.name());
    return names;
}

XMLElementPtr CzelXmlElement::FindChild(std::string_view name, int index) const {
    if (!IsValid() || index < 0) return nullptr;
    const std::string key = Key(name);
    pugi::xml_node child = pugi::xml_node(m_node).child(key.c_str());
    // The index counts only children of this name: among a, b, a, index 1 steps from the first a
    // past b to the second, and index 2 gives null.
    for (int i = 0; child && i < index; ++i) child = child.next_sibling(key.c_str());
    if (!child) return nullptr;
    return std::make_shared<CzelXmlElement>(m_doc, child.internal_object());
}

XMLElementPtr CzelXmlElement::GetOrCreateChild(std::string_view name) {
    if (!IsValid() || name.empty()) return nullptr;
    pugi::xml_node node(m_node);
    const std::string key = Key(name);
    // Repeated calls lead to the same node, the first child of this name.
    pugi::xml_node child = node.child(key.c_str());
    if (!child) child = node.append_child(key.c_str());
    if (!child) return nullptr;
    return std::make_shared<CzelXmlElement>(m_doc, child.internal_object());
}

int CzelXmlElement::GetChildCount() const {
    if (!IsValid()) return 0;
    int n = 0;
    for (pugi::xml_node c = pugi::xml_node(m_node).first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) ++n;
    return n;
}

// ---------------------------------------------------------------- document

CzelXmlConfiger::CzelXmlConfiger(std::filesystem::path path)
    : m_path(std::move(path)), m_state(std::make_shared<DocumentState>()) {
    Load();
}

// Handles keep the state alive through their shared pointer, so they can still read this flag once
// the document is gone.
CzelXmlConfiger::~CzelXmlConfiger() { m_state->detached = true; }

bool CzelXmlConfiger::Load() {
    // This frees the nodes that older handles point to, so the generation must change along with
    // it.
    m_state->doc.reset();
    ++m_state->generation;
    m_damaged = false;
    m_lastError.clear();

    std::error_code ec;
    const bool exists = std::filesystem::exists(m_path, ec);
    if (ec) {
        m_damaged = true;
        m_lastError = "cannot check " + m_path.string() + ": " + ec.message();
        return false;
    }
    // A missing file is a normal start with an empty document, which a later save creates.
    if (!exists) return true;

    std::string bytes;
    if (!ReadWholeFile(m_path, bytes, m_lastError)) {
        m_damaged = true;
        return false;
    }
    pugi::xml_parse_result r = m_state->doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default,
                                                        pugi::encoding_utf8);
    // Dropping elements does not fail the load: it returns true and leaves a notice in
    // m_lastError.
    if (r && m_state->doc.document_element()) DropDeepElements();
    if (!r || !m_state->doc.document_element()) {
        m_state->doc.reset();
        // Makes WriteNow keep a copy of the unreadable file before replacing it.
        m_damaged = true;
        m_lastError = m_path.string() + ": " +
                      (r ? std::string("no root element") : std::string(r.description())) + " at byte " +
                      std::to_string(r.offset);
        return false;
    }
    return true;
}

bool CzelXmlConfiger::Reload() { return Load(); }

void CzelXmlConfiger::DropDeepElements() {
    // Walked without recursion: the nesting is what is not trusted.
    pugi::xml_node root = m_state->doc.document_element();
    // The root has depth 1. If kMaxDepth were 3, elements at depth 3 would stay and their child
    // elements would go, each with its whole subtree but counted as one.
    std::vector<std::pair<pugi::xml_node, int>> open{{root, 1}};
    int dropped = 0;
    while (!open.empty()) {
        auto [node, depth] = open.back();
        open.pop_back();
        for (pugi::xml_node child = node.first_child(); child;) {
            // Fetched first, because remove_child destroys the child along with its sibling link.
            pugi::xml_node next = child.next_sibling();
            if (child.type() == pugi::node_element) {
                if (depth >= kMaxDepth) {
                    node.remove_child(child);
                    ++dropped;
                } else {
                    open.emplace_back(child, depth + 1);
                }
            }
            child = next;
        }
    }
    if (dropped) {
        m_lastError = m_path.string() + ": " + std::to_string(dropped) + " element(s) nested deeper than " +
                      std::to_string(kMaxDepth) + " levels were dropped";
    }
}

// Adds a Config element when the document has no root, so that sections have a parent; a root that
// was loaded keeps its own name.
pugi::xml_node_struct* CzelXmlConfiger::Root() {
    pugi::xml_node root = m_state->doc.document_element();
    if (!root) root = m_state->doc.append_child(kRootName);
    return root.internal_object();
}

XMLElementPtr CzelXmlConfiger::getXMLElementPtr(const char* name) {
    if (!name || !*name) return nullptr;
    CzelXmlElement root(m_state, Root());
    return root.GetOrCreateChild(name);
}

XMLElementPtr CzelXmlConfiger::FindXMLElementPtr(const char* name) const {
    if (!name || !*name) return nullptr;
    pugi::xml_node root = m_state->doc.document_element();
    // Unlike getXMLElementPtr, a lookup here adds neither a root nor a section.
    if (!root) return nullptr;
    pugi::xml_node section = root.child(name);
    if (!section) return nullptr;
    return std::make_shared<CzelXmlElement>(m_state, section.internal_object());
}

std::string CzelXmlConfiger::ToString() const {
    std::ostringstream out;
    m_state->doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return std::move(out).str();
}

bool CzelXmlConfiger::Save() {
    // True here means only that the save is noted; a write failure comes out later, from SaveHeld.
    if (m_held) {
        m_pending = true;
        m_lastError.clear();
        return true;
    }
    return WriteNow();
}

bool CzelXmlConfiger::WriteNow() {
    m_lastError.clear();
    Root();  // an empty document is still saved as one root element
    if (m_damaged) {
        // The file we could not read may still hold settings by hand: keep it before replacing it.
        std::error_code ec;
        std::filesystem::path backup = m_path;
        backup += ".bad";
        if (std::filesystem::exists(m_path, ec)) {
            // Copied rather than moved, so the original stays in place until the atomic replace.
            // settings.xml is kept as settings.xml.bad, over any earlier copy.
            std::filesystem::copy_file(m_path, backup, std::filesystem::copy_options::overwrite_existing, ec);
            if (ec) {
                m_lastError = "cannot keep the damaged file " + m_path.string() + " as " + backup.string() + ": " +
                              ec.message();
                return false;
            }
        }
    }
    if (!WriteFileAtomically(m_path, ToString(), m_lastError)) return false;
    m_damaged = false;
    return true;
}

// ---------------------------------------------------------------- factory

CzelXmlConfigerFactory* CzelXmlConfigerFactory::GetInstance() {
    static CzelXmlConfigerFactory factory;
    return &factory;
}

std::shared_ptr<CzelXmlConfiger> CzelXmlConfigerFactory::GetConfigerPtr(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(path, ec);
    if (ec) full = path;
    // Makes a/../b.xml and b.xml share one document. This works on the text alone, so two symbolic
    // links to one file still give two documents.
    full = full.lexically_normal();
    std::lock_guard lock(m_mutex);
    auto& slot = m_documents[full.string()];
    if (!slot) {
        // Loads under the lock, so two threads asking for the same path get the same document. A
        // document whose load failed is kept and returned too.
        slot = std::make_shared<CzelXmlConfiger>(full);
        slot->m_held = m_hold;
    }
    return slot;
}

void CzelXmlConfigerFactory::Reset() {
    std::lock_guard lock(m_mutex);
    // Lets go of the documents without writing pending saves. A caller's shared pointer keeps its
    // document alive, but the next request for that path loads a new one.
    m_documents.clear();
    m_hold = false;
}

void CzelXmlConfigerFactory::HoldSaves() {
    std::lock_guard lock(m_mutex);
    // Documents opened later pick this flag up in GetConfigerPtr. It is a single flag, so holds do
    // not nest.
    m_hold = true;
    for (auto& [path, doc] : m_documents) doc->m_held = true;
}

bool CzelXmlConfigerFactory::SaveHeld(std::string& error) {
    std::lock_guard lock(m_mutex);
    m_hold = false;
    bool all = true;
    for (auto& [path, doc] : m_documents) {
        doc->m_held = false;
        if (!doc->m_pending) continue;
        doc->m_pending = false;
        // WriteNow stands first in the condition so that it runs for each pending document, even
        // after a failure; error keeps the first message.
        if (!doc->WriteNow() && all) {
            error = doc->GetLastError();
            all = false;
        }
    }
    return all;
}

// ---------------------------------------------------------------- free functions

bool ValidateXMLNode(const XMLElementPtr& element) { return element && element->IsValid(); }

XMLElementPtr XML_GetNode(const XMLElementPtr& parent, const char* name, int index) {
    if (!ValidateXMLNode(parent) || !name || !*name) return nullptr;
    // A negative index finds or creates the first child of this name; zero and above only find.
    if (index < 0) return parent->GetOrCreateChild(name);
    return parent->FindChild(name, index);
}

XMLElementPtr XML_FindNode(const XMLElementPtr& parent, const char* name) {
    if (!ValidateXMLNode(parent) || !name || !*name) return nullptr;
    return parent->FindChild(name);
}

}  // namespace XML
