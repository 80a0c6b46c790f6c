/*
 * Edits rings of pieces and turns them into fill boundaries. Pieces arrive through AddSegment;
 * TryCombineSegment and TrySplitLine then tidy the ring in the shared m_segments vector, treating
 * it as circular and comparing positions exactly, so pieces meant to meet must carry identical
 * numbers. CreateBoundary reads the ring as it then stands, and GetArea measures a temporary
 * boundary made the same way. Indexes and pointers into a ring hold only until its pieces are next
 * changed.
 */
#include "platform/mapdoc/PolygonCreator.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>

#include "platform/framework/Exceptions.h"
#include "platform/mapdoc/MapFill.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/style/GraphUtility.h"

// Positions on a closed line advance by one per node, so a full turn spans the node count in
// either direction: with 4 nodes, 1.5 to 5.5 and 5.5 to 1.5 both qualify.
bool POLYGONCREATORSEGMENT::IsWholeClosedLine() const {
    return type == PCS_LINE && line && line->GetClose() &&
           std::fabs(end - head) == static_cast<double>(line->GetNodeCount());
}

bool POLYGONCREATORSEGMENT::SameCarrier(const POLYGONCREATORSEGMENT& other) const {
    if (type != other.type) return false;
    if (type == PCS_LINE) return line == other.line;
    if (type == PCS_EDGE) return key == other.key;
    return false;
}

FLOATPOINT POLYGONCREATORSEGMENT::PointAt(double position) const {
    if (type == PCS_LINE && line) return line->GetPointAtPosition(position);
    return {from.x + position * (to.x - from.x), from.y + position * (to.y - from.y)};
}

int CPolygonCreatorLine::AddSegment(const POLYGONCREATORSEGMENT& segment, int /*copy*/) {
    if (segment.type == PCS_EMPTY) return -1;
    m_segments.emplace_back(segment);
    return static_cast<int>(m_segments.size()) - 1;
}

// A count of zero or less returns before the index is checked. Otherwise both ends of the range
// are checked before anything is erased.
void CPolygonCreatorLine::DeleteSegment(int index, int count) {
    if (count <= 0) return;
    CheckIndex("ring piece", index, GetSegmentCount());
    CheckIndex("ring piece", index + count - 1, GetSegmentCount());
    m_segments.erase(m_segments.begin() + index, m_segments.begin() + index + count);
}

CPolygonCreatorSegment* CPolygonCreatorLine::GetSegment(int index) {
    CheckIndex("ring piece", index, GetSegmentCount());
    return &m_segments[static_cast<std::size_t>(index)];
}

const CPolygonCreatorSegment* CPolygonCreatorLine::GetSegment(int index) const {
    CheckIndex("ring piece", index, GetSegmentCount());
    return &m_segments[static_cast<std::size_t>(index)];
}

void CPolygonCreatorLine::SetSegmentAsHead(int index) {
    CheckIndex("ring piece", index, GetSegmentCount());
    std::rotate(m_segments.begin(), m_segments.begin() + index, m_segments.end());
}

namespace {

// Joins pieces a and a+1 (wrapping) when they lie on one carrier and continue each other.
// Returns the joined piece's index; -2 when they do not join; -1 when they cancel out,
// with `junction` the index of the piece that followed them.
int JoinNext(std::vector<CPolygonCreatorSegment>& ring, int a, int& junction) {
    const int n = static_cast<int>(ring.size());
    if (n < 2) return -2;
    // When a is the last piece, b wraps to 0, which is why the index arithmetic below treats b < a
    // apart.
    const int b = (a + 1) % n;
    POLYGONCREATORSEGMENT& first = ring[static_cast<std::size_t>(a)].Get();
    const POLYGONCREATORSEGMENT& second = ring[static_cast<std::size_t>(b)].Get();
    // Only the meeting point is compared, not the direction, so [0->0.6] and [0.6->0.2] become
    // [0->0.2].
    if (!first.SameCarrier(second) || first.end != second.head) return -2;
    first.end = second.end;
    // Worked out before the erase, which shifts the pieces that `first` and `second` refer to.
    const bool vanished = first.head == first.end;
    ring.erase(ring.begin() + b);
    const int kept = b < a ? a - 1 : a;
    if (!vanished) return kept;
    ring.erase(ring.begin() + kept);
    const int left = static_cast<int>(ring.size());
    // In a ring of 4, cancelling pieces 1 and 2 leaves old piece 3 at index 1; cancelling 3 and 0
    // leaves old piece 1 at index 0. The modulo wraps when the pair stood at the end.
    junction = left == 0 ? 0 : (b < a ? 0 : kept % left);
    return -1;
}

}  // namespace

int CPolygonCreatorLine::TryCombineSegment(int index) {
    if (index < 0 || index >= GetSegmentCount()) return -1;
    int at = index;
    bool lastCancelled = false;
    // Each join removes a piece, so the loop ends within the ring's length.
    for (std::size_t guard = m_segments.size() + 1; guard > 0 && !m_segments.empty(); --guard) {
        const int n = GetSegmentCount();
        int junction = 0;
        // After a cancellation `at` is the piece behind the gap, so this call tests the two pieces
        // that now meet, and cancelling can spread outward from there.
        int r = JoinNext(m_segments, (at - 1 + n) % n, junction);
        if (r == -2) r = JoinNext(m_segments, at, junction);
        if (r == -2) break;
        lastCancelled = r == -1;
        at = r >= 0 ? r : junction;
    }
    if (m_segments.empty()) return -1;
    // A cancellation followed by an ordinary join returns the joined piece's index, because only
    // the last join decides.
    return lastCancelled ? -1 : at;
}

CPolygonCreatorLine* CPolygonCreatorLine::TrySplitLine(int index) {
    if (index < 0 || index >= GetSegmentCount()) return nullptr;
    const POLYGONCREATORSEGMENT s = m_segments[static_cast<std::size_t>(index)].Get();
    if (s.type != PCS_EDGE) return nullptr;
    const int n = GetSegmentCount();
    int k = -1;
    for (int i = 0; i < n; ++i) {
        const POLYGONCREATORSEGMENT& o = m_segments[static_cast<std::size_t>(i)].Get();
        if (i != index && o.type == PCS_EDGE && o.key == s.key && o.head == s.end && o.end == s.head) {
            k = i;
            break;
        }
    }
    if (k < 0) return nullptr;
    // Pieces after `index` up to `k` form the split-off ring; those after `k` round to
    // `index` stay.
    auto split = std::make_unique<CPolygonCreatorLine>();
    std::vector<CPolygonCreatorSegment> stay;
    // With 6 pieces, index 1 and k 4, the split-off ring gets 2 and 3, and this ring keeps 5 and 0
    // in that order.
    for (int i = (index + 1) % n; i != k; i = (i + 1) % n) split->m_segments.push_back(m_segments[static_cast<std::size_t>(i)]);
    for (int i = (k + 1) % n; i != index; i = (i + 1) % n) stay.push_back(m_segments[static_cast<std::size_t>(i)]);
    m_segments.swap(stay);
    // Where the two pieces were, the pieces now meeting may continue each other.
    if (!m_segments.empty()) TryCombineSegment(0);
    // Piece 0 follows the gap and the last piece precedes it, so combining at 0 tests the junction
    // through the wrap.
    if (!split->m_segments.empty()) split->TryCombineSegment(0);
    // Happens when the reverse came directly after `index`, or when the rest cancelled out; the
    // pair is already gone from this ring.
    if (split->m_segments.empty()) return nullptr;
    return split.release();
}

// The key is compared for edge pieces only. Pieces walked backward have head above end, hence the
// ordering into lo and hi.
int CPolygonCreatorLine::PointInBorder(int type, std::int64_t key, double position) const {
    for (int i = 0; i < GetSegmentCount(); ++i) {
        const POLYGONCREATORSEGMENT& s = m_segments[static_cast<std::size_t>(i)].Get();
        if (s.type != type) continue;
        if (type == PCS_EDGE && s.key != key) continue;
        const double lo = std::min(s.head, s.end), hi = std::max(s.head, s.end);
        if (position >= lo && position <= hi) return i;
    }
    return -1;
}

CQWFillBoundary* CPolygonCreatorLine::CreateBoundary(CQWLayer* /*layer*/) const {
    if (m_segments.empty()) return nullptr;
    auto boundary = std::make_unique<CQWFillBoundary>();
    for (std::size_t i = 0; i < m_segments.size(); ++i) {
        const POLYGONCREATORSEGMENT& s = m_segments[i].Get();
        if (s.type == PCS_LINE && s.line) {
            boundary->AddLinePiece(s.line, s.head, s.end);
        } else if (s.type == PCS_EDGE) {
            // Consecutive straight pieces share one line of the boundary's own.
            auto line = std::make_unique<CQWObjectPolyline>();
            line->SetSmooth(0);
            line->AddPoint(s.PointAt(s.head));
            line->AddPoint(s.PointAt(s.end));
            // Each further piece adds just its end, since its start is the end before it: three
            // pieces give four points. The run stops at the vector's end, so edges continuing into
            // piece 0 form a separate line.
            while (i + 1 < m_segments.size() && m_segments[i + 1].Get().type == PCS_EDGE) {
                const POLYGONCREATORSEGMENT& next = m_segments[++i].Get();
                line->AddPoint(next.PointAt(next.end));
            }
            boundary->AddObject(std::unique_ptr<CQWObjectLine>(std::move(line)));
        }
    }
    if (boundary->GetObjectCount() == 0) return nullptr;
    return boundary.release();
}

// Measures the flattened outline of a temporary boundary, which is freed on return; a ring that
// yields no boundary has area 0.
double CPolygonCreatorLine::GetArea() const {
    std::unique_ptr<CQWFillBoundary> boundary(CreateBoundary(nullptr));
    if (!boundary) return 0;
    std::vector<FLOATPOINT> outline;
    boundary->GetOutline(outline);
    return CGraphUtility::CalculateArea(outline.data(), static_cast<int>(outline.size()));
}

std::ostream& operator<<(std::ostream& os, const POLYGONCREATORSEGMENT& s) {
    switch (s.type) {
        case PCS_EDGE: return os << "E" << s.key << "[" << s.head << "->" << s.end << "]";
        case PCS_LINE: return os << "L" << static_cast<const void*>(s.line) << "[" << s.head << "->" << s.end << "]";
        default: return os << "-";
    }
}

std::ostream& operator<<(std::ostream& os, const CPolygonCreatorLine& ring) {
    os << "(";
    for (int i = 0; i < ring.GetSegmentCount(); ++i) os << (i ? " " : "") << ring.GetSegment(i)->Get();
    return os << ")";
}
