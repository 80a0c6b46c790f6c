/*
 * Gives map objects their class identity, copying, ownership marks and extents. Class records form
 * a chain that ends at CQWObject and is compared by address. Each object carries a shared life
 * cell that its destructor sets to null, and an owned mark that a block sets on a member so that
 * no second holder takes it. Extents start at EmptyMapRect and grow through WidenRect, so a
 * block's extent is gathered from its members.
 */
#include "platform/mapdoc/MapObject.h"

#include <algorithm>
#include <cfloat>
#include <ostream>

#include "platform/framework/Exceptions.h"
#include "platform/mapdoc/MapFill.h"
#include "platform/mapdoc/MapLine.h"

// A class counts as derived from itself. A null base gives false, since the walk ends before null
// is compared.
bool CQWRuntimeClass::IsDerivedFrom(const CQWRuntimeClass* base) const {
    for (const CQWRuntimeClass* c = this; c; c = c->m_pBaseClass) {
        if (c == base) return true;
    }
    return false;
}

FLOATRECT EmptyMapRect() { return FLOATRECT(FLT_MAX, -FLT_MAX, -FLT_MAX, FLT_MAX); }

// Equal sides are not empty: a single point at (3, 4) has left = right = 3 and still counts as an
// extent.
bool IsEmptyMapRect(const FLOATRECT& r) { return r.left > r.right || r.bottom > r.top; }

void WidenRect(FLOATRECT& r, const FLOATPOINT& p) {
    r.left = std::min(r.left, p.x);
    r.right = std::max(r.right, p.x);
    r.bottom = std::min(r.bottom, p.y);
    r.top = std::max(r.top, p.y);
}

void WidenRect(FLOATRECT& r, const FLOATRECT& o) {
    // An empty rectangle has FLT_MAX in its corners, which would stretch r over the whole number
    // range.
    if (IsEmptyMapRect(o)) return;
    WidenRect(r, FLOATPOINT(o.left, o.bottom));
    WidenRect(r, FLOATPOINT(o.right, o.top));
}

CQWObject::CQWObject() : m_life(std::make_shared<CQWObject*>(this)) {}

// The copy starts without layer or holder and with its own life cell; with a shared cell, the
// death of one object would look like the death of the other.
CQWObject::CQWObject(const CQWObject& other)
    : m_name(other.m_name),
      m_typeName(other.m_typeName),
      m_visible(other.m_visible),
      m_properties(other.m_properties),
      m_life(std::make_shared<CQWObject*>(this)) {}

CQWObject::~CQWObject() { *m_life = nullptr; }

const CQWRuntimeClass* CQWObject::ClassInfo() {
    static const CQWRuntimeClass info{"CQWObject", nullptr};
    return &info;
}
const CQWRuntimeClass* CQWObject::GetThisClass() const { return ClassInfo(); }
std::unique_ptr<CQWObject> CQWObject::Clone() const { return std::make_unique<CQWObject>(*this); }

QW_IMPLEMENT_OBJECT(CQWObjectPoint, CQWObject)
QW_IMPLEMENT_OBJECT(CQWObjectText, CQWObject)
QW_IMPLEMENT_OBJECT(CQWObjectBlock, CQWObject)

CQWObjectBlock::CQWObjectBlock(const CQWObjectBlock& other) : CQWObject(other) {
    for (const auto& m : other.m_members) {
        m_members.push_back(m->Clone());
        // Clone returns an unowned object, so the mark is set again for the new holder.
        m_members.back()->m_owned = true;
    }
}

int CQWObjectBlock::AddObject(CQWObject* object) {
    // Tested while the pointer is still raw, so a refused member stays with its present holder.
    if (object && object->m_owned) throw CInvalidArgException("block member already has a holder");
    return AddObject(std::unique_ptr<CQWObject>(object));
}

int CQWObjectBlock::AddObject(std::unique_ptr<CQWObject> object) {
    if (!object) throw CInvalidArgException("null block member");
    if (object->m_owned || object.get() == this) {
        object.release();  // its holder (or the block itself) still owns it
        throw CInvalidArgException("block member already has a holder");
    }
    object->m_owned = true;
    // Skipped when the layer already matches, because SetLayer makes a polyline take the layer's
    // smoothing switch again.
    if (object->GetLayer() != GetLayer()) object->SetLayer(GetLayer());
    m_members.push_back(std::move(object));
    return GetObjectCount() - 1;
}

CQWObject* CQWObjectBlock::GetObjectG(int index) const {
    CheckIndex("block member", index, GetObjectCount());
    return m_members[index].get();
}

CQWObject* CQWObjectBlock::GetObjectByTypeName(const std::string& typeName) const {
    for (const auto& m : m_members) {
        if (m->GetTypeName() == typeName) return m.get();
    }
    return nullptr;
}

FLOATRECT CQWObjectBlock::GetRect() const {
    FLOATRECT r = EmptyMapRect();
    // Members without points change nothing here; hidden members count too.
    for (const auto& m : m_members) WidenRect(r, m->GetRect());
    return r;
}

std::ostream& operator<<(std::ostream& os, const CQWObject& o) {
    os << o.GetClassName() << " '" << o.GetName() << "' <" << o.GetTypeName() << ">";
    if (auto* line = dynamic_cast<const CQWObjectLine*>(&o)) {
        os << (line->GetClose() ? " closed" : " open") << ", " << line->GetNodeCount() << " nodes";
    } else if (auto* fill = dynamic_cast<const CQWObjectFill*>(&o)) {
        os << ", " << fill->GetBoundaryCount() << " rings";
    } else if (auto* block = dynamic_cast<const CQWObjectBlock*>(&o)) {
        os << ", " << block->GetObjectCount() << " members";
    } else if (auto* point = dynamic_cast<const CQWObjectPoint*>(&o)) {
        os << " at " << point->GetPosition();
    }
    if (!o.IsVisible()) os << ", hidden";
    return os;
}
