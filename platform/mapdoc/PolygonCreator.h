#pragma once
// Rings of pieces from which band fills are made. A piece lies either on a line object
// of the document (type 0, between two positions along the line as drawn, see
// platform/style/LinePosition.h) or on a straight edge named by a key (type 1, between
// two fractions of the edge from its end `from` at 0 to its end `to` at 1). A ring lists
// its pieces in walking order, each starting where the one before it ended.
#include <cstdint>
#include <iosfwd>
#include <vector>

#include "platform/framework/FloatTypes.h"
#include "platform/framework/WinTypes.h"

class CQWLayer;
class CQWObjectLine;
class CQWFillBoundary;

enum POLYGONCREATORSEGMENTTYPE : signed char {
    PCS_EMPTY = -1,
    PCS_LINE = 0,  // piece of a line object
    PCS_EDGE = 1,  // piece of a keyed straight edge
};

struct POLYGONCREATORSEGMENT {
    signed char type = PCS_EMPTY;
    std::int64_t key = 0;            // edge key (type 1)
    double head = 0;                 // position where the piece starts
    double end = 0;                  // position where it ends
    int index = -1;                  // owner's number of the edge's triangle (type 1)
    BYTE edge = 0;                   // edge number in that triangle (type 1)
    CQWObjectLine* line = nullptr;   // the line the piece lies on (type 0; borrowed)
    FLOATPOINT from{0, 0};           // the edge's end at fraction 0 (type 1)
    FLOATPOINT to{0, 0};             // the edge's end at fraction 1 (type 1)

    // A type-0 piece that runs once round a closed line.
    bool IsWholeClosedLine() const;
    // Same carrier: the same line, or the same edge key.
    bool SameCarrier(const POLYGONCREATORSEGMENT& other) const;
    // Point of the piece's carrier at a position.
    FLOATPOINT PointAt(double position) const;
};

class CPolygonCreatorSegment {
public:
    CPolygonCreatorSegment() = default;
    explicit CPolygonCreatorSegment(const POLYGONCREATORSEGMENT& segment) : m_segment(segment) {}

    int GetType() const { return m_segment.type; }
    void SetType(int type) { m_segment.type = static_cast<signed char>(type); }
    double GetHeadPosition() const { return m_segment.head; }
    double GetEndPosition() const { return m_segment.end; }
    void SetHeadPosition(double position) { m_segment.head = position; }
    void SetEndPosition(double position) { m_segment.end = position; }
    std::int64_t GetKey() const { return m_segment.key; }
    int GetIndex() const { return m_segment.index; }
    BYTE GetEdge() const { return m_segment.edge; }
    CQWObjectLine* GetLine() const { return m_segment.line; }
    const POLYGONCREATORSEGMENT& Get() const { return m_segment; }
    POLYGONCREATORSEGMENT& Get() { return m_segment; }

private:
    POLYGONCREATORSEGMENT m_segment;
};

class CPolygonCreatorLine {
public:
    // Appends a copy of the piece; an empty piece is refused with -1.
    int AddSegment(const POLYGONCREATORSEGMENT& segment, int copy = 1);
    // Removes `count` pieces from `index` (raises the invalid-argument exception outside).
    void DeleteSegment(int index, int count = 1);
    int GetSegmentCount() const { return static_cast<int>(m_segments.size()); }
    CPolygonCreatorSegment* GetSegment(int index);
    const CPolygonCreatorSegment* GetSegment(int index) const;
    std::vector<CPolygonCreatorSegment>& GetSegmentArray() { return m_segments; }
    const std::vector<CPolygonCreatorSegment>& GetSegmentArray() const { return m_segments; }

    // Turns the ring so that piece `index` comes first.
    void SetSegmentAsHead(int index);
    // Joins piece `index` with the pieces before and after it where they lie on the same
    // carrier and continue each other; a piece followed by its reverse cancels out. Returns
    // the index of the piece that holds what remains, -1 when the pieces cancelled (the
    // index is then that of the piece now at the place), and never leaves a piece that has
    // no length.
    int TryCombineSegment(int index);
    // When the ring also holds the exact reverse of edge piece `index`, the two pieces are
    // dropped and the part of the ring between them becomes a ring of its own, returned
    // to the caller (who owns it); null otherwise. The ring passes that edge both ways only
    // where it has come round a hole.
    CPolygonCreatorLine* TrySplitLine(int index);
    // Index of the first piece of that type and key whose positions enclose the position
    // (bounds included); -1 when none.
    int PointInBorder(int type, std::int64_t key, double position) const;

    // The ring as a fill boundary: line pieces borrowed from their lines, edge pieces as
    // straight lines of the boundary's own. Null for a ring without pieces.
    CQWFillBoundary* CreateBoundary(CQWLayer* layer) const;
    // Signed area of the ring as flattened (counter-clockwise positive).
    double GetArea() const;

private:
    std::vector<CPolygonCreatorSegment> m_segments;
};

// Readable forms for failing tests: "E<key>[head->end]" and "L<line>[head->end]".
std::ostream& operator<<(std::ostream& os, const POLYGONCREATORSEGMENT& segment);
std::ostream& operator<<(std::ostream& os, const CPolygonCreatorLine& ring);
