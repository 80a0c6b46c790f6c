#pragma once
// A layer: named, owning its objects in drawing order (index 0 is drawn first).
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/framework/FloatTypes.h"

class CQWMap;
class CQWObject;

// Coordinate types of a layer: 0 keeps the objects in world coordinates, 1 in map
// coordinates. The system's layers are all of type 1.
enum { QW_COORDINATE_WORLD = 0, QW_COORDINATE_MAP = 1 };

class CQWLayer {
public:
    CQWLayer(CQWMap* map, std::string name, int coordinateType);
    ~CQWLayer();
    CQWLayer(const CQWLayer&) = delete;
    CQWLayer& operator=(const CQWLayer&) = delete;

    CQWMap* GetMap() const { return m_map; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    int GetCoordinateType() const { return m_coordinateType; }
    void SetCoordinateType(int type) { m_coordinateType = type; }
    // Layer kind, the host's grouping of layers (lists of layers filter by it).
    int GetLayerType() const { return m_layerType; }
    void SetLayerType(int type) { m_layerType = type; }
    // Smoothing switch: a polyline attached while it is on is drawn smoothed.
    int GetSmooth() const { return m_smooth ? 1 : 0; }
    void SetSmooth(int smooth) { m_smooth = smooth != 0; }
    int GetVisible() const { return m_visible ? 1 : 0; }
    void SetVisible(int visible) { m_visible = visible != 0; }
    // A flag byte the callers set around their writes (e.g. "needs redrawing").
    unsigned char GetFlag() const { return m_flag; }
    void SetFlag(unsigned char flag) { m_flag = flag; }

    int GetObjectCount() const { return static_cast<int>(m_objects.size()); }
    // Raises the invalid-argument exception outside the list.
    CQWObject* GetObjectG(int index) const;
    // First object of that name (and type name); null when absent.
    CQWObject* GetObjectG(const std::string& name) const;
    CQWObject* GetObjectG(const std::string& name, const std::string& typeName) const;
    CQWObject* GetObjectByTypeName(const std::string& typeName) const;
    // Index of the object in this layer, -1 when it is not here (a pointer to an object
    // already deleted is not here either).
    int FindObject(const CQWObject* object) const;

    // The layer takes ownership and attaches the object to itself. Adding an object that
    // is already in a layer raises the invalid-argument exception.
    int AddObject(CQWObject* object);
    int AddObject(std::unique_ptr<CQWObject> object);
    // index 0 puts the object first (drawn under everything).
    int InsertObject(int index, CQWObject* object);
    int InsertObject(int index, std::unique_ptr<CQWObject> object);
    // Takes the object out without deleting it; the caller owns it again. Null when
    // the object is not in this layer.
    std::unique_ptr<CQWObject> RemoveObject(CQWObject* object);
    std::unique_ptr<CQWObject> RemoveObject(int index);
    // Deletes the object; 0 when it is not in this layer.
    int DeleteObject(CQWObject* object);
    int DeleteObject(int index);
    void DeleteAllObject();
    void Clear() { DeleteAllObject(); }

    // Selection: one object, several, or none (null).
    void SetSelectedObject(CQWObject* object);
    void SetSelectedObject(const std::vector<CQWObject*>& objects);
    const std::vector<CQWObject*>& GetSelectedObjects() const { return m_selected; }

    // Extent of all objects; EmptyMapRect() when there are none.
    FLOATRECT GetMapRect() const;

private:
    void CheckInsert(int index, const CQWObject* object) const;
    void Forget(const CQWObject* object);

    CQWMap* m_map;
    std::string m_name;
    int m_coordinateType;
    int m_layerType = 1;
    bool m_smooth = true;
    bool m_visible = true;
    unsigned char m_flag = 0;
    // A deque: fills and legends go to the front one by one, thousands of them.
    std::deque<std::unique_ptr<CQWObject>> m_objects;
    std::vector<CQWObject*> m_selected;
};
