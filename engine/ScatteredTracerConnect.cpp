// Connection of category regions: patches of one category joined by corridors of split
// triangles whose new nodes carry the category's value, and the one-edge variant.
#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <string_view>

#include "engine/ConnectionEnhance.h"
#include "engine/ScatteredTracer.h"
#include "model/ScatteredData.h"
#include "platform/framework/Exceptions.h"
#include "platform/style/GraphUtility.h"

namespace {

// Edge k of a triangle runs from corner k to corner Next(k), so Prev(k) is the corner opposite
// edge k, and Next(i) is the edge opposite corner i. Next(2) is 0.
inline BYTE Next(int k) { return static_cast<BYTE>((k + 1) % 3); }
// Adding 2 rather than subtracting 1 keeps the remainder non-negative: Prev(0) is 2 % 3 = 2, where
// (0 - 1) % 3 would give -1.
inline BYTE Prev(int k) { return static_cast<BYTE>((k + 2) % 3); }

// A corridor walk crosses at most this many edges.
constexpr int kMaxCrossedEdges = 100;

// Swapping a and b gives the same result, so the two triangles on either side of an edge, which
// run it in opposite directions, compute identical coordinates for its node.
FLOATPOINT Midpoint(FLOATPOINT a, FLOATPOINT b) { return {(a.x + b.x) * 0.5, (a.y + b.y) * 0.5}; }

double Distance(FLOATPOINT a, FLOATPOINT b) {
    const double dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The data set merges points closer than 1e-8 in both coordinates: a node that close to an
// end of its edge would become that end and fold the split triangles flat.
bool EdgeCanBeSplit(FLOATPOINT a, FLOATPOINT b) {
    // The midpoint is half an edge length from each end, so the ends must differ by about 2e-8 in
    // x or in y. Ends 1e-8 apart put the midpoint 0.5e-8 away, and the edge is refused.
    const FLOATPOINT m = Midpoint(a, b);
    auto apart = [&](FLOATPOINT p) { return std::fabs(m.x - p.x) >= 1e-8 || std::fabs(m.y - p.y) >= 1e-8; };
    return apart(a) && apart(b);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Splitting

void CScatteredTracer::SplitForCorridor(int triangle, const SplitPiece* pieces, int pieceCount,
                                        const int* crossedEdges, int crossedCount, int corridorFrom,
                                        int corridorTo, double nodeValue) {
    // Piece corners are codes: 0 to 2 name the old triangle's corners, 3 and 4 the nodes at the
    // middle of crossedEdges[0] and crossedEdges[1]. corridorFrom and corridorTo use the same
    // codes and name the inner edge to close; passing -1 for both closes none. Pieces must keep
    // the old winding, because the edge matching below depends on direction.
    CheckIndex("triangle", triangle, GetTriangleCount());
    if (pieceCount < 2 || pieceCount > 3 || crossedCount < 1 || crossedCount > 2)
        throw CInvalidArgException("a split makes two or three pieces across one or two edges");
    if (!m_pData) throw CInvalidArgException("tracer has no data set");
    CheckIndex("value column", m_currentColumn, m_pData->GetTypeCount());
    // A copy, not a reference: the slot is overwritten by piece 0 and the vector may reallocate as
    // pieces are appended, while the old borders are still read when the halves are linked at the
    // end.
    const CScatteredTriangle old = m_triangles[static_cast<std::size_t>(triangle)];

    // Everything is checked before the first change.
    int cornerPoint[5] = {-1, -1, -1, -1, -1};
    for (int k = 0; k < 3; ++k) {
        cornerPoint[k] = old.GetPointIndex(static_cast<BYTE>(k));
        CheckIndex("point", cornerPoint[k], m_pData->GetDataCount());
    }
    FLOATPOINT node[2];
    for (int i = 0; i < crossedCount; ++i) {
        const int c = crossedEdges[i];
        CheckIndex("edge", c, 3);
        // The triangle beyond may be split already, so only the link itself is checked.
        int n, f;
        if (!Neighbor(triangle, c, n, f)) throw CInvalidArgException("a split edge has no neighbour across it");
        const FLOATPOINT a = PointOf(cornerPoint[c]), b = PointOf(cornerPoint[Next(c)]);
        if (!EdgeCanBeSplit(a, b)) throw CInvalidArgException("edge too short to split");
        node[i] = Midpoint(a, b);
    }
    for (int i = 0; i < crossedCount; ++i) {
        // The triangle across the edge asks for the same midpoint when it is split, and the data
        // set merges the two into one point. The matching of halves below compares point numbers,
        // so it depends on both sides getting the same one.
        const int p = m_pData->AddCellNodePoint(node[i].x, node[i].y);
        m_pData->SetData(p, m_currentColumn, nodeValue);
        cornerPoint[3 + i] = p;
    }

    const int base = GetTriangleCount();
    // Piece 0 takes over the old index and the others are appended. With triangle 7 split while 20
    // exist, the pieces are 7, 20 and 21. Keeping 7 in use matters: neighbours not yet split still
    // link to it and find the other pieces from there.
    auto indexOf = [&](int piece) { return piece == 0 ? triangle : base + piece - 1; };
    std::array<CScatteredTriangle, 3> made;
    // Piece 0 starts as the old triangle, so whatever is not replaced below stays with it; the
    // other pieces start as default triangles.
    made[0] = old;
    struct EdgeRef {
        int piece, edge, source;  // source: old edge moved whole, or crossed slot of a half
    };
    // At most three old edges can move whole, and each of at most two crossed edges gives two
    // halves.
    EdgeRef moved[3], halves[4];
    int movedCount = 0, halfCount = 0;
    // Both directions count, because the two pieces beside the corridor run its edge in opposite
    // ways and both sides have to be closed.
    auto isCorridor = [&](int u, int v) {
        return (u == corridorFrom && v == corridorTo) || (u == corridorTo && v == corridorFrom);
    };
    // Each piece edge is one of three kinds: an old edge kept whole, half of a crossed edge, or an
    // inner edge between two pieces. For pieces {0,3,2} and {3,1,2} across edge 0, 2-0 and 1-2 are
    // whole, 0-3 and 3-1 are halves, and 3-2 is inner, seen once from each piece.
    for (int j = 0; j < pieceCount; ++j)
        for (int k = 0; k < 3; ++k) {
            const int u = pieces[j].corner[k], v = pieces[j].corner[(k + 1) % 3];
            CScatteredBorder& e = made[static_cast<std::size_t>(j)].m_borders[k];
            if (u < 3 && v < 3) {
                if (v != Next(u)) throw CInvalidArgException("split piece reverses an edge");
                e = old.m_borders[u];
                moved[movedCount++] = {j, k, u};
                continue;
            }
            e = CScatteredBorder();
            // corner is the one old corner on the edge, or -1 when both ends are nodes, which
            // makes it an inner edge. slot tells which crossed edge the node lies on; it is used
            // only when corner is valid.
            const int corner = u < 3 ? u : (v < 3 ? v : -1);
            const int slot = (u < 3 ? v : u) - 3;
            // A node joined to an end of its own crossed edge gives a half; joined to any other
            // corner it cuts through the triangle and is an inner edge.
            if (corner >= 0 && (corner == crossedEdges[slot] || corner == Next(crossedEdges[slot]))) {
                // A half keeps the flag of the edge it came from, so splitting neither opens nor
                // closes the outline of the old triangle.
                e.m_flag = old.m_borders[crossedEdges[slot]].m_flag;
                halves[halfCount++] = {j, k, slot};
                continue;
            }
            // An inner edge: its other side is the piece that runs it the other way.
            bool found = false;
            for (int j2 = 0; j2 < pieceCount && !found; ++j2)
                for (int k2 = 0; k2 < 3; ++k2)
                    if (pieces[j2].corner[k2] == v && pieces[j2].corner[(k2 + 1) % 3] == u) {
                        e.m_neighbor = indexOf(j2);
                        e.m_neighborEdge = static_cast<BYTE>(k2);
                        found = true;
                        break;
                    }
            if (!found) throw CInvalidArgException("split pieces do not fit together");
            // 255 is the mark ConnectPoints refuses to cross, so later walks cannot cut through
            // this corridor. The other inner edges stay open.
            e.m_flag = isCorridor(u, v) ? 255 : 0;
        }
    // Corner points go in after the borders have been replaced: the half matching below reads
    // m_startPoint and m_endPoint from the borders, and a freshly reset border has no ends of its
    // own yet.
    for (int j = 0; j < pieceCount; ++j)
        for (int k = 0; k < 3; ++k) {
            const int r = pieces[j].corner[k];
            made[static_cast<std::size_t>(j)].SetPointIndex(static_cast<BYTE>(k), cornerPoint[r]);
            made[static_cast<std::size_t>(j)].SetValue(static_cast<BYTE>(k), r < 3 ? old.GetValue(static_cast<BYTE>(r)) : nodeValue);
        }

    m_triangles[static_cast<std::size_t>(triangle)] = made[0];
    for (int j = 1; j < pieceCount; ++j) m_triangles.push_back(made[static_cast<std::size_t>(j)]);
    // When m_firstCell is in use it holds one entry per triangle, so it grows with them; -1 marks
    // the new ones as having no cell.
    if (!m_firstCell.empty()) m_firstCell.resize(m_triangles.size(), -1);

    // Whole edges moved to another piece: the triangle beyond links to where they are now.
    for (int i = 0; i < movedCount; ++i) {
        // Piece 0 needs this too, since an edge can change its number within the same triangle.
        // Splitting across edge 1 with piece {1,3,0} turns old edge 0 into edge 2, and the
        // neighbour's m_neighborEdge has to follow.
        const CScatteredBorder& e = m_triangles[static_cast<std::size_t>(indexOf(moved[i].piece))].m_borders[moved[i].edge];
        const int n = e.m_neighbor, f = e.m_neighborEdge;
        if (n < 0 || n >= base || f > 2 || n == triangle) continue;
        CScatteredBorder& back = m_triangles[static_cast<std::size_t>(n)].m_borders[f];
        // The neighbour is changed only if it links back to this very edge; a link that already
        // leads elsewhere is left alone.
        if (back.m_neighbor == triangle && back.m_neighborEdge == moved[i].source) {
            back.m_neighbor = indexOf(moved[i].piece);
            back.m_neighborEdge = static_cast<BYTE>(moved[i].edge);
        }
    }
    // Halves of a crossed edge: when the triangle beyond is split already, its halves are
    // within two links of the triangle that held the whole edge; else link one way and let
    // its own split answer.
    for (int i = 0; i < halfCount; ++i) {
        const int t = indexOf(halves[i].piece);
        const BYTE k = static_cast<BYTE>(halves[i].edge);
        const CScatteredBorder& whole = old.m_borders[crossedEdges[halves[i].source]];
        const int u = m_triangles[static_cast<std::size_t>(t)].m_borders[k].m_startPoint;
        const int v = m_triangles[static_cast<std::size_t>(t)].m_borders[k].m_endPoint;
        // Room for a search two links deep: the starting triangle, its 3 neighbours and up to 3
        // more for each of those, 1 + 3 + 9 = 13.
        int near[13];
        int nearCount = 0;
        near[nearCount++] = whole.m_neighbor;
        // Breadth-first: near[from..to) holds the triangles found at the previous depth, and only
        // those are expanded. The find keeps a triangle reached by two routes from being listed
        // twice.
        for (int from = 0, depth = 0; depth < 2; ++depth) {
            const int to = nearCount;
            for (int q = from; q < to; ++q)
                for (int g = 0; g < 3; ++g) {
                    int n, f;
                    if (!Neighbor(near[q], g, n, f)) continue;
                    if (std::find(near, near + nearCount, n) == near + nearCount && nearCount < 13) near[nearCount++] = n;
                }
            from = to;
        }
        int partner = -1, partnerEdge = 0;
        for (int q = 0; q < nearCount && partner < 0; ++q)
            for (int g = 0; g < 3; ++g) {
                const CScatteredBorder& b = m_triangles[static_cast<std::size_t>(near[q])].m_borders[g];
                // Neighbouring triangles run a shared edge in opposite directions, so the partner
                // of half u-v is the border that starts at v and ends at u.
                if (b.m_startPoint == v && b.m_endPoint == u) {
                    partner = near[q];
                    partnerEdge = g;
                    break;
                }
            }
        CScatteredBorder& e = m_triangles[static_cast<std::size_t>(t)].m_borders[k];
        // Linking both sides here also repairs the one-way links left when the partner's triangle
        // was split first.
        if (partner >= 0) {
            e.m_neighbor = partner;
            e.m_neighborEdge = static_cast<BYTE>(partnerEdge);
            CScatteredBorder& b = m_triangles[static_cast<std::size_t>(partner)].m_borders[partnerEdge];
            b.m_neighbor = t;
            b.m_neighborEdge = k;
        } else {
            // The triangle beyond still has the edge in one piece, so both halves point at it.
            // When it is split in turn, its search starts from this triangle's old index and
            // reaches both halves.
            e.m_neighbor = whole.m_neighbor;
            e.m_neighborEdge = whole.m_neighborEdge;
        }
    }
}

// Splits the triangle that has the corridor's end point at the corner opposite the entry edge. The
// node on the entry edge is joined to that corner. For entry edge 1 the pieces are {1,3,0} and
// {3,2,0}, with 3-0 closed as the corridor.
void CScatteredTracer::EnhanceConnectionSplitTriangleA(int triangle, unsigned char entryEdge) {
    CheckIndex("edge", entryEdge, 3);
    const int p = entryEdge, q = Next(p), f = Prev(p);
    const SplitPiece pieces[2] = {{{p, 3, f}}, {{3, q, f}}};
    const int crossed[1] = {p};
    SplitForCorridor(triangle, pieces, 2, crossed, 1, 3, f, m_currentStepValue);
}

// Splits a triangle the corridor passes through, joining the entry node 3 to the exit node 4. That
// cuts off the corner shared by the two edges as one piece and leaves a four-sided rest, which a
// diagonal divides into the other two.
void CScatteredTracer::EnhanceConnectionSplitTriangleB(int triangle, unsigned char exitEdge, unsigned char entryEdge) {
    CheckIndex("edge", exitEdge, 3);
    CheckIndex("edge", entryEdge, 3);
    const int c = entryEdge, x = exitEdge;
    const int crossed[2] = {c, x};
    // The shared corner is Next(c). For entry 0 and exit 1 the pieces are {0,3,2}, {3,4,2} and
    // {3,1,4}: the last is the cut-off corner and 3-2 is the diagonal of the rest.
    if (x == Next(c)) {
        const SplitPiece pieces[3] = {{{c, 3, Prev(c)}}, {{3, 4, Prev(c)}}, {{3, Next(c), 4}}};
        SplitForCorridor(triangle, pieces, 3, crossed, 2, 3, 4, m_currentStepValue);
    } else if (x == Prev(c)) {
        const SplitPiece pieces[3] = {{{c, 3, 4}}, {{4, Next(c), Prev(c)}}, {{3, Next(c), 4}}};
        SplitForCorridor(triangle, pieces, 3, crossed, 2, 3, 4, m_currentStepValue);
    } else {
        throw CInvalidArgException("a corridor leaves by the edge it entered");
    }
}

// Splits the triangle where the corridor starts: its start point is the corner opposite the
// crossed edge and is joined to the node there. The cut has the same shape as in
// EnhanceConnectionSplitTriangleA, but here the half at the edge's end keeps the old index.
void CScatteredTracer::EnhanceConnectionSplitTriangleC(int triangle, unsigned char crossedEdge) {
    CheckIndex("edge", crossedEdge, 3);
    const int p = crossedEdge, q = Next(p), a = Prev(p);
    const SplitPiece pieces[2] = {{{3, q, a}}, {{p, 3, a}}};
    const int crossed[1] = {p};
    SplitForCorridor(triangle, pieces, 2, crossed, 1, a, 3, m_currentStepValue);
}

// ---------------------------------------------------------------------------------------
// Corridors between two points

int CScatteredTracer::TryConnectTwoRegion(int from, int to) { return ConnectPoints(from, to, nullptr); }

// Splits only append triangles, so a triangle count that differs from the one the index was built
// for shows that it is out of date and must be rebuilt before use.
int CScatteredTracer::TryConnectTwoRegion(int from, int to, CCornerTriangleIndex& corners) {
    if (!m_pData) return 0;
    if (corners.BuiltForCount() != GetTriangleCount()) corners.Build(m_triangles.data(), GetTriangleCount(), m_pData->GetDataCount());
    return ConnectPoints(from, to, &corners);
}

// Returns 1 when a corridor was made and 0 when not. The whole path is found and checked before
// the first split, so each return of 0 leaves the network as it was.
int CScatteredTracer::ConnectPoints(int from, int to, CCornerTriangleIndex* corners) {
    if (!m_pData) return 0;
    CheckIndex("point", from, m_pData->GetDataCount());
    CheckIndex("point", to, m_pData->GetDataCount());
    if (from == to) return 0;
    const int count = GetTriangleCount();
    const FLOATPOINT b = PointOf(to);
    auto point = [&](int t, int k) { return PointOf(m_triangles[static_cast<std::size_t>(t)].GetPointIndex(static_cast<BYTE>(k))); };
    // Only 255 closes an edge; a 1 left by a network search does not.
    auto marked = [&](int t, int k) { return m_triangles[static_cast<std::size_t>(t)].GetBorderFlag(static_cast<BYTE>(k)) == 255; };

    // Start: the triangle at A whose far edge looks widest from B.
    int start = -1, startEdge = 0;
    // Starting below zero lets an edge seen under an angle of 0 still be chosen when there is
    // nothing better.
    double bestAngle = -1;
    // Returns false to give up the whole attempt, which happens when a triangle has both points as
    // corners: they are already joined by an edge. True means go on with the next triangle,
    // whether or not this one became the best start.
    auto tryStart = [&](int t) {
        const CScatteredTriangle& tri = m_triangles[static_cast<std::size_t>(t)];
        int i = -1;
        for (int k = 0; k < 3 && i < 0; ++k)
            if (tri.GetPointIndex(static_cast<BYTE>(k)) == from) i = k;
        if (i < 0) return true;
        if (tri.GetPointIndex(Next(i)) == to || tri.GetPointIndex(Prev(i)) == to) return false;
        if (marked(t, Next(i))) return true;
        const FLOATPOINT p = point(t, Next(i)), q = point(t, Prev(i));
        if (PointOnLineOf(p, q, b)) return true;
        const double angle = SubtendedAngle(p, q, b);
        if (angle > bestAngle) {
            bestAngle = angle;
            start = t;
            startEdge = Next(i);
        }
        return true;
    };
    // An index built for another triangle count is ignored and each triangle is tested instead:
    // slower, but it needs no index.
    if (corners && corners->BuiltForCount() == count) {
        for (const int* t = corners->Begin(from); t && t != corners->End(from); ++t)
            if (!tryStart(*t)) return 0;
    } else {
        for (int t = 0; t < count; ++t)
            if (!tryStart(t)) return 0;
    }
    if (start < 0) return 0;

    // Walk towards B, always leaving by the edge that looks wider from it.
    struct Step {
        // One triangle the corridor enters, with the edges it comes in and goes out by. The start
        // triangle is not in the path; it has no entry edge and is kept in start and startEdge.
        int triangle;
        BYTE entry;
        BYTE exit;
    };
    std::vector<Step> path;
    int cur = start;
    BYTE exitEdge = static_cast<BYTE>(startEdge);
    FLOATPOINT previous = PointOf(from);
    // length follows the corridor from point to midpoint to midpoint, and shortest is the
    // narrowest edge crossed. Together they let the connection level turn down corridors on
    // arrival.
    double length = 0, shortest = std::numeric_limits<double>::infinity();
    for (;;) {
        int n, f;
        // A link alone is not enough: both triangles must agree that they share this border,
        // otherwise the nodes made on the two sides would not meet.
        if (!Neighbor(cur, exitEdge, n, f) ||
            !m_triangles[static_cast<std::size_t>(cur)].IsSameBorder(exitEdge, m_triangles[static_cast<std::size_t>(n)],
                                                                      static_cast<BYTE>(f)))
            return 0;
        // A path that comes back to a triangle it already passed would split it twice.
        if (n == start || std::any_of(path.begin(), path.end(), [&](const Step& s) { return s.triangle == n; }))
            return 0;
        const FLOATPOINT p = point(n, f), q = point(n, Next(f));
        if (!EdgeCanBeSplit(p, q)) return 0;
        // The exit of a step is known only once the next triangle has been accepted. The last step
        // keeps exit 0, which is not read, because its split uses only the entry edge.
        if (!path.empty()) path.back().exit = exitEdge;
        const FLOATPOINT m = Midpoint(p, q);
        length += Distance(previous, m);
        shortest = std::min(shortest, Distance(p, q));
        path.push_back({n, static_cast<BYTE>(f), 0});
        previous = m;

        // The corner opposite the entry edge is the only one that can end the walk. This test
        // comes before the length limit, so a path of exactly kMaxCrossedEdges edges that arrives
        // is still accepted. Level 255 skips the check of width against length.
        if (m_triangles[static_cast<std::size_t>(n)].GetPointIndex(Prev(f)) == to) {
            length += Distance(m, b);
            if (m_currentConnectionLevel != 255 && !ConnectionLevelAllows(m_currentConnectionLevel, shortest, length))
                return 0;
            break;
        }
        if (static_cast<int>(path.size()) >= kMaxCrossedEdges) return 0;

        const BYTE a = Next(f), bb = Prev(f);  // a: entry's end to far corner; bb: far corner to entry's start
        const FLOATPOINT farPoint = point(n, Prev(f));
        const bool aMarked = marked(n, a), bMarked = marked(n, bb);
        BYTE leave;
        // With both edges open the wider one from B wins and a tie goes to bb. If both angles are
        // 0 neither edge leads towards B, and the walk stops.
        if (!aMarked && !bMarked) {
            const double angleA = SubtendedAngle(q, farPoint, b), angleB = SubtendedAngle(farPoint, p, b);
            if (angleA == 0 && angleB == 0) return 0;
            leave = angleB < angleA ? a : bb;
        } else if (aMarked) {
            // With one edge closed the other is the only way on, so the angles are not compared;
            // with both closed the walk has reached a dead end.
            if (bMarked || PointOnLineOf(farPoint, p, b)) return 0;
            leave = bb;
        } else {
            if (PointOnLineOf(q, farPoint, b)) return 0;
            leave = a;
        }
        cur = n;
        exitEdge = leave;
    }

    // From B's end back to A's, so the triangle beyond every exit edge is split already.
    EnhanceConnectionSplitTriangleA(path.back().triangle, path.back().entry);
    // Starts at the triangle before the last and does nothing for a path of one. For a path of
    // three, path[2] is split by A, path[1] and path[0] by B, then start by C, adding 1 + 2 + 2 +
    // 1 = 6 triangles.
    for (std::size_t i = path.size() - 1; i-- > 0;)
        EnhanceConnectionSplitTriangleB(path[i].triangle, path[i].exit, path[i].entry);
    EnhanceConnectionSplitTriangleC(start, static_cast<unsigned char>(startEdge));
    // count is still the number from before the splits, so this asks whether the index was current
    // then. Only the triangles rewritten in place are listed as changed; the appended ones are
    // those from count upwards.
    if (corners && corners->BuiltForCount() == count) {
        std::vector<int> changed{start};
        for (const Step& s : path) changed.push_back(s.triangle);
        corners->Update(m_triangles.data(), GetTriangleCount(), changed);
    }
    return 1;
}

// Only the closest pair of points is tried. If the walk between those two fails, the result is 0
// and no other pair is attempted.
int CScatteredTracer::TryConnectTwoRegion(std::vector<int>& first, std::vector<int>& second) {
    if (first.empty() || second.empty() || !m_pData) return 0;
    std::vector<FLOATPOINT> a, b;
    a.reserve(first.size());
    b.reserve(second.size());
    for (int p : first) a.push_back(PointOf(p));
    for (int p : second) b.push_back(PointOf(p));
    const ClosestPairResult pair = FindClosestPair(a, b);
    if (pair.first < 0) return 0;
    return TryConnectTwoRegion(first[static_cast<std::size_t>(pair.first)], second[static_cast<std::size_t>(pair.second)]);
}

// ---------------------------------------------------------------------------------------
// Patches of every category

void CScatteredTracer::EnhanceConnection() {
    if (!m_pData) return;
    ClearTriangleBorderFlag();
    const int pointCount = m_pData->GetDataCount();
    // A corner number outside the data set counts as border, which also keeps it from being passed
    // to IsBorderPoint.
    auto isBorder = [&](int p) { return p < 0 || p >= pointCount || IsBorderPoint(p); };
    for (CScatteredTriangle& t : m_triangles)
        for (int k = 0; k < 3; ++k) {
            const int p = t.GetPointIndex(static_cast<BYTE>(k)), q = t.GetPointIndex(Next(k));
            // An edge with an end that names no point is never crossed.
            if (isBorder(p) || (isBorder(q) && (q < 0 || q >= pointCount || t.GetValue(static_cast<BYTE>(k)) == t.GetValue(Next(k)))))
                t.SetBorderFlag(static_cast<BYTE>(k), 255);
        }

    CCornerTriangleIndex corners;
    const std::vector<CONTOURSTEPVALUE> steps = m_stepValues;
    for (const CONTOURSTEPVALUE& step : steps) {
        if (step.GetText() == std::string_view("NULL")) continue;
        // ConnectPoints reads the level and the split functions read the value from these members,
        // so both must be set before the first corridor of the step.
        m_currentConnectionLevel = step.byteEnhanceConnection;
        m_currentStepValue = step.dValue;
        const double value = step.dValue;
        m_pData->ClearPointFlag();

        // Read again for each step, because corridors of earlier categories have added nodes to
        // the data set.
        const int points = m_pData->GetDataCount();
        // Points joined by an edge with this category's value at both ends fall into one patch.
        // The exact comparison of values works for corridor nodes because they are given the
        // step's own number.
        CPatchUnion patches(points);
        for (int t = 0; t < GetTriangleCount(); ++t)
            for (int k = 0; k < 3; ++k) {
                CScatteredTriangle& tri = m_triangles[static_cast<std::size_t>(t)];
                if (tri.GetBorderFlag(static_cast<BYTE>(k)) == 255) continue;
                const int p = tri.GetPointIndex(static_cast<BYTE>(k)), q = tri.GetPointIndex(Next(k));
                if (p < 0 || p >= points || q < 0 || q >= points || IsBorderPoint(p) || IsBorderPoint(q)) continue;
                if (tri.GetValue(static_cast<BYTE>(k)) != value || tri.GetValue(Next(k)) != value) continue;
                // Closing the edges inside a patch keeps corridors from cutting it. The marks are
                // not cleared between steps, so they also hold against the categories that follow.
                // Marking both sides means the neighbour's copy of the edge is skipped when the
                // loop reaches it.
                tri.SetBorderFlag(static_cast<BYTE>(k), 255);
                int n, f;
                if (Neighbor(t, k, n, f)) m_triangles[static_cast<std::size_t>(n)].SetBorderFlag(static_cast<BYTE>(f), 255);
                patches.Join(p, q);
            }
        {
            const CScatteredData& data = *m_pData;
            const CScatteredPoint* pts = data.GetPointBuf();
            // Points of the category that no such edge touches become patches of a single point,
            // so that isolated points can be connected too.
            for (int i = 0; i < points; ++i)
                // Removed points lie outside the network: a patch of them could never be reached.
                if (pts[i].kind != 0 && !pts[i].IsBorderPoint() && !patches.Has(i) &&
                    data.GetData(i, m_currentColumn) == value)
                    patches.Add(i);
        }
        // Comes after the marking on purpose: a category that wants no corridors of its own still
        // has its edges closed to those of later categories.
        if (ConnectionLevelRejectsAll(m_currentConnectionLevel)) continue;

        // Patches in the order of their lowest point, each with its points in index order.
        std::vector<std::vector<int>> lists;
        // Maps the root of each union to the number of its list, -1 until the first point of that
        // patch is met.
        std::vector<int> listOfRoot(static_cast<std::size_t>(points), -1);
        for (int i = 0; i < points; ++i) {
            if (!patches.Has(i)) continue;
            int& l = listOfRoot[static_cast<std::size_t>(patches.Root(i))];
            if (l < 0) {
                l = static_cast<int>(lists.size());
                lists.emplace_back();
            }
            lists[static_cast<std::size_t>(l)].push_back(i);
        }
        if (lists.size() < 2) continue;

        // Positions of each patch's points and their x order, kept as patches merge so that
        // no attempt sorts a patch again.
        std::vector<std::vector<FLOATPOINT>> where(lists.size());
        std::vector<std::vector<int>> order(lists.size());
        for (std::size_t l = 0; l < lists.size(); ++l) {
            for (int p : lists[l]) where[l].push_back(PointOf(p));
            order[l] = XOrder(where[l]);
        }
        // A patch tries the patches before it, nearest number first, and on success is merged into
        // that one. With patches 0, 1 and 2, if 2 joins 1, then 1 goes on to try 0 with the points
        // of both. The size check above keeps lists.size() - 1 from being 0.
        for (std::size_t p = lists.size() - 1; p >= 1; --p)
            for (std::size_t q = p; q-- > 0;) {
                const ClosestPairResult pair = FindClosestPair(where[p], where[q], order[q]);
                if (pair.first < 0) continue;
                // Built once; each corridor updates it with the triangles it split.
                if (corners.BuiltForCount() != GetTriangleCount())
                    corners.Build(m_triangles.data(), GetTriangleCount(), m_pData->GetDataCount());
                if (!ConnectPoints(lists[p][static_cast<std::size_t>(pair.first)],
                                   lists[q][static_cast<std::size_t>(pair.second)], &corners))
                    continue;
                // Must be taken before the insert: p's positions land behind q's, so their indices
                // shift by q's old size. If q has 4 points, p's order {1, 0} becomes {5, 4}.
                const int offset = static_cast<int>(where[q].size());
                lists[q].insert(lists[q].end(), lists[p].begin(), lists[p].end());
                where[q].insert(where[q].end(), where[p].begin(), where[p].end());
                std::vector<int> moved(order[p]), merged;
                for (int& j : moved) j += offset;
                merged.reserve(order[q].size() + moved.size());
                // q's positions all come before p's, so on equal x q's stay first.
                const std::vector<FLOATPOINT>& at = where[q];
                std::merge(order[q].begin(), order[q].end(), moved.begin(), moved.end(), std::back_inserter(merged),
                           [&](int a, int b) { return at[static_cast<std::size_t>(a)].x < at[static_cast<std::size_t>(b)].x; });
                order[q].swap(merged);
                // Patch p now lives on in q. The remaining passes use only lower numbers, so the
                // emptied lists are not read again.
                lists[p].clear();
                where[p].clear();
                order[p].clear();
                break;
            }
    }
}

// ---------------------------------------------------------------------------------------
// One edge between two corners of a category

void CScatteredTracer::SimpleEnhanceConnection() {
    if (!m_pData) return;
    for (CScatteredTriangle& t : m_triangles) t.ClearFlag();
    // Only triangles present at the start are visited; pieces appended by the splits lie beyond
    // this bound.
    const int original = GetTriangleCount();
    const std::vector<CONTOURSTEPVALUE> steps = m_stepValues;
    for (const CONTOURSTEPVALUE& step : steps) {
        if (step.byteEnhanceConnection == 0) continue;
        const double d = step.dValue;
        for (int t = 0; t < original; ++t) {
            CScatteredTriangle& tri = m_triangles[static_cast<std::size_t>(t)];
            // Flags are cleared before the first step and after the last, not in between, so a
            // triangle split or found with two equal corners in one step is also passed over in
            // later steps.
            if (tri.GetFlag()) continue;
            int equal = 0, k = -1;
            for (int c = 0; c < 3; ++c)
                if (tri.GetValue(static_cast<BYTE>(c)) == d) {
                    ++equal;
                    k = c;
                }
            // Two equal corners mean the triangle already has an edge of this category. Past this
            // point and the next check exactly one corner matches, and k is that corner.
            if (equal >= 2) {
                tri.SetFlag();
                continue;
            }
            if (equal == 0) continue;
            // The edge opposite corner k; the matching corner on the other side is looked for
            // across it.
            const BYTE e = Next(k);
            int n, f;
            if (!Neighbor(t, e, n, f) ||
                !tri.IsSameBorder(e, m_triangles[static_cast<std::size_t>(n)], static_cast<BYTE>(f)))
                continue;
            // One split per triangle and step: a neighbour already dealt with stays as it is.
            if (m_triangles[static_cast<std::size_t>(n)].GetFlag()) continue;
            // x is the neighbour's corner opposite the shared edge, so pk and x face each other
            // across it.
            const int pk = tri.GetPointIndex(static_cast<BYTE>(k)), x = m_triangles[static_cast<std::size_t>(n)].GetPointIndex(Prev(f));
            CheckIndex("point", x, m_pData->GetDataCount());
            const FLOATPOINT p1 = PointOf(tri.GetPointIndex(Next(k))), p2 = PointOf(tri.GetPointIndex(Prev(k)));
            // Skips pairs that are far apart for the width between them: with a shared edge of 3,
            // a distance of 7 is refused because 6 < 7, while a distance of 6 is accepted.
            if (2 * CGraphUtility::TwoPointDistance(p1, p2) < CGraphUtility::TwoPointDistance(PointOf(pk), PointOf(x)))
                continue;
            if (m_triangles[static_cast<std::size_t>(n)].GetValue(Prev(f)) != d) continue;
            if (!EdgeCanBeSplit(p1, p2)) continue;

            const int ek = e, fk = f;
            // Both triangles are cut at the middle of the shared edge, each from its node to the
            // corner of value d. The node gets d as well, so the two corners are joined by two
            // edges of that value. The -1 codes match no corner, so neither edge is closed.
            const SplitPiece tPieces[2] = {{{k, 3, Prev(k)}}, {{k, Next(k), 3}}};
            SplitForCorridor(t, tPieces, 2, &ek, 1, -1, -1, d);
            // Read before the second split, which appends the other half of n and moves the end of
            // the list.
            const int tHalf = GetTriangleCount() - 1;
            const SplitPiece nPieces[2] = {{{fk, 3, Prev(fk)}}, {{3, Next(fk), Prev(fk)}}};
            SplitForCorridor(n, nPieces, 2, &fk, 1, -1, -1, d);
            // Looked up by index again, since tri may no longer be valid after the splits. The two
            // appended halves are flagged as well: the loop does not visit them, but they can turn
            // up as neighbours.
            m_triangles[static_cast<std::size_t>(t)].SetFlag();
            m_triangles[static_cast<std::size_t>(n)].SetFlag();
            m_triangles[static_cast<std::size_t>(tHalf)].SetFlag();
            m_triangles.back().SetFlag();
        }
    }
    for (CScatteredTriangle& t : m_triangles) t.ClearFlag();
}

// ---------------------------------------------------------------------------------------
// Filling a ring of edges

int CScatteredTracer::CreateTriangleOfPolygon(std::vector<CScatteredBorder>& ring) {
    // Fills a ring by cutting ears and returns the number of triangles made, n - 2, or 0 with
    // nothing changed. Corner i is the start point of ring[i], and the edges must run clockwise in
    // order, each ending where the next begins.
    const int n = static_cast<int>(ring.size());
    if (n < 3 || !m_pData) return 0;
    std::vector<FLOATPOINT> at(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) at[static_cast<std::size_t>(i)] = PointOf(ring[static_cast<std::size_t>(i)].m_startPoint);

    // Cut the ears on a copy first: a ring that cannot be cut whole changes nothing.
    struct Planned {
        int corner[3];  // ring positions
        int source[3];  // edge source: ring position >= 0, -(k + 1) for planned triangle k's edge 2,
                        // or kLaterSide for a diagonal whose other side is cut later
    };
    constexpr int kLaterSide = std::numeric_limits<int>::min();
    std::vector<Planned> planned;
    // poly holds the ring positions not yet cut off, and source[i] tells where the edge leaving
    // poly[i] comes from. The two shrink together.
    std::vector<int> poly(static_cast<std::size_t>(n)), source(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) poly[static_cast<std::size_t>(i)] = source[static_cast<std::size_t>(i)] = i;
    // For a = (0,0), c = (0,1), b = (1,1), a right turn, this is 0 * 0 - (-1) * 1 = 1. The size is
    // twice the area of the triangle.
    auto cross = [&](int a, int c, int b) {  // (a - c) x (b - c): positive at a convex corner of a clockwise ring
        const FLOATPOINT pa = at[static_cast<std::size_t>(a)], pc = at[static_cast<std::size_t>(c)], pb = at[static_cast<std::size_t>(b)];
        return (pa.x - pc.x) * (pb.y - pc.y) - (pa.y - pc.y) * (pb.x - pc.x);
    };
    auto inside = [&](int a, int c, int b, FLOATPOINT p) {
        const int corner[3] = {a, c, b};
        for (int k = 0; k < 3; ++k) {
            const FLOATPOINT u = at[static_cast<std::size_t>(corner[k])], v = at[static_cast<std::size_t>(corner[(k + 1) % 3])];
            const double len = std::hypot(v.x - u.x, v.y - u.y);
            // Dividing by the side's length makes this a distance, so 1e-8 means the same for long
            // and short sides. A side of no length gives 0 and excludes nothing.
            const double side = ((v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x)) / (len > 0 ? len : 1);
            if (side > 1e-8) return false;  // to the left of a clockwise side: outside
        }
        return true;
    };
    while (poly.size() >= 3) {
        const int size = static_cast<int>(poly.size());
        int ear = -1;
        for (int i = 0; i < size && ear < 0; ++i) {
            const int a = poly[static_cast<std::size_t>((i + size - 1) % size)], c = poly[static_cast<std::size_t>(i)],
                      b = poly[static_cast<std::size_t>((i + 1) % size)];
            // Passes over reflex corners and those nearly straight, whose triangle would have an
            // area of 0.0005 or less.
            if (cross(a, c, b) <= 0.001) continue;
            bool empty = true;
            for (int j = 0; j < size && empty; ++j) {
                const int r = poly[static_cast<std::size_t>(j)];
                if (r == a || r == b || r == c) continue;
                // A ring may pass through the same point twice. Such a repeat lies on a corner of
                // the ear and would count as inside, so it is compared by point number and left
                // out.
                const int pr = ring[static_cast<std::size_t>(r)].m_startPoint;
                if (pr == ring[static_cast<std::size_t>(a)].m_startPoint || pr == ring[static_cast<std::size_t>(b)].m_startPoint ||
                    pr == ring[static_cast<std::size_t>(c)].m_startPoint)
                    continue;
                if (inside(a, c, b, at[static_cast<std::size_t>(r)])) empty = false;
            }
            if (empty) ear = i;
        }
        if (ear < 0) return 0;
        const std::size_t ip = static_cast<std::size_t>((ear + size - 1) % size), ic = static_cast<std::size_t>(ear);
        const int k = static_cast<int>(planned.size());
        // Edge 0 runs from the previous corner to the ear, edge 1 from the ear to the next, and
        // edge 2 closes the triangle. Edge 2 is a new diagonal, except in the last triangle, where
        // it is the one edge left over.
        planned.push_back({{poly[ip], poly[ic], poly[(ic + 1) % static_cast<std::size_t>(size)]},
                           {source[ip], source[ic], size == 3 ? source[(ic + 1) % 3] : kLaterSide}});
        if (size == 3) break;
        // The diagonal now leaves the previous corner. The offset of 1 keeps triangle 0 apart from
        // ring position 0. For a square whose first ear is position 0, source goes from {0,1,2,3}
        // to {1,2,-1}, and the second triangle takes -1 as its edge 0. This must be written before
        // the erase shifts the positions.
        source[ip] = -(k + 1);
        poly.erase(poly.begin() + static_cast<std::ptrdiff_t>(ic));
        source.erase(source.begin() + static_cast<std::ptrdiff_t>(ic));
    }

    const int base = GetTriangleCount();
    // Without a valid current column the corners get NO_VALUE, and the triangles are still made.
    const bool valued = m_currentColumn >= 0 && m_currentColumn < m_pData->GetTypeCount();
    for (std::size_t k = 0; k < planned.size(); ++k) {
        CScatteredTriangle tri;
        for (int e = 0; e < 3; ++e) {
            const int s = planned[k].source[e];
            if (s >= 0) {
                tri.m_borders[e] = ring[static_cast<std::size_t>(s)];
            } else if (s == kLaterSide) {
                tri.m_borders[e] = CScatteredBorder();
            } else {
                // The diagonal's other side is planned triangle -(s+1), edge 2.
                tri.m_borders[e] = CScatteredBorder();
                // For s = -2 this is base + 1, the second planned triangle. A diagonal's first
                // side is cut before its second, so that number is already fixed.
                tri.m_borders[e].m_neighbor = base + (-s - 1);
                tri.m_borders[e].m_neighborEdge = 2;
            }
        }
        for (int c = 0; c < 3; ++c) {
            const int p = ring[static_cast<std::size_t>(planned[k].corner[c])].m_startPoint;
            tri.SetPointIndex(static_cast<BYTE>(c), p);
            tri.SetValue(static_cast<BYTE>(c), valued ? m_pData->GetData(p, m_currentColumn) : NO_VALUE);
        }
        m_triangles.push_back(tri);
    }
    if (!m_firstCell.empty()) m_firstCell.resize(m_triangles.size(), -1);
    // A second pass sets the links pointing back. Each diagonal's first side was left empty above
    // and is filled from its second side, while neighbours outside the ring are turned towards the
    // new triangles.
    for (std::size_t k = 0; k < planned.size(); ++k) {
        const int t = base + static_cast<int>(k);
        for (int e = 0; e < 3; ++e) {
            const int s = planned[k].source[e];
            CScatteredBorder& edge = m_triangles[static_cast<std::size_t>(t)].m_borders[e];
            if (s == kLaterSide) continue;
            if (s < 0) {
                CScatteredBorder& back = m_triangles[static_cast<std::size_t>(edge.m_neighbor)].m_borders[2];
                back.m_neighbor = t;
                back.m_neighborEdge = static_cast<BYTE>(e);
            } else if (edge.m_neighbor >= 0 && edge.m_neighbor < base && edge.m_neighborEdge < 3) {
                CScatteredBorder& back = m_triangles[static_cast<std::size_t>(edge.m_neighbor)].m_borders[edge.m_neighborEdge];
                back.m_neighbor = t;
                back.m_neighborEdge = static_cast<BYTE>(e);
            }
        }
    }
    return static_cast<int>(planned.size());
}
