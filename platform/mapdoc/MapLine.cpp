/*
 * Edits the control-point buffer behind lines, polylines, contours and rectangles, and measures
 * the curve it describes. Polyline edits that add, move or delete nodes recompute the affected
 * controls from the neighbouring nodes and forget the series identities; the two methods that
 * build from series set the identities again afterwards. Length, extent and contour labels are
 * taken from the flattened curve, not from the nodes. Contour labels are a snapshot: editing the
 * line leaves them as they were until BuildLabel or SetLabels is called.
 */
#include "platform/mapdoc/MapLine.h"

#include <cmath>

#include "platform/framework/Exceptions.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/PointSeries.h"
#include "platform/style/GraphUtility.h"
#include "platform/style/LinePosition.h"

QW_IMPLEMENT_OBJECT(CQWObjectLine, CQWObject)
QW_IMPLEMENT_OBJECT(CQWObjectPolyline, CQWObjectLine)
QW_IMPLEMENT_OBJECT(CQWObjectContour, CQWObjectPolyline)
QW_IMPLEMENT_OBJECT(CQWObjectRect, CQWObjectLine)

namespace {
constexpr double kPi = 3.14159265358979323846;
FLOATPOINT XY(const QWPOINT& q) { return {q.x, q.y}; }
}  // namespace

// ---- CQWObjectLine ----

QWPOINT CQWObjectLine::GetControlNodePoint(int index) const {
    CheckIndex("line node", index, GetNodeCount());
    // Each node takes three slots with the node itself in the middle: node 2 has its controls in
    // slots 6 and 8 and its point in slot 7.
    return m_buffer[3 * index + 1];
}

int CQWObjectLine::GetControlNodePointArray(std::vector<QWPOINT>& out) const {
    out.clear();
    out.reserve(GetNodeCount());
    for (int i = 0; i < GetNodeCount(); ++i) out.push_back(m_buffer[3 * i + 1]);
    return GetNodeCount();
}

void CQWObjectLine::Flatten(std::vector<FLOATPOINT>& out, double step, std::vector<double>* positions) const {
    CGraphUtility::ConvertBezierToPolylineAutoStep(m_buffer.data(), GetNodeCount(), GetClose(), out, step,
                                                   positions);
}

FLOATPOINT CQWObjectLine::GetPointAtPosition(double position) const {
    return CGraphUtility::GetBezierPoint(m_buffer.data(), GetNodeCount(), GetClose(), position);
}

double CQWObjectLine::GetEndPosition() const { return linepos::EndPosition(GetNodeCount(), m_closed); }

double CQWObjectLine::GetLength() const {
    std::vector<FLOATPOINT> pts;
    Flatten(pts, 0);
    double len = 0;
    for (size_t i = 1; i < pts.size(); ++i) len += CGraphUtility::TwoPointDistance(pts[i - 1], pts[i]);
    if (m_closed && pts.size() > 1) len += CGraphUtility::TwoPointDistance(pts.back(), pts.front());
    return len;
}

FLOATRECT CQWObjectLine::GetRect() const {
    // Measured on the curve because a smoothed line can bulge beyond its nodes.
    FLOATRECT r = EmptyMapRect();
    std::vector<FLOATPOINT> pts;
    Flatten(pts, 0);
    for (const FLOATPOINT& p : pts) WidenRect(r, p);
    return r;
}

// ---- CQWObjectPolyline ----

void CQWObjectPolyline::SetLayer(CQWLayer* layer) {
    CQWObject::SetLayer(layer);
    // Attaching replaces the line's own smoothing with the layer's, so a different setting has to
    // be made afterwards. A null layer leaves it alone.
    if (layer) SetSmooth(layer->GetSmooth());
}

void CQWObjectPolyline::SetClose(int closed) {
    m_closed = closed != 0;
    UpdateControlPoints();
}

void CQWObjectPolyline::AddPoint(FLOATPOINT point) { InsertPoint(GetNodeCount(), point); }
void CQWObjectPolyline::AddPoint(const QWPOINT& point) { InsertPoint(GetNodeCount(), point); }

void CQWObjectPolyline::AddPoint(const FLOATPOINT* points, int count) {
    if (!points || count <= 0) return;
    for (int i = 0; i < count; ++i) {
        const QWPOINT q(points[i].x, points[i].y);
        m_buffer.insert(m_buffer.end(), {q, q, q});
    }
    Touched();
}

void CQWObjectPolyline::InsertPoint(int index, FLOATPOINT point) { InsertPoint(index, QWPOINT(point.x, point.y)); }

void CQWObjectPolyline::InsertPoint(int index, const QWPOINT& point) {
    CheckIndex("polyline insert place", index, GetNodeCount() + 1);
    m_buffer.insert(m_buffer.begin() + 3 * index, {point, point, point});
    Touched(index);
}

void CQWObjectPolyline::SetPoint(const QWPOINT* points, int count) {
    // Emptied before the copy, so `points` must not point into this line's own buffer. Null or a
    // count of zero leaves the line without nodes.
    m_buffer.clear();
    if (points && count > 0) {
        m_buffer.reserve(3 * count);
        for (int i = 0; i < count; ++i) m_buffer.insert(m_buffer.end(), {points[i], points[i], points[i]});
    }
    Touched();
}

void CQWObjectPolyline::SetPoint(const FLOATPOINT* points, int count) {
    m_buffer.clear();
    AddPoint(points, count);
    // AddPoint returns early for null or an empty array, and the old series identities would then
    // stay behind on a line without nodes.
    Touched();
}

void CQWObjectPolyline::SetPoint(int index, FLOATPOINT point) {
    CheckIndex("polyline node", index, GetNodeCount());
    for (int k = 0; k < 3; ++k) {
        m_buffer[3 * index + k].x = point.x;
        m_buffer[3 * index + k].y = point.y;
    }
    Touched(index);
}

void CQWObjectPolyline::SetPoint(const CQWSegment* segment) {
    if (!segment || !segment->GetManager()) throw CInvalidArgException("polyline from a null segment");
    std::vector<QWPOINT> nodes;
    std::vector<POINTINDEX> ids;
    nodes.reserve(segment->GetPointCount());
    for (int k = 0; k < segment->GetPointCount(); ++k) {
        const POINTINDEX id = segment->GetPointIndex(k);
        QWPOINT q;
        if (!segment->GetManager()->GetPoint(id, q)) throw CInvalidArgException("segment point outside its series");
        q.secondAttribute = segment->IsNoSmoothPoint(k) ? QW_NODE_NOSMOOTH : 0;
        nodes.push_back(q);
        ids.push_back(id);
    }
    SetPoint(nodes.data(), static_cast<int>(nodes.size()));
    // Set only after SetPoint, which clears the identities. The nodes were gathered aside, so a
    // point that cannot be found raises before the line has changed.
    m_seriesIndexes = std::move(ids);
}

void CQWObjectPolyline::DeletePoint(int index) {
    CheckIndex("polyline node", index, GetNodeCount());
    m_buffer.erase(m_buffer.begin() + 3 * index, m_buffer.begin() + 3 * index + 3);
    Touched(index);
}

void CQWObjectPolyline::RemoveAllPoints() {
    m_buffer.clear();
    Touched();
}

int CQWObjectPolyline::BuildLineByIndexArray(const std::vector<POINTINDEX>& indexes) {
    CQWLayer* layer = GetLayer();
    CQWMap* map = layer ? layer->GetMap() : nullptr;
    if (!map) return 0;
    // Resolved into a separate list, so a failing identity returns 0 with the old nodes intact. An
    // empty index list succeeds and empties the line.
    std::vector<QWPOINT> nodes(indexes.size());
    for (size_t i = 0; i < indexes.size(); ++i) {
        if (!map->GetSeriesManager()->GetPoint(indexes[i], nodes[i])) return 0;
        nodes[i].secondAttribute = 0;
    }
    SetPoint(nodes.data(), static_cast<int>(nodes.size()));
    m_seriesIndexes = indexes;
    return 1;
}

void CQWObjectPolyline::SetSmooth(int smooth) {
    m_smooth = smooth != 0;
    UpdateControlPoints();
}

void CQWObjectPolyline::NoSmoothNode(int index) {
    CheckIndex("polyline node", index, GetNodeCount());
    for (int k = 0; k < 3; ++k) m_buffer[3 * index + k].secondAttribute |= QW_NODE_NOSMOOTH;
    // The neighbours need no refresh: their controls depend on this node's coordinates, not on its
    // mark.
    UpdateNode(index);
}

int CQWObjectPolyline::IsNoSmoothNode(int index) const {
    CheckIndex("polyline node", index, GetNodeCount());
    return (m_buffer[3 * index + 1].secondAttribute & QW_NODE_NOSMOOTH) ? 1 : 0;
}

// The comparison is with the last node kept, not the previous node, so short steps add up. For
// nodes at x = 0, 1, 2, 5 and distance 2, the one at 1 goes, the one at 2 is exactly far enough
// and stays, and the result is 1. The last node is added unchecked, even when it is too near.
// Dropping a node clears the series identities through SetPoint.
int CQWObjectPolyline::DeleteNearPoint(double distance) {
    const int n = GetNodeCount();
    if (n <= 2) return 0;
    std::vector<QWPOINT> kept;
    kept.push_back(m_buffer[1]);
    for (int i = 1; i < n - 1; ++i) {
        const QWPOINT& p = m_buffer[3 * i + 1];
        if (CGraphUtility::TwoPointDistance(XY(kept.back()), XY(p)) >= distance) kept.push_back(p);
    }
    kept.push_back(m_buffer[3 * (n - 1) + 1]);
    const int dropped = n - static_cast<int>(kept.size());
    if (dropped > 0) SetPoint(kept.data(), static_cast<int>(kept.size()));
    return dropped;
}

void CQWObjectPolyline::SetSeriesIndexes(const std::vector<POINTINDEX>& indexes) {
    if (!indexes.empty() && static_cast<int>(indexes.size()) != GetNodeCount()) {
        throw CInvalidArgException("series identities do not match the nodes");
    }
    m_seriesIndexes = indexes;
}

void CQWObjectPolyline::UpdateControlPoints() {
    for (int i = 0; i < GetNodeCount(); ++i) UpdateNode(i);
}

void CQWObjectPolyline::UpdateAround(int at) {
    const int n = GetNodeCount();
    if (n == 0) return;
    for (int k : {at - 1, at, at + 1, 0, n - 1}) {
        // A closed line wraps around: with 5 nodes, -1 becomes 4 and 5 becomes 0. On an open line
        // such places are skipped. Updating a node twice does no harm, since its controls are
        // computed afresh each time.
        const int i = m_closed ? ((k % n) + n) % n : k;
        if (i >= 0 && i < n) UpdateNode(i);
    }
}

void CQWObjectPolyline::UpdateNode(int i) {
    const int n = GetNodeCount();
    QWPOINT& in = m_buffer[3 * i];
    const QWPOINT& node = m_buffer[3 * i + 1];
    QWPOINT& out = m_buffer[3 * i + 2];
    const bool end = !m_closed && (i == 0 || i == n - 1);
    const bool straight = !m_smooth || end || n < 3 || (node.secondAttribute & QW_NODE_NOSMOOTH);
    double dx = 0, dy = 0;
    if (!straight) {
        // Catmull-Rom tangent: the curve passes through every node and turns smoothly.
        const QWPOINT& prev = m_buffer[3 * ((i + n - 1) % n) + 1];
        const QWPOINT& next = m_buffer[3 * ((i + 1) % n) + 1];
        // The tangent is half the vector between the neighbours, and a Bezier control sits a third
        // of it away, hence 6. With neighbours (0,0) and (6,0) and the node at (3,3), dx is 1 and
        // the controls are (2,3) and (4,3).
        dx = (next.x - prev.x) / 6;
        dy = (next.y - prev.y) / 6;
    }
    in.x = node.x - dx;
    in.y = node.y - dy;
    out.x = node.x + dx;
    out.y = node.y + dy;
    in.attribute = out.attribute = node.attribute;
    in.secondAttribute = out.secondAttribute = node.secondAttribute;
}

// ---- CQWObjectContour ----

void CQWObjectContour::BuildLabel() {
    // Old labels go first, so a line without text, with fewer than two nodes or of no length ends
    // up with none.
    m_labels.clear();
    if (m_label.empty() || GetNodeCount() < 2) return;
    std::vector<FLOATPOINT> pts;
    std::vector<double> pos;
    Flatten(pts, 0, &pos);
    if (m_closed && !pts.empty()) {
        // Repeating the first point lets labels fall on the closing stretch. Its position is the
        // end position and not 0, so that interpolating from the last point keeps rising.
        pts.push_back(pts.front());
        pos.push_back(GetEndPosition());
    }
    std::vector<double> along(pts.size(), 0);
    for (size_t i = 1; i < pts.size(); ++i) along[i] = along[i - 1] + CGraphUtility::TwoPointDistance(pts[i - 1], pts[i]);
    const double length = along.empty() ? 0 : along.back();
    if (length <= 0) return;

    std::vector<double> at;
    if (m_startDistance >= length) {
        at.push_back(length / 2);
    } else {
        // Start 50, spacing 100 and length 300 give labels at 50, 150 and 250. A spacing that is
        // not positive would never reach the end, so it gives one label; the count limit stops a
        // tiny spacing after 100001.
        for (double s = std::max(0.0, m_startDistance); s < length; s += m_labelDistance) {
            at.push_back(s);
            if (!(m_labelDistance > 0) || at.size() > 100000) break;
        }
    }
    // k marks the end of the stretch that holds s. The distances in `at` rise, so k moves on from
    // label to label without starting over.
    size_t k = 1;
    for (double s : at) {
        while (k + 1 < pts.size() && along[k] < s) ++k;
        const double seg = along[k] - along[k - 1];
        const double t = seg > 0 ? (s - along[k - 1]) / seg : 0;
        QWCONTOURLABEL label;
        label.point = CGraphUtility::GetPointInLine(pts[k - 1], pts[k], t);
        label.position = pos[k - 1] + t * (pos[k] - pos[k - 1]);
        double angle = std::atan2(pts[k].y - pts[k - 1].y, pts[k].x - pts[k - 1].x) * 180 / kPi;
        // Turned by half a circle where the text would stand upside down: 135 becomes -45, and -90
        // becomes 90.
        if (angle > 90) angle -= 180;
        if (angle <= -90) angle += 180;
        label.angle = angle;
        m_labels.push_back(label);
    }
}

// ---- CQWObjectRect ----

void CQWObjectRect::Rebuild() {
    std::vector<FLOATPOINT> outline;
    CGraphUtility::ConvertRectToPolyline(m_center, m_radiusA, m_radiusB, m_angle, m_roundSize, outline);
    // The buffer is written anew from the rectangle's fields. All three slots of a node get the
    // same point, so the outline's points are joined by straight stretches.
    m_buffer.clear();
    for (const FLOATPOINT& p : outline) {
        const QWPOINT q(p.x, p.y);
        m_buffer.insert(m_buffer.end(), {q, q, q});
    }
    m_closed = true;
}
