/*
 * Stores bands as a two-level tree: a group owns its polygons and a polygon owns its rings through
 * unique pointers, so clearing or destroying a group frees what lies below it. A group also
 * carries one value, one pen and one brush. Both levels keep a plain pointer to the scattered
 * data, which they neither own nor hand down to their children. Copying is deleted because the
 * children have a single owner.
 */
#pragma once
// Band polygons (rings of one band made by merging contour cells) and their groups, one
// group per contour step.
#include <memory>
#include <string>
#include <vector>

#include "platform/mapdoc/PolygonCreator.h"
#include "platform/style/LogStyle.h"

class CScatteredData;

class CContourPolygon {
public:
    explicit CContourPolygon(CScatteredData* data = nullptr) : m_pData(data) {}
    // Names its own Clear because a derived override is already out of reach while this destructor
    // runs.
    virtual ~CContourPolygon() { CContourPolygon::Clear(); }
    CContourPolygon(const CContourPolygon&) = delete;
    CContourPolygon& operator=(const CContourPolygon&) = delete;

    virtual void Clear() { m_rings.clear(); }
    int GetPolygonCreatorLineCount() const { return static_cast<int>(m_rings.size()); }
    // Raises the invalid-argument exception outside the list.
    CPolygonCreatorLine* GetPolygonCreatorLine(int index) const;
    // The polygon takes ownership.
    void AddPolygonCreatorLine(CPolygonCreatorLine* ring);
    void DeletePolygonCreatorLine(int index);
    // A null name is stored as the empty string, since building a std::string from null is
    // undefined.
    void SetName(const char* name) { m_name = name ? name : ""; }
    const std::string& GetName() const { return m_name; }
    void SetScatteredData(CScatteredData* data) { m_pData = data; }
    CScatteredData* GetScatteredData() const { return m_pData; }

private:
    CScatteredData* m_pData;
    std::string m_name;
    std::vector<std::unique_ptr<CPolygonCreatorLine>> m_rings;
};

class CContourPolygonGroup {
public:
    explicit CContourPolygonGroup(CScatteredData* data = nullptr) : m_pData(data) {}
    ~CContourPolygonGroup() { Clear(); }
    CContourPolygonGroup(const CContourPolygonGroup&) = delete;
    CContourPolygonGroup& operator=(const CContourPolygonGroup&) = delete;

    void Clear() { m_polygons.clear(); }
    int GetPolygonCount() const { return static_cast<int>(m_polygons.size()); }
    CContourPolygon* GetPolygon(int index) const;
    // The group takes ownership.
    void AddPolygon(CContourPolygon* polygon);
    void DeletePolygon(int index);
    void SetName(const char* name) { m_name = name ? name : ""; }
    const std::string& GetName() const { return m_name; }
    void SetValue(double value) { m_value = value; }
    double GetValue() const { return m_value; }
    // A null pointer leaves the pen as it was; GetLogPen likewise leaves the caller's struct
    // untouched.
    void SetLogPen(const QWLOGPEN* pen) { if (pen) m_pen = *pen; }
    void GetLogPen(QWLOGPEN* pen) const { if (pen) *pen = m_pen; }
    void SetLogBrush(const QWLOGBRUSH* brush) { if (brush) m_brush = *brush; }
    void GetLogBrush(QWLOGBRUSH* brush) const { if (brush) *brush = m_brush; }
    void SetScatteredData(CScatteredData* data) { m_pData = data; }
    CScatteredData* GetScatteredData() const { return m_pData; }

private:
    CScatteredData* m_pData;
    std::string m_name;
    double m_value = 0;
    std::vector<std::unique_ptr<CContourPolygon>> m_polygons;
    QWLOGPEN m_pen;
    QWLOGBRUSH m_brush;
};
