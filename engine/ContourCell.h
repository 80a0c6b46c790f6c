#pragma once
// Contour cells: the part of one triangle that lies in one band, as a closed ring of
// pieces of the triangle's edges and of traced lines.
#include <vector>

#include "engine/ScatteredTriangle.h"
#include "platform/mapdoc/PolygonCreator.h"

class CScatteredTracer;
class CScatteredBorder;
class CQWObjectLine;

class CContourCell {
public:
    CContourCell() = default;
    // Copies the ring, the chain link, the used flag and the value; the owner stays.
    CContourCell(const CContourCell& other);
    CContourCell& operator=(const CContourCell& other);

    void SetScatteredTracer(CScatteredTracer* tracer) { m_pOwner = tracer; }
    CScatteredTracer* GetScatteredTracer() const { return m_pOwner; }
    void SetNextCellIndex(int index) { m_nextCell = index; }
    int GetNextCellIndex() const { return m_nextCell; }

    // The ring grows as cuts need: a fixed ring would silently lose pieces.
    int GetSegmentCount() const { return static_cast<int>(m_ring.size()); }
    const POLYGONCREATORSEGMENT* GetSegmentArray() const { return m_ring.data(); }
    void GetSegmentArray(std::vector<POLYGONCREATORSEGMENT>& out) const { out = m_ring; }
    void SetSegmentArray(const std::vector<POLYGONCREATORSEGMENT>& in);
    void AddSegment(const POLYGONCREATORSEGMENT& piece);

    int GetFlag() const { return m_used ? 1 : 0; }
    void SetFlag() { m_used = 1; }
    void ClearFlag() { m_used = 0; }
    double GetValue() const { return m_value; }
    void SetValue(double value) { m_value = value; }

    // First edge piece with key1 strictly holding pos1, or with key2 strictly holding pos2.
    int SegmentHitTest(EDGEKEY key1, double pos1, EDGEKEY key2, double pos2) const;
    // First edge piece with that key running between head and end, in either direction.
    int SegmentHitTest(EDGEKEY key, double head, double end) const;
    // Keeps the part of the ring from the entry (key1, pos1) forward to the exit
    // (key2, pos2), closed by the piece of `line` from linePos2 back to linePos1.
    // 0 when a crossing lies on no edge piece (the ring is unchanged).
    int CutOff(EDGEKEY key1, double pos1, EDGEKEY key2, double pos2, CQWObjectLine* line, double linePos1,
               double linePos2);
    // A new ring for the band polygons: edge pieces on edges without neighbour become
    // pieces of the line the edge lies on. The caller owns it.
    CPolygonCreatorLine* GetPolygonCreatorLine() const;

private:
    int BuildBorderSegment(const CScatteredBorder* edge, double a, double b, POLYGONCREATORSEGMENT& out) const;

    CScatteredTracer* m_pOwner = nullptr;
    int m_nextCell = -1;
    std::vector<POLYGONCREATORSEGMENT> m_ring;
    BYTE m_used = 0;
    double m_value = NO_VALUE;  // no band
};
