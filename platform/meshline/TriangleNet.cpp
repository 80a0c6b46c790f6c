// One region's constrained network: boundary, faults as barriers, closed fault
// rings as holes, data points or a laid lattice as nodes, triangulated by Triangle.
//
// Rules worth knowing when reading the output:
// - Coordinates are snapped to a lattice of quantum q = 10^(floor(log10 extent) - 10)
//   around a local origin that is a multiple of 10^ceil(log10 extent); every in/on/
//   crossing decision is exact on that lattice, so a field moved by a whole number of
//   such multiples (2e7, 4e6) gets the same network.
// - Data points closer than 1e-6 of the extent to a kept point are merged into the
//   nearest one (constraint vertices first, then data points in input order); the
//   merged node's value is the mean of the finite values that met there.
// - Fault and ring pieces outside the region are cut away at the boundary; a fault
//   that touches the region and crosses another fault, overlaps one, crosses or folds
//   back on itself, or has no length, stops the network with a code-1 report.
#include "platform/meshline/Meshline.h"
#include "platform/meshline/StageTimer.h"
#include "platform/meshline/NetGeometry.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <numeric>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/triangle/TriangleCall.h"

namespace meshline {
namespace {

constexpr long kMaxLaidNodes = 20'000'000;
constexpr double kMergeFraction = 1e-6;

bool UsableCoordinate(double v) { return std::isfinite(v) && std::fabs(v) < FLT_MAX; }

struct IPtHash {
    std::size_t operator()(const IPt& p) const noexcept {
        uint64_t k = static_cast<uint64_t>(p.x) * 0x9E3779B97F4A7C15ull ^ (static_cast<uint64_t>(p.y) + 0x632BE59BD9B4E019ull);
        k ^= k >> 31;
        return static_cast<std::size_t>(k * 0xBF58476D1CE4E5B9ull);
    }
};

uint64_t EdgeKey(int a, int b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

// Point v of a point list (x, y pairs) on the integer lattice: the lattice's points are whole
// numbers already, a point Triangle added is rounded.
IPt LatticePoint(const std::vector<double>& pointList, int v) {
    return IPt{static_cast<int64_t>(std::llround(pointList[2 * static_cast<std::size_t>(v)])),
               static_cast<int64_t>(std::llround(pointList[2 * static_cast<std::size_t>(v) + 1]))};
}

// Releases what Triangle allocated in its output, once, on every path.
enum SegMarker : int { kMarkBoundary = 1, kMarkFault = 2, kMarkRing = 3 };

struct Seg {
    int a, b;        // vertex indexes
    int owner;       // -1 boundary, else the fault's position in the fault input
    int marker;      // SegMarker
    int line;        // the input line it came from (for the report), -1 boundary
};

struct Piece {
    std::vector<IPt> pts;
    int owner, marker, line;
};

class NetBuilder {
public:
    NetBuilder(const std::vector<MlLine>& faults, const std::vector<MlLinePair>& reverse, const MlLine& boundary,
               const std::vector<MlPoint>& data, double step, IProgressMess* progress)
        : m_faults(faults), m_reverse(reverse), m_boundaryIn(boundary), m_data(data), m_step(step),
          m_progress(progress) {}

    bool Build(MlNodes& nodes, MlIndexLists& lists, MlTriangles& triangles);

private:
    bool Report(unsigned code, unsigned index, const std::string& text, const MlLine& line = {}) {
        if (m_progress) m_progress->ReportProblem(code, index, text, line);
        return false;
    }
    void Stage(const char* text) {
        if (m_progress) m_progress->SetPos(++m_stage, text);
    }
    bool Quantize(double x, double y, IPt& p) const {
        const double fx = std::nearbyint((x - m_ox) * m_inv), fy = std::nearbyint((y - m_oy) * m_inv);
        constexpr double kLimit = 4.0e15;
        if (!(std::fabs(fx) < kLimit && std::fabs(fy) < kLimit)) return false;
        p = {static_cast<int64_t>(fx), static_cast<int64_t>(fy)};
        return true;
    }
    double WorldX(int64_t v) const { return m_ox + static_cast<double>(v) / m_inv; }
    double WorldY(int64_t v) const { return m_oy + static_cast<double>(v) / m_inv; }

    bool SetUpFrame();
    bool ReadBoundary();
    bool ReadFaults();
    bool TouchesRegion(const std::vector<IPt>& pts, bool closed) const;
    void Clip(const std::vector<IPt>& pts, bool closed, int owner, int marker, int line);
    void SnapFaultEnds();
    void SpatialOrder();
    int AddVertex(IPt p, NodeKind kind, double x, double y);
    bool AssembleSegments();
    bool CheckSegments();
    void Densify();
    bool AddDataPoints();
    bool LatticeSize(double& rows, double& cols, int64_t& minX, int64_t& minY);
    bool AddLattice();
    bool Triangulate(MlNodes& nodes, MlTriangles& triangles);
    void TriangulateWhole(std::vector<double>& pointList, std::vector<int>& corner,
                          std::unordered_map<uint64_t, int>& barrier, int& nOut);
    bool TriangulateInStrips(const std::vector<double>& pointList, std::vector<int>& corner);
    bool IsConstrainedDelaunay(const std::vector<double>& pointList, const std::vector<int>& corner,
                               const std::vector<int>& across) const;
    // The hole ring a triangle (corners a, b, c, centroid sum s) lies in, or -1. Only a triangle
    // whose corners all lie on constraints can sit inside a ring.
    int HoleOf(int a, int b, int c, IPt s) const {
        auto onConstraint = [&](int v) { return v < m_constraintCount || m_vOnRing[v]; };
        if (m_rings3.empty() || !onConstraint(a) || !onConstraint(b) || !onConstraint(c)) return -1;
        for (std::size_t r = 0; r < m_rings3.size(); ++r)
            if (m_rings3[r].Locate(s) == StripPolygon::kInside) return static_cast<int>(r);
        return -1;
    }
    // The merge sums serve the data points only, the vertex map only the constraints: both go
    // once the nodes are laid.
    void ReleaseMergeSums() {
        std::vector<double>().swap(m_vsum);
        std::vector<int>().swap(m_vcount);
        std::unordered_map<IPt, int, IPtHash>().swap(m_vertexOf);
    }
    const MlLine& InputLine(int line) const {
        const std::size_t F = m_faults.size();
        if (line < static_cast<int>(F)) return m_faults[line];
        const std::size_t k = line - F;
        return (k % 2 == 0) ? m_reverse[k / 2].first : m_reverse[k / 2].second;
    }
    void ReportOwner(int owner, int line, const std::string& text) {
        if (!m_reported.insert(owner).second) return;
        if (owner < 0) {
            Report(kProblemBoundary, 0, text, m_boundaryIn);
            return;
        }
        Report(kProblemFault, static_cast<unsigned>(owner), text, InputLine(line));
    }

    const std::vector<MlLine>& m_faults;
    const std::vector<MlLinePair>& m_reverse;
    const MlLine& m_boundaryIn;
    const std::vector<MlPoint>& m_data;
    const double m_step;
    IProgressMess* const m_progress;
    int m_stage = 0;

    double m_ox = 0, m_oy = 0, m_inv = 1, m_extent = 0;  // local frame: x = ox + n / inv
    std::vector<IPt> m_boundary;                       // CCW, no closing point
    std::vector<double> m_boundaryX, m_boundaryY;      // the input coordinates of those vertices
    std::unique_ptr<StripPolygon> m_region, m_region2; // the boundary, and it doubled (midpoint tests)
    std::vector<StripPolygon> m_rings, m_rings3;       // hole rings, and them tripled (centroid tests)
    std::vector<std::vector<IPt>> m_boundarySplits;    // per boundary edge, crossing points to insert
    std::vector<Piece> m_pieces;                       // fault, wall and ring pieces inside the region
    std::set<int> m_reported;                          // owners already reported

    // Vertices: constraint vertices first, then data or laid nodes.
    std::vector<IPt> m_v;
    std::vector<double> m_vx, m_vy, m_vz;   // world coordinates and value (z)
    std::vector<double> m_vsum;             // sum of merged finite values
    std::vector<int> m_vcount;              // number of merged finite values
    std::vector<NodeKind> m_vkind;
    std::vector<char> m_vOnRing;            // a data node lying on a ring's border
    std::unordered_map<IPt, int, IPtHash> m_vertexOf;
    std::vector<Seg> m_segs;
    int m_constraintCount = 0;
};

bool NetBuilder::SetUpFrame() {
    if (m_boundaryIn.size() < 3) return Report(kProblemBoundary, 0, "边界点少于三个", m_boundaryIn);
    double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
    for (const MlPoint& p : m_boundaryIn) {
        if (p.size() < 2 || !UsableCoordinate(p[0]) || !UsableCoordinate(p[1]))
            return Report(kProblemBoundary, 0, "边界坐标无效", {});
        minX = std::min(minX, p[0]);
        maxX = std::max(maxX, p[0]);
        minY = std::min(minY, p[1]);
        maxY = std::max(maxY, p[1]);
    }
    m_extent = std::max(maxX - minX, maxY - minY);
    if (!(m_extent > 0) || !std::isfinite(m_extent)) return Report(kProblemBoundary, 0, "边界退化", m_boundaryIn);
    const double e = std::floor(std::log10(m_extent));
    m_inv = std::pow(10.0, 10.0 - e);
    const double big = std::pow(10.0, e + 1);
    m_ox = std::floor(minX / big) * big;
    m_oy = std::floor(minY / big) * big;
    return true;
}

bool NetBuilder::ReadBoundary() {
    std::vector<IPt> ring;
    std::vector<double> rx, ry;
    for (const MlPoint& p : m_boundaryIn) {
        IPt q;
        if (!Quantize(p[0], p[1], q)) return Report(kProblemBoundary, 0, "边界坐标无效", m_boundaryIn);
        if (!ring.empty() && ring.back() == q) continue;
        ring.push_back(q);
        rx.push_back(p[0]);
        ry.push_back(p[1]);
    }
    while (ring.size() > 1 && ring.front() == ring.back()) {
        ring.pop_back();
        rx.pop_back();
        ry.pop_back();
    }
    if (ring.size() < 3) return Report(kProblemBoundary, 0, "边界点少于三个", m_boundaryIn);
    __int128 area = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const IPt a = ring[i], b = ring[(i + 1) % ring.size()];
        area += static_cast<__int128>(a.x) * b.y - static_cast<__int128>(b.x) * a.y;
    }
    if (area == 0) return Report(kProblemBoundary, 0, "边界面积为零", m_boundaryIn);
    if (area < 0) {
        std::reverse(ring.begin(), ring.end());
        std::reverse(rx.begin(), rx.end());
        std::reverse(ry.begin(), ry.end());
    }
    m_boundary = ring;
    m_boundaryX = rx;
    m_boundaryY = ry;
    m_region = std::make_unique<StripPolygon>(ring);
    for (IPt& p : ring) p = {2 * p.x, 2 * p.y};
    m_region2 = std::make_unique<StripPolygon>(ring);
    m_boundarySplits.assign(m_boundary.size(), {});
    return true;
}

bool NetBuilder::TouchesRegion(const std::vector<IPt>& pts, bool closed) const {
    for (const IPt& p : pts)
        if (m_region->Locate(p) != StripPolygon::kOutside) return true;
    const std::size_t n = pts.size(), nb = m_boundary.size();
    const std::size_t segs = closed ? n : (n == 0 ? 0 : n - 1);
    for (std::size_t i = 0; i < segs; ++i) {
        const IPt a = pts[i], b = pts[(i + 1) % n];
        for (std::size_t j = 0; j < nb; ++j)
            if (ProperCross(a, b, m_boundary[j], m_boundary[(j + 1) % nb])) return true;
    }
    return false;
}

// Cuts a line at the boundary and keeps the pieces strictly inside the region.
// Crossing points are snapped to the lattice and inserted into the boundary too.
void NetBuilder::Clip(const std::vector<IPt>& pts, bool closed, int owner, int marker, int line) {
    const std::size_t n = pts.size(), nb = m_boundary.size();
    const std::size_t segs = closed ? n : n - 1;
    std::vector<IPt> current;
    auto flush = [&] {
        if (current.size() >= 2) m_pieces.push_back({current, owner, marker, line});
        current.clear();
    };
    for (std::size_t i = 0; i < segs; ++i) {
        const IPt a = pts[i], b = pts[(i + 1) % n];
        const int64_t minX = std::min(a.x, b.x), maxX = std::max(a.x, b.x);
        const int64_t minY = std::min(a.y, b.y), maxY = std::max(a.y, b.y);
        struct Cut {
            double t;
            IPt p;
        };
        std::vector<Cut> cuts{{0.0, a}, {1.0, b}};
        const long double len2 = static_cast<long double>(b.x - a.x) * (b.x - a.x) +
                                 static_cast<long double>(b.y - a.y) * (b.y - a.y);
        for (std::size_t j = 0; j < nb; ++j) {
            const IPt c = m_boundary[j], d = m_boundary[(j + 1) % nb];
            if (std::max(c.x, d.x) < minX || std::min(c.x, d.x) > maxX || std::max(c.y, d.y) < minY ||
                std::min(c.y, d.y) > maxY)
                continue;
            if (ProperCross(a, b, c, d)) {
                const double t = CrossParameter(a, b, c, d);
                IPt x{static_cast<int64_t>(std::llround(a.x + t * static_cast<long double>(b.x - a.x))),
                      static_cast<int64_t>(std::llround(a.y + t * static_cast<long double>(b.y - a.y)))};
                cuts.push_back({t, x});
                if (!(x == c) && !(x == d)) m_boundarySplits[j].push_back(x);
            }
            for (IPt v : {c, d})
                if (StrictlyInsideSegment(a, b, v)) {
                    const long double t = (static_cast<long double>(v.x - a.x) * (b.x - a.x) +
                                           static_cast<long double>(v.y - a.y) * (b.y - a.y)) / len2;
                    cuts.push_back({static_cast<double>(t), v});
                }
        }
        std::sort(cuts.begin(), cuts.end(), [](const Cut& l, const Cut& r) { return l.t < r.t; });
        for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
            const IPt s = cuts[k].p, e = cuts[k + 1].p;
            if (s == e) continue;
            const bool inside = m_region2->Locate({s.x + e.x, s.y + e.y}) == StripPolygon::kInside;
            if (!inside) {
                flush();
                continue;
            }
            if (current.empty()) current.push_back(s);
            else if (!(current.back() == s)) {
                flush();
                current.push_back(s);
            }
            current.push_back(e);
        }
    }
    flush();
}

bool NetBuilder::ReadFaults() {
    const int F = static_cast<int>(m_faults.size());
    bool ok = true;
    auto readLine = [&](const MlLine& line, int owner, int lineIndex, bool allowRing) {
        std::vector<IPt> pts;
        for (const MlPoint& p : line) {
            IPt q;
            if (p.size() < 2 || !UsableCoordinate(p[0]) || !UsableCoordinate(p[1]) || !Quantize(p[0], p[1], q)) {
                Report(kProblemFault, static_cast<unsigned>(owner), "断层坐标无效", {});
                ok = false;
                return;
            }
            if (pts.empty() || !(pts.back() == q)) pts.push_back(q);
        }
        const bool closed = allowRing && pts.size() >= 3 && pts.front() == pts.back();
        if (closed) pts.pop_back();
        bool degenerate = pts.size() < 2;
        if (closed) {
            __int128 area = 0;
            for (std::size_t i = 0; i < pts.size(); ++i) {
                const IPt a = pts[i], b = pts[(i + 1) % pts.size()];
                area += static_cast<__int128>(a.x) * b.y - static_cast<__int128>(b.x) * a.y;
            }
            degenerate = pts.size() < 3 || area == 0;
        }
        if (pts.empty()) return;
        if (degenerate) {
            if (TouchesRegion(pts, false)) {
                ReportOwner(owner, lineIndex, "断层退化(长度或面积为零)");
                ok = false;
            }
            return;
        }
        if (closed) {
            m_rings.emplace_back(pts);
            std::vector<IPt> tripled = pts;
            for (IPt& p : tripled) p = {3 * p.x, 3 * p.y};
            m_rings3.emplace_back(std::move(tripled));
        }
        Clip(pts, closed, owner, closed ? kMarkRing : kMarkFault, lineIndex);
    };
    for (int i = 0; i < F; ++i) readLine(m_faults[i], i, i, true);
    for (std::size_t j = 0; j < m_reverse.size(); ++j) {
        readLine(m_reverse[j].first, F + static_cast<int>(j), F + 2 * static_cast<int>(j), false);
        readLine(m_reverse[j].second, F + static_cast<int>(j), F + 2 * static_cast<int>(j) + 1, false);
    }
    return ok;
}

// A fault end that stops within the merge distance of another line (short of it or
// just past it) is moved onto that line, which gets the point as a vertex: a
// digitised T-junction is then a junction, not a crossing or a sliver.
void NetBuilder::SnapFaultEnds() {
    const double tol = std::max(1.0, kMergeFraction * m_extent * m_inv);
    struct Near {
        double d2 = HUGE_VAL;
        int piece = -1;  // -1: a boundary edge
        std::size_t seg = 0;
        IPt at;
    };
    auto closest = [](IPt a, IPt b, IPt e, double& d2) {
        const double abx = static_cast<double>(b.x - a.x), aby = static_cast<double>(b.y - a.y);
        const double aex = static_cast<double>(e.x - a.x), aey = static_cast<double>(e.y - a.y);
        const double len2 = abx * abx + aby * aby;
        const double t = len2 > 0 ? std::clamp((aex * abx + aey * aby) / len2, 0.0, 1.0) : 0.0;
        const double px = a.x + t * abx, py = a.y + t * aby;
        d2 = (px - e.x) * (px - e.x) + (py - e.y) * (py - e.y);
        return IPt{static_cast<int64_t>(std::llround(px)), static_cast<int64_t>(std::llround(py))};
    };
    for (std::size_t i = 0; i < m_pieces.size(); ++i) {
        if (m_pieces[i].marker != kMarkFault) continue;
        for (int end = 0; end < 2; ++end) {
            std::vector<IPt>& pts = m_pieces[i].pts;
            const std::size_t ei = end == 0 ? 0 : pts.size() - 1;
            const IPt e = pts[ei];
            if (m_region->Locate(e) != StripPolygon::kInside) continue;
            Near best;
            auto consider = [&](IPt a, IPt b, int piece, std::size_t seg) {
                double d2 = 0;
                const IPt at = closest(a, b, e, d2);
                if (d2 < best.d2) best = {d2, piece, seg, at};
            };
            const std::size_t nb = m_boundary.size();
            for (std::size_t j = 0; j < nb; ++j) consider(m_boundary[j], m_boundary[(j + 1) % nb], -1, j);
            for (std::size_t p = 0; p < m_pieces.size(); ++p) {
                const std::vector<IPt>& q = m_pieces[p].pts;
                const bool closed = m_pieces[p].marker == kMarkRing && q.front() == q.back();
                for (std::size_t s = 0; s + 1 < q.size(); ++s) {
                    // Not the end's own segment, nor one that shares the end point.
                    if (p == i && (s + 1 == ei || s == ei || (s == ei - 1))) continue;
                    if (q[s] == e || q[s + 1] == e) continue;
                    consider(q[s], q[s + 1], static_cast<int>(p), s);
                }
                (void)closed;
            }
            if (best.d2 == 0 || best.d2 > tol * tol) continue;
            const IPt at = best.at;
            if (at == e) continue;
            pts[ei] = at;
            if (best.piece < 0) {
                const IPt a = m_boundary[best.seg], b = m_boundary[(best.seg + 1) % nb];
                if (!(at == a) && !(at == b)) m_boundarySplits[best.seg].push_back(at);
            } else {
                std::vector<IPt>& q = m_pieces[best.piece].pts;
                if (!(at == q[best.seg]) && !(at == q[best.seg + 1])) q.insert(q.begin() + best.seg + 1, at);
            }
        }
    }
}

int NetBuilder::AddVertex(IPt p, NodeKind kind, double x, double y) {
    auto [it, added] = m_vertexOf.try_emplace(p, static_cast<int>(m_v.size()));
    if (!added) return it->second;
    m_v.push_back(p);
    m_vx.push_back(std::isnan(x) ? WorldX(p.x) : x);
    m_vy.push_back(std::isnan(y) ? WorldY(p.y) : y);
    m_vz.push_back(0);
    m_vsum.push_back(0);
    m_vcount.push_back(0);
    m_vkind.push_back(kind);
    m_vOnRing.push_back(0);
    return it->second;
}

bool NetBuilder::AssembleSegments() {
    const double nan = std::nan("");
    const std::size_t nb = m_boundary.size();
    for (std::size_t i = 0; i < nb; ++i) AddVertex(m_boundary[i], NodeKind::Boundary, m_boundaryX[i], m_boundaryY[i]);
    for (std::size_t i = 0; i < nb; ++i) {
        const IPt a = m_boundary[i], b = m_boundary[(i + 1) % nb];
        std::vector<IPt>& splits = m_boundarySplits[i];
        auto along = [&](const IPt& p) {
            return static_cast<long double>(p.x - a.x) * (b.x - a.x) + static_cast<long double>(p.y - a.y) * (b.y - a.y);
        };
        std::sort(splits.begin(), splits.end(), [&](const IPt& l, const IPt& r) { return along(l) < along(r); });
        int prev = m_vertexOf[a];
        for (const IPt& s : splits) {
            const int v = AddVertex(s, NodeKind::Boundary, nan, nan);
            if (v != prev) m_segs.push_back({prev, v, -1, kMarkBoundary, -1});
            prev = v;
        }
        const int last = m_vertexOf[b];
        if (last != prev) m_segs.push_back({prev, last, -1, kMarkBoundary, -1});
    }
    for (const Piece& piece : m_pieces) {
        int prev = -1;
        for (const IPt& p : piece.pts) {
            const int v = AddVertex(p, NodeKind::Fault, nan, nan);
            if (prev >= 0 && v != prev) m_segs.push_back({prev, v, piece.owner, piece.marker, piece.line});
            prev = v;
        }
    }
    // A vertex lying inside another segment splits it: T-junctions, faults touching
    // the boundary, and overlaps, which then show up as repeated segments.
    std::vector<int> byX(m_v.size());
    std::iota(byX.begin(), byX.end(), 0);
    std::sort(byX.begin(), byX.end(), [&](int l, int r) { return m_v[l].x < m_v[r].x; });
    std::vector<Seg> split;
    split.reserve(m_segs.size());
    for (const Seg& s : m_segs) {
        const IPt a = m_v[s.a], b = m_v[s.b];
        const int64_t minX = std::min(a.x, b.x), maxX = std::max(a.x, b.x);
        auto lo = std::lower_bound(byX.begin(), byX.end(), minX, [&](int v, int64_t x) { return m_v[v].x < x; });
        std::vector<std::pair<long double, int>> on;
        for (auto it = lo; it != byX.end() && m_v[*it].x <= maxX; ++it) {
            const IPt p = m_v[*it];
            if (StrictlyInsideSegment(a, b, p))
                on.push_back({static_cast<long double>(p.x - a.x) * (b.x - a.x) +
                                  static_cast<long double>(p.y - a.y) * (b.y - a.y),
                              *it});
        }
        std::sort(on.begin(), on.end());
        int prev = s.a;
        for (auto& [t, v] : on) {
            split.push_back({prev, v, s.owner, s.marker, s.line});
            prev = v;
        }
        split.push_back({prev, s.b, s.owner, s.marker, s.line});
    }
    m_segs.swap(split);
    m_constraintCount = static_cast<int>(m_v.size());
    return true;
}

bool NetBuilder::CheckSegments() {
    // Repeated segments: a fault folding back or lying on another fault.
    std::vector<int> order(m_segs.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](int l, int r) { return EdgeKey(m_segs[l].a, m_segs[l].b) < EdgeKey(m_segs[r].a, m_segs[r].b); });
    std::vector<Seg> unique;
    for (std::size_t i = 0; i < order.size();) {
        std::size_t j = i;
        const uint64_t key = EdgeKey(m_segs[order[i]].a, m_segs[order[i]].b);
        while (j < order.size() && EdgeKey(m_segs[order[j]].a, m_segs[order[j]].b) == key) ++j;
        int boundaryCount = 0;
        Seg keep = m_segs[order[i]];
        for (std::size_t k = i; k < j; ++k)
            if (m_segs[order[k]].owner < 0) {
                ++boundaryCount;
                keep = m_segs[order[k]];
            }
        if (boundaryCount >= 2) ReportOwner(-1, -1, "边界自身重叠");
        if (boundaryCount == 0 && j - i > 1) {
            // Two copies of one edge: a fault folding back, or two faults on one line.
            for (std::size_t k = i; k < j; ++k) {
                const Seg& s = m_segs[order[k]];
                ReportOwner(s.owner, s.line, "断层重叠或折回");
            }
        }
        unique.push_back(keep);
        i = j;
    }
    m_segs.swap(unique);

    // Proper crossings, by a sweep over x.
    std::vector<int> byMinX(m_segs.size());
    std::iota(byMinX.begin(), byMinX.end(), 0);
    auto minX = [&](int s) { return std::min(m_v[m_segs[s].a].x, m_v[m_segs[s].b].x); };
    auto maxX = [&](int s) { return std::max(m_v[m_segs[s].a].x, m_v[m_segs[s].b].x); };
    std::sort(byMinX.begin(), byMinX.end(), [&](int l, int r) { return minX(l) < minX(r); });
    for (std::size_t i = 0; i < byMinX.size(); ++i) {
        const Seg& s = m_segs[byMinX[i]];
        const IPt a = m_v[s.a], b = m_v[s.b];
        const int64_t limit = maxX(byMinX[i]);
        const int64_t sMinY = std::min(a.y, b.y), sMaxY = std::max(a.y, b.y);
        for (std::size_t j = i + 1; j < byMinX.size() && minX(byMinX[j]) <= limit; ++j) {
            const Seg& t = m_segs[byMinX[j]];
            if (t.a == s.a || t.a == s.b || t.b == s.a || t.b == s.b) continue;
            const IPt c = m_v[t.a], d = m_v[t.b];
            if (std::max(c.y, d.y) < sMinY || std::min(c.y, d.y) > sMaxY) continue;
            if (!ProperCross(a, b, c, d)) continue;
            if (s.owner < 0 && t.owner < 0) {
                ReportOwner(-1, -1, "边界自相交");
            } else if (s.owner == t.owner && s.line == t.line) {
                ReportOwner(s.owner, s.line, "断层自相交");
            } else {
                if (s.owner >= 0) ReportOwner(s.owner, s.line, "断层相交");
                if (t.owner >= 0) ReportOwner(t.owner, t.line, "断层相交");
            }
        }
    }
    return m_reported.empty();
}

// With laid nodes, long constraint edges get vertices about a step apart so the
// lattice meets them with well-shaped triangles.
void NetBuilder::Densify() {
    const double stepUnits = m_step * m_inv;
    std::vector<Seg> out;
    for (const Seg& s : m_segs) {
        const IPt a = m_v[s.a], b = m_v[s.b];
        const double len = std::hypot(static_cast<double>(b.x - a.x), static_cast<double>(b.y - a.y));
        const long parts = static_cast<long>(std::min(1e6, std::ceil(len / stepUnits)));
        int prev = s.a;
        for (long k = 1; k < parts; ++k) {
            const double t = static_cast<double>(k) / static_cast<double>(parts);
            IPt p{static_cast<int64_t>(std::llround(a.x + t * static_cast<double>(b.x - a.x))),
                  static_cast<int64_t>(std::llround(a.y + t * static_cast<double>(b.y - a.y)))};
            const int v = AddVertex(p, s.owner < 0 ? NodeKind::Boundary : NodeKind::Fault, std::nan(""), std::nan(""));
            if (v == prev) continue;
            out.push_back({prev, v, s.owner, s.marker, s.line});
            prev = v;
        }
        if (prev != s.b) out.push_back({prev, s.b, s.owner, s.marker, s.line});
    }
    m_segs.swap(out);
    m_constraintCount = static_cast<int>(m_v.size());
}

bool NetBuilder::AddDataPoints() {
    const double merge = std::max(1.0, kMergeFraction * m_extent * m_inv);  // in lattice units
    // Cells much wider than the merge distance: most points then look at their own cell only.
    const double cell = 64 * merge;
    const std::size_t expected = m_v.size() + m_data.size();
    CellHash grid(expected);
    std::vector<int32_t> next;
    next.reserve(expected);
    const double merge2 = merge * merge;
    // The nearest kept vertex within the merge distance of q, or -1; head: q's cell.
    auto nearest = [&](IPt q, int32_t head) {
        const double fx = static_cast<double>(q.x) / cell, fy = static_cast<double>(q.y) / cell;
        const int64_t cx = static_cast<int64_t>(std::floor(fx)), cy = static_cast<int64_t>(std::floor(fy));
        const double rx = (fx - static_cast<double>(cx)) * cell, ry = (fy - static_cast<double>(cy)) * cell;
        int best = -1;
        double bestD = merge2;
        auto walk = [&](int32_t v) {
            for (; v >= 0; v = next[v]) {
                const double dx = static_cast<double>(m_v[v].x - q.x), dy = static_cast<double>(m_v[v].y - q.y);
                const double d = dx * dx + dy * dy;
                if (d <= bestD) {
                    bestD = d;
                    best = v;
                }
            }
        };
        walk(head);
        const int sx = rx < merge ? -1 : (rx > cell - merge ? 1 : 0);
        const int sy = ry < merge ? -1 : (ry > cell - merge ? 1 : 0);
        if (sx != 0) walk(grid.Find(CellHash::Key(cx + sx, cy)));
        if (sy != 0) walk(grid.Find(CellHash::Key(cx, cy + sy)));
        if (sx != 0 && sy != 0) walk(grid.Find(CellHash::Key(cx + sx, cy + sy)));
        return best;
    };
    auto keyOf = [&](IPt q) {
        return CellHash::Key(static_cast<int64_t>(std::floor(static_cast<double>(q.x) / cell)),
                             static_cast<int64_t>(std::floor(static_cast<double>(q.y) / cell)));
    };
    auto headOf = [&](IPt q) -> int32_t& { return grid.Head(keyOf(q)); };
    for (int v = 0; v < static_cast<int>(m_v.size()); ++v) {
        int32_t& head = headOf(m_v[v]);
        next.push_back(head);
        head = v;
    }
    // Snapped positions first, so the hash slots can be fetched ahead of their use.
    std::vector<IPt> snapped(m_data.size());
    std::vector<char> usable(m_data.size(), 0);
    for (std::size_t k = 0; k < m_data.size(); ++k) {
        const MlPoint& p = m_data[k];
        if (p.size() < 2 || !UsableCoordinate(p[0]) || !UsableCoordinate(p[1]))
            return Report(kProblemDataPoint, static_cast<unsigned>(k), "数据点坐标无效", {});
        usable[k] = Quantize(p[0], p[1], snapped[k]);  // far away: not in this region
    }
    constexpr std::size_t kAhead = 16;
    for (std::size_t k = 0; k < m_data.size(); ++k) {
        if (k + kAhead < m_data.size() && usable[k + kAhead]) grid.Prefetch(keyOf(snapped[k + kAhead]));
        if (!usable[k]) continue;
        const MlPoint& p = m_data[k];
        const IPt q = snapped[k];
        const StripPolygon::Where where = m_region->Locate(q);
        if (where == StripPolygon::kOutside) continue;
        bool onRing = false, inHole = false;
        for (const StripPolygon& ring : m_rings) {
            const StripPolygon::Where w = ring.Locate(q);
            inHole |= w == StripPolygon::kInside;
            onRing |= w == StripPolygon::kOnBorder;
        }
        if (inHole) continue;
        const double value = p.size() >= 3 ? p[2] : 0.0;
        int32_t& head = headOf(q);
        int best = nearest(q, head);
        if (best < 0) {
            best = static_cast<int>(m_v.size());
            m_v.push_back(q);
            m_vx.push_back(p[0]);
            m_vy.push_back(p[1]);
            m_vz.push_back(0);
            m_vsum.push_back(0);
            m_vcount.push_back(0);
            m_vkind.push_back(where == StripPolygon::kOnBorder ? NodeKind::Boundary : NodeKind::Data);
            m_vOnRing.push_back(onRing || where == StripPolygon::kOnBorder);
            next.push_back(head);
            head = best;
        }
        if (std::isfinite(value) && std::fabs(value) < FLT_MAX) {
            m_vsum[best] += value;
            m_vcount[best] += 1;
        }
    }
    for (std::size_t v = 0; v < m_v.size(); ++v)
        if (m_vcount[v] > 0) m_vz[v] = m_vsum[v] / m_vcount[v];
    ReleaseMergeSums();
    return true;
}

bool NetBuilder::LatticeSize(double& rows, double& cols, int64_t& minX, int64_t& minY) {
    if (!(m_step > 0) || !std::isfinite(m_step)) return Report(kProblemInput, 0, "网格步长无效", {});
    minX = INT64_MAX;
    minY = INT64_MAX;
    int64_t maxX = INT64_MIN, maxY = INT64_MIN;
    for (const IPt& p : m_boundary) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const double dx = m_step * m_inv, dy = dx * std::sqrt(3.0) / 2;
    rows = std::floor(static_cast<double>(maxY - minY) / dy) + 1;
    cols = std::floor(static_cast<double>(maxX - minX) / dx) + 2;
    // Checked before the constraint edges are densified at the same step.
    if (rows * cols > static_cast<double>(kMaxLaidNodes)) return Report(kProblemInput, 0, "网格步长过小", {});
    return true;
}

bool NetBuilder::AddLattice() {
    double rows = 0, cols = 0;
    int64_t minX = 0, minY = 0;
    if (!LatticeSize(rows, cols, minX, minY)) return false;
    const double dx = m_step * m_inv, dy = dx * std::sqrt(3.0) / 2;
    // Lattice points too near a constraint vertex would make slivers.
    const double keep = 0.5 * dx, cell = keep;
    CellHash grid(m_v.size());
    std::vector<int32_t> next(m_v.size(), -1);
    for (int v = 0; v < static_cast<int>(m_v.size()); ++v) {
        int32_t& head = grid.Head(CellHash::Key(static_cast<int64_t>(std::floor(m_v[v].x / cell)),
                                                static_cast<int64_t>(std::floor(m_v[v].y / cell))));
        next[v] = head;
        head = v;
    }
    // The lattice fills the region at one point per dx * dy: reserving that much (and a rim)
    // saves the arrays' growth by doubling, which would leave up to half of each unused.
    ReleaseMergeSums();
    {
        long double area = 0, rim = 0;
        for (std::size_t i = 0; i < m_boundary.size(); ++i) {
            const IPt a = m_boundary[i], b = m_boundary[(i + 1) % m_boundary.size()];
            area += static_cast<long double>(a.x) * b.y - static_cast<long double>(b.x) * a.y;
            rim += std::hypot(static_cast<double>(b.x - a.x), static_cast<double>(b.y - a.y));
        }
        const long double expected = std::fabs(area) / 2 / (dx * dy) + rim / dx + 16;
        const std::size_t total = m_v.size() + static_cast<std::size_t>(std::min(expected, static_cast<long double>(rows * cols)));
        m_v.reserve(total);
        m_vx.reserve(total);
        m_vy.reserve(total);
        m_vz.reserve(total);
        m_vkind.reserve(total);
        m_vOnRing.reserve(total);
    }
    for (long r = 0; r < static_cast<long>(rows); ++r) {
        const double y = static_cast<double>(minY) + (static_cast<double>(r) + 0.5) * dy;
        const double shift = (r % 2) ? 0.5 * dx : 0.0;
        for (long c = 0; c < static_cast<long>(cols); ++c) {
            const double x = static_cast<double>(minX) + shift + static_cast<double>(c) * dx;
            IPt q{static_cast<int64_t>(std::llround(x)), static_cast<int64_t>(std::llround(y))};
            if (m_region->Locate(q) != StripPolygon::kInside) continue;
            bool excluded = false;
            for (const StripPolygon& ring : m_rings) excluded |= ring.Locate(q) != StripPolygon::kOutside;
            if (excluded) continue;
            const int64_t gx = static_cast<int64_t>(std::floor(q.x / cell)), gy = static_cast<int64_t>(std::floor(q.y / cell));
            for (int64_t ix = gx - 1; ix <= gx + 1 && !excluded; ++ix)
                for (int64_t iy = gy - 1; iy <= gy + 1 && !excluded; ++iy)
                    for (int32_t v = grid.Find(CellHash::Key(ix, iy)); v >= 0 && !excluded; v = next[v])
                        excluded = std::hypot(static_cast<double>(m_v[v].x - q.x), static_cast<double>(m_v[v].y - q.y)) < keep;
            if (excluded) continue;
            m_v.push_back(q);
            m_vx.push_back(WorldX(q.x));
            m_vy.push_back(WorldY(q.y));
            m_vz.push_back(0);
            m_vkind.push_back(NodeKind::Laid);
            m_vOnRing.push_back(0);
        }
    }
    return true;
}

// Nodes in Z order: Triangle and every later pass then walk memory nearly in
// sequence instead of jumping through it at random.
void NetBuilder::SpatialOrder() {
    const std::size_t first = static_cast<std::size_t>(m_constraintCount), n = m_v.size();
    if (n - first < 4096) return;
    int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
    for (std::size_t v = first; v < n; ++v) {
        minX = std::min(minX, m_v[v].x);
        minY = std::min(minY, m_v[v].y);
        maxX = std::max(maxX, m_v[v].x);
        maxY = std::max(maxY, m_v[v].y);
    }
    int shift = 0;
    while (((std::max(maxX - minX, maxY - minY)) >> shift) >= (int64_t{1} << 24)) ++shift;
    auto part = [](uint64_t v) {  // 24 bits to every other of 48
        uint64_t r = 0;
        for (int b = 0; b < 24; ++b) r |= ((v >> b) & 1u) << (2 * b);
        return r;
    };
    const std::size_t m = n - first;
    std::vector<uint64_t> key(m), key2(m);
    std::vector<uint32_t> idx(m), idx2(m);
    // Bit spreading by table: 8 bits at a time.
    uint64_t table[256];
    for (uint64_t b = 0; b < 256; ++b) table[b] = part(b);
    auto morton = [&](uint64_t x) {
        return table[x & 0xFF] | (table[(x >> 8) & 0xFF] << 16) | (table[(x >> 16) & 0xFF] << 32);
    };
    for (std::size_t i = 0; i < m; ++i) {
        const IPt p = m_v[first + i];
        key[i] = morton(static_cast<uint64_t>(p.x - minX) >> shift) | (morton(static_cast<uint64_t>(p.y - minY) >> shift) << 1);
        idx[i] = static_cast<uint32_t>(i);
    }
    // Least significant digit first, 16 bits a pass; stable, so equal keys keep input order.
    std::vector<std::size_t> count(65537);
    for (int pass = 0; pass < 3; ++pass) {
        const int sh = 16 * pass;
        std::fill(count.begin(), count.end(), 0);
        for (std::size_t i = 0; i < m; ++i) ++count[((key[i] >> sh) & 0xFFFF) + 1];
        for (std::size_t d = 1; d < count.size(); ++d) count[d] += count[d - 1];
        for (std::size_t i = 0; i < m; ++i) {
            const std::size_t to = count[(key[i] >> sh) & 0xFFFF]++;
            key2[to] = key[i];
            idx2[to] = idx[i];
        }
        key.swap(key2);
        idx.swap(idx2);
    }
    auto permute = [&](auto& arr) {
        using T = typename std::decay_t<decltype(arr)>::value_type;
        std::vector<T> tmp(m);
        for (std::size_t i = 0; i < m; ++i) tmp[i] = arr[first + idx[i]];
        std::copy(tmp.begin(), tmp.end(), arr.begin() + static_cast<std::ptrdiff_t>(first));
    };
    permute(m_v);
    permute(m_vx);
    permute(m_vy);
    permute(m_vz);
    permute(m_vkind);
    permute(m_vOnRing);
}

// The sign of d's place against the circle through a, b, c (counter-clockwise): > 0 inside,
// 0 on it. In doubles where the rounding cannot change the sign; else exactly, in 128 bits, for
// the differences of a network's points; far apart, in long double, where a hair's difference
// is taken as on the circle.
int InCircle(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t cx, int64_t cy, int64_t dx, int64_t dy) {
    const int64_t d[6] = {ax - dx, ay - dy, bx - dx, by - dy, cx - dx, cy - dy};
    {
        // In doubles first, with the rounding's bound on the determinant: nearly every answer is
        // clear there. The differences are whole numbers well within a double's exact range.
        double f[6];
        for (int i = 0; i < 6; ++i) f[i] = static_cast<double>(d[i]);
        const double la = f[0] * f[0] + f[1] * f[1], lb = f[2] * f[2] + f[3] * f[3], lc = f[4] * f[4] + f[5] * f[5];
        const double ca = f[2] * f[5] - f[4] * f[3], cb = f[4] * f[1] - f[0] * f[5], cc = f[0] * f[3] - f[2] * f[1];
        const double det = la * ca + lb * cb + lc * cc;
        const double permanent = la * (std::fabs(f[2] * f[5]) + std::fabs(f[4] * f[3])) +
                                 lb * (std::fabs(f[4] * f[1]) + std::fabs(f[0] * f[5])) +
                                 lc * (std::fabs(f[0] * f[3]) + std::fabs(f[2] * f[1]));
        const double bound = 1.2e-15 * permanent;
        if (det > bound) return 1;
        if (det < -bound) return -1;
    }
    constexpr int64_t kExact = int64_t{1} << 30;
    if (std::all_of(d, d + 6, [](int64_t v) { return v > -kExact && v < kExact; })) {
        auto lift = [](int64_t u, int64_t v) { return static_cast<__int128>(u) * u + static_cast<__int128>(v) * v; };
        auto cross = [](int64_t u0, int64_t v0, int64_t u1, int64_t v1) {
            return static_cast<__int128>(u0) * v1 - static_cast<__int128>(u1) * v0;
        };
        const __int128 det = lift(d[0], d[1]) * cross(d[2], d[3], d[4], d[5]) + lift(d[2], d[3]) * cross(d[4], d[5], d[0], d[1]) +
                             lift(d[4], d[5]) * cross(d[0], d[1], d[2], d[3]);
        return det > 0 ? 1 : det < 0 ? -1 : 0;
    }
    long double e[6];
    for (int i = 0; i < 6; ++i) e[i] = static_cast<long double>(d[i]);
    auto lift = [](long double u, long double v) { return u * u + v * v; };
    const long double t0 = lift(e[0], e[1]) * (e[2] * e[5] - e[4] * e[3]), t1 = lift(e[2], e[3]) * (e[4] * e[1] - e[0] * e[5]),
                      t2 = lift(e[4], e[5]) * (e[0] * e[3] - e[2] * e[1]);
    const long double det = t0 + t1 + t2, size = std::fabs(t0) + std::fabs(t1) + std::fabs(t2);
    return det > 1e-15L * size ? 1 : det < -1e-15L * size ? -1 : 0;
}

// Each triangle's neighbour across its edge i (corner i -> i + 1): the triangle that holds the
// same edge the other way round (in a triangulation a directed edge belongs to one triangle at
// most); -1 on the region's rim. Found from the fans of the vertices after Triangle has freed its
// mesh, rather than asked of Triangle, whose list would add to its peak.
// With `repeated`, also tells whether some edge is met twice the same way round (the triangles
// overlap).
std::vector<int> AcrossEdges(const std::vector<int>& corner, std::size_t vertices, bool* repeated = nullptr) {
    const std::size_t slots = corner.size();
    std::vector<int> first(vertices + 1, 0);
    for (int v : corner) ++first[static_cast<std::size_t>(v) + 1];
    for (std::size_t v = 0; v < vertices; ++v) first[v + 1] += first[v];
    std::vector<int> fan(slots);  // edge slots 3t + i, by the vertex they start at
    {
        std::vector<int> fill(first.begin(), first.end() - 1);
        for (std::size_t e = 0; e < slots; ++e) fan[fill[corner[e]]++] = static_cast<int>(e);
    }
    auto next = [](std::size_t e) { return e - e % 3 + (e % 3 + 1) % 3; };
    std::vector<int> across(slots, -1);
    if (repeated) *repeated = false;
    for (std::size_t e = 0; e < slots; ++e) {
        const int a = corner[e], b = corner[next(e)];
        for (int k = first[b]; k < first[b + 1]; ++k)
            if (corner[next(static_cast<std::size_t>(fan[k]))] == a) {
                // Asked, the whole fan: the edge the other way met twice means triangles overlap.
                if (across[e] < 0) {
                    across[e] = fan[k] / 3;
                    if (!repeated) break;
                } else {
                    *repeated = true;
                    break;
                }
            }
    }
    return across;
}

// The region in one call of Triangle.
void NetBuilder::TriangulateWhole(std::vector<double>& pointList, std::vector<int>& corner,
                                  std::unordered_map<uint64_t, int>& barrier, int& nOut) {
    const int nIn = static_cast<int>(pointList.size() / 2);
    std::vector<int> segList(2 * m_segs.size()), segMarks(m_segs.size());
    for (std::size_t i = 0; i < m_segs.size(); ++i) {
        segList[2 * i] = m_segs[i].a;
        segList[2 * i + 1] = m_segs[i].b;
        segMarks[i] = m_segs[i].marker;
    }
    std::unique_ptr<TriangleCall> call;
    auto run = [&](char* switches) {
        call = std::make_unique<TriangleCall>();
        call->in.numberofpoints = nIn;
        call->in.pointlist = pointList.data();
        call->in.numberofsegments = static_cast<int>(m_segs.size());
        call->in.segmentlist = segList.data();
        call->in.segmentmarkerlist = segMarks.data();
        call->Triangulate(switches);
    };
    // Without a copy of the points in its output ('N') Triangle's peak is lower by that copy.
    // Only points it adds itself need the copy (none are expected: crossings are refused
    // first); a corner beyond the input's points shows one, and then it runs again with it.
    // The neighbours are found afterwards (AcrossEdges), not listed by Triangle ('n').
    char lean[] = "pzQN", full[] = "pzQ";
    run(lean);
    const bool added = std::any_of(call->out.trianglelist, call->out.trianglelist + 3 * static_cast<std::size_t>(call->out.numberoftriangles),
                                   [&](int v) { return v >= nIn; });
    if (added) run(full);
    TriangleCall& tb = *call;
    tb.in.pointlist = nullptr;

    const triangulateio& out = tb.out;
    nOut = out.pointlist ? out.numberofpoints : nIn;
    const int T = out.numberoftriangles;
    // Points Triangle added itself (none are expected: crossings are refused first).
    for (int i = nIn; i < nOut; ++i) {
        pointList.push_back(out.pointlist[2 * i]);
        pointList.push_back(out.pointlist[2 * i + 1]);
        m_vx.push_back(m_ox + out.pointlist[2 * i] / m_inv);
        m_vy.push_back(m_oy + out.pointlist[2 * i + 1] / m_inv);
        m_vz.push_back(0);
        m_vkind.push_back(NodeKind::Fault);
        m_vOnRing.push_back(1);
    }
    for (int s = 0; s < out.numberofsegments; ++s) {
        const int mark = out.segmentmarkerlist[s];
        if (mark == kMarkFault || mark == kMarkRing) barrier.emplace(EdgeKey(out.segmentlist[2 * s], out.segmentlist[2 * s + 1]), mark);
    }
    corner.assign(out.trianglelist, out.trianglelist + 3 * static_cast<std::size_t>(T));
}

// Triangle's mesh of the whole region is about 190 bytes a node; in strips only one strip's
// mesh is held at a time. Each strip is triangulated with a rim on either side, and each
// triangle inside the region is taken from the strip that holds its centroid. Away from a
// strip's rim its triangles are those of the whole region; IsConstrainedDelaunay then proves
// that the pieces together are the whole region's network. A point Triangle adds, or pieces
// that do not tile the region exactly, give up here; the region is then triangulated whole.
bool NetBuilder::TriangulateInStrips(const std::vector<double>& pointList, std::vector<int>& corner) {
    const std::size_t n = pointList.size() / 2;
    const std::size_t per = std::max<std::size_t>(MeshlineStripNodes(), 1), strips = (n + per - 1) / per;
    const double dx = m_step * m_inv;
    if (strips < 2 || !(dx > 0)) return false;
    // Strip edges at whole numbers near the quantiles of x, from a histogram.
    double x0 = HUGE_VAL, x1 = -HUGE_VAL;
    for (std::size_t i = 0; i < n; ++i) {
        x0 = std::min(x0, pointList[2 * i]);
        x1 = std::max(x1, pointList[2 * i]);
    }
    constexpr std::size_t kBins = 1 << 16;
    const double binWidth = (x1 - x0) / kBins;
    if (!(binWidth > 0)) return false;
    std::vector<std::size_t> histogram(kBins, 0);
    for (std::size_t i = 0; i < n; ++i)
        ++histogram[std::min(kBins - 1, static_cast<std::size_t>((pointList[2 * i] - x0) / binWidth))];
    std::vector<double> edge{-HUGE_VAL};
    std::size_t seen = 0;
    for (std::size_t b = 0, k = 1; b < kBins && k < strips; ++b) {
        seen += histogram[b];
        if (seen * strips < k * n) continue;
        const double at = std::floor(x0 + static_cast<double>(b + 1) * binWidth);
        if (at > edge.back() + 4 * dx) edge.push_back(at);
        while (k < strips && seen * strips >= k * n) ++k;
    }
    edge.push_back(HUGE_VAL);
    if (edge.size() < 3) return false;

    // The region as its boundary segments enclose it (densified, split where faults meet it),
    // chained from vertex to vertex: triangles inside it are kept, and they cover its area.
    auto at = [&](int v) { return LatticePoint(pointList, v); };
    std::unordered_map<int, int> nextOnRim;
    for (const Seg& sg : m_segs)
        if (sg.marker == kMarkBoundary && !nextOnRim.emplace(sg.a, sg.b).second) return false;
    if (nextOnRim.empty()) return false;
    std::vector<IPt> rim3;
    __int128 area = 0;
    for (int v = nextOnRim.begin()->first, steps = 0;; ++steps) {
        const auto next = nextOnRim.find(v);
        if (next == nextOnRim.end() || steps > static_cast<int>(nextOnRim.size())) return false;
        const IPt a = at(v), b = at(next->second);
        area += static_cast<__int128>(a.x) * b.y - static_cast<__int128>(b.x) * a.y;
        rim3.push_back({3 * a.x, 3 * a.y});
        v = next->second;
        if (v == nextOnRim.begin()->first) break;
    }
    if (rim3.size() != nextOnRim.size() || area <= 0) return false;
    const StripPolygon region3(std::move(rim3));
    // A hole ring's triangles are decided by the ring's vertices alone; they come from the
    // first strip whose rim holds the whole ring (the hole test takes them out later).
    const double rim = 8 * dx;
    std::vector<std::size_t> ringStrip;
    for (const StripPolygon& ring : m_rings) {
        const auto [left, right] = std::minmax_element(ring.Ring().begin(), ring.Ring().end(),
                                                       [](const IPt& p, const IPt& q) { return p.x < q.x; });
        std::size_t k = 0;
        while (k + 1 < edge.size() && !(edge[k] - (rim - dx) < left->x && right->x < edge[k + 1] + (rim - dx))) ++k;
        if (k + 1 == edge.size()) return false;
        ringStrip.push_back(k);
    }
    std::vector<int> local(n, -1), members;
    std::vector<double> points;
    std::vector<int> segList;
    for (std::size_t k = 0; k + 1 < edge.size(); ++k) {
        const double c0 = edge[k], c1 = edge[k + 1], lo = c0 - rim, hi = c1 + rim;
        auto take = [&](int v) {
            if (local[v] >= 0) return;
            local[v] = static_cast<int>(members.size());
            members.push_back(v);
            points.push_back(pointList[2 * static_cast<std::size_t>(v)]);
            points.push_back(pointList[2 * static_cast<std::size_t>(v) + 1]);
        };
        for (std::size_t v = 0; v < n; ++v)
            if (pointList[2 * v] >= lo && pointList[2 * v] < hi) take(static_cast<int>(v));
        for (const Seg& sg : m_segs) {
            const double xa = pointList[2 * static_cast<std::size_t>(sg.a)], xb = pointList[2 * static_cast<std::size_t>(sg.b)];
            if (std::max(xa, xb) < lo || std::min(xa, xb) >= hi) continue;
            take(sg.a);
            take(sg.b);
            segList.push_back(local[sg.a]);
            segList.push_back(local[sg.b]);
        }
        const int m = static_cast<int>(members.size());
        bool ok = m >= 3;
        if (ok) {
            TriangleCall call;
            call.in.numberofpoints = m;
            call.in.pointlist = points.data();
            call.in.numberofsegments = static_cast<int>(segList.size() / 2);
            call.in.segmentlist = segList.data();
            // The strip's whole hull ('c'): the triangles outside the region are told by their centroids.
            char switches[] = "pczQNP";
            call.Triangulate(switches);
            const int* tri = call.out.trianglelist;
            for (int t = 0; t < call.out.numberoftriangles && ok; ++t) {
                const int a = tri[3 * t], b = tri[3 * t + 1], c = tri[3 * t + 2];
                if (a >= m || b >= m || c >= m) {
                    ok = false;
                    break;
                }
                const double ax = points[2 * a], ay = points[2 * a + 1], bx = points[2 * b] - ax, by = points[2 * b + 1] - ay,
                             cx = points[2 * c] - ax, cy = points[2 * c + 1] - ay;
                const double sx = 3 * ax + bx + cx, sy = 3 * ay + by + cy;
                const IPt s3{static_cast<int64_t>(std::llround(sx)), static_cast<int64_t>(std::llround(sy))};
                // Laid nodes lie inside the region, and no triangle crosses its boundary: only a
                // triangle with a constraint corner can lie outside.
                const bool laid = members[a] >= m_constraintCount && members[b] >= m_constraintCount && members[c] >= m_constraintCount;
                if (!laid && region3.Locate(s3) != StripPolygon::kInside) continue;
                const int hole = HoleOf(members[a], members[b], members[c], s3);
                if (hole >= 0 ? ringStrip[hole] == k : sx >= 3 * c0 && sx < 3 * c1)
                    for (int v : {a, b, c}) corner.push_back(members[v]);
            }
        }
        for (int v : members) local[v] = -1;
        members.clear();
        points.clear();
        segList.clear();
        if (!ok) {
            std::vector<int>().swap(corner);
            return false;
        }
    }
    // The pieces must tile the region: their areas add up to its area, exactly.
    __int128 pieces = 0;
    for (std::size_t t = 0; t < corner.size(); t += 3) {
        const IPt a = at(corner[t]), b = at(corner[t + 1]), c = at(corner[t + 2]);
        pieces += static_cast<__int128>(b.x - a.x) * (c.y - a.y) - static_cast<__int128>(b.y - a.y) * (c.x - a.x);
    }
    if (pieces != area) {
        std::vector<int>().swap(corner);
        return false;
    }
    return true;
}

// Whether triangles (counter-clockwise corners, `across` from AcrossEdges) are the region's
// constrained Delaunay network: every triangle turns counter-clockwise, every point is a
// corner, the edges without a triangle across are exactly the boundary's, and every other edge
// that is not a constraint is locally Delaunay (the far corner of the triangle across lies
// outside the circle through the three corners; on it, either diagonal is the network). A
// triangulation of a region whose unconstrained edges are all locally Delaunay is its
// constrained Delaunay triangulation.
bool NetBuilder::IsConstrainedDelaunay(const std::vector<double>& pointList, const std::vector<int>& corner,
                                       const std::vector<int>& across) const {
    const std::size_t n = pointList.size() / 2, T = corner.size() / 3;
    auto x = [&](int v) { return LatticePoint(pointList, v).x; };
    auto y = [&](int v) { return LatticePoint(pointList, v).y; };
    std::unordered_set<uint64_t> constraint, rim;
    for (const Seg& sg : m_segs) {
        constraint.insert(EdgeKey(sg.a, sg.b));
        if (sg.marker == kMarkBoundary) rim.insert(EdgeKey(sg.a, sg.b));
    }
    std::vector<char> used(n, 0);
    std::size_t rimEdges = 0;
    for (std::size_t t = 0; t < T; ++t) {
        const int* c = &corner[3 * t];
        const __int128 area2 = static_cast<__int128>(x(c[1]) - x(c[0])) * (y(c[2]) - y(c[0])) -
                               static_cast<__int128>(y(c[1]) - y(c[0])) * (x(c[2]) - x(c[0]));
        if (area2 <= 0) return false;
        for (int i = 0; i < 3; ++i) {
            used[c[i]] = 1;
            const int a = c[i], b = c[(i + 1) % 3], u = across[3 * t + i];
            if (u < 0) {
                if (!rim.count(EdgeKey(a, b))) return false;
                ++rimEdges;
                continue;
            }
            // Constraints join constraint vertices only, which come first.
            if (static_cast<std::size_t>(u) < t || (a < m_constraintCount && b < m_constraintCount && constraint.count(EdgeKey(a, b))))
                continue;
            int far = -1;
            for (int j = 0; j < 3; ++j)
                if (corner[3 * u + j] != a && corner[3 * u + j] != b) far = corner[3 * u + j];
            if (far < 0 || InCircle(x(c[0]), y(c[0]), x(c[1]), y(c[1]), x(c[2]), y(c[2]), x(far), y(far)) > 0) return false;
        }
    }
    return rimEdges == rim.size() && std::all_of(used.begin(), used.end(), [](char u) { return u != 0; });
}

bool NetBuilder::Triangulate(MlNodes& nodes, MlTriangles& triangles) {
    const int nIn = static_cast<int>(m_v.size());
    if (nIn < 3) return Report(kProblemTooFew, 0, "不同的点少于三个", {});
    std::vector<double> pointList(2 * static_cast<std::size_t>(nIn));
    for (int i = 0; i < nIn; ++i) {
        pointList[2 * i] = static_cast<double>(m_v[i].x);
        pointList[2 * i + 1] = static_cast<double>(m_v[i].y);
    }
    // The lattice coordinates are whole numbers well inside a double's exact range: from here
    // on the point list holds them, once.
    std::vector<IPt>().swap(m_v);
    std::vector<int> corner, across;
    std::unordered_map<uint64_t, int> barrier;  // fault and ring edges -> marker
    int nOut = nIn;
    bool inStrips = m_data.empty() && static_cast<std::size_t>(nIn) > MeshlineStripNodes() &&
                    TriangulateInStrips(pointList, corner);
    if (inStrips) {
        bool repeated = false;
        across = AcrossEdges(corner, static_cast<std::size_t>(nIn), &repeated);
        if (repeated || !IsConstrainedDelaunay(pointList, corner, across)) {
            inStrips = false;
            std::vector<int>().swap(corner);
            std::vector<int>().swap(across);
        } else {
            for (const Seg& sg : m_segs)
                if (sg.marker == kMarkFault || sg.marker == kMarkRing) barrier.emplace(EdgeKey(sg.a, sg.b), sg.marker);
        }
    }
    if (!inStrips) TriangulateWhole(pointList, corner, barrier, nOut);
    Stage("三角剖分完成");
    const int T = static_cast<int>(corner.size() / 3);
    if (T == 0) return Report(kProblemTooFew, 0, "三角网为空", {});
    if (!inStrips) across = AcrossEdges(corner, static_cast<std::size_t>(nOut));
    std::vector<char> alive(T, 1);
    if (!m_rings3.empty()) {
        for (int t = 0; t < T; ++t) {
            const int a = corner[3 * t], b = corner[3 * t + 1], c = corner[3 * t + 2];
            const IPt pa = LatticePoint(pointList, a), pb = LatticePoint(pointList, b), pc = LatticePoint(pointList, c);
            if (HoleOf(a, b, c, IPt{pa.x + pb.x + pc.x, pa.y + pb.y + pc.y}) >= 0) alive[t] = 0;
        }
        for (int t = 0; t < T; ++t)
            for (int i = 0; i < 3; ++i)
                if (across[3 * t + i] >= 0 && !alive[across[3 * t + i]]) across[3 * t + i] = -1;
    }
    std::vector<double>().swap(pointList);  // the coordinates serve the hole test only
    std::vector<char> faultEdge(3 * static_cast<std::size_t>(T), 0);
    // Split the nodes on barriers: each fan of triangles between two barrier edges gets its own node.
    const int nV = static_cast<int>(m_vx.size());
    std::vector<int> slot(nV, -1);
    std::vector<int> barrierVertices;
    for (const auto& [key, mark] : barrier)
        for (int v : {static_cast<int>(key >> 32), static_cast<int>(key & 0xFFFFFFFFu)})
            if (slot[v] < 0) {
                slot[v] = static_cast<int>(barrierVertices.size());
                barrierVertices.push_back(v);
            }
    const std::size_t B = barrierVertices.size();
    std::vector<int> fanStart(B + 1, 0), fan;
    for (int t = 0; t < T; ++t)
        if (alive[t])
            for (int i = 0; i < 3; ++i)
                if (slot[corner[3 * t + i]] >= 0) ++fanStart[slot[corner[3 * t + i]] + 1];
    for (std::size_t b = 0; b < B; ++b) fanStart[b + 1] += fanStart[b];
    fan.resize(fanStart[B]);
    {
        std::vector<int> fill(fanStart.begin(), fanStart.end() - 1);
        for (int t = 0; t < T; ++t)
            if (alive[t])
                for (int i = 0; i < 3; ++i)
                    if (slot[corner[3 * t + i]] >= 0) fan[fill[slot[corner[3 * t + i]]]++] = t;
    }
    // Barrier edges lose their link; each is met from the fan of its first corner.
    for (std::size_t b = 0; b < B; ++b)
        for (int k = fanStart[b]; k < fanStart[b + 1]; ++k) {
            const int t = fan[k];
            for (int i = 0; i < 3; ++i) {
                const int a = corner[3 * t + i], c = corner[3 * t + (i + 1) % 3];
                if (a == barrierVertices[b] && slot[c] >= 0 && barrier.count(EdgeKey(a, c))) {
                    across[3 * t + i] = -1;
                    faultEdge[3 * t + i] = 1;
                }
            }
        }
    std::vector<int> parent;
    for (std::size_t b = 0; b < B; ++b) {
        const int v = barrierVertices[b];
        const int first = fanStart[b], count = fanStart[b + 1] - first;
        parent.resize(count);
        std::iota(parent.begin(), parent.end(), 0);
        auto find = [&](int x) {
            while (parent[x] != x) x = parent[x] = parent[parent[x]];
            return x;
        };
        for (int k = 0; k < count; ++k) {
            const int t = fan[first + k];
            for (int i = 0; i < 3; ++i) {
                // The two edges of t at v: i -> i+1 with v at either end.
                const int a = corner[3 * t + i], c = corner[3 * t + (i + 1) % 3];
                if (a != v && c != v) continue;
                const int n = across[3 * t + i];
                if (n < 0) continue;
                for (int m = 0; m < count; ++m)
                    if (fan[first + m] == n) {
                        parent[find(k)] = find(m);
                        break;
                    }
            }
        }
        std::vector<int> copyOf(count, -1);
        for (int k = 0; k < count; ++k) {
            const int root = find(k);
            if (copyOf[root] < 0) {
                if (std::count(copyOf.begin(), copyOf.end(), -1) == count) {
                    copyOf[root] = v;
                } else {
                    copyOf[root] = static_cast<int>(m_vx.size());
                    m_vx.push_back(m_vx[v]);
                    m_vy.push_back(m_vy[v]);
                    m_vz.push_back(m_vz[v]);
                    m_vkind.push_back(m_vkind[v]);
                    m_vOnRing.push_back(m_vOnRing[v]);
                }
            }
            const int t = fan[first + k];
            for (int i = 0; i < 3; ++i)
                if (corner[3 * t + i] == v) corner[3 * t + i] = copyOf[root];
        }
    }
    Stage("断层两侧节点已分开");
    // Keep only the nodes some triangle uses, numbered in first-use order of the old numbering.
    std::vector<int> newIndex(m_vx.size(), -1);
    for (int t = 0; t < T; ++t)
        if (alive[t])
            for (int i = 0; i < 3; ++i) newIndex[corner[3 * t + i]] = 0;
    int count = 0;
    for (auto& n : newIndex)
        if (n == 0) n = count++;
    nodes.assign(static_cast<std::size_t>(count));
    for (std::size_t v = 0; v < newIndex.size(); ++v)
        if (newIndex[v] >= 0)
            nodes[newIndex[v]] = {m_vx[v], m_vy[v], m_vz[v], static_cast<double>(static_cast<int>(m_vkind[v]))};
    // The vertex arrays have served: freed before the triangle records are laid, the largest.
    for (auto* list : {&m_vx, &m_vy, &m_vz}) std::vector<double>().swap(*list);
    std::vector<NodeKind>().swap(m_vkind);
    std::vector<char>().swap(m_vOnRing);
    for (auto* list : {&slot, &fanStart, &fan, &parent}) std::vector<int>().swap(*list);
    // Triangles are renumbered only where holes took some out.
    const bool allAlive = std::all_of(alive.begin(), alive.end(), [](char a) { return a != 0; });
    std::vector<int> newTri(allAlive ? 0 : T, -1);
    int tc = allAlive ? T : 0;
    if (!allAlive)
        for (int t = 0; t < T; ++t)
            if (alive[t]) newTri[t] = tc++;
    auto renumbered = [&](int t) { return allAlive ? t : newTri[t]; };
    triangles.assign(static_cast<std::size_t>(tc));
    for (int t = 0; t < T; ++t) {
        if (!alive[t]) continue;
        const auto rec = triangles[static_cast<std::size_t>(renumbered(t))];
        for (int i = 0; i < 3; ++i) {
            rec[3 * i] = static_cast<std::int32_t>(newIndex[corner[3 * t + i]]);
            rec[3 * i + 1] = across[3 * t + i] >= 0 ? static_cast<std::int32_t>(renumbered(across[3 * t + i])) : -1;
            rec[3 * i + 2] = static_cast<std::int32_t>(faultEdge[3 * t + i]        ? EdgeKind::Fault
                                               : across[3 * t + i] < 0 ? EdgeKind::Boundary
                                                                       : EdgeKind::Interior);
        }
    }
    return true;
}

bool NetBuilder::Build(MlNodes& nodes, MlIndexLists& lists, MlTriangles& triangles) {
    if (m_progress) m_progress->Start(6, 1, "正在构建三角网...");
    if (!SetUpFrame() || !ReadBoundary()) return false;
    if (!ReadFaults()) return false;
    SnapFaultEnds();
    Stage("断层已读入");
    if (!AssembleSegments() || !CheckSegments()) return false;
    Stage("断层检查完毕");
    if (m_data.empty()) {
        double rows = 0, cols = 0;
        int64_t minX = 0, minY = 0;
        if (!LatticeSize(rows, cols, minX, minY)) return false;
        Densify();
        if (!AddLattice()) return false;
    } else if (!AddDataPoints()) {
        return false;
    }
    SpatialOrder();
    Stage("节点已布好");
    if (!Triangulate(nodes, triangles)) return false;
    lists.assign(1, std::vector<long>(nodes.size()));
    std::iota(lists[0].begin(), lists[0].end(), 0L);
    Stage("三角网完成");
    return true;
}

}  // namespace
}  // namespace meshline

int OvGenerateTriangleNet(const std::vector<MlLine>& faultLines, const std::vector<MlLinePair>& reverseFaults,
                          const MlLine& boundary, const std::vector<MlPoint>& dataPoints, double step,
                          MlNodes& nodes, MlIndexLists& nodeIndexLists, MlTriangles& triangles) {
    const meshline::StageTimer timer(&MeshlineStageSeconds::network);
    nodes.clear();
    nodeIndexLists.clear();
    triangles.clear();
    IProgressMess* progress = g_pIProgress;
    bool ok = false;
    try {
        meshline::NetBuilder builder(faultLines, reverseFaults, boundary, dataPoints, step, progress);
        ok = builder.Build(nodes, nodeIndexLists, triangles);
    } catch (const std::bad_alloc&) {
        if (progress) progress->ReportProblem(kProblemInput, 0, "内存不足");
        ok = false;
    }
    if (!ok) {
        nodes.clear();
        nodeIndexLists.clear();
        triangles.clear();
    }
    return ok ? 1 : 0;
}
