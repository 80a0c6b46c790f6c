#pragma once
// The XML configuration store: one document per file path for the life of the process,
// sections (children of the root element) with child elements and text attributes.
// Nothing reaches the disk until the owner calls Save(), which replaces the file atomically.
//
// Look-ups come in two kinds. Readers use the find-only forms (FindXMLElementPtr,
// XML_FindNode): a missing section or child gives an invalid handle, so its members keep
// their values. Writers use the find-or-create forms (getXMLElementPtr, XML_GetNode), which
// always give a valid handle. Reading through a find-or-create handle would see an empty
// element where nothing was stored.
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pugi {
struct xml_node_struct;
}

namespace XML {

struct DocumentState;
class CzelXmlElement;

// Null, or an element of a document. A handle survives its document being reloaded or
// forgotten, but then reports itself invalid.
using XMLElementPtr = std::shared_ptr<CzelXmlElement>;

class CzelXmlElement {
public:
    CzelXmlElement(std::shared_ptr<DocumentState> doc, pugi::xml_node_struct* node);

    bool IsValid() const;
    std::string GetName() const;

    bool HasAttribute(std::string_view name) const;
    std::optional<std::string> GetAttribute(std::string_view name) const;
    // Creates or replaces the attribute; false on an invalid handle.
    bool SetAttribute(std::string_view name, std::string_view value);
    bool RemoveAttribute(std::string_view name);
    std::vector<std::string> GetAttributeNames() const;

    // The (index+1)-th child element of that name; null when there is none.
    XMLElementPtr FindChild(std::string_view name, int index = 0) const;
    // First child element of that name, appended when there is none; null on an invalid handle.
    XMLElementPtr GetOrCreateChild(std::string_view name);
    int GetChildCount() const;

private:
    std::shared_ptr<DocumentState> m_doc;  // keeps the nodes alive
    pugi::xml_node_struct* m_node;         // the element, inside m_doc
    unsigned m_generation;                 // the document's load generation the node belongs to
};

class CzelXmlConfiger {
public:
    // Loads the file when it exists. A file that cannot be read or parsed gives an empty
    // document marked damaged; Save() then keeps the damaged file as "<path>.bad".
    explicit CzelXmlConfiger(std::filesystem::path path);
    ~CzelXmlConfiger();
    CzelXmlConfiger(const CzelXmlConfiger&) = delete;
    CzelXmlConfiger& operator=(const CzelXmlConfiger&) = delete;

    const std::filesystem::path& GetPath() const { return m_path; }

    // Find-or-create a section; always valid.
    XMLElementPtr getXMLElementPtr(const char* name);
    // Find-only; null when the section is missing.
    XMLElementPtr FindXMLElementPtr(const char* name) const;

    // Writes the document to its path (temporary file, then rename). False with GetLastError().
    // While saves are held (CzelXmlConfigerFactory::HoldSaves) it only marks the document
    // for the later SaveHeld and returns true.
    bool Save();
    // Drops unsaved changes and reads the file again; handles taken before become invalid.
    bool Reload();

    // The last load found a file it could not use.
    bool IsDamaged() const { return m_damaged; }
    const std::string& GetLastError() const { return m_lastError; }

    // The document as it would be saved.
    std::string ToString() const;

    // No setting of ours nests this deep. Deeper elements of a foreign file are dropped on
    // reading (GetLastError says how many), so nesting cannot blow up the saved file.
    static constexpr int kMaxDepth = 32;

private:
    bool Load();
    void DropDeepElements();
    pugi::xml_node_struct* Root();

    friend class CzelXmlConfigerFactory;
    bool WriteNow();

    std::filesystem::path m_path;
    std::shared_ptr<DocumentState> m_state;
    bool m_held = false;     // saves wait for the factory's SaveHeld
    bool m_pending = false;  // a held save was asked for
    bool m_damaged = false;
    std::string m_lastError;
};

// Process-wide: the same path gives the same document while the process runs.
class CzelXmlConfigerFactory {
public:
    static CzelXmlConfigerFactory* GetInstance();

    std::shared_ptr<CzelXmlConfiger> GetConfigerPtr(const std::filesystem::path& path);
    std::shared_ptr<CzelXmlConfiger> GetConfigerPtr(const char* path) {
        return GetConfigerPtr(std::filesystem::path(path ? path : ""));
    }

    // Forgets every document without saving (tests start each case afresh); saves are no
    // longer held.
    void Reset();

    // Holds every document's saves until SaveHeld: a run that is stopped half-way (a bad
    // answer) then leaves the options file as it was. Documents made later are held too.
    void HoldSaves();
    // Writes the documents whose save was asked for while held, and stops holding. False,
    // with the first failure in `error`, when one could not be written.
    bool SaveHeld(std::string& error);

private:
    bool m_hold = false;
    std::mutex m_mutex;
    std::unordered_map<std::string, std::shared_ptr<CzelXmlConfiger>> m_documents;
};

// True when the handle refers to a live element.
bool ValidateXMLNode(const XMLElementPtr& element);

// Writers: the child of that name, created when missing. index -1 is the first child of that
// name; index k >= 0 is the (k+1)-th, found only. Null when the parent is invalid.
XMLElementPtr XML_GetNode(const XMLElementPtr& parent, const char* name, int index = -1);
// Readers: the first child of that name, or null.
XMLElementPtr XML_FindNode(const XMLElementPtr& parent, const char* name);

}  // namespace XML
