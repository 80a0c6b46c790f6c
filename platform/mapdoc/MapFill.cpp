/*
 * Builds filled map areas from boundaries, each an ordered list of parts that are either lines the
 * boundary owns or pieces borrowed from lines held elsewhere. A fill turns each boundary into a
 * ring of points by flattening its lines and joining them end to end. Area and bounding rectangle
 * are computed afresh from those rings on each call, so a change to a borrowed line shows up in
 * the next result. Borrowed lines are reached through life tokens, and parts with no line behind
 * them are skipped.
 */
#include "platform/mapdoc/MapFill.h"

#include <algorithm>
#include <cmath>

#include "platform/framework/Exceptions.h"
#include "platform/style/GraphUtility.h"
#include "platform/style/LinePosition.h"

QW_IMPLEMENT_OBJECT(CQWObjectFill, CQWObject)

CQWObjectLine* CQWFillBoundary::Part::Line() const {
    // An owned line wins over a token. The result can be null for a borrowed part, so callers must
    // test it.
    if (owned) return owned.get();
    return borrowed ? static_cast<CQWObjectLine*>(*borrowed) : nullptr;
}

// Owned lines are cloned, but borrowed parts share the token and so still refer to the source's
// lines until RetargetLinePieces redirects them.
CQWFillBoundary::CQWFillBoundary(const CQWFillBoundary& other) {
    for (const Part& p : other.m_parts) {
        Part copy;
        if (p.owned) {
            copy.owned.reset(static_cast<CQWObjectLine*>(p.owned->Clone().release()));
            copy.owned->m_owned = true;
        }
        copy.borrowed = p.borrowed;
        copy.head = p.head;
        copy.end = p.end;
        m_parts.push_back(std::move(copy));
    }
}

// Both checks run before the pointer is wrapped, so when either throws, the caller still has the
// object; after that, ownership passes to the boundary.
int CQWFillBoundary::AddObject(CQWObject* object) {
    auto* line = dynamic_cast<CQWObjectLine*>(object);
    if (!line) throw CInvalidArgException("a fill boundary holds lines only");
    if (line->m_owned) throw CInvalidArgException("fill boundary line already has a holder");
    return AddObject(std::unique_ptr<CQWObjectLine>(line));
}

int CQWFillBoundary::AddObject(std::unique_ptr<CQWObjectLine> line) {
    if (!line) throw CInvalidArgException("null fill boundary line");
    if (line->m_owned) {
        // Without the release, unwinding would delete a line that belongs to another holder.
        line.release();  // its holder still owns it
        throw CInvalidArgException("fill boundary line already has a holder");
    }
    line->m_owned = true;
    Part p;
    p.owned = std::move(line);
    m_parts.push_back(std::move(p));
    return GetObjectCount() - 1;
}

// Owned parts stay as they are. A borrowed part is dropped when its line is gone or lineFor
// returns null, which shifts the indices of later parts.
void CQWFillBoundary::RetargetLinePieces(const std::function<CQWObjectLine*(const CQWObjectLine*)>& lineFor) {
    std::vector<Part> kept;
    for (Part& p : m_parts) {
        if (!p.owned) {
            CQWObjectLine* line = p.Line();
            CQWObjectLine* target = line ? lineFor(line) : nullptr;
            if (!target) continue;
            p.borrowed = target->GetLifeToken();
        }
        kept.push_back(std::move(p));
    }
    m_parts = std::move(kept);
}

// The line is not marked as owned, so it can serve several boundaries. The head and end positions
// are stored unchecked and applied only when the outline is built.
int CQWFillBoundary::AddLinePiece(CQWObjectLine* line, double head, double end) {
    if (!line) throw CInvalidArgException("null fill boundary line");
    Part p;
    p.borrowed = line->GetLifeToken();
    p.head = head;
    p.end = end;
    m_parts.push_back(std::move(p));
    return GetObjectCount() - 1;
}

CQWObjectLine* CQWFillBoundary::GetObjectG(int index) const {
    CheckIndex("fill boundary line", index, GetObjectCount());
    return m_parts[index].Line();
}

// The positions are written for owned parts too, but only mean something when the result is true.
bool CQWFillBoundary::IsLinePiece(int index, double& head, double& end) const {
    CheckIndex("fill boundary line", index, GetObjectCount());
    const Part& p = m_parts[index];
    head = p.head;
    end = p.end;
    return !p.owned;
}

void CQWFillBoundary::GetOutline(std::vector<FLOATPOINT>& out, double step) const {
    out.clear();
    std::vector<FLOATPOINT> pts, piece;
    std::vector<double> pos;
    for (size_t k = 0; k < m_parts.size(); ++k) {
        const Part& part = m_parts[k];
        const CQWObjectLine* line = part.Line();
        if (!line) continue;
        line->Flatten(pts, step, &pos);
        if (pts.empty()) continue;
        if (part.owned) {
            piece = pts;
            // A closed line among other parts needs its start repeated to include the closing
            // edge; a lone one does not, because the ring closes implicitly.
            if (line->GetClose() && m_parts.size() > 1) piece.push_back(pts.front());
            if (!out.empty() && piece.size() > 1) {
                const FLOATPOINT last = out.back();
                // Owned lines may be drawn in either direction, so the nearer end is joined first.
                // With the outline at (10,0), a line from (10,10) to (10,0) is reversed. The first
                // part is never turned, and on a tie the direction stays.
                if (CGraphUtility::TwoPointDistance(last, piece.back()) <
                    CGraphUtility::TwoPointDistance(last, piece.front())) {
                    std::reverse(piece.begin(), piece.end());
                }
            }
        } else {
            linepos::Piece(pts, pos, line->GetClose(), line->GetEndPosition(), part.head, part.end, piece);
        }
        for (const FLOATPOINT& p : piece) {
            // Shared joints would otherwise appear twice; the loop below likewise strips a
            // repeated start point from the end.
            if (out.empty() || out.back() != p) out.push_back(p);
        }
    }
    while (out.size() > 1 && out.back() == out.front()) out.pop_back();
}

CQWObjectFill::CQWObjectFill(const CQWObjectFill& other)
    : CQWObject(other), m_brush(other.m_brush), m_pen(other.m_pen), m_hasPen(other.m_hasPen) {
    for (const auto& b : other.m_boundaries) m_boundaries.push_back(std::make_unique<CQWFillBoundary>(*b));
}

int CQWObjectFill::AddBoundary(CQWFillBoundary* boundary) {
    return AddBoundary(std::unique_ptr<CQWFillBoundary>(boundary));
}

int CQWObjectFill::AddBoundary(std::unique_ptr<CQWFillBoundary> boundary) {
    if (!boundary) throw CInvalidArgException("null fill boundary");
    m_boundaries.push_back(std::move(boundary));
    return GetBoundaryCount() - 1;
}

// A bad index gives null here, and the fill keeps ownership of the returned boundary.
CQWFillBoundary* CQWObjectFill::GetBoundary(int index) const {
    if (index < 0 || index >= GetBoundaryCount()) return nullptr;
    return m_boundaries[index].get();
}

std::vector<std::vector<FLOATPOINT>> CQWObjectFill::GetOutlines(double step) const {
    std::vector<std::vector<FLOATPOINT>> rings;
    for (const auto& b : m_boundaries) {
        rings.emplace_back();
        b->GetOutline(rings.back(), step);
        // Fewer than three points enclose nothing. Dropping such rings means a ring's index may
        // differ from its boundary's index.
        if (rings.back().size() < 3) rings.pop_back();
    }
    return rings;
}

double CQWObjectFill::GetArea() const {
    const auto rings = GetOutlines();
    double area = 0;
    for (size_t i = 0; i < rings.size(); ++i) {
        int depth = 0;
        for (size_t j = 0; j < rings.size(); ++j) {
            if (i == j) continue;
            double pos;
            // A vertex may touch the other ring; test a second one before deciding.
            int r = CGraphUtility::PointInRegion(rings[j].data(), static_cast<int>(rings[j].size()), rings[i][0], pos);
            if (r == 1 && rings[i].size() > 1) {
                r = CGraphUtility::PointInRegion(rings[j].data(), static_cast<int>(rings[j].size()), rings[i][1], pos);
            }
            if (r == 2) ++depth;
        }
        const double a = std::fabs(CGraphUtility::CalculateArea(rings[i].data(), static_cast<int>(rings[i].size())));
        // Even-odd rule: rings at odd nesting depth are holes. Nested squares of side 10, 4 and 2
        // have depths 0, 1 and 2, giving 100 - 16 + 4 = 88.
        area += (depth % 2 == 0) ? a : -a;
    }
    return area;
}

// Covers ring points only, without widening for the pen; with no usable ring the empty rectangle
// comes back unchanged.
FLOATRECT CQWObjectFill::GetRect() const {
    FLOATRECT r = EmptyMapRect();
    for (const auto& ring : GetOutlines()) {
        for (const FLOATPOINT& p : ring) WidenRect(r, p);
    }
    return r;
}

CQWFillBoundaryFactory* AfxGetFillBoundaryFactory() {
    static CQWFillBoundaryFactory factory;  // stateless
    return &factory;
}
