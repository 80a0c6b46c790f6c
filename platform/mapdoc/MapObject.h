#pragma once
// Map objects: the base class with names, type names and properties, the run-time class
// test, and the small objects (point, text, block). Lines, fills and the colour legend
// have files of their own. Objects are allocated one by one and never move while they
// live, so other structures may hold their address.
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "platform/framework/FloatTypes.h"
#include "platform/mapdoc/MapProperty.h"
#include "platform/style/LogStyle.h"

class CQWLayer;
class CQWObject;

// Run-time class record: a name and the base class, compared by address.
struct CQWRuntimeClass {
    const char* m_lpszClassName;
    const CQWRuntimeClass* m_pBaseClass;
    bool IsDerivedFrom(const CQWRuntimeClass* base) const;
};

#define RUNTIME_CLASS(T) (T::ClassInfo())

#define QW_DECLARE_OBJECT(T)                                             \
public:                                                                  \
    static const CQWRuntimeClass* ClassInfo();                           \
    const CQWRuntimeClass* GetThisClass() const override;                \
    std::unique_ptr<CQWObject> Clone() const override;

#define QW_IMPLEMENT_OBJECT(T, Base)                                      \
    const CQWRuntimeClass* T::ClassInfo() {                               \
        static const CQWRuntimeClass info{#T, Base::ClassInfo()};         \
        return &info;                                                     \
    }                                                                     \
    const CQWRuntimeClass* T::GetThisClass() const { return ClassInfo(); } \
    std::unique_ptr<CQWObject> T::Clone() const { return std::make_unique<T>(*this); }

// Extent of nothing: every side at the far end, so that any point widens it.
FLOATRECT EmptyMapRect();
bool IsEmptyMapRect(const FLOATRECT& rect);
void WidenRect(FLOATRECT& rect, const FLOATPOINT& p);
void WidenRect(FLOATRECT& rect, const FLOATRECT& other);

class CQWObject {
public:
    CQWObject();
    CQWObject(const CQWObject& other);  // copies names, visibility and properties, not the layer
    CQWObject& operator=(const CQWObject&) = delete;
    virtual ~CQWObject();

    static const CQWRuntimeClass* ClassInfo();
    virtual const CQWRuntimeClass* GetThisClass() const;
    bool IsKindOf(const CQWRuntimeClass* cls) const { return GetThisClass()->IsDerivedFrom(cls); }
    const char* GetClassName() const { return GetThisClass()->m_lpszClassName; }
    // A deep copy that belongs to no layer.
    virtual std::unique_ptr<CQWObject> Clone() const;

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    const std::string& GetTypeName() const { return m_typeName; }
    void SetTypeName(const std::string& typeName) { m_typeName = typeName; }
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }

    // The layer the object is attached to (set before it is added, as the factory's
    // callers do); it gives the object its map and series, and a polyline takes the
    // layer's smoothing switch as it is at that moment.
    virtual void SetLayer(CQWLayer* layer) { m_layer = layer; }
    CQWLayer* GetLayer() const { return m_layer; }

    CQWPropertyManager* GetPropertyManager() { return &m_properties; }
    const CQWPropertyManager* GetPropertyManager() const { return &m_properties; }
    // Null when absent.
    CQWProperty* GetProperty(const std::string& name) { return m_properties.GetProperty(name); }

    // Extent in map coordinates; EmptyMapRect() when the object has no points.
    virtual FLOATRECT GetRect() const { return EmptyMapRect(); }

    // Shared handle that reads null once the object is destroyed, for holders that
    // must not outlive it unnoticed (fill boundaries that borrow a piece of a line).
    std::shared_ptr<CQWObject* const> GetLifeToken() const { return m_life; }

    // True while a layer, a block or a fill boundary holds the object; such an object
    // cannot be given to another holder.
    bool IsOwned() const { return m_owned; }

private:
    friend class CQWLayer;
    friend class CQWObjectBlock;
    friend class CQWFillBoundary;
    std::string m_name;
    std::string m_typeName;
    bool m_visible = true;
    CQWLayer* m_layer = nullptr;
    CQWLayer* m_ownerLayer = nullptr;  // the layer that holds the object, set by the layer
    bool m_owned = false;
    CQWPropertyManager m_properties;
    std::shared_ptr<CQWObject*> m_life;
};

// A well or data point: a position in map coordinates drawn as a small filled circle
// with its name beside it.
// "CQWObjectPolyline 'name' <typeName> ..." with the object's size, for test output.
std::ostream& operator<<(std::ostream& os, const CQWObject& object);

class CQWObjectPoint : public CQWObject {
    QW_DECLARE_OBJECT(CQWObjectPoint)
public:
    CQWObjectPoint() = default;
    CQWObjectPoint(const CQWObjectPoint&) = default;

    FLOATPOINT GetPosition() const { return m_position; }
    void SetPosition(FLOATPOINT position) { m_position = position; }
    // Symbol radius in 0.1 mm of the map.
    double GetSymbolSize() const { return m_symbolSize; }
    void SetSymbolSize(double size) { m_symbolSize = size; }
    const QWLOGBRUSH& GetLogBrush() const { return m_brush; }
    void SetLogBrush(const QWLOGBRUSH& brush) { m_brush = brush; }
    const QWLOGFONT& GetLogFont() const { return m_font; }
    void SetLogFont(const QWLOGFONT& font) { m_font = font; }
    FLOATRECT GetRect() const override { return FLOATRECT(m_position.x, m_position.y, m_position.x, m_position.y); }

private:
    FLOATPOINT m_position;
    double m_symbolSize = 10;
    QWLOGBRUSH m_brush{QW_BS_SOLID, 0, 0, 0, 0xFFFFFF};
    QWLOGFONT m_font;
};

class CQWObjectText : public CQWObject {
    QW_DECLARE_OBJECT(CQWObjectText)
public:
    CQWObjectText() = default;
    CQWObjectText(const CQWObjectText&) = default;

    FLOATPOINT GetPosition() const { return m_position; }
    void SetPosition(FLOATPOINT position) { m_position = position; }
    const std::string& GetText() const { return m_text; }
    void SetText(const std::string& text) { m_text = text; }
    const QWLOGFONT& GetLogFont() const { return m_font; }
    void SetLogFont(const QWLOGFONT& font) { m_font = font; }
    FLOATRECT GetRect() const override { return FLOATRECT(m_position.x, m_position.y, m_position.x, m_position.y); }

private:
    FLOATPOINT m_position;
    std::string m_text;
    QWLOGFONT m_font;
};

// A group of member objects that it owns (a fault is a block of its two walls and the
// fault polygon between them).
class CQWObjectBlock : public CQWObject {
    QW_DECLARE_OBJECT(CQWObjectBlock)
public:
    // Blocks inside blocks are read, saved and drawn recursively: map files nest no deeper.
    static constexpr int kMaxNesting = 100;

    CQWObjectBlock() = default;
    CQWObjectBlock(const CQWObjectBlock& other);

    // Takes ownership; returns the member's index.
    int AddObject(CQWObject* object);
    int AddObject(std::unique_ptr<CQWObject> object);
    int GetObjectCount() const { return static_cast<int>(m_members.size()); }
    // Raises the invalid-argument exception outside the list.
    CQWObject* GetObjectG(int index) const;
    // First member of that type name; null when absent.
    CQWObject* GetObjectByTypeName(const std::string& typeName) const;
    FLOATRECT GetRect() const override;

private:
    std::vector<std::unique_ptr<CQWObject>> m_members;
};
