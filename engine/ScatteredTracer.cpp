/*
 * Stores boundaries, draws them as polylines on the contour-polygon layer and tests points and
 * segments against that layer. Boundaries pass through two stages: the add methods thin them into
 * parallel vectors, and CreateBorderLine copies those to the layer. The region and crossing tests
 * read the layer alone, so a stored boundary has no effect on them until it is drawn.
 * CreateDefaultBorder skips the vectors and puts a box around the data straight on the layer.
 * CheckPointInRegion then writes the outcome of the region test back into the data set's point
 * kinds.
 */
#include "engine/ScatteredTracer.h"

#include <algorithm>
#include <cmath>

#include "model/ScatteredData.h"
#include "platform/framework/Exceptions.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/mapdoc/ObjectFactory.h"
#include "platform/style/GraphUtility.h"

namespace {

bool HasCoordinates(const CScatteredPoint& p) { return p.x != NO_VALUE && p.y != NO_VALUE; }

// Thinning keeps the first point and every point at least 0.1 away in x or y from the
// last one kept; a closed boundary also loses a last point that nearly repeats the first.
std::vector<QWPOINT> ThinBorder(const QWPOINT* points, int count, bool closed) {
    std::vector<QWPOINT> out;
    if (!points || count <= 0) return out;
    out.push_back(points[0]);
    for (int i = 1; i < count; ++i) {
        const QWPOINT& last = out.back();
        // The distance is taken from the last kept point, not the previous input point, so small
        // steps add up: x = 0, 0.06, 0.12 at equal y keeps 0 and 0.12.
        if (std::fabs(points[i].x - last.x) >= 0.1 || std::fabs(points[i].y - last.y) >= 0.1)
            out.push_back(points[i]);
    }
    // The size test matters for a single point, which is its own first and last and would
    // otherwise be removed, leaving the boundary empty.
    if (closed && out.size() > 1 && std::fabs(out.back().x - out.front().x) < 0.1 &&
        std::fabs(out.back().y - out.front().y) < 0.1)
        out.pop_back();
    return out;
}

// Restores a layer's smoothing switch on every path out of a scope that changes it.
class SmoothGuard {
public:
    // The old switch is read before the body turns smoothing off. A null layer is accepted and
    // makes the guard do nothing.
    explicit SmoothGuard(CQWLayer* layer) : m_layer(layer), m_smooth(layer ? layer->GetSmooth() : 1) {
        if (m_layer) m_layer->SetSmooth(0);
    }
    ~SmoothGuard() {
        if (m_layer) m_layer->SetSmooth(m_smooth);
    }
    SmoothGuard(const SmoothGuard&) = delete;
    SmoothGuard& operator=(const SmoothGuard&) = delete;

private:
    CQWLayer* m_layer;
    int m_smooth;
};

}  // namespace

CScatteredTracer::CScatteredTracer(CScatteredData* data) : m_pData(data) { m_triangles.reserve(2000); }

// The qualified call runs this class's Clear only; an override in a derived tracer is not reached
// from here.
CScatteredTracer::~CScatteredTracer() { CScatteredTracer::Clear(); }

// Drops results, network and stored boundaries, but keeps the data set, the layers and the current
// column, so the tracer can be filled again without another set-up.
void CScatteredTracer::Clear() {
    ClearContour();
    m_firstCell.clear();
    m_stepValues.clear();
    m_triangles.clear();
    m_borders.clear();
    m_borderKinds.clear();
    m_levelStart = m_levelEnd = m_levelInterval = 0;
}

// The level range belongs to one column, so a real change zeroes it, while selecting the same
// column again keeps a range set through SetLevelRange.
void CScatteredTracer::SetCurrentDataType(int column) {
    if (column == m_currentColumn) return;
    m_currentColumn = column;
    m_levelStart = m_levelEnd = m_levelInterval = 0;
}

// The reference points into the vector that holds the network, so do not keep it across a call
// that appends triangles.
CScatteredTriangle& CScatteredTracer::GetTriangle(int index) {
    CheckIndex("triangle", index, GetTriangleCount());
    return m_triangles[static_cast<std::size_t>(index)];
}

const std::vector<QWPOINT>& CScatteredTracer::GetBorder(int index) const {
    CheckIndex("boundary", index, GetBorderCount());
    return m_borders[static_cast<std::size_t>(index)];
}

int CScatteredTracer::GetBorderKind(int index) const {
    CheckIndex("boundary", index, GetBorderCount());
    return m_borderKinds[static_cast<std::size_t>(index)];
}

void CScatteredTracer::AddOutBorder(const QWPOINT* points, int count, int /*closed*/) {
    // An outer boundary is always drawn and triangulated closed, so it is thinned as one.
    m_borders.push_back(ThinBorder(points, count, true));
    // One kind is pushed for each boundary, even one thinned from null or empty input, which keeps
    // the two vectors in step by index.
    m_borderKinds.push_back(SBK_OUTER);
}

void CScatteredTracer::AddInnerBorder(const QWPOINT* points, int count, int closed) {
    m_borders.push_back(ThinBorder(points, count, closed != 0));
    m_borderKinds.push_back(closed ? SBK_INNER_HOLE : SBK_INNER_OPEN);
}

// Each call adds new polylines and leaves those already on the layer. With no stored boundaries it
// returns before the layer is needed, so a missing layer raises nothing then.
void CScatteredTracer::CreateBorderLine() {
    if (m_borders.empty()) return;
    if (!m_pContourPolygonLayer) throw CInvalidArgException("tracer has no contour-polygon layer");
    for (std::size_t i = 0; i < m_borders.size(); ++i) {
        const std::vector<QWPOINT>& pts = m_borders[i];
        CQWObjectPolyline* line = AfxGetObjectFactory()->CreateLine();
        line->SetLayer(m_pContourPolygonLayer);
        line->SetClose(m_borderKinds[i] == SBK_INNER_OPEN ? 0 : 1);
        line->SetPoint(pts.data(), static_cast<int>(pts.size()));
        QWLOGPEN pen;
        pen.lopnStyle = 1000;
        line->SetLogPen(pen);
        m_pContourPolygonLayer->AddObject(line);
        // PointInRegion tells outer from inner by this name. Holes and open cuts share the inner
        // name and differ in the close flag alone.
        line->SetTypeName(m_borderKinds[i] == SBK_OUTER ? OUT_BORDER_TYPE_NAME : INNER_BORDER_TYPE_NAME);
    }
}

int CScatteredTracer::CreateDefaultBorder() {
    if (!m_pData) return 0;
    if (!m_pContourPolygonLayer) throw CInvalidArgException("tracer has no contour-polygon layer");
    // The box starts inside out so that the first accepted point sets all four sides. This needs
    // NO_VALUE to be larger than any real coordinate.
    double minX = NO_VALUE, minY = NO_VALUE, maxX = -NO_VALUE, maxY = -NO_VALUE;
    bool any = false;
    const CScatteredData& data = *m_pData;
    const CScatteredPoint* pts = data.GetPointBuf();
    for (int i = 0; i < data.GetDataCount(); ++i) {
        const CScatteredPoint& p = pts[i];
        // Points whose kind CheckPointInRegion has set to 0 match neither flag, so they do not
        // stretch the box.
        if (!HasCoordinates(p) || !(p.kind & (SPK_ORIGIN | SPK_BORDER))) continue;
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
        any = true;
    }
    // Without data there is no box to widen: nothing is made.
    if (!any) return 0;
    // The margin gives even a single point a box of 200 by 200. Data spanning x 0 to 500 and y 0
    // to 300 gets x -100 to 600 and y -100 to 400.
    minX -= 100.0;
    minY -= 100.0;
    maxX += 100.0;
    maxY += 100.0;

    SmoothGuard smooth(m_pContourPolygonLayer);
    const FLOATPOINT corners[4] = {{minX, maxY}, {maxX, maxY}, {maxX, minY}, {minX, minY}};
    CQWObjectPolyline* line = AfxGetObjectFactory()->CreateLine();
    line->SetLayer(m_pContourPolygonLayer);
    line->SetClose(1);
    line->SetPoint(corners, 4);
    line->SetTypeName(OUT_BORDER_TYPE_NAME);
    m_pContourPolygonLayer->AddObject(line);
    return 1;
}

void CScatteredTracer::ClearTriangleBorderFlag() {
    for (CScatteredTriangle& t : m_triangles) t.ClearBorderFlag();
}

double CScatteredTracer::CalculateCellWidth(double margin) const {
    const int n = m_pData ? m_pData->GetDataCount() : 0;
    if (n == 0) return 200.0;
    double minX = NO_VALUE, minY = NO_VALUE, maxX = -NO_VALUE, maxY = -NO_VALUE;
    bool any = false;
    // Reading through a const reference selects the read-only point buffer, so measuring the data
    // does not bump its generation.
    const CScatteredData& data = *m_pData;
    const CScatteredPoint* pts = data.GetPointBuf();
    for (int i = 0; i < n; ++i) {
        if (!HasCoordinates(pts[i])) continue;
        minX = std::min(minX, pts[i].x);
        maxX = std::max(maxX, pts[i].x);
        minY = std::min(minY, pts[i].y);
        maxY = std::max(maxY, pts[i].y);
        any = true;
    }
    // Points without coordinates span no box; the empty-set width keeps the step finite.
    if (!any) return 200.0;
    // This is the side of a square holding one point's share of the widened box. Four points
    // spanning 80 by 80 with margin 10 give sqrt(100 * 100 / 4) = 50.
    return std::sqrt(std::fabs((maxX + margin) - (minX - margin)) * std::fabs((maxY + margin) - (minY - margin)) / n);
}

// Returns 2 for a point inside at least one outer boundary and inside no closed inner one,
// otherwise 0.
int CScatteredTracer::PointInRegion(double x, double y) const {
    if (!m_pContourPolygonLayer) return 0;
    bool found = false;
    for (int i = 0; i < m_pContourPolygonLayer->GetObjectCount(); ++i) {
        auto* line = dynamic_cast<CQWObjectPolyline*>(m_pContourPolygonLayer->GetObjectG(i));
        // Open lines enclose nothing, so faults and cuts never change the answer here.
        if (!line || !line->GetClose()) continue;
        double position = -1;
        if (CGraphUtility::PointInBezierRegion(line->GetPointBuffer(), line->GetNodeCount(), FLOATPOINT(x, y),
                                               position) != 2)
            continue;
        // An outer hit only sets the flag because a hole later in the layer may still overrule it.
        // A hole ends the search at once, so an outer boundary nested inside a hole does not bring
        // its points back.
        if (line->GetTypeName() == OUT_BORDER_TYPE_NAME) found = true;
        else if (line->GetTypeName() == INNER_BORDER_TYPE_NAME) return 0;
    }
    return found ? 2 : 0;
}

// Run this once the outer boundary is on the layer: without one, every point counts as outside and
// loses its kind.
void CScatteredTracer::CheckPointInRegion() {
    if (!m_pData) return;
    // Read the coordinates first: writable access to the points bumps the data set's generation.
    std::vector<int> outside;
    {
        const CScatteredData& data = *m_pData;
        const CScatteredPoint* pts = data.GetPointBuf();
        for (int i = 0; i < data.GetDataCount(); ++i)
            if (PointInRegion(pts[i].x, pts[i].y) != 2) outside.push_back(i);
    }
    if (outside.empty()) return;
    CScatteredPoint* pts = m_pData->GetPointBuf();
    // This clears all kind flags and keeps no copy, so moving the boundary outwards later does not
    // bring a point back.
    for (int i : outside) pts[i].kind = 0;
}

// Unlike PointInRegion, this ignores type names and includes open lines, so a fault counts as a
// crossing just as an outline does.
int CScatteredTracer::PointCrossBorder(double x1, double y1, double x2, double y2) const {
    if (!m_pContourPolygonLayer) return 0;
    for (int i = 0; i < m_pContourPolygonLayer->GetObjectCount(); ++i) {
        auto* line = dynamic_cast<CQWObjectPolyline*>(m_pContourPolygonLayer->GetObjectG(i));
        if (!line) continue;
        if (CGraphUtility::IfBezierHaveInterPoint(line->GetPointBuffer(), line->GetNodeCount(), line->GetClose(),
                                                  FLOATPOINT(x1, y1), FLOATPOINT(x2, y2)))
            return 1;
    }
    return 0;
}

// The caller must pass a valid triangle and edge, as neither is checked. Both outputs are written
// before the test, so use them only when the result is true.
bool CScatteredTracer::Neighbor(int triangle, int edge, int& neighbor, int& neighborEdge) const {
    const CScatteredBorder& b = m_triangles[static_cast<std::size_t>(triangle)].m_borders[edge];
    neighbor = b.m_neighbor;
    neighborEdge = b.m_neighborEdge;
    return neighbor >= 0 && neighbor < GetTriangleCount() && neighborEdge < 3;
}

bool CScatteredTracer::IsBorderPoint(int point) const {
    CheckIndex("point", point, m_pData->GetDataCount());
    const CScatteredData& data = *m_pData;
    return data.GetPointBuf()[point].IsBorderPoint() != 0;
}

// Needs a data set. The coordinates are returned by value and unfiltered, so a point without
// coordinates yields NO_VALUE.
FLOATPOINT CScatteredTracer::PointOf(int point) const {
    CheckIndex("point", point, m_pData->GetDataCount());
    const CScatteredData& data = *m_pData;
    const CScatteredPoint& p = data.GetPointBuf()[point];
    return {p.x, p.y};
}
