#pragma once
// Fills: a brush over one or more boundary rings, filled even-odd (a ring inside
// another is a hole). A ring is a chain of line objects that it owns, or of pieces of
// lines that live elsewhere in the document, taken between two positions.
#include <functional>
#include <memory>
#include <vector>

#include "platform/mapdoc/MapLine.h"

class CQWFillBoundary {
public:
    CQWFillBoundary() = default;
    CQWFillBoundary(const CQWFillBoundary& other);  // owned lines are copied, borrowed pieces shared
    CQWFillBoundary& operator=(const CQWFillBoundary&) = delete;

    // Takes ownership of a line (the ring's own stretch); non-line objects are refused
    // with the invalid-argument exception.
    int AddObject(CQWObject* object);
    int AddObject(std::unique_ptr<CQWObjectLine> line);
    // Borrows the piece of `line` from `head` to `end` (either direction); the line must
    // stay in the document. A piece whose line has been deleted drops out of the ring.
    int AddLinePiece(CQWObjectLine* line, double head, double end);

    // Points every borrowed piece at the line `lineFor` gives for its line (a copy of the
    // document's lines elsewhere); a piece whose line has none, or is gone, drops out.
    void RetargetLinePieces(const std::function<CQWObjectLine*(const CQWObjectLine*)>& lineFor);

    int GetObjectCount() const { return static_cast<int>(m_parts.size()); }
    // The line of part `index`; null for a piece whose line is gone. Raises outside the list.
    CQWObjectLine* GetObjectG(int index) const;
    // True for a borrowed piece; `head` and `end` receive its positions.
    bool IsLinePiece(int index, double& head, double& end) const;

    // The ring as points (no repeated first point). Whole lines after the first are
    // turned to continue from where the previous part ended; pieces keep their direction.
    void GetOutline(std::vector<FLOATPOINT>& out, double step = 0) const;

private:
    struct Part {
        std::unique_ptr<CQWObjectLine> owned;
        std::shared_ptr<CQWObject* const> borrowed;  // life token of a borrowed line
        double head = 0;
        double end = 0;
        CQWObjectLine* Line() const;
    };
    std::vector<Part> m_parts;
};

class CQWObjectFill : public CQWObject {
    QW_DECLARE_OBJECT(CQWObjectFill)
public:
    CQWObjectFill() = default;
    CQWObjectFill(const CQWObjectFill& other);

    void SetLogBrush(const QWLOGBRUSH* brush) { if (brush) m_brush = *brush; }
    void SetLogBrush(const QWLOGBRUSH& brush) { m_brush = brush; }
    const QWLOGBRUSH& GetLogBrush() const { return m_brush; }
    // An outline drawn around every ring; a fill has none until one is set.
    void SetLogPen(const QWLOGPEN& pen) { m_pen = pen; m_hasPen = true; }
    bool GetLogPen(QWLOGPEN& pen) const { pen = m_pen; return m_hasPen; }

    // Takes ownership; returns the boundary's index.
    int AddBoundary(CQWFillBoundary* boundary);
    int AddBoundary(std::unique_ptr<CQWFillBoundary> boundary);
    int GetBoundaryCount() const { return static_cast<int>(m_boundaries.size()); }
    // Null when there is no such boundary.
    CQWFillBoundary* GetBoundary(int index) const;
    // All rings as points.
    std::vector<std::vector<FLOATPOINT>> GetOutlines(double step = 0) const;

    // Filled area, even-odd: a ring counts positive at even nesting depth and negative
    // inside an odd number of other rings (so a hole is taken out once).
    double GetArea() const;
    FLOATRECT GetRect() const override;

private:
    QWLOGBRUSH m_brush;
    QWLOGPEN m_pen;
    bool m_hasPen = false;
    std::vector<std::unique_ptr<CQWFillBoundary>> m_boundaries;
};

class CQWFillBoundaryFactory {
public:
    CQWFillBoundary* NewFillBoundary() { return new CQWFillBoundary(); }
    void DeleteFillBoundary(CQWFillBoundary* boundary) { delete boundary; }
};

CQWFillBoundaryFactory* AfxGetFillBoundaryFactory();
