/*
 * Cuts a triangle network at sorted levels into contour lines and the rings of the bands between
 * them. Trace prepares the levels, then Run takes its steps in a fixed order: BuildNetwork pairs
 * triangle sides and numbers the crossings of levels with edges, TraceLines links crossings into
 * lines, BuildStretches cuts the outer boundary at its crossings, and AssembleRings alternates
 * stretches and lines until a ring closes. The steps share the tracer's arrays, largely indexed by
 * crossing number, so each relies on those before it. A failed step ends the run with an empty
 * result.
 */
#include "platform/meshline/ContourBands.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <numeric>
#include <ostream>

#include "platform/meshline/ContourTracer.h"

namespace meshline {

std::ostream& operator<<(std::ostream& os, const ContourMesh& mesh) {
    os << "ContourMesh{" << mesh.x.size() << " nodes, " << mesh.corners.size() / 3 << " triangles";
    const size_t shown = std::min<size_t>(mesh.x.size(), 8);
    for (size_t i = 0; i < shown; ++i)
        os << (i ? " " : ": ") << i << "=(" << mesh.x[i] << "," << mesh.y[i] << ","
           << (i < mesh.z.size() ? mesh.z[i] : 0.0) << ")";
    return os << (shown < mesh.x.size() ? " ...}" : "}");
}

// Values that are not finite go before the sort, because a NaN would break its ordering. For
// example 3, NaN, 1, 3 becomes 1, 3.
std::vector<double> CContourBandTracer::NormaliseLevels(const std::vector<double>& levels) {
    std::vector<double> out;
    out.reserve(levels.size());
    for (double v : levels)
        if (std::isfinite(v)) out.push_back(v);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// The spacing used is the mean one: 0, 10, 30 has a gap of 15 and gives 45.
double CContourBandTracer::AboveValue(const std::vector<double>& sortedLevels) {
    if (sortedLevels.empty()) return 0.0;
    const double top = sortedLevels.back();
    // One more level spacing above the top, so a step list that continues the
    // levels finds its next step; a single level gets one unit more.
    double gap = sortedLevels.size() > 1
                     ? (top - sortedLevels.front()) / double(sortedLevels.size() - 1)
                     : 1.0;
    double above = top + gap;
    // At a magnitude such as 1e17 adding 1 changes nothing; the next larger double still lies
    // above the top level.
    if (!(above > top)) above = std::nextafter(top, std::numeric_limits<double>::infinity());
    return above;
}

namespace detail {

// Input is checked first because the loops further down index by corner and neighbour without
// testing again.
bool Tracer::BuildNetwork() {
    if (m.y.size() != m.x.size() || m.z.size() != m.x.size())
        return Fail("node coordinates and values differ in count");
    if (m.corners.size() % 3 != 0) return Fail("triangle corners are not a multiple of three");
    if (m.x.size() >= size_t(std::numeric_limits<int32_t>::max()) ||
        m.corners.size() >= size_t(std::numeric_limits<int32_t>::max()))
        return Fail("network too large");
    nv = int32_t(m.x.size());
    nt = int32_t(m.corners.size() / 3);
    for (int32_t v = 0; v < nv; ++v)
        if (!std::isfinite(m.x[v]) || !std::isfinite(m.y[v]) || !std::isfinite(m.z[v]))
            return Fail("a node has a coordinate or value that is not a number");
    for (int32_t c : m.corners)
        if (c < 0 || c >= nv) return Fail("a triangle corner is not a node index");
    // A neighbour list of another length is ignored and the pairing is made from the nodes. A
    // negative entry is accepted and means no neighbour on that side.
    const bool haveNb = m.neighbours.size() == m.corners.size();
    if (haveNb)
        for (int32_t n : m.neighbours)
            if (n >= nt) return Fail("a triangle neighbour is not a triangle index");

    if (nv > 0) {
        ox = *std::min_element(m.x.begin(), m.x.end());
        oy = *std::min_element(m.y.begin(), m.y.end());
    }
    // Orientation: each triangle by its own sign; flat ones follow the network.
    auto area2 = [&](int32_t a, int32_t b, int32_t c) {
        return (m.x[b] - m.x[a]) * (m.y[c] - m.y[a]) - (m.y[b] - m.y[a]) * (m.x[c] - m.x[a]);
    };
    double total = 0;
    for (int32_t t = 0; t < nt; ++t)
        total += area2(m.corners[3 * t], m.corners[3 * t + 1], m.corners[3 * t + 2]);
    sd.assign(size_t(3) * nt, Side{-1, -1});
    turned.resize(nt);
    for (int32_t t = 0; t < nt; ++t) {
        const double a = area2(m.corners[3 * t], m.corners[3 * t + 1], m.corners[3 * t + 2]);
        // A clockwise triangle is marked turned so that its sides can be read the other way round.
        // A flat one has no sign of its own and takes that of the summed area.
        turned[t] = a < 0 || (a == 0 && total < 0);
    }
    // The record's neighbours across t's sides: a turned triangle's side 0 is the
    // record's edge 2, side 1 stays, side 2 is edge 0.
    auto recordNbs = [&](int32_t t, int32_t (&n)[3]) {
        const size_t k = 3 * size_t(t);
        const int turn = turned[t];
        n[0] = m.neighbours[k + 2 * turn];
        n[1] = m.neighbours[k + 1];
        n[2] = m.neighbours[k + 2 - 2 * turn];
    };

    // A side names the side across that runs the other way between the same two
    // nodes and names it back. Between two distinct nodes there is only one such
    // side, and it finds this one in turn, so both are paired at once.
    bool ok = haveNb;
    for (int32_t t = 0; t < nt && ok; ++t) {
        int32_t c[3], n[3];
        Corners(t, c);
        recordNbs(t, n);
        for (int i = 0; i < 3 && ok; ++i) {
            const int32_t h = 3 * t + i;
            if (n[i] < 0 || sd[h].across >= 0) continue;
            const int32_t a = c[i], b = c[Next3(i)];
            int32_t cu[3], nu[3];
            Corners(n[i], cu);
            recordNbs(n[i], nu);
            int found = -1;
            for (int j = 0; j < 3; ++j)
                if (nu[j] == t && cu[j] == b && cu[Next3(j)] == a) found = j;
            // One side that finds no match rejects the whole neighbour record, and the pairing
            // starts again from the nodes alone.
            if (found < 0) {
                ok = false;
                continue;
            }
            const int32_t g = 3 * n[i] + found;
            sd[h].across = g;
            // A side from a node to itself is linked one way only; the side across looks for its
            // own partner when its turn comes.
            if (a != b) sd[g].across = h;
        }
    }
    if (!ok) {
        // Pair each side with the opposite side of the same two nodes.
        for (Side& side : sd) side.across = -1;
        // Counting sort of sides by starting node: the sides that start at v end up in
        // sides[start[v]] to sides[start[v + 1] - 1]. Nodes with 2, 1 and 3 sides give start = 0,
        // 2, 3, 6.
        std::vector<int32_t> start(size_t(nv) + 1, 0), sides(size_t(3) * nt);
        int32_t c[3];
        for (int32_t t = 0; t < nt; ++t) {
            Corners(t, c);
            for (int i = 0; i < 3; ++i) ++start[c[i] + 1];
        }
        for (int32_t v = 0; v < nv; ++v) start[v + 1] += start[v];
        std::vector<int32_t> fill(start.begin(), start.end() - 1);
        for (int32_t t = 0; t < nt; ++t) {
            Corners(t, c);
            for (int i = 0; i < 3; ++i) sides[fill[c[i]]++] = 3 * t + i;
        }
        for (int32_t t = 0; t < nt; ++t) {
            Corners(t, c);
            for (int i = 0; i < 3; ++i) {
                const int32_t h = 3 * t + i;
                const int32_t a = c[i], b = c[Next3(i)];
                if (!Boundary(h) || a == b) continue;
                for (int32_t k = start[b]; k < start[b + 1]; ++k) {
                    const int32_t g = sides[k];
                    // A partner must belong to another triangle, be unpaired and run from b to a.
                    // A side that finds none stays a boundary side, such as the third one on an
                    // edge whose other two are already paired.
                    if (g / 3 == t || !Boundary(g) || VNext(g) != a) continue;
                    sd[h].across = g;
                    sd[g].across = h;
                    break;
                }
            }
        }
    }

    // A node's class is the number of levels at or below its value: with levels 10 and 20, the
    // values 5, 10 and 25 get 0, 1 and 2. Level j crosses an edge when one end's class is at most
    // j and the other's is greater, so a value exactly on a level counts as above it.
    cls.resize(nv);
    for (int32_t v = 0; v < nv; ++v)
        cls[v] = int32_t(std::upper_bound(lev.begin(), lev.end(), m.z[v]) - lev.begin());
    // First crossing of every edge (both sides share it), and boundary sides
    // numbered into across.
    ncross = 0;
    for (int32_t t = 0; t < nt; ++t) {
        int32_t c[3];
        Corners(t, c);
        for (int i = 0; i < 3; ++i) {
            const int32_t h = 3 * t + i;
            Side& side = sd[h];
            if (side.across >= 0) {
                // The side with the lower index was numbered earlier in this loop, so both sides
                // of an edge name the same crossings.
                if (side.across < h) {
                    side.cof = sd[side.across].cof;
                    continue;
                }
            } else {
                // Boundary sides get -1, -2 and so on: still negative, hence still recognised as
                // boundary, yet they also give the position in bside.
                side.across = -int32_t(bside.size()) - 1;
                bside.push_back(h);
            }
            side.cof = int32_t(ncross);
            // An edge between classes 0 and 2 takes two numbers, the lower level first.
            ncross += std::abs(cls[c[i]] - cls[c[Next3(i)]]);
            // Crossing numbers are stored as 32-bit values in the arrays of lines and stretches.
            if (ncross >= std::numeric_limits<int32_t>::max()) return Fail("too many contour crossings");
        }
    }
    nodePid.assign(nv, -1);
    cidPid.assign(size_t(ncross), -1);
    cgx.assign(size_t(ncross), 0.0);
    cgy.assign(size_t(ncross), 0.0);
    crossLine.assign(size_t(ncross), -1);
    return true;
}

// Follows one line from side i of t at level j, higher values on its left: it
// enters a triangle where the level falls along the side (counter-clockwise) and
// leaves where it rises.
bool Tracer::TraceOneLine(int32_t t, int i, int j) {
    // The level must fall along the starting side, with cls[b0] <= j < cls[a0]. The search for the
    // way out depends on it.
    const int32_t line = int32_t(lineLevel.size());
    const int32_t h0 = 3 * t + i;
    const int32_t a0 = V(h0), b0 = VNext(h0);
    const int64_t c0 = Cid(h0, a0, b0, j);
    crossLine[c0] = line;
    CrossPoint(a0, b0, j, c0);
    lineCid.push_back(int32_t(c0));
    bool closed = false;
    for (int64_t guard = 0;; ++guard) {
        // A line cannot pass more crossings than exist, so a longer walk means the pairing is
        // broken.
        if (guard > ncross) return Fail("contour tracing did not end");
        // The sides come from another array than the corners: fetch both at once.
        __builtin_prefetch(&sd[3 * size_t(t)]);
        int mside = -1;
        int32_t ma = 0, mb = 0;
        int32_t corner[3];
        Corners(t, corner);
        // The entry side is left out. As the level falls along it, it rises along exactly one of
        // the other two: along the next side if the third corner's class is above j, otherwise
        // along the last.
        for (int k = 1; k <= 2; ++k) {
            const int s = (i + k) % 3;
            const int32_t a = corner[s], b = corner[Next3(s)];
            if (cls[a] <= j && j < cls[b]) {
                mside = s;
                ma = a;
                mb = b;
            }
        }
        if (mside < 0) return Fail("inconsistent triangle neighbours");
        const int64_t c = Cid(3 * t + mside, ma, mb, j);
        // Back at the start. The first crossing is stored again at the end, so a closed line
        // through 3 crossings holds 4 entries.
        if (c == c0) {
            lineCid.push_back(int32_t(c0));
            closed = true;
            break;
        }
        // A crossing belongs to one line, so meeting a used one other than the start shows sides
        // that do not fit together.
        if (crossLine[c] >= 0) return Fail("inconsistent triangle neighbours");
        crossLine[c] = line;
        CrossPoint(ma, mb, j, c);
        lineCid.push_back(int32_t(c));
        const int32_t leave = 3 * t + mside;
        if (Boundary(leave)) break;
        i = Nbe(leave);
        t = Nb(leave);
    }
    lineOff.push_back(int64_t(lineCid.size()));
    lineLevel.push_back(j);
    lineClosed.push_back(closed ? 1 : 0);
    lineDropped.push_back(0);
    return true;
}

bool Tracer::TraceLines() {
    // Open lines start where the level falls along a boundary side.
    for (int32_t h : bside) {
        const int32_t a = V(h), b = VNext(h);
        // A side falling from class 3 to class 1 starts lines at levels 1 and 2. On a rising side
        // the loop is empty, since lines end there.
        for (int j = cls[b]; j < cls[a]; ++j)
            if (!TraceOneLine(h / 3, h % 3, j)) return false;
    }
    // What is left are closed lines; each edge is looked at from one side.
    for (int32_t h = 0; h < 3 * nt; ++h) {
        // Open lines must be traced before this scan, or it would pick one up in its middle and
        // record only part of it.
        if (Boundary(h) || Across(h) < h) continue;
        const int32_t a = V(h), b = VNext(h);
        if (cls[a] == cls[b]) continue;
        const int lo = std::min(cls[a], cls[b]), hi = std::max(cls[a], cls[b]);
        for (int j = lo; j < hi; ++j) {
            if (crossLine[sd[h].cof + (j - lo)] >= 0) continue;
            // Picks whichever of the edge's two sides has the level falling along it, as
            // TraceOneLine needs.
            if (!(cls[a] > cls[b] ? TraceOneLine(h / 3, h % 3, j) : TraceOneLine(Nb(h), Nbe(h), j)))
                return false;
        }
    }
    return true;
}

bool Tracer::BuildStretches() {
    const int32_t nb0 = int32_t(bside.size());
    // Next boundary side: turn round the side's end node through its fan.
    std::vector<int32_t> bnext(nb0, -1);
    for (int32_t k = 0; k < nb0; ++k) {
        int32_t t = bside[k] / 3;
        int s = Next3(bside[k] % 3);
        int64_t guard = 0;
        // Each step crosses into the next triangle around the same node and takes the side after
        // the one entered, until a side has no triangle across.
        while (!Boundary(3 * t + s)) {
            const int32_t h = 3 * t + s;
            s = Next3(Nbe(h));
            t = Nb(h);
            if (++guard > nt) return Fail("boundary walk did not end");
        }
        bnext[k] = BoundaryIndex(3 * t + s);
    }
    stretchOfStartCid.assign(size_t(ncross), -1);
    std::vector<uint8_t> seen(nb0, 0);
    std::vector<int32_t> loop;
    auto from = [&](int32_t k) { return V(bside[k]); };
    auto to = [&](int32_t k) { return VNext(bside[k]); };
    for (int32_t k0 = 0; k0 < nb0; ++k0) {
        if (seen[k0]) continue;
        loop.clear();
        for (int32_t k = k0; !seen[k]; k = bnext[k]) {
            seen[k] = 1;
            loop.push_back(k);
        }
        size_t first = loop.size();
        for (size_t q = 0; q < loop.size() && first == loop.size(); ++q)
            if (cls[from(loop[q])] != cls[to(loop[q])]) first = q;
        // With one class all round, no level cuts this loop and there is nothing to divide into
        // stretches.
        if (first == loop.size()) {
            // No crossing: the whole loop is one band's ring.
            for (int32_t k : loop) ringRef.push_back(to(k));
            ringOff.push_back(int64_t(ringRef.size()));
            ringBand.push_back(cls[to(loop[0])]);
            continue;
        }
        // Starting at a side with a crossing means that a stretch is open before the first node is
        // stored.
        std::rotate(loop.begin(), loop.begin() + first, loop.end());
        int64_t firstCid = -1;
        auto open = [&](int64_t cid, int band) {
            stretchOfStartCid[cid] = int32_t(stretchBand.size());
            stretchBand.push_back(band);
            stretchEndCid.push_back(-1);
            stretchRef.push_back(CrossRef(cid));
            if (firstCid < 0) firstCid = cid;
        };
        auto close = [&](int64_t cid) {
            stretchRef.push_back(CrossRef(cid));
            stretchEndCid.back() = int32_t(cid);
            stretchOff.push_back(int64_t(stretchRef.size()));
        };
        for (int32_t k : loop) {
            const int32_t a = from(k), b = to(k);
            const int64_t cof = sd[bside[k]].cof;
            const int lo = std::min(cls[a], cls[b]);
            // Passing level j upward opens band j + 1, passing it downward opens band j. From
            // class 0 to 2 this opens bands 1 and 2; from 2 to 0 it opens bands 1 and 0. The
            // levels are taken in the order the side meets them.
            if (cls[a] < cls[b]) {
                for (int j = cls[a]; j < cls[b]; ++j) {
                    const int64_t c = cof + (j - lo);
                    if (firstCid >= 0) close(c);
                    open(c, j + 1);
                }
            } else {
                for (int j = cls[a] - 1; j >= cls[b]; --j) {
                    const int64_t c = cof + (j - lo);
                    if (firstCid >= 0) close(c);
                    open(c, j);
                }
            }
            stretchRef.push_back(b);
        }
        // The last stretch runs round to the crossing where the first one began, which closes the
        // loop.
        close(firstCid);
    }
    return true;
}

bool Tracer::AssembleRings() {
    // Rings that came whole from boundary loops without crossings.
    std::vector<int32_t> refs(ringRef.begin(), ringRef.end());
    std::vector<int64_t> offs(ringOff.begin(), ringOff.end());
    std::vector<int32_t> bands(ringBand.begin(), ringBand.end());
    // The whole rings are set aside and added again below, so that they pass the same test for
    // collapsed rings as the others.
    ringRef.clear();
    ringOff.assign(1, 0);
    ringBand.clear();

    std::vector<int32_t> usedLines, pids;
    // A band that shrank to a point or a segment (a level through nodes only)
    // leaves no ring, and the lines along it go too.
    auto finish = [&](int band) {
        const int64_t r0 = ringOff.back();
        // Counts points after merging equal neighbours, also across the ring's ends: ids 4, 4, 7,
        // 4 reduce to 4, 7, which encloses nothing. The stored references themselves keep their
        // repeats.
        pids.clear();
        for (int64_t q = r0; q < int64_t(ringRef.size()); ++q) {
            const int32_t p = RefPid(ringRef[q]);
            if (pids.empty() || pids.back() != p) pids.push_back(p);
        }
        while (pids.size() > 1 && pids.back() == pids.front()) pids.pop_back();
        if (pids.size() < 3) {
            ringRef.resize(r0);
            for (int32_t l : usedLines) lineDropped[l] = 1;
        } else {
            ringOff.push_back(int64_t(ringRef.size()));
            ringBand.push_back(band);
        }
        // Cleared in both cases, so that the next ring cannot drop lines that belong to this one.
        usedLines.clear();
    };
    for (size_t r = 0; r + 1 < offs.size(); ++r) {
        ringRef.insert(ringRef.end(), refs.begin() + offs[r], refs.begin() + offs[r + 1]);
        finish(bands[r]);
    }
    const int32_t ns = int32_t(stretchBand.size());
    std::vector<uint8_t> used(ns, 0);
    for (int32_t s0 = 0; s0 < ns; ++s0) {
        if (used[s0]) continue;
        const int band = stretchBand[s0];
        int32_t s = s0;
        for (int32_t guard = 0;; ++guard) {
            // A stretch may serve once and has to lie in the ring's band; anything else means the
            // lines and the boundary disagree.
            if (guard > ns || used[s] || stretchBand[s] != band)
                return Fail("band boundary does not close");
            used[s] = 1;
            // The stretch's last crossing is left out because the line added next begins with it.
            // The line in turn leaves out its far end, where the next stretch begins.
            ringRef.insert(ringRef.end(), stretchRef.begin() + stretchOff[s], stretchRef.begin() + stretchOff[s + 1] - 1);
            const int32_t y = stretchEndCid[s];
            const int32_t l = crossLine[y];
            usedLines.push_back(l);
            int32_t endCid;
            // The line is walked away from the crossing where the stretch ended, so backward if
            // that is its last crossing.
            if (lineCid[lineOff[l]] == y) {
                for (int64_t q = lineOff[l]; q + 1 < lineOff[l + 1]; ++q) ringRef.push_back(CrossRef(lineCid[q]));
                endCid = lineCid[lineOff[l + 1] - 1];
            } else {
                for (int64_t q = lineOff[l + 1] - 1; q > lineOff[l]; --q) ringRef.push_back(CrossRef(lineCid[q]));
                endCid = lineCid[lineOff[l]];
            }
            s = stretchOfStartCid[endCid];
            if (s < 0) return Fail("band boundary does not close");
            if (s == s0) break;
        }
        finish(band);
    }
    const int32_t nl = int32_t(lineLevel.size());
    for (int32_t l = 0; l < nl; ++l) {
        // A closed line borders two bands and gives two rings: forward for the band above its
        // level, which lies on its left, and backward for the band below. The repeated closing
        // crossing is left out of both.
        if (!lineClosed[l]) continue;
        for (int64_t q = lineOff[l]; q + 1 < lineOff[l + 1]; ++q) ringRef.push_back(CrossRef(lineCid[q]));
        usedLines.push_back(l);
        finish(lineLevel[l] + 1);
        for (int64_t q = lineOff[l + 1] - 1; q > lineOff[l]; --q) ringRef.push_back(CrossRef(lineCid[q]));
        usedLines.push_back(l);
        finish(lineLevel[l]);
    }
    return true;
}

bool Tracer::Run() {
    if (!BuildNetwork()) return false;
    if (!TraceLines()) return false;
    if (!BuildStretches()) return false;
    if (!AssembleRings()) return false;

    // Lines by level, in tracing order within a level.
    const int32_t nl = int32_t(lineLevel.size());
    std::vector<int32_t> order(nl);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int32_t a, int32_t b) { return lineLevel[a] < lineLevel[b]; });
    std::vector<int> pids;
    for (int32_t l : order) {
        if (lineDropped[l]) continue;
        pids.clear();
        for (int64_t q = lineOff[l]; q < lineOff[l + 1]; ++q) {
            const int32_t p = cidPid[lineCid[q]];
            if (pids.empty() || pids.back() != p) pids.push_back(p);
        }
        // A closed line repeats its first point, so 4 ids are the least that enclose an area; an
        // open line needs 2.
        if (pids.size() < (lineClosed[l] ? 4u : 2u)) continue;
        out.lines.push_back(pids);
        out.lineValues.push_back(lev[lineLevel[l]]);
    }
    BridgeAndEmit();
    return true;
}

}  // namespace detail

bool CContourBandTracer::Trace(const ContourMeshView& mesh, const std::vector<double>& levels,
                               ContourResult& out, std::string& error) {
    out = ContourResult{};
    error.clear();
    // Node classes are found by binary search, which needs the levels sorted.
    const std::vector<double> lev = NormaliseLevels(levels);
    detail::Tracer tracer(mesh, lev, out, error);
    if (!tracer.Run()) {
        // Lines may have been written before a later step failed, so the result is emptied again.
        out = ContourResult{};
        return false;
    }
    return true;
}

}  // namespace meshline
