// The numeric-data tracer's valued network: the lattice, the data points of each triangle,
// the nearest-data search along the network, interpolation and smoothing of node values.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_map>

#include "engine/DataTracer.h"
#include "engine/ProgressGuard.h"
#include "engine/TriAdapter.h"
#include "model/Interpolator.h"
#include "model/ScatteredData.h"
#include "platform/framework/Exceptions.h"
#include "platform/style/GraphUtility.h"
#include "platform/ui/MessageBox.h"

namespace {

// Edge k starts at corner k and ends at corner Next(k); Prev(k) is the corner opposite it. Prev
// adds 2 instead of subtracting 1, so corner 0 gives 2 and not a negative remainder.
inline BYTE Next(int k) { return static_cast<BYTE>((k + 1) % 3); }
inline BYTE Prev(int k) { return static_cast<BYTE>((k + 2) % 3); }

// One point with a no-value, infinite or NaN coordinate would spoil the extents taken over all
// points, so such points stay out of both the network input and the point table.
bool UsableCoordinate(double x, double y) {
    return x != NO_VALUE && y != NO_VALUE && std::isfinite(x) && std::isfinite(y);
}

// Lattice points this close to a given point in both x and y duplicate it.
constexpr double kLatticeDuplicate = 0.001;

// Cells of side kLatticeDuplicate, so a duplicate lies in one of the 3 x 3 cells around a point.
struct CellKey {
    std::int64_t x, y;
    bool operator==(const CellKey&) const = default;
};
struct CellKeyHash {
    std::size_t operator()(const CellKey& k) const {
        const std::uint64_t h = static_cast<std::uint64_t>(k.x) * 0x9E3779B97F4A7C15ull ^
                                (static_cast<std::uint64_t>(k.y) + 0x632BE59BD9B4E019ull);
        return static_cast<std::size_t>(h ^ (h >> 31));
    }
};
std::int64_t CellOf(double v) {
    // Rounds down and not toward zero, so cells are equally wide on both sides of 0: 0.0025 falls
    // in cell 2 and -0.0005 in cell -1.
    const double c = std::floor(v / kLatticeDuplicate);
    // Far beyond any map: one clamped cell keeps the cast defined.
    return static_cast<std::int64_t>(std::clamp(c, -4e18, 4e18));
}

std::unique_ptr<CTrianglePointTable>& TableHolder() {
    static std::unique_ptr<CTrianglePointTable> table;
    return table;
}

}  // namespace

// ---- the per-triangle point table ------------------------------------------------------------

CTrianglePointTable& CTrianglePointTable::Instance() {
    auto& holder = TableHolder();
    // After ResetInstance the next call makes an empty table; a reference obtained before the
    // reset must not be used again.
    if (!holder) holder = std::make_unique<CTrianglePointTable>();
    return *holder;
}

void CTrianglePointTable::ResetInstance() { TableHolder().reset(); }

long long CTrianglePointTable::LatticeNodeCount(double width, double height, double step) {
    if (!(step > 0) || !std::isfinite(step) || !std::isfinite(width) || !std::isfinite(height)) return -1;
    const double h = step * std::sqrt(3.0) / 2;
    // The extra step in the width allows for rows that start half a step left of the extent. Width
    // 10, height 10 and step 2 give h of about 1.73, cols 6 and rows 5, so 7 * 6 = 42 nodes.
    const double cols = std::floor((width + step) / step), rows = std::floor(height / h);
    const double nodes = (cols + 1) * (rows + 1);
    // Tested before the cast, which is undefined for a double this large. The maximum returned
    // here is then refused by AddLatticePoints as over the limit.
    if (!std::isfinite(nodes) || nodes >= 9e18) return std::numeric_limits<long long>::max();
    return static_cast<long long>(nodes);
}

int CTrianglePointTable::AddLatticePoints(std::vector<REAL_POINT>& points, double step, int keepData) {
    if (points.empty()) return 0;
    double minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
    for (const REAL_POINT& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const long long nodes = LatticeNodeCount(maxX - minX, maxY - minY, step);
    if (nodes < 0) return static_cast<int>(points.size());
    if (nodes > kMaxLatticePoints) {
        AfxMessageBox("步长太小，不能优化网格", MB_OK);
        return static_cast<int>(points.size());
    }
    const double h = step * std::sqrt(3.0) / 2;
    // Same formulas as in LatticeNodeCount, so the loops write exactly the reserved number of
    // nodes. The limit check above keeps both counts within int.
    const int cols = static_cast<int>(std::floor((maxX - minX + step) / step));
    const int rows = static_cast<int>(std::floor((maxY - minY) / h));

    std::vector<REAL_POINT> given;
    if (keepData) given = points;
    else points.clear();
    const std::size_t first = points.size();
    points.reserve(first + static_cast<std::size_t>(nodes));
    for (int r = 0; r <= rows; ++r) {
        const double y = minY + r * h;
        // Odd rows move half a step, which with row height h makes the triangles equilateral. With
        // step 2 and minX 0, row 0 has x = -1, 1, 3 and row 1 has x = 0, 2, 4.
        const double shift = (r % 2 == 1) ? step / 2 : 0.0;
        for (int c = 0; c <= cols; ++c) points.push_back(REAL_POINT{-1, minX - step / 2 + c * step + shift, y});
    }
    if (!keepData) return static_cast<int>(points.size());

    // A lattice point on top of a data point would make a sliver triangle: it goes.
    std::unordered_map<CellKey, std::vector<std::size_t>, CellKeyHash> cells;
    for (std::size_t i = 0; i < given.size(); ++i) cells[{CellOf(given[i].x), CellOf(given[i].y)}].push_back(i);
    auto duplicate = [&](const REAL_POINT& p) {
        const std::int64_t cx = CellOf(p.x), cy = CellOf(p.y);
        for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                auto it = cells.find({cx + dx, cy + dy});
                if (it == cells.end()) continue;
                for (std::size_t i : it->second)
                    if (std::fabs(given[i].x - p.x) < kLatticeDuplicate && std::fabs(given[i].y - p.y) < kLatticeDuplicate)
                        return true;
            }
        return false;
    };
    // Only the part from first on is filtered, so the given points stay at the front in their
    // order.
    const auto kept = std::remove_if(points.begin() + static_cast<std::ptrdiff_t>(first), points.end(), duplicate);
    points.erase(kept, points.end());
    return static_cast<int>(points.size());
}

void CTrianglePointTable::BuildTrianglePoints(const CScatteredData* data, int dataCount,
                                              const CScatteredTriangle* triangles, int triangleCount) {
    m_lists.clear();
    if (triangleCount <= 0) return;
    // Sized before the checks on the data, so valid triangle numbers find an empty list even when
    // there is none.
    m_lists.resize(static_cast<std::size_t>(triangleCount));
    if (!data || !triangles) return;
    const CScatteredPoint* pts = data->GetPointBuf();
    dataCount = std::clamp(dataCount, 0, data->GetDataCount());

    // Buckets of the data points, so that each triangle tests only the points near it.
    std::vector<int> usable;
    double minX = NO_VALUE, minY = NO_VALUE, maxX = -NO_VALUE, maxY = -NO_VALUE;
    for (int i = 0; i < dataCount; ++i) {
        if (pts[i].kind == 0 || !UsableCoordinate(pts[i].x, pts[i].y)) continue;
        usable.push_back(i);
        minX = std::min(minX, pts[i].x);
        maxX = std::max(maxX, pts[i].x);
        minY = std::min(minY, pts[i].y);
        maxY = std::max(maxY, pts[i].y);
    }
    if (usable.empty()) return;
    const double w = std::max(maxX - minX, 1e-300), hgt = std::max(maxY - minY, 1e-300);
    // Aims at one point per bucket on average: 10000 usable points give 100 x 100 buckets. The cap
    // bounds the size of the bucket table.
    const int side = std::clamp(static_cast<int>(std::sqrt(static_cast<double>(usable.size()))), 1, 4096);
    const double cw = w / side, ch = hgt / side;
    auto col = [&](double x) { return std::clamp(static_cast<int>((x - minX) / cw), 0, side - 1); };
    auto row = [&](double y) { return std::clamp(static_cast<int>((y - minY) / ch), 0, side - 1); };
    std::vector<std::vector<int>> buckets(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
    for (int i : usable) buckets[static_cast<std::size_t>(row(pts[i].y)) * side + col(pts[i].x)].push_back(i);

    for (int t = 0; t < triangleCount; ++t) {
        int corner[3];
        triangles[t].GetPointIndex(corner);
        FLOATPOINT poly[3];
        bool valid = true;
        for (int k = 0; k < 3 && valid; ++k) {
            // Checked against the whole data set and not dataCount, since a corner may be a node
            // that is no data point. A triangle with a bad corner keeps an empty list.
            if (corner[k] < 0 || corner[k] >= data->GetDataCount()) {
                valid = false;
                break;
            }
            poly[k] = FLOATPOINT(pts[corner[k]].x, pts[corner[k]].y);
        }
        if (!valid) continue;
        const double bx0 = std::min({poly[0].x, poly[1].x, poly[2].x}), bx1 = std::max({poly[0].x, poly[1].x, poly[2].x});
        const double by0 = std::min({poly[0].y, poly[1].y, poly[2].y}), by1 = std::max({poly[0].y, poly[1].y, poly[2].y});
        if (bx1 < minX || bx0 > maxX || by1 < minY || by0 > maxY) continue;
        std::vector<int>& list = m_lists[static_cast<std::size_t>(t)];
        // Visits only the buckets under the triangle's bounding box. Each point sits in one
        // bucket, so a list cannot hold it twice.
        for (int r = row(by0); r <= row(by1); ++r)
            for (int c = col(bx0); c <= col(bx1); ++c)
                for (int i : buckets[static_cast<std::size_t>(r) * side + c]) {
                    double position;
                    if (CGraphUtility::PointInRegion(poly, 3, FLOATPOINT(pts[i].x, pts[i].y), position) != 0)
                        list.push_back(i);
                }
        // The buckets are visited row by row, so the indexes arrive out of order.
        std::sort(list.begin(), list.end());
    }
}

void CTrianglePointTable::GetTrianglePoints(std::vector<int>& out, int triangle) const {
    const std::vector<int>& list = TrianglePoints(triangle);
    out.assign(list.begin(), list.end());
}

const std::vector<int>& CTrianglePointTable::TrianglePoints(int triangle) const {
    static const std::vector<int> none;
    if (triangle < 0 || static_cast<std::size_t>(triangle) >= m_lists.size()) return none;
    return m_lists[static_cast<std::size_t>(triangle)];
}

// ---- the network -----------------------------------------------------------------------------

CDataTracer::CDataTracer(CScatteredData* data) : CScatteredTracer(data) {}

// Defined where CDataTracer is a complete type, which delete needs to run its destructor.
void CScatteredData::DataTracerDeleter::operator()(CDataTracer* tracer) const { delete tracer; }

CDataTracer* CScatteredData::GetDataTracer() {
    if (!m_pDataTracer) m_pDataTracer.reset(new CDataTracer(this));
    return m_pDataTracer.get();
}

int CDataTracer::CreateTriangle(int /*precision*/) {
    std::vector<REAL_POINT> input;
    // Counted before BuildNetwork runs, so the triangle lists cover only points that were there
    // before it.
    m_dataPointCount = m_pData ? m_pData->GetDataCount() : 0;
    if (m_pData) {
        const CScatteredData& data = *m_pData;
        const CScatteredPoint* pts = data.GetPointBuf();
        input.reserve(static_cast<std::size_t>(data.GetDataCount()));
        for (int i = 0; i < data.GetDataCount(); ++i)
            if (pts[i].kind != 0 && UsableCoordinate(pts[i].x, pts[i].y)) input.push_back(REAL_POINT{-1, pts[i].x, pts[i].y});
    }
    // Changes input in place, so the returned count is not needed. If the lattice is refused, the
    // network is built from the data points alone.
    CTrianglePointTable::AddLatticePoints(input, m_para.dGridStep, m_para.bUseOrigionPt);
    // The cell width's widening of 10 map metres, but never more than a tenth of the grid
    // step: maps in kilometres or degrees are flattened as finely as maps in metres.
    const double margin = m_para.dGridStep > 0 && std::isfinite(m_para.dGridStep) ? std::min(10.0, m_para.dGridStep / 10) : 10.0;
    NETWORKBUILD build;
    build.switches = "pznq20.7";
    build.quietBorders = true;
    build.input = &input;
    build.flattenStep = CalculateCellWidth(margin);
    const int made = BuildNetwork(build);
    // InterpolateValue reads these lists only when the lattice replaces the data points. They are
    // indexed by triangle number, so they can be built only after BuildNetwork.
    if (m_para.bUseOrigionPt == 0)
        CTrianglePointTable::Instance().BuildTrianglePoints(m_pData, m_dataPointCount, m_triangles.data(),
                                                            GetTriangleCount());
    return made;
}

// The list holds each index once: a repeat that is not nearer is ignored, and a nearer one
// replaces the old entry. Inserting distance 5 into 2, 5, 5, 9 puts it at position 1, ahead of its
// equals. With n = 4 the result is 1 as soon as the list has 13 entries.
int CDataTracer::EmergeArrays(std::vector<SCATTEREDDATAINDEX>& list, const SCATTEREDDATAINDEX& entry, int n) {
    for (std::size_t i = list.size(); i-- > 0;) {
        if (list[i].index != entry.index) continue;
        if (!(entry.distance < list[i].distance)) return list.size() > 3 * static_cast<std::size_t>(std::max(n, 0)) ? 1 : 0;
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        break;
    }
    // After the last entry strictly nearer: among equal distances the newer comes first.
    std::size_t at = list.size();
    while (at > 0 && !(list[at - 1].distance < entry.distance)) --at;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), entry);
    return list.size() > 3 * static_cast<std::size_t>(std::max(n, 0)) ? 1 : 0;
}

// Spreads a closed ring of edges outward from the node, one wave of triangles at a time. A ring
// entry is an edge with its start point and that point's distance from the node along the network;
// the edge ends where the next entry starts. Crossing an edge enters the neighbour, merges its
// data points into found and replaces the edge by the neighbour's other two. The search stops once
// a merge leaves more than 3 * count candidates, or when no edge can be crossed.
void CDataTracer::BuildDistanceIndex(int triangle, unsigned char corner, SCATTEREDDATAINDEX* list, int count) {
    if (count <= 0) return;
    // Filled before the index checks, so the caller sees no leftovers even when a check throws.
    for (int i = 0; i < count; ++i) list[i] = {-1, NO_VALUE};
    CheckIndex("triangle", triangle, GetTriangleCount());
    CheckIndex("corner", corner, 3);
    if (!m_pData) return;
    BeginVisit();

    const CTrianglePointTable& table = CTrianglePointTable::Instance();
    const CScatteredData& data = *m_pData;
    const CScatteredPoint* pts = data.GetPointBuf();
    const CScatteredTriangle* tris = m_triangles.data();
    const int origin = tris[triangle].GetPointIndex(corner);
    const FLOATPOINT o = PointOf(origin);
    auto straight = [&](int point, FLOATPOINT from) {
        const double dx = pts[point].x - from.x, dy = pts[point].y - from.y;
        return std::sqrt(dx * dx + dy * dy);
    };
    auto between = [](FLOATPOINT a, FLOATPOINT b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y)); };
    std::vector<SCATTEREDDATAINDEX>& found = m_searchFound;
    found.clear();
    auto finish = [&] {
        const std::size_t keep = std::min(found.size(), static_cast<std::size_t>(count));
        for (std::size_t i = 0; i < keep; ++i) list[i] = found[i];
    };
    // The data points of a triangle the front enters; true once enough candidates are in.
    auto mergeTriangle = [&](int t, FLOATPOINT from, double base) {
        // The whole triangle is merged even after the list is full, since one of its later points
        // may be nearer.
        bool enough = false;
        for (int q : table.TrianglePoints(t)) {
            if (q >= data.GetDataCount() || pts[q].kind == 0) continue;
            if (EmergeArrays(found, {q, base + straight(q, from)}, count)) enough = true;
        }
        return enough;
    };
    std::deque<BUILDDISTANCEBORDER> front;
    // Around the node itself the distance is the straight line, so the base is 0. The result is
    // dropped here: a full list ends the search only during the waves.
    WalkDistanceFan(triangle, corner, front, [&](int t) { mergeTriangle(t, o, 0.0); });
    const int limit = GetTriangleCount();
    int n, f;

    std::vector<BUILDDISTANCEBORDER>& ring = m_searchRing;
    std::vector<BUILDDISTANCEBORDER>& next = m_searchNext;
    ring.assign(front.begin(), front.end());
    // Written by index into buffers sized for the worst case: a wave at most doubles the front.
    for (;;) {
        const std::size_t size = ring.size();
        next.resize(2 * size);
        std::size_t written = 0;
        bool expanded = false;
        for (std::size_t i = 0; i < size; ++i) {
            const BUILDDISTANCEBORDER& e = ring[i];
            if (!e.open) {
                next[written++] = e;
                continue;
            }
            // The wave's inner step reads the records directly: it runs for every triangle
            // every node's search passes.
            const CScatteredBorder& crossed = tris[e.triangle].m_borders[e.edge];
            n = crossed.m_neighbor;
            f = crossed.m_neighborEdge;
            if (n < 0 || n >= limit || f > 2 || Visited(n)) {
                // The edge cannot be crossed. It is closed but still written, because the entry
                // before it may need its distance as that of its own end point.
                next[written] = e;
                next[written++].open = 0;
                continue;
            }
            // Marked at once, so another edge of the same wave that borders n is closed instead of
            // entering it again.
            Visit(n);
            expanded = true;
            const int p0 = e.point;
            const int p1 = tris[e.triangle].GetPointIndex(Next(e.edge));
            const double d0 = e.distance;
            // The modulo closes the ring: the last entry ends where entry 0 starts. The distance
            // comes from the old ring, not from the wave being written.
            const double d1 = ring[(i + 1) % size].distance;
            const int r = tris[n].GetPointIndex(Prev(f));
            const FLOATPOINT pr(pts[r].x, pts[r].y);
            // A data point in n gets the smaller of the two edge distances plus its straight
            // distance from r: with d0 = 5, d1 = 7 and a point 2 away from r, that is 7. Waves
            // advance by triangles and not by distance, so a later find can be nearer than an
            // earlier one; stopping at the first count candidates would miss it.
            if (mergeTriangle(n, pr, std::min(d0, d1))) {
                finish();
                return;
            }
            const double via0 = d0 + between(pr, FLOATPOINT(pts[p0].x, pts[p0].y));
            const double via1 = d1 + between(pr, FLOATPOINT(pts[p1].x, pts[p1].y));
            // The shorter way to r counts: d0 = 5 and d1 = 7 with legs of 4 and 1 give min(9, 8) =
            // 8. A point off the borders also keeps a shorter distance recorded earlier; a border
            // point uses only the present one.
            double dr = std::min(via0, via1);
            if (!pts[r].IsBorderPoint()) {
                dr = std::min(BestDistance(r), dr);
                SetBestDistance(r, dr);
            }
            // In the neighbour, edge f runs from p1 to p0, so its other two edges lead from p0 to
            // r and from r to p1. This order keeps the end of one entry equal to the start of the
            // next.
            next[written++] = {n, Next(f), d0, p0, 1};
            next[written++] = {n, Prev(f), dr, r, 1};
        }
        if (!expanded) break;
        // A closed entry is read only by the entry before it, for its distance, and the
        // entry before a closed one never changes once it is closed itself: a closed entry
        // after a closed one is never read again. Dropping those keeps the front as short as
        // its open part instead of growing with everything the search has passed.
        ring.resize(written);
        // A ring of open, closed, closed, open keeps entries 0, 1 and 3. Entry 0 is judged by the
        // last entry, its predecessor in the ring.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < written; ++i)
            if (next[i].open || next[(i + written - 1) % written].open) ring[kept++] = next[i];
        ring.resize(kept);
        if (ring.empty()) break;
    }
    finish();
}

// ---- node values -----------------------------------------------------------------------------

void CDataTracer::InterpolateValue() {
    if (!m_pData) return;
    CInterpolator* interpolator = m_pData->GetInterpolator();
    interpolator->SetInterpolatePoint(std::max(m_para.iNeighborCount, 0));
    interpolator->SetCalculateMethod(IM_INVERSE_DISTANCE_SQUARED);
    const int n = interpolator->GetInterpolatePoint();

    CTracerProgress progress(m_showProgress != 0);
    progress.Start("插值......", GetTriangleCount());
    for (int t = 0; t < GetTriangleCount(); ++t) {
        for (int k = 0; k < 3; ++k) {
            const CScatteredTriangle& tri = m_triangles[static_cast<std::size_t>(t)];
            if (tri.GetValue(static_cast<BYTE>(k)) != NO_VALUE) continue;
            const int p = tri.GetPointIndex(static_cast<BYTE>(k));
            if (p < 0 || p >= m_pData->GetDataCount()) continue;
            CScatteredPoint point;
            m_pData->GetPoint(p, point);
            // Origin points are not filled in, so one without a value stays without.
            if (point.kind == 0 || point.IsOriginPoint()) continue;
            // Both searches write straight into the interpolator's index array, so one of them has
            // to run before Interpolate.
            SCATTEREDDATAINDEX* list = interpolator->GetInterpolateDataIndexArray();
            if (m_para.bUseOrigionPt == 0) BuildDistanceIndex(t, static_cast<unsigned char>(k), list, n);
            else CScatteredTracer::BuildDistanceIndex(t, static_cast<unsigned char>(k), list, n);
            double v = interpolator->Interpolate(point.x, point.y, m_currentColumn, nullptr);
            // A node that no data reaches keeps the no-value marker, unscaled.
            if (v != NO_VALUE) v = v * m_para.dCoefA + m_para.dCoefB;
            // With dCoefA 2 and dCoefB 1 an interpolated 10 is stored as 21. The data set gets it
            // too, because SmoothGridData reads its values there.
            SetTriangleValue(t, static_cast<unsigned char>(k), v);
            m_pData->SetData(p, m_currentColumn, v);
        }
        progress.Every10(t);
    }
}

void CDataTracer::GetNeighborPoints(std::vector<int>& out, int triangle, unsigned char corner) const {
    CheckIndex("triangle", triangle, GetTriangleCount());
    CheckIndex("corner", corner, 3);
    const CScatteredTriangle* tris = m_triangles.data();
    // Appends without clearing, so the caller passes an empty list.
    out.push_back(tris[triangle].GetPointIndex(Next(corner)));
    // Round the node across the edge that starts there; every walk is bounded by the triangle
    // count, so inconsistent links cannot loop.
    const int limit = GetTriangleCount();
    int cur = triangle, edge = corner, n, f;
    for (int steps = 0; steps < limit; ++steps) {
        if (!Neighbor(cur, edge, n, f)) break;
        if (n == triangle) return;
        // In the neighbour the node is the end of the shared edge; the next edge starts there.
        const BYTE along = Next(f);
        // Adds the neighbour's far corner. Around an inner node the last one added is Prev(corner)
        // of the starting triangle, and the next crossing leads back there, so each neighbour is
        // listed once.
        out.push_back(tris[n].GetPointIndex(Next(along)));
        cur = n;
        edge = along;
    }
    // The walk met the outline: the other way round, across the edge that ends at the node.
    cur = triangle;
    edge = Prev(corner);
    for (int steps = 0; steps < limit; ++steps) {
        const int start = tris[cur].GetPointIndex(static_cast<BYTE>(edge));
        if (!Neighbor(cur, edge, n, f) || n == triangle) {
            // The last start on the outline is a neighbour too and is added before leaving. For
            // triangles (node, a, b) and (node, b, c), starting in the first, the result is a, b,
            // c.
            out.push_back(start);
            return;
        }
        out.push_back(start);
        cur = n;
        edge = Prev(f);
    }
}

void CDataTracer::SmoothGridData() {
    if (!m_pData) return;
    const double w = m_para.dSmoothCoef;
    CTracerProgress progress(m_showProgress != 0);
    progress.Start("处理......", GetTriangleCount());
    m_pData->GetInterpolator()->SetInterpolatePoint(11);

    std::vector<char> seen(static_cast<std::size_t>(m_pData->GetDataCount()), 0);
    std::vector<int> ring;
    for (int t = 0; t < GetTriangleCount(); ++t) {
        for (int k = 0; k < 3; ++k) {
            const int p = m_triangles[static_cast<std::size_t>(t)].GetPointIndex(static_cast<BYTE>(k));
            if (p < 0 || p >= m_pData->GetDataCount() || seen[static_cast<std::size_t>(p)]) continue;
            // A node is usually a corner of several triangles; the mark leaves the work to the
            // first one that reaches it.
            seen[static_cast<std::size_t>(p)] = 1;
            ring.clear();
            GetNeighborPoints(ring, t, static_cast<unsigned char>(k));
            if (ring.size() <= 1) continue;
            // Values are read from the data set, which is left as it is: every node is smoothed
            // from unsmoothed values. Nodes without value neither change nor count.
            const double own = m_pData->GetData(p, m_currentColumn);
            if (own == NO_VALUE) continue;
            double sum = 0;
            int counted = 0;
            for (int q : ring) {
                if (q < 0 || q >= m_pData->GetDataCount()) continue;
                const double v = m_pData->GetData(q, m_currentColumn);
                if (v == NO_VALUE) continue;
                sum += v;
                ++counted;
            }
            if (counted == 0) continue;
            // Weight 1 keeps the node's own value and weight 0 takes the mean of its neighbours.
            // With w = 0.5, an own value of 10 and neighbours 12, 16 and one without value, the
            // mean is 14 and the result 12.
            SetTriangleValue(t, static_cast<unsigned char>(k), w * own + (1 - w) * (sum / counted));
        }
        progress.Every10(t);
    }
}
