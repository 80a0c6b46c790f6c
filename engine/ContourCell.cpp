/*
 * Keeps the outline of one band's share of a triangle as a ring of edge and line pieces, trims it
 * along traced lines, and converts it for polygon building. Every successful cut replaces the ring
 * with the stretch between two crossings plus a piece of the cutting line, so later cuts work on
 * what earlier ones left. Conversion looks up triangles and points through the owning tracer.
 * Positions on an edge run from 0 at its lower-numbered point to 1 at the higher one, whichever
 * way the border itself runs.
 */
#include "engine/ContourCell.h"

#include <algorithm>
#include <memory>

#include "engine/ScatteredTracer.h"
#include "model/ScatteredData.h"
#include "platform/framework/Exceptions.h"
#include "platform/mapdoc/MapLine.h"

namespace {

// Includes both ends and accepts pieces running in either direction, unlike StrictlyHolds, which
// excludes the ends.
bool Encloses(const POLYGONCREATORSEGMENT& s, EDGEKEY key, double pos) {
    return s.type == PCS_EDGE && s.key == key && pos >= std::min(s.head, s.end) && pos <= std::max(s.head, s.end);
}

bool StrictlyHolds(const POLYGONCREATORSEGMENT& s, EDGEKEY key, double pos) {
    return s.type == PCS_EDGE && s.key == key && pos > std::min(s.head, s.end) && pos < std::max(s.head, s.end);
}

}  // namespace

// The new cell has no owner until SetScatteredTracer is called, whereas assignment leaves the
// target's existing owner in place.
CContourCell::CContourCell(const CContourCell& other)
    : m_nextCell(other.m_nextCell), m_ring(other.m_ring), m_used(other.m_used), m_value(other.m_value) {}

CContourCell& CContourCell::operator=(const CContourCell& other) {
    if (this == &other) return *this;
    m_nextCell = other.m_nextCell;
    m_ring = other.m_ring;
    m_used = other.m_used;
    m_value = other.m_value;
    return *this;
}

void CContourCell::SetSegmentArray(const std::vector<POLYGONCREATORSEGMENT>& in) {
    m_ring.clear();
    // The first empty piece ends a ring.
    for (const POLYGONCREATORSEGMENT& s : in) {
        if (s.type == PCS_EMPTY) break;
        m_ring.push_back(s);
    }
}

void CContourCell::AddSegment(const POLYGONCREATORSEGMENT& piece) {
    // An empty piece inside the ring would cut it short, since the conversion stops at the first
    // one.
    if (piece.type != PCS_EMPTY) m_ring.push_back(piece);
}

int CContourCell::SegmentHitTest(EDGEKEY key1, double pos1, EDGEKEY key2, double pos2) const {
    for (std::size_t i = 0; i < m_ring.size(); ++i)
        if (StrictlyHolds(m_ring[i], key1, pos1) || StrictlyHolds(m_ring[i], key2, pos2)) return static_cast<int>(i);
    return -1;
}

int CContourCell::SegmentHitTest(EDGEKEY key, double head, double end) const {
    for (std::size_t i = 0; i < m_ring.size(); ++i) {
        const POLYGONCREATORSEGMENT& s = m_ring[i];
        if (s.type != PCS_EDGE || s.key != key) continue;
        // Compares positions exactly, so callers must pass the very values stored in the piece,
        // not recomputed ones.
        if ((s.head == head && s.end == end) || (s.head == end && s.end == head)) return static_cast<int>(i);
    }
    return -1;
}

int CContourCell::CutOff(EDGEKEY key1, double pos1, EDGEKEY key2, double pos2, CQWObjectLine* line, double linePos1,
                         double linePos2) {
    int m = -1, o = -1;
    for (std::size_t i = 0; i < m_ring.size(); ++i) {
        // The scan does not stop at a match: a crossing on the joint of two pieces of one edge
        // fits both, and the later piece wins.
        if (Encloses(m_ring[i], key1, pos1)) m = static_cast<int>(i);
        if (Encloses(m_ring[i], key2, pos2)) o = static_cast<int>(i);
    }
    if (m < 0 || o < 0) return 0;

    POLYGONCREATORSEGMENT linePiece;
    linePiece.type = PCS_LINE;
    linePiece.head = linePos2;
    linePiece.end = linePos1;
    linePiece.line = line;

    const auto mi = static_cast<std::size_t>(m);
    if (m == o) {
        const POLYGONCREATORSEGMENT old = m_ring[mi];
        // Tells whether the ring meets the exit before the entry within this piece. For a piece
        // from 0 to 1 with entry 0.7 and exit 0.3 it does, and the ring keeps 0 to 0.3, the line,
        // and 0.7 to 1. With entry 0.3 and exit 0.7 just that stretch and the line remain.
        const bool exitFirst = (pos1 > pos2 && old.head < old.end) || (pos1 < pos2 && old.head > old.end);
        if (exitFirst) {
            // The line bites into the piece: the ring keeps both of its ends.
            m_ring[mi].end = pos2;
            POLYGONCREATORSEGMENT rest = old;
            rest.head = pos1;
            m_ring.insert(m_ring.begin() + m + 1, {linePiece, rest});
        } else {
            POLYGONCREATORSEGMENT piece = old;
            piece.head = pos1;
            piece.end = pos2;
            m_ring = {piece, linePiece};
        }
        return 1;
    }

    const std::size_t n = m_ring.size();
    std::vector<POLYGONCREATORSEGMENT> kept;
    kept.reserve(n + 1);
    POLYGONCREATORSEGMENT first = m_ring[mi];
    // An entry at the very end of its piece leaves nothing of it, so the piece is dropped rather
    // than kept with zero length; the exit piece below is treated likewise.
    if (first.end != pos1) {
        first.head = pos1;
        kept.push_back(first);
    }
    // Walks forward with wrap-around and copies the pieces strictly between entry and exit: with
    // four pieces, entry in 3 and exit in 1, just piece 0 is copied.
    for (std::size_t i = (mi + 1) % n; i != static_cast<std::size_t>(o); i = (i + 1) % n) kept.push_back(m_ring[i]);
    POLYGONCREATORSEGMENT last = m_ring[static_cast<std::size_t>(o)];
    if (last.head != pos2) {
        last.end = pos2;
        kept.push_back(last);
    }
    kept.push_back(linePiece);
    m_ring.swap(kept);
    return 1;
}

// Turns fractions a and b of the border, counted from its start point, into positions on its line.
// A border from 10 to 20 places a fraction of 0.25 at 12.5; a descending border works the same
// way.
int CContourCell::BuildBorderSegment(const CScatteredBorder* edge, double a, double b,
                                     POLYGONCREATORSEGMENT& out) const {
    const double s = edge->m_startPosition, t = edge->m_endPosition;
    out = POLYGONCREATORSEGMENT{};
    out.type = PCS_LINE;
    out.line = edge->m_pBorderLine;
    out.head = s + (t - s) * a;
    out.end = s + (t - s) * b;
    return 1;
}

CPolygonCreatorLine* CContourCell::GetPolygonCreatorLine() const {
    // The unique_ptr frees the half-built ring if anything throws before the release at the end.
    auto ring = std::make_unique<CPolygonCreatorLine>();
    for (const POLYGONCREATORSEGMENT& piece : m_ring) {
        if (piece.type == PCS_EMPTY) break;
        // Line pieces are already in final form, and without an owner there is no triangle to look
        // an edge up in, so both pass unchanged.
        if (piece.type != PCS_EDGE || !m_pOwner) {
            ring->AddSegment(piece, 1);
            continue;
        }
        const CScatteredTriangle& tri = m_pOwner->GetTriangle(piece.index);
        CheckIndex("edge", piece.edge, 3);
        const CScatteredBorder* edge = tri.GetBorder(piece.edge);
        // An open outer boundary is triangulated as a ring; its closing stretch lies on no
        // stretch of the line as drawn and stays a straight piece.
        const bool onLine = edge->m_pBorderLine &&
                            (edge->m_pBorderLine->GetClose() ||
                             std::max(edge->m_startPosition, edge->m_endPosition) <= edge->m_pBorderLine->GetEndPosition());
        if (edge->m_neighbor < 0 && onLine) {
            // d and e are the edge positions of the border's start and end points. If the border
            // starts at the higher-numbered point, d is 1 and e is 0, so a head of 0.25 becomes
            // the fraction 0.75 from the border's start.
            const double d = edge->m_startPoint < edge->m_endPoint ? 0.0 : 1.0;
            const double e = 1.0 - d;
            POLYGONCREATORSEGMENT border;
            BuildBorderSegment(edge, (piece.head - d) / (e - d), (piece.end - d) / (e - d), border);
            ring->AddSegment(border, 1);
            continue;
        }
        // Edge pieces know their ends, so a piece left unmerged still draws as a straight run.
        POLYGONCREATORSEGMENT withEnds = piece;
        const CScatteredData& data = *m_pOwner->GetScatteredData();
        const int lo = std::min(edge->m_startPoint, edge->m_endPoint), hi = std::max(edge->m_startPoint, edge->m_endPoint);
        CheckIndex("point", lo, data.GetDataCount());
        CheckIndex("point", hi, data.GetDataCount());
        const CScatteredPoint* pts = data.GetPointBuf();
        // The ends go from the lower to the higher point index to match the direction in which
        // head and end are measured.
        withEnds.from = {pts[lo].x, pts[lo].y};
        withEnds.to = {pts[hi].x, pts[hi].y};
        ring->AddSegment(withEnds, 1);
    }
    return ring.release();
}
