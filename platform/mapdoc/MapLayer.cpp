/*
 * Keeps a layer's ordered list of owned objects together with a selection of raw pointers into
 * that list. The add and insert forms end in one InsertObject, which checks the object, attaches
 * it to the layer and marks it as owned. Taking an object out by pointer or by index ends in
 * RemoveObject(int), which clears those marks and drops the object from the selection, so no
 * selected pointer outlives its place in the list.
 */
#include "platform/mapdoc/MapLayer.h"

#include <algorithm>
#include <unordered_set>

#include "platform/framework/Exceptions.h"
#include "platform/mapdoc/MapObject.h"

CQWLayer::CQWLayer(CQWMap* map, std::string name, int coordinateType)
    : m_map(map), m_name(std::move(name)), m_coordinateType(coordinateType) {}

// Defined here because the header only forward-declares CQWObject, and destroying the owned
// pointers needs the complete type.
CQWLayer::~CQWLayer() = default;

CQWObject* CQWLayer::GetObjectG(int index) const {
    CheckIndex("layer object", index, GetObjectCount());
    return m_objects[index].get();
}

CQWObject* CQWLayer::GetObjectG(const std::string& name) const {
    for (const auto& o : m_objects) {
        if (o->GetName() == name) return o.get();
    }
    return nullptr;
}

CQWObject* CQWLayer::GetObjectG(const std::string& name, const std::string& typeName) const {
    for (const auto& o : m_objects) {
        if (o->GetName() == name && o->GetTypeName() == typeName) return o.get();
    }
    return nullptr;
}

CQWObject* CQWLayer::GetObjectByTypeName(const std::string& typeName) const {
    for (const auto& o : m_objects) {
        if (o->GetTypeName() == typeName) return o.get();
    }
    return nullptr;
}

// Compares addresses only, so a caller's stale pointer is simply not found.
int CQWLayer::FindObject(const CQWObject* object) const {
    for (size_t i = 0; i < m_objects.size(); ++i) {
        if (m_objects[i].get() == object) return static_cast<int>(i);
    }
    return -1;
}

// The owner layer is tested before m_owned because an object in a layer carries both marks, and
// the first message can name the layer. The place may equal the object count: with 3 objects, 0 to
// 3 pass and 3 appends.
void CQWLayer::CheckInsert(int index, const CQWObject* object) const {
    if (!object) throw CInvalidArgException("null map object");
    if (CQWLayer* owner = object->m_ownerLayer) {
        throw CInvalidArgException("object already belongs to layer " + owner->GetName());
    }
    if (object->m_owned) throw CInvalidArgException("object already belongs to a block or a fill");
    CheckIndex("layer insert place", index, GetObjectCount() + 1);
}

// The raw-pointer forms take the object only once every check has passed, so a refused
// object stays the caller's.
int CQWLayer::AddObject(CQWObject* object) { return InsertObject(GetObjectCount(), object); }
int CQWLayer::AddObject(std::unique_ptr<CQWObject> object) { return InsertObject(GetObjectCount(), std::move(object)); }

int CQWLayer::InsertObject(int index, CQWObject* object) {
    CheckInsert(index, object);
    return InsertObject(index, std::unique_ptr<CQWObject>(object));
}

int CQWLayer::InsertObject(int index, std::unique_ptr<CQWObject> object) {
    try {
        CheckInsert(index, object.get());
    } catch (...) {
        // Without the release, the parameter would delete an object that its holder deletes again
        // later. An unowned object that is refused, say for a bad index, is deleted with the
        // parameter.
        if (object && object->m_owned) object.release();  // its holder still owns it
        throw;
    }
    // Skipped when already attached, since SetLayer on a polyline overwrites its smoothing with
    // the layer's.
    if (object->GetLayer() != this) object->SetLayer(this);
    object->m_ownerLayer = this;
    object->m_owned = true;
    m_objects.insert(m_objects.begin() + index, std::move(object));
    return index;
}

void CQWLayer::Forget(const CQWObject* object) {
    // Removes every occurrence, as the list form of SetSelectedObject keeps duplicates.
    m_selected.erase(std::remove(m_selected.begin(), m_selected.end(), object), m_selected.end());
}

std::unique_ptr<CQWObject> CQWLayer::RemoveObject(CQWObject* object) {
    const int i = FindObject(object);
    if (i < 0) return nullptr;
    return RemoveObject(i);
}

std::unique_ptr<CQWObject> CQWLayer::RemoveObject(int index) {
    CheckIndex("layer object", index, GetObjectCount());
    // Moved out first, so that the erase drops an empty pointer and not the object.
    std::unique_ptr<CQWObject> out = std::move(m_objects[index]);
    m_objects.erase(m_objects.begin() + index);
    out->m_ownerLayer = nullptr;
    out->m_owned = false;
    Forget(out.get());
    return out;
}

int CQWLayer::DeleteObject(CQWObject* object) { return RemoveObject(object) ? 1 : 0; }

int CQWLayer::DeleteObject(int index) {
    // A bad index gives 0 here, where RemoveObject(int) would raise.
    if (index < 0 || index >= GetObjectCount()) return 0;
    RemoveObject(index);
    return 1;
}

void CQWLayer::DeleteAllObject() {
    m_selected.clear();
    m_objects.clear();
}

void CQWLayer::SetSelectedObject(CQWObject* object) {
    m_selected.clear();
    if (object && FindObject(object) >= 0) m_selected.push_back(object);
}

void CQWLayer::SetSelectedObject(const std::vector<CQWObject*>& objects) {
    m_selected.clear();
    // Hashing the addresses once avoids a scan of the layer for each pointer given. Null, foreign
    // and stale pointers drop out without being dereferenced.
    std::unordered_set<const CQWObject*> here;
    for (const auto& o : m_objects) here.insert(o.get());
    for (CQWObject* o : objects) {
        if (here.count(o)) m_selected.push_back(o);
    }
}

FLOATRECT CQWLayer::GetMapRect() const {
    FLOATRECT r = EmptyMapRect();
    for (const auto& o : m_objects) WidenRect(r, o->GetRect());
    return r;
}
