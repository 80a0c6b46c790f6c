#pragma once
// The map document: its maps (one active), its properties, the window that shows it,
// and the lock that writers take. Stored as one JSON file ("NAME.map").
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapProperty.h"

// The window a document is shown in; the map operations ask it to repaint.
class CQWMessageWnd {
public:
    virtual ~CQWMessageWnd() = default;
    virtual void InvalidateRect(bool erase) = 0;
    virtual void UpdateWindow() = 0;
};

class CQWMapFile {
public:
    // Format name and version written into every file.
    static constexpr const char* kFormat = "zelmap-document";
    static constexpr int kVersion = 1;

    // A new open document with one empty map.
    CQWMapFile();
    ~CQWMapFile();
    CQWMapFile(const CQWMapFile&) = delete;
    CQWMapFile& operator=(const CQWMapFile&) = delete;

    // Non-null while a document is open.
    CQWMap* GetActiveMap() const;
    int GetActiveMapIndex() const { return m_active; }
    void SetActiveMap(int index);
    int GetMapCount() const { return static_cast<int>(m_maps.size()); }
    CQWMap* GetMap(int index) const;
    CQWMap* NewMap(const std::string& name);

    const std::string& GetFileName() const { return m_fileName; }
    void SetFileName(const std::string& name) { m_fileName = name; }
    CQWPropertyManager* GetPropertyManager() { return &m_properties; }
    const CQWPropertyManager* GetPropertyManager() const { return &m_properties; }
    // Null when the document is not shown.
    CQWMessageWnd* GetMessageWnd() const { return m_window; }
    void SetMessageWnd(CQWMessageWnd* window) { m_window = window; }

    // Writers on other threads (a worker adding objects) hold this while they change
    // the document; saving and drawing hold it too. It may be taken again by its holder.
    std::unique_lock<std::recursive_mutex> Lock() const { return std::unique_lock<std::recursive_mutex>(m_lock); }
    std::recursive_mutex& GetLock() const { return m_lock; }

    // Empties the document (no map is active afterwards).
    void Close();

    // Reads a whole document. On any fault (unreadable, malformed, wrong format or
    // version, a bad value) raises CFileException naming the file and the place, and the
    // document stays as it was. The file name becomes `path`.
    void Load(const std::string& path);
    // Writes the document to `path` (the current file name when empty) through a
    // temporary file in the same folder renamed over the old one, so a failed save
    // leaves the old file whole. Raises CFileException.
    void Save(const std::string& path = {});
    // The same, as text (`source` names the text in messages).
    std::string SaveToString() const;
    void LoadFromString(const std::string& text, const std::string& source = "map document");

private:
    friend class CQWMapFileJson;
    void TakeContentsOf(CQWMapFile& other);

    std::string m_fileName;
    std::vector<std::unique_ptr<CQWMap>> m_maps;
    int m_active = -1;
    CQWPropertyManager m_properties;
    CQWMessageWnd* m_window = nullptr;
    mutable std::recursive_mutex m_lock;
};
