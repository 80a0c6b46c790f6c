/*
 * Checks indexes for the rings of a polygon and the polygons of a group, then lends, adds or
 * destroys entries in vectors of owning pointers, where a null addition is dropped.
 */
#include "engine/ContourPolygon.h"

#include "platform/framework/Exceptions.h"

CPolygonCreatorLine* CContourPolygon::GetPolygonCreatorLine(int index) const {
    CheckIndex("ring", index, GetPolygonCreatorLineCount());
    return m_rings[static_cast<std::size_t>(index)].get();
}

void CContourPolygon::AddPolygonCreatorLine(CPolygonCreatorLine* ring) {
    if (ring) m_rings.emplace_back(ring);
}

void CContourPolygon::DeletePolygonCreatorLine(int index) {
    CheckIndex("ring", index, GetPolygonCreatorLineCount());
    // Destroys the ring too, so pointers to it dangle and later rings move down one index.
    m_rings.erase(m_rings.begin() + index);
}

CContourPolygon* CContourPolygonGroup::GetPolygon(int index) const {
    CheckIndex("polygon", index, GetPolygonCount());
    return m_polygons[static_cast<std::size_t>(index)].get();
}

void CContourPolygonGroup::AddPolygon(CContourPolygon* polygon) {
    if (polygon) m_polygons.emplace_back(polygon);
}

void CContourPolygonGroup::DeletePolygon(int index) {
    CheckIndex("polygon", index, GetPolygonCount());
    m_polygons.erase(m_polygons.begin() + index);
}
