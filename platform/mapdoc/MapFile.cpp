/*
 * Owns the maps of a document and keeps the active index beside them. A load builds a separate
 * document, whose maps TakeContentsOf then moves in; a save makes the text under the lock and
 * writes the file after letting it go. Load and Save change the file name only once they have
 * succeeded.
 */
#include "platform/mapdoc/MapFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/framework/Exceptions.h"
#include "platform/framework/AtomicFile.h"
#include "platform/mapdoc/AtomicFile.h"

CQWMapFile::CQWMapFile() { NewMap("Map1"); }

CQWMapFile::~CQWMapFile() = default;

CQWMap* CQWMapFile::GetActiveMap() const {
    if (m_active < 0 || m_active >= GetMapCount()) return nullptr;
    return m_maps[m_active].get();
}

void CQWMapFile::SetActiveMap(int index) {
    CheckIndex("map", index, GetMapCount());
    m_active = index;
}

CQWMap* CQWMapFile::GetMap(int index) const {
    if (index < 0 || index >= GetMapCount()) return nullptr;
    return m_maps[index].get();
}

CQWMap* CQWMapFile::NewMap(const std::string& name) {
    int number = 1;
    // One past the highest number in use, so with maps 1 and 4 the next is 5 and no two share a
    // number.
    for (const auto& m : m_maps) number = std::max(number, m->GetNumber() + 1);
    m_maps.push_back(std::make_unique<CQWMap>(this, name, number));
    if (m_active < 0) m_active = 0;
    return m_maps.back().get();
}

void CQWMapFile::Close() {
    auto lock = Lock();
    m_maps.clear();
    m_active = -1;
    m_properties.Clear();
    m_fileName.clear();
}

void CQWMapFile::TakeContentsOf(CQWMapFile& other) {
    // The old maps are destroyed here, so pointers taken from GetMap before a load are no longer
    // valid.
    m_maps = std::move(other.m_maps);
    // Each map points back to its document, and `other` is about to go away.
    for (auto& m : m_maps) m->SetMapFile(this);
    m_active = other.m_active;
    m_properties = other.m_properties;
    other.m_maps.clear();
    other.m_active = -1;
}

void CQWMapFile::Load(const std::string& path) {
    std::string text, error;
    if (!ReadWholeFile(path, text, error)) throw CFileException("cannot open map file " + path + ": " + error);
    LoadFromString(text, path);
    auto lock = Lock();
    m_fileName = path;
}

void CQWMapFile::Save(const std::string& path) {
    const std::string target = path.empty() ? m_fileName : path;
    if (target.empty()) throw CFileException("map document has no file name");
    std::string text;
    {
        auto lock = Lock();
        text = SaveToString();
    }
    WriteFileAtomically(target, text, "map file");
    auto lock = Lock();
    m_fileName = target;
}
