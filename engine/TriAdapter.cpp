/*
 * Collects scattered points and border polylines, runs Triangle on them and turns its output into
 * clockwise triangles with neighbours. Every added point goes through AddInputPoint, so borders
 * and scattered points that coincide share one index. Triangulate packs those points and groups
 * into Triangle's record, then drops the triangles inside inner borders by testing their
 * incentres. BuildBorderNeighbor works on the triangles and segments Triangulate left behind, so
 * it has to run after it.
 */
#include "engine/TriAdapter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/TriangleLibrary.h"

namespace {

// Applied to x and y separately and strictly: points 5e-10 apart on both axes merge, points 2e-9
// apart on either stay distinct.
constexpr double kMergeTolerance = 1e-9;

// Releases every array Triangle allocated in its output record, once, on every path.
// With 'p' the output hole and region lists alias the input's: those are not Triangle's.
struct TriangleOutput {
    triangulateio io;
    const triangulateio* input;
    // The zeroed record has null array pointers, which tell Triangle to allocate its own output;
    // the destructor relies on the same nulls to skip arrays that were not produced.
    explicit TriangleOutput(const triangulateio* in) : input(in) { std::memset(&io, 0, sizeof io); }
    ~TriangleOutput() {
        void* owned[] = {io.pointlist,     io.pointattributelist, io.pointmarkerlist,   io.trianglelist,
                         io.triangleattributelist, io.trianglearealist, io.neighborlist, io.segmentlist,
                         io.segmentmarkerlist, io.edgelist, io.edgemarkerlist, io.normlist};
        for (void* p : owned)
            if (p) trifree(p);
        if (io.holelist && io.holelist != input->holelist) trifree(io.holelist);
        if (io.regionlist && io.regionlist != input->regionlist) trifree(io.regionlist);
    }
};

struct HolePolygon {
    std::vector<double> xy;  // x0, y0, x1, y1, ...
    double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
};

// Even-odd crossing test; the incentres tested never lie on a hole's border.
bool InsidePolygon(const HolePolygon& h, double x, double y) {
    // The box is a cheap early exit. A polygon without points keeps its inverted infinite box, so
    // finite coordinates are rejected here.
    if (x < h.minX || x > h.maxX || y < h.minY || y > h.maxY) return false;
    bool inside = false;
    const std::size_t n = h.xy.size() / 2;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        double xi = h.xy[2 * i], yi = h.xy[2 * i + 1], xj = h.xy[2 * j], yj = h.xy[2 * j + 1];
        // An edge counts when exactly one end is above y, so a shared vertex is not counted twice
        // and a horizontal edge is skipped before the division by yj - yi. For the square 0..2 and
        // the point (1, 1), only the side at x = 2 lies to the right: one toggle, inside.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
}

// Each corner is weighted by the length of the side opposite it. For (0,0), (4,0), (0,3) the
// weights are 5, 3 and 4 with sum 12, giving x = 12/12 = 1 and y = 12/12 = 1. The result lies
// strictly inside a triangle that has area, which lets one point stand for the whole triangle in
// the hole test.
void CalculateIncenter(const double* a, const double* b, const double* c, double& x, double& y) {
    double la = std::hypot(b[0] - c[0], b[1] - c[1]);
    double lb = std::hypot(c[0] - a[0], c[1] - a[1]);
    double lc = std::hypot(a[0] - b[0], a[1] - b[1]);
    double s = la + lb + lc;
    x = (la * a[0] + lb * b[0] + lc * c[0]) / s;
    y = (la * a[1] + lb * b[1] + lc * c[1]) / s;
}

}  // namespace

CTriAdapter::CTriAdapter() { Reset(); }

CTriAdapter::~CTriAdapter() { Reset(); }

void CTriAdapter::Reset() {
    m_borderId = 1;
    m_outPoints.clear();
    m_outTriangles.clear();
    m_areaControls.clear();
    m_innerLines.clear();
    m_holes.clear();
    m_outBorders.clear();
}

std::string CTriAdapter::LibrarySwitches(const char* switches) {
    // Null counts as no switches and gives "Q"; "pzn" becomes "pznQ", and a string that already
    // has Q is left alone.
    std::string s = switches ? switches : "";
    if (s.find('Q') == std::string::npos) s += 'Q';
    return s;
}

int CTriAdapter::FindInputPoint(const REAL_POINT& p) const {
    auto near = [&](int i) {
        const REAL_POINT& q = m_inPoints[static_cast<std::size_t>(i)];
        return std::fabs(q.x - p.x) < kMergeTolerance && std::fabs(q.y - p.y) < kMergeTolerance;
    };
    if (CPointHashGrid::Indexable(p.x, p.y)) return m_inputGrid.FindLowestWithin(p.x, p.y, kMergeTolerance, near);
    // Coordinates the grid cannot index fall back to a scan in index order, so the earliest
    // matching point wins.
    for (int i = 0; i < static_cast<int>(m_inPoints.size()); ++i)
        if (near(i)) return i;
    return -1;
}

int CTriAdapter::AddInputPoint(const REAL_POINT& p, int origin) {
    int found = FindInputPoint(p);
    // On a merge the new coordinates and origin are both discarded; the first point's values stand
    // for all later ones.
    if (found >= 0) return found;
    // The stored marker is 0, not the caller's: Triangle may then mark the point as hull, and
    // addSegment may replace it with a border id.
    m_inPoints.push_back(REAL_POINT{0, p.x, p.y});
    m_inOrigins.push_back(origin);
    int index = static_cast<int>(m_inPoints.size()) - 1;
    m_inputGrid.Insert(index, p.x, p.y);
    return index;
}

std::vector<int> CTriAdapter::AddScatteredPoints(const std::vector<REAL_POINT>& points) {
    m_inputGrid.Reserve(m_inPoints.size() + points.size());
    m_inPoints.reserve(m_inPoints.size() + points.size());
    m_inOrigins.reserve(m_inPoints.size() + points.size());
    std::vector<int> indexes;
    indexes.reserve(points.size());
    // The counter advances for merged points too, so origins are positions in the caller's
    // sequence. Giving A, A, B to an empty adapter returns 0, 0, 1 and records the origins 0 and
    // 2.
    for (const auto& p : points) indexes.push_back(AddInputPoint(p, m_scatteredGiven++));
    return indexes;
}

int CTriAdapter::AddGroup(const std::vector<REAL_POINT>& points, std::size_t minimum,
                          std::vector<std::unique_ptr<Group>>& list) {
    if (points.size() < minimum) return -1;
    // Taken only after the size check, so a refused group uses up no id. Starting at 2 keeps
    // border ids apart from 0 and from 1, Triangle's own marker for the hull.
    const int id = ++m_borderId;
    auto group = std::make_unique<Group>();
    group->reserve(points.size());
    for (const auto& p : points) group->push_back(BorderPair{AddInputPoint(p, -1), id});
    list.push_back(std::move(group));
    return id;
}

int CTriAdapter::AddInnerLine(const std::vector<REAL_POINT>& points) { return AddGroup(points, 2, m_innerLines); }
int CTriAdapter::AddInnerBorder(const std::vector<REAL_POINT>& points) { return AddGroup(points, 3, m_holes); }
int CTriAdapter::AddOutBorder(const std::vector<REAL_POINT>& points) { return AddGroup(points, 3, m_outBorders); }


// The switches must include z, because corners and neighbours are used as zero-based indexes, and
// n, because the neighbour list is read for each kept triangle. Segments take part only with p.
int CTriAdapter::Triangulate(const char* switches) {
    m_outPoints.clear();
    m_outTriangles.clear();
    m_outSegments.clear();
    m_lastSwitches.clear();
    if (m_inPoints.size() < 3) return 0;

    // Input record, in our own buffers.
    std::vector<double> pointList;
    std::vector<int> pointMarkers;
    pointList.reserve(m_inPoints.size() * 2);
    for (const auto& p : m_inPoints) {
        pointList.push_back(p.x);
        pointList.push_back(p.y);
        pointMarkers.push_back(p.marker);
    }
    std::vector<int> segments, segmentMarkers;
    auto addSegment = [&](const BorderPair& a, const BorderPair& b) {
        segments.push_back(a.point);
        segments.push_back(b.point);
        segmentMarkers.push_back(a.id);
        // Only the segment's first point is marked, and a later segment overwrites an earlier
        // mark. With the group order below, an outer border's id wins over a hole's, and a hole's
        // over an inner line's.
        pointMarkers[static_cast<std::size_t>(a.point)] = a.id;
    };
    for (const auto& g : m_innerLines)
        for (std::size_t i = 0; i + 1 < g->size(); ++i) addSegment((*g)[i], (*g)[i + 1]);
    for (const auto* list : {&m_holes, &m_outBorders})
        for (const auto& g : *list)
            for (std::size_t i = 0; i < g->size(); ++i) addSegment((*g)[i], (*g)[(i + 1) % g->size()]);
    std::vector<double> regions;
    for (const auto& a : m_areaControls) {
        // Triangle reads four numbers per region: x, y, attribute and maximum area.
        regions.insert(regions.end(), {a.x, a.y, 0.0, a.maximumArea});
    }

    triangulateio in;
    std::memset(&in, 0, sizeof in);
    in.pointlist = pointList.data();
    in.pointmarkerlist = pointMarkers.data();
    in.numberofpoints = static_cast<int>(m_inPoints.size());
    in.numberofcorners = 3;
    in.segmentlist = segments.empty() ? nullptr : segments.data();
    in.segmentmarkerlist = segmentMarkers.empty() ? nullptr : segmentMarkers.data();
    in.numberofsegments = static_cast<int>(segmentMarkers.size());
    // No hole seeds are passed, so Triangle also meshes the holes; their triangles are filtered
    // out afterwards.
    in.numberofholes = 0;
    in.regionlist = regions.empty() ? nullptr : regions.data();
    in.numberofregions = static_cast<int>(m_areaControls.size());

    // Declared after the input record, so it is destroyed first: its destructor still reads the
    // input pointers to recognise aliased lists.
    TriangleOutput out(&in);
    m_lastSwitches = LibrarySwitches(switches);
    // Triangle takes a mutable char pointer, so it gets a terminated copy rather than the string's
    // own buffer.
    std::vector<char> sw(m_lastSwitches.begin(), m_lastSwitches.end());
    sw.push_back('\0');
    triangulate(sw.data(), &in, &out.io, nullptr);

    // Points, in Triangle's order.
    const triangulateio& o = out.io;
    m_outPoints.resize(static_cast<std::size_t>(o.numberofpoints));
    for (int i = 0; i < o.numberofpoints; ++i)
        m_outPoints[static_cast<std::size_t>(i)] =
            REAL_POINT{o.pointmarkerlist ? o.pointmarkerlist[i] : 0, o.pointlist[2 * i], o.pointlist[2 * i + 1]};

    // Hole polygons from the holes' input points, in group order.
    std::vector<HolePolygon> holes;
    for (const auto& g : m_holes) {
        HolePolygon h;
        for (const auto& bp : *g) {
            const REAL_POINT& p = m_inPoints[static_cast<std::size_t>(bp.point)];
            h.xy.push_back(p.x);
            h.xy.push_back(p.y);
            h.minX = std::min(h.minX, p.x);
            h.maxX = std::max(h.maxX, p.x);
            h.minY = std::min(h.minY, p.y);
            h.maxY = std::max(h.maxY, p.y);
        }
        holes.push_back(std::move(h));
    }

    // Drop the triangles whose incentre is in a hole; renumber the kept ones in order.
    const int triCount = o.numberoftriangles;
    // Old triangle number to new one, -1 for dropped. It is completed before any triangle is
    // written because a neighbour can have a higher number. If triangle 1 of four is in a hole,
    // the map is 0, -1, 1, 2 and a neighbour 3 becomes 2.
    std::vector<int> newIndex(static_cast<std::size_t>(triCount), -1);
    int kept = 0;
    for (int t = 0; t < triCount; ++t) {
        if (holes.empty()) {
            newIndex[static_cast<std::size_t>(t)] = kept++;
            continue;
        }
        const int* c = o.trianglelist + 3 * t;
        double ix, iy;
        CalculateIncenter(o.pointlist + 2 * c[0], o.pointlist + 2 * c[1], o.pointlist + 2 * c[2], ix, iy);
        bool inHole = false;
        for (const auto& h : holes)
            if (InsidePolygon(h, ix, iy)) {
                inHole = true;
                break;
            }
        if (!inHole) newIndex[static_cast<std::size_t>(t)] = kept++;
    }
    // A dropped neighbour becomes -1, so an edge along a hole looks like an edge of the hull.
    auto mapNeighbour = [&](int n) { return n < 0 ? -1 : newIndex[static_cast<std::size_t>(n)]; };
    m_outTriangles.reserve(static_cast<std::size_t>(kept));
    for (int t = 0; t < triCount; ++t) {
        if (newIndex[static_cast<std::size_t>(t)] < 0) continue;
        const int* c = o.trianglelist + 3 * t;
        const int* n = o.neighborlist + 3 * t;
        // Triangle's corners are counterclockwise and its N_k lies opposite corner k.
        TRI_RELATION r;
        // Reversing the corners makes them clockwise and moves the edges: the new edge 0 joins
        // c[2] and c[1], opposite c[0], so it takes n[0]; edge 1 is opposite c[2] and edge 2
        // opposite c[1], hence the swapped n[2] and n[1].
        r.corner[0] = c[2];
        r.corner[1] = c[1];
        r.corner[2] = c[0];
        r.neighbour[0] = mapNeighbour(n[0]);
        r.neighbour[1] = mapNeighbour(n[2]);
        r.neighbour[2] = mapNeighbour(n[1]);
        m_outTriangles.push_back(r);
    }

    m_outSegments.resize(static_cast<std::size_t>(o.numberofsegments));
    for (int s = 0; s < o.numberofsegments; ++s)
        m_outSegments[static_cast<std::size_t>(s)] =
            GRID_SEGMENT{o.segmentlist[2 * s], o.segmentlist[2 * s + 1], o.segmentmarkerlist ? o.segmentmarkerlist[s] : 0};

    return m_outTriangles.empty() ? 0 : 1;
}

void CTriAdapter::BuildBorderNeighbor(int skip) {
    // First segment, in order, on each undirected point pair: what a scan per edge would find.
    std::unordered_map<std::uint64_t, int> firstMarker;
    firstMarker.reserve(m_outSegments.size() * 2);
    auto pairKey = [](int a, int b) {
        // Ordering the ends makes the key independent of direction: (7, 3) and (3, 7) both give 3
        // in the high half and 7 in the low half.
        std::uint32_t lo = static_cast<std::uint32_t>(std::min(a, b)), hi = static_cast<std::uint32_t>(std::max(a, b));
        return (static_cast<std::uint64_t>(lo) << 32) | hi;
    };
    // Emplace leaves an existing key alone, which is what makes the first segment win. Skipped
    // segments are left out here, so they cannot hide a later one on the same pair.
    for (const auto& s : m_outSegments)
        if (s.marker != skip) firstMarker.emplace(pairKey(s.point0, s.point1), s.marker);
    for (auto& t : m_outTriangles)
        for (int k = 0; k < 3; ++k) {
            auto it = firstMarker.find(pairKey(t.corner[k], t.corner[(k + 1) % 3]));
            // This replaces the triangle number across the edge, even when there is one. Border
            // ids from 2 up give -2 and below, while a hull marker of 1 gives -1, the same as no
            // neighbour.
            if (it != firstMarker.end()) t.neighbour[k] = -it->second;
        }
}
