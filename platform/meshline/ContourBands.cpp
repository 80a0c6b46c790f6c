#include "platform/meshline/ContourBands.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <numeric>
#include <ostream>

namespace meshline {

std::ostream& operator<<(std::ostream& os, const ContourMesh& mesh) {
    os << "ContourMesh{" << mesh.x.size() << " nodes, " << mesh.corners.size() / 3 << " triangles";
    const size_t shown = std::min<size_t>(mesh.x.size(), 8);
    for (size_t i = 0; i < shown; ++i)
        os << (i ? " " : ": ") << i << "=(" << mesh.x[i] << "," << mesh.y[i] << ","
           << (i < mesh.z.size() ? mesh.z[i] : 0.0) << ")";
    return os << (shown < mesh.x.size() ? " ...}" : "}");
}

std::vector<double> CContourBandTracer::NormaliseLevels(const std::vector<double>& levels) {
    std::vector<double> out;
    out.reserve(levels.size());
    for (double v : levels)
        if (std::isfinite(v)) out.push_back(v);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

double CContourBandTracer::AboveValue(const std::vector<double>& sortedLevels) {
    if (sortedLevels.empty()) return 0.0;
    const double top = sortedLevels.back();
    // One more level spacing above the top, so a step list that continues the
    // levels finds its next step; a single level gets one unit more.
    double gap = sortedLevels.size() > 1
                     ? (top - sortedLevels.front()) / double(sortedLevels.size() - 1)
                     : 1.0;
    double above = top + gap;
    if (!(above > top)) above = std::nextafter(top, std::numeric_limits<double>::infinity());
    return above;
}

namespace {

inline int Next3(int i) { return i == 2 ? 0 : i + 1; }

// Everything one trace needs, as flat arrays indexed by triangle side h = 3t+i,
// edge, node, crossing (edge x level) or output point.
struct Tracer {
    const ContourMesh& m;
    const std::vector<double>& lev;
    ContourResult& out;
    std::string& error;

    int32_t nv = 0, nt = 0;
    std::vector<int32_t> cls;     // band of each node: number of levels <= z
    // One side of a triangle, packed so that a step of the tracing reads one
    // cache line per triangle.
    struct Side {
        int32_t v;    // start node
        int32_t nb;   // triangle across; <0: boundary side -(index+1)
        int32_t cof;  // first crossing of the side's edge
        int32_t nbe;  // side index in the triangle across
    };
    std::vector<Side> sd;
    int64_t ncross = 0;
    std::vector<int32_t> nodePid; // output point of a node, -1 until used
    std::vector<int32_t> cidPid;  // output point of a crossing
    std::vector<double> cgx, cgy; // crossing position for ring geometry (local origin)
    std::vector<int32_t> crossLine;

    // A ring or line vertex: a node (>= 0) or a crossing c (-(c+1)).
    static int32_t CrossRef(int64_t cid) { return int32_t(-cid - 1); }

    // Lines as traced (any order), as crossings.
    std::vector<int32_t> lineCid;
    std::vector<int64_t> lineOff{0};
    std::vector<int32_t> lineLevel;
    std::vector<uint8_t> lineClosed, lineDropped;

    // Boundary stretches: a band's run along the boundary between two crossings.
    std::vector<int32_t> bside;   // boundary sides by boundary index
    std::vector<int32_t> stretchRef;
    std::vector<int64_t> stretchOff{0};
    std::vector<int32_t> stretchBand, stretchEndCid;
    std::vector<int32_t> stretchOfStartCid;

    // Rings before bridging, as vertices.
    std::vector<int32_t> ringRef;
    std::vector<int64_t> ringOff{0};
    std::vector<int32_t> ringBand;

    double ox = 0, oy = 0;   // local origin for geometry

    Tracer(const ContourMesh& mesh, const std::vector<double>& levels, ContourResult& o,
           std::string& e)
        : m(mesh), lev(levels), out(o), error(e) {}

    bool Fail(const char* what) {
        error = what;
        return false;
    }

    int32_t NodePoint(int32_t v) {
        int32_t& p = nodePid[v];
        if (p < 0) {
            p = int32_t(out.px.size());
            out.px.push_back(m.x[v]);
            out.py.push_back(m.y[v]);
            out.pz.push_back(m.z[v]);
        }
        return p;
    }

    int32_t RefPid(int32_t ref) { return ref >= 0 ? NodePoint(ref) : cidPid[-ref - 1]; }
    double GX(int32_t ref) const { return ref >= 0 ? m.x[ref] - ox : cgx[-ref - 1]; }
    double GY(int32_t ref) const { return ref >= 0 ? m.y[ref] - oy : cgy[-ref - 1]; }

    // Crossing of side h (nodes a -> b) at level j.
    int64_t Cid(int32_t h, int32_t a, int32_t b, int j) const {
        return sd[h].cof + (j - std::min(cls[a], cls[b]));
    }
    int32_t V(int32_t h) const { return sd[h].v; }
    int32_t VNext(int32_t h) const { return sd[3 * (h / 3) + Next3(h % 3)].v; }

    // The crossing's point; one that falls on a node is the node's point, so
    // lines and bands meeting there share it. For the ring geometry (areas and
    // bridges) such a crossing stays a hair inside its edge, where the value
    // counted as above the level puts it, so rings that share the node's
    // point never touch there.
    void CrossPoint(int32_t a, int32_t b, int j, int64_t cid) {
        if (cidPid[cid] >= 0) return;
        if (a > b) std::swap(a, b);  // the same arithmetic from either side
        const double level = lev[j];
        const double t = (level - m.z[a]) / (m.z[b] - m.z[a]);
        const double tg = std::clamp(t, 1e-7, 1.0 - 1e-7);
        cgx[cid] = (m.x[a] - ox) + tg * (m.x[b] - m.x[a]);
        cgy[cid] = (m.y[a] - oy) + tg * (m.y[b] - m.y[a]);
        if (t <= 0.0) {
            cidPid[cid] = NodePoint(a);
        } else if (t >= 1.0) {
            cidPid[cid] = NodePoint(b);
        } else {
            cidPid[cid] = int32_t(out.px.size());
            out.px.push_back(m.x[a] + t * (m.x[b] - m.x[a]));
            out.py.push_back(m.y[a] + t * (m.y[b] - m.y[a]));
            out.pz.push_back(level);
        }
    }

    bool BuildNetwork();
    bool TraceLines();
    bool TraceOneLine(int32_t t, int i, int j);
    bool BuildStretches();
    bool AssembleRings();
    void BridgeAndEmit();
    bool Run();
};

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
    sd.resize(size_t(3) * nt);
    for (int32_t t = 0; t < nt; ++t) {
        const int32_t* c = &m.corners[3 * t];
        const int32_t* n = haveNb ? &m.neighbours[3 * t] : nullptr;
        const double a = area2(c[0], c[1], c[2]);
        Side* s = &sd[3 * t];
        if (a < 0 || (a == 0 && total < 0)) {
            // Corners (a,c,b): new side 0 is old side 2, side 1 stays, side 2 is old side 0.
            s[0] = {c[0], n ? n[2] : -1, -1, -1};
            s[1] = {c[2], n ? n[1] : -1, -1, -1};
            s[2] = {c[1], n ? n[0] : -1, -1, -1};
        } else {
            for (int i = 0; i < 3; ++i) s[i] = {c[i], n ? n[i] : -1, -1, -1};
        }
    }

    bool ok = haveNb;
    for (int32_t h = 0; h < 3 * nt && ok; ++h) {
        const int32_t n = sd[h].nb;
        if (n < 0) {
            sd[h].nb = -1;
            continue;
        }
        const int32_t t = h / 3;
        const int32_t a = V(h), b = VNext(h);
        int found = -1;
        for (int j = 0; j < 3; ++j)
            if (sd[3 * n + j].nb == t && sd[3 * n + j].v == b && sd[3 * n + Next3(j)].v == a) found = j;
        if (found < 0) ok = false;
        else sd[h].nbe = found;
    }
    if (!ok) {
        // Pair each side with the opposite side of the same two nodes.
        for (Side& side : sd) side.nb = side.nbe = -1;
        std::vector<int32_t> start(size_t(nv) + 1, 0), sides(size_t(3) * nt);
        for (int32_t h = 0; h < 3 * nt; ++h) ++start[sd[h].v + 1];
        for (int32_t v = 0; v < nv; ++v) start[v + 1] += start[v];
        std::vector<int32_t> fill(start.begin(), start.end() - 1);
        for (int32_t h = 0; h < 3 * nt; ++h) sides[fill[sd[h].v]++] = h;
        for (int32_t h = 0; h < 3 * nt; ++h) {
            if (sd[h].nb >= 0) continue;
            const int32_t t = h / 3;
            const int32_t a = V(h), b = VNext(h);
            if (a == b) continue;
            for (int32_t k = start[b]; k < start[b + 1]; ++k) {
                const int32_t g = sides[k];
                const int32_t u = g / 3;
                if (u == t || sd[g].nb >= 0 || VNext(g) != a) continue;
                sd[h].nb = u;
                sd[h].nbe = g % 3;
                sd[g].nb = t;
                sd[g].nbe = h % 3;
                break;
            }
        }
    }

    cls.resize(nv);
    for (int32_t v = 0; v < nv; ++v)
        cls[v] = int32_t(std::upper_bound(lev.begin(), lev.end(), m.z[v]) - lev.begin());
    // First crossing of every edge (both sides share it), and boundary sides
    // numbered into nb.
    ncross = 0;
    for (int32_t h = 0; h < 3 * nt; ++h) {
        Side& side = sd[h];
        if (side.nb >= 0) {
            const int32_t partner = 3 * side.nb + side.nbe;
            if (partner < h) {
                side.cof = sd[partner].cof;
                continue;
            }
        } else {
            side.nb = -int32_t(bside.size()) - 1;
            bside.push_back(h);
        }
        side.cof = int32_t(ncross);
        ncross += std::abs(cls[side.v] - cls[VNext(h)]);
        if (ncross >= std::numeric_limits<int32_t>::max()) return Fail("too many contour crossings");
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
    const int32_t line = int32_t(lineLevel.size());
    const int32_t h0 = 3 * t + i;
    const int32_t a0 = V(h0), b0 = VNext(h0);
    const int64_t c0 = Cid(h0, a0, b0, j);
    crossLine[c0] = line;
    CrossPoint(a0, b0, j, c0);
    lineCid.push_back(int32_t(c0));
    bool closed = false;
    for (int64_t guard = 0;; ++guard) {
        if (guard > ncross) return Fail("contour tracing did not end");
        int mside = -1;
        int32_t ma = 0, mb = 0;
        for (int k = 1; k <= 2; ++k) {
            const int s = (i + k) % 3;
            const int32_t a = sd[3 * t + s].v, b = sd[3 * t + Next3(s)].v;
            if (cls[a] <= j && j < cls[b]) {
                mside = s;
                ma = a;
                mb = b;
            }
        }
        if (mside < 0) return Fail("inconsistent triangle neighbours");
        const int64_t c = Cid(3 * t + mside, ma, mb, j);
        if (c == c0) {
            lineCid.push_back(int32_t(c0));
            closed = true;
            break;
        }
        if (crossLine[c] >= 0) return Fail("inconsistent triangle neighbours");
        crossLine[c] = line;
        CrossPoint(ma, mb, j, c);
        lineCid.push_back(int32_t(c));
        const Side& exitSide = sd[3 * t + mside];
        if (exitSide.nb < 0) break;
        i = exitSide.nbe;
        t = exitSide.nb;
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
        for (int j = cls[b]; j < cls[a]; ++j)
            if (!TraceOneLine(h / 3, h % 3, j)) return false;
    }
    // What is left are closed lines; each edge is looked at from one side.
    for (int32_t h = 0; h < 3 * nt; ++h) {
        const Side& side = sd[h];
        if (side.nb < 0 || 3 * side.nb + side.nbe < h) continue;
        const int32_t a = side.v, b = VNext(h);
        if (cls[a] == cls[b]) continue;
        const int lo = std::min(cls[a], cls[b]), hi = std::max(cls[a], cls[b]);
        for (int j = lo; j < hi; ++j) {
            if (crossLine[side.cof + (j - lo)] >= 0) continue;
            if (!(cls[a] > cls[b] ? TraceOneLine(h / 3, h % 3, j) : TraceOneLine(side.nb, side.nbe, j)))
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
        while (sd[3 * t + s].nb >= 0) {
            const Side& across = sd[3 * t + s];
            s = Next3(across.nbe);
            t = across.nb;
            if (++guard > nt) return Fail("boundary walk did not end");
        }
        bnext[k] = -sd[3 * t + s].nb - 1;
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
        if (first == loop.size()) {
            // No crossing: the whole loop is one band's ring.
            for (int32_t k : loop) ringRef.push_back(to(k));
            ringOff.push_back(int64_t(ringRef.size()));
            ringBand.push_back(cls[to(loop[0])]);
            continue;
        }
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
        close(firstCid);
    }
    return true;
}

bool Tracer::AssembleRings() {
    // Rings that came whole from boundary loops without crossings.
    std::vector<int32_t> refs(ringRef.begin(), ringRef.end());
    std::vector<int64_t> offs(ringOff.begin(), ringOff.end());
    std::vector<int32_t> bands(ringBand.begin(), ringBand.end());
    ringRef.clear();
    ringOff.assign(1, 0);
    ringBand.clear();

    std::vector<int32_t> usedLines, pids;
    // A band that shrank to a point or a segment (a level through nodes only)
    // leaves no ring, and the lines along it go too.
    auto finish = [&](int band) {
        const int64_t r0 = ringOff.back();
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
            if (guard > ns || used[s] || stretchBand[s] != band)
                return Fail("band boundary does not close");
            used[s] = 1;
            ringRef.insert(ringRef.end(), stretchRef.begin() + stretchOff[s], stretchRef.begin() + stretchOff[s + 1] - 1);
            const int32_t y = stretchEndCid[s];
            const int32_t l = crossLine[y];
            usedLines.push_back(l);
            int32_t endCid;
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

// Holes are hung on by a bridge from the hole's leftmost point to a visible point
// to its left (the ray and triangle rule of ear-clipping hole elimination), found
// through a bucket grid of the band's ring sides. Holes go in order of their
// leftmost point and bridge only to outer rings or holes already hung on, so
// bridges never form a cycle.
void Tracer::BridgeAndEmit() {
    const int32_t nr = int32_t(ringBand.size());
    const int nbands = int(lev.size()) + 1;
    const double above = CContourBandTracer::AboveValue(lev);
    std::vector<double> vx(ringRef.size()), vy(ringRef.size());
    std::vector<int32_t> vpid(ringRef.size()), vcol(ringRef.size()), vrow(ringRef.size());
    for (size_t g = 0; g < ringRef.size(); ++g) {
        vx[g] = GX(ringRef[g]);
        vy[g] = GY(ringRef[g]);
        vpid[g] = RefPid(ringRef[g]);
    }
    auto X = [&](int64_t g) { return vx[g]; };
    auto Y = [&](int64_t g) { return vy[g]; };
    auto len = [&](int32_t r) { return int32_t(ringOff[r + 1] - ringOff[r]); };

    // 1 outer, -1 hole, 0 no area.
    std::vector<int8_t> kind(nr, 0);
    std::vector<double> area(nr, 0.0);
    for (int32_t r = 0; r < nr; ++r) {
        const int64_t g0 = ringOff[r];
        const int32_t n = len(r);
        const double x0 = X(g0), y0 = Y(g0);
        double a = 0, mag = 0;
        for (int32_t q = 1; q + 1 < n; ++q) {
            const double c = (X(g0 + q) - x0) * (Y(g0 + q + 1) - y0) - (Y(g0 + q) - y0) * (X(g0 + q + 1) - x0);
            a += c;
            mag += std::fabs(c);
        }
        area[r] = a;
        kind[r] = a > 1e-14 * mag ? 1 : (a < -1e-14 * mag ? -1 : 0);
    }
    std::vector<int32_t> byBand(nr), bandStart(size_t(nbands) + 1, 0);
    for (int32_t r = 0; r < nr; ++r) ++bandStart[ringBand[r] + 1];
    for (int b = 0; b < nbands; ++b) bandStart[b + 1] += bandStart[b];
    {
        std::vector<int32_t> fill(bandStart.begin(), bandStart.end() - 1);
        for (int32_t r = 0; r < nr; ++r) byBand[fill[ringBand[r]]++] = r;
    }

    const int64_t nvert = ringOff[nr];
    std::vector<int32_t> attHead(static_cast<size_t>(nvert), -1), attNext, attRing, attPos;
    std::vector<int32_t> vertRing(static_cast<size_t>(nvert));
    for (int32_t r = 0; r < nr; ++r)
        std::fill(vertRing.begin() + ringOff[r], vertRing.begin() + ringOff[r + 1], r);
    std::vector<uint8_t> linked(nr, 0);
    auto attach = [&](int64_t gv, int32_t hole, int32_t posB) {
        attNext.push_back(attHead[gv]);
        attRing.push_back(hole);
        attPos.push_back(posB);
        attHead[gv] = int32_t(attNext.size()) - 1;
        linked[hole] = 1;
    };
    auto nextVertex = [&](int64_t gv) {
        const int32_t r = vertRing[gv];
        return gv + 1 < ringOff[r + 1] ? gv + 1 : ringOff[r];
    };

    std::vector<int64_t> segs, cellStart, cellSegs;
    std::vector<int32_t> holes;
    std::vector<uint8_t> ready(nr, 0);
    std::vector<std::pair<int64_t, int32_t>> order;  // (leftmost vertex, hole)
    for (int b = 0; b < nbands; ++b) {
        holes.clear();
        int32_t biggest = -1;
        for (int32_t q = bandStart[b]; q < bandStart[b + 1]; ++q) {
            const int32_t r = byBand[q];
            if (kind[r] < 0) holes.push_back(r);
            if (kind[r] > 0 && (biggest < 0 || area[r] > area[biggest])) biggest = r;
        }
        if (holes.empty()) continue;
        if (biggest < 0) {
            // Nothing encloses them: they stand as they are.
            for (int32_t r : holes) kind[r] = 0;
            continue;
        }
        // Bucket grid over the band's ring sides.
        segs.clear();
        double minx = std::numeric_limits<double>::infinity(), miny = minx, maxx = -minx, maxy = -minx;
        for (int32_t q = bandStart[b]; q < bandStart[b + 1]; ++q) {
            const int32_t r = byBand[q];
            if (kind[r] == 0) continue;
            for (int64_t g = ringOff[r]; g < ringOff[r + 1]; ++g) {
                segs.push_back(g);
                minx = std::min(minx, X(g));
                maxx = std::max(maxx, X(g));
                miny = std::min(miny, Y(g));
                maxy = std::max(maxy, Y(g));
            }
        }
        const double w = std::max(maxx - minx, 1e-300), h = std::max(maxy - miny, 1e-300);
        const double cell = std::sqrt(w * h / std::max<double>(1.0, double(segs.size()) / 2.0));
        const int nx = int(std::clamp(std::ceil(w / std::max(cell, w * 1e-6)), 1.0, 4096.0));
        const int ny = int(std::clamp(std::ceil(h / std::max(cell, h * 1e-6)), 1.0, 4096.0));
        const double sx = nx / w, sy = ny / h;
        auto col = [&](double x) { return std::clamp(int((x - minx) * sx), 0, nx - 1); };
        auto row = [&](double y) { return std::clamp(int((y - miny) * sy), 0, ny - 1); };
        cellStart.assign(size_t(nx) * ny + 1, 0);
        for (int64_t g : segs) {
            vcol[g] = col(X(g));
            vrow[g] = row(Y(g));
        }
        // A side goes into every cell of its box (the cells of its two ends span it).
        auto forCells = [&](int64_t g, auto&& fn) {
            const int64_t gn = nextVertex(g);
            const int c0 = std::min(vcol[g], vcol[gn]), c1 = std::max(vcol[g], vcol[gn]);
            const int r0 = std::min(vrow[g], vrow[gn]), r1 = std::max(vrow[g], vrow[gn]);
            for (int rr = r0; rr <= r1; ++rr)
                for (int cc = c0; cc <= c1; ++cc) fn(size_t(rr) * nx + cc);
        };
        for (int64_t g : segs) forCells(g, [&](size_t c) { ++cellStart[c + 1]; });
        for (size_t c = 0; c + 1 < cellStart.size(); ++c) cellStart[c + 1] += cellStart[c];
        cellSegs.resize(size_t(cellStart.back()));
        {
            std::vector<int64_t> fill(cellStart.begin(), cellStart.end() - 1);
            for (int64_t g : segs) forCells(g, [&](size_t c) { cellSegs[fill[c]++] = g; });
        }

        order.clear();
        for (int32_t r : holes) {
            int64_t best = ringOff[r];
            for (int64_t g = ringOff[r] + 1; g < ringOff[r + 1]; ++g)
                if (X(g) < X(best) || (X(g) == X(best) && Y(g) < Y(best))) best = g;
            order.emplace_back(best, r);
        }
        std::sort(order.begin(), order.end(), [&](const auto& u, const auto& v) {
            const double x1 = X(u.first), x2 = X(v.first), y1 = Y(u.first), y2 = Y(v.first);
            return x1 < x2 || (x1 == x2 && (y1 < y2 || (y1 == y2 && u.second < v.second)));
        });
        for (int32_t q = bandStart[b]; q < bandStart[b + 1]; ++q) ready[byBand[q]] = kind[byBand[q]] > 0;
        // Bridges made so far block later rays like ring sides, by grid row.
        std::vector<std::vector<std::pair<int64_t, int64_t>>> rowBridges(ny);
        for (const auto& [gb, hole] : order) {
            const double hx = X(gb), hy = Y(gb);
            const int rr = row(hy);
            double qx = -std::numeric_limits<double>::infinity();
            int64_t hit = -1, bridgeEnd = -1;
            for (const auto& [ga, gz] : rowBridges[rr])
                for (const auto& [g, gn] : {std::pair{ga, gz}, std::pair{gz, ga}}) {
                    const double py = Y(g), qy = Y(gn);
                    if (hy <= py && hy >= qy && py != qy) {
                        const double x = X(g) + (hy - py) * (X(gn) - X(g)) / (qy - py);
                        if (x <= hx && x > qx) {
                            qx = x;
                            hit = -1;
                            bridgeEnd = X(g) < X(gn) ? g : gn;
                        }
                    }
                }
            for (int cc = col(hx); cc >= 0; --cc) {
                const size_t c = size_t(rr) * nx + cc;
                for (int64_t k = cellStart[c]; k < cellStart[c + 1]; ++k) {
                    const int64_t g = cellSegs[k];
                    if (!ready[vertRing[g]]) continue;
                    const int64_t gn = nextVertex(g);
                    const double py = Y(g), qy = Y(gn);
                    if (hy <= py && hy >= qy && py != qy) {
                        const double x = X(g) + (hy - py) * (X(gn) - X(g)) / (qy - py);
                        if (x <= hx && x > qx) {
                            qx = x;
                            hit = g;
                        }
                    }
                }
                if ((hit >= 0 || bridgeEnd >= 0) && qx >= minx + cc / sx) break;
            }
            int64_t target = -1;
            if (hit >= 0 || bridgeEnd >= 0) {
                int64_t mv = bridgeEnd;
                if (hit >= 0) {
                    const int64_t gn = nextVertex(hit);
                    mv = X(hit) < X(gn) ? hit : gn;
                }
                if (qx != hx) {
                    // A vertex inside the triangle (hole point, hit, end) would hide the
                    // end; the one closest in angle to the ray is visible.
                    const double mx = X(mv), my = Y(mv);
                    auto orient = [](double x1, double y1, double x2, double y2, double x3, double y3) {
                        return (x2 - x1) * (y3 - y1) - (y2 - y1) * (x3 - x1);
                    };
                    double tanMin = std::numeric_limits<double>::infinity();
                    double bestx = mx;
                    const int c0 = col(mx), c1 = col(hx);
                    const int r0 = row(std::min(hy, my)), r1 = row(std::max(hy, my));
                    for (int ry = r0; ry <= r1; ++ry)
                        for (int cx = c0; cx <= c1; ++cx) {
                            const size_t c = size_t(ry) * nx + cx;
                            for (int64_t k = cellStart[c]; k < cellStart[c + 1]; ++k) {
                                const int64_t g = cellSegs[k];
                                if (!ready[vertRing[g]]) continue;
                                const double px = X(g), py = Y(g);
                                if (!(hx >= px && px >= mx && hx != px)) continue;
                                const double d1 = orient(hx, hy, qx, hy, px, py);
                                const double d2 = orient(qx, hy, mx, my, px, py);
                                const double d3 = orient(mx, my, hx, hy, px, py);
                                const bool neg = d1 < 0 || d2 < 0 || d3 < 0;
                                const bool pos = d1 > 0 || d2 > 0 || d3 > 0;
                                if (neg && pos) continue;
                                const double tn = std::fabs(hy - py) / (hx - px);
                                if (tn < tanMin || (tn == tanMin && px > bestx)) {
                                    tanMin = tn;
                                    bestx = px;
                                    mv = g;
                                }
                            }
                        }
                }
                target = mv;
            }
            if (target < 0) target = ringOff[biggest];  // not expected: keeps the band's area right
            attach(target, hole, int32_t(gb - ringOff[hole]));
            ready[hole] = 1;
            for (int ry = row(std::min(Y(target), hy)); ry <= row(std::max(Y(target), hy)); ++ry)
                rowBridges[ry].emplace_back(target, gb);
        }
    }

    // Emit: outer rings with their holes spliced in; flat rings as they are.
    // Several holes hung on one vertex leave it in clockwise order from the side
    // the ring arrives by, so that their bridges do not overlap.
    std::vector<std::pair<double, int32_t>> fan;
    auto orderFan = [&](int64_t g, double inx, double iny) {
        fan.clear();
        for (int32_t a = attHead[g]; a >= 0; a = attNext[a]) {
            const int64_t gb = ringOff[attRing[a]] + attPos[a];
            const double ux = inx - X(g), uy = iny - Y(g), wx = X(gb) - X(g), wy = Y(gb) - Y(g);
            const double ccw = std::atan2(ux * wy - uy * wx, ux * wx + uy * wy);
            fan.emplace_back(ccw <= 0 ? -ccw : 2 * std::numbers::pi - ccw, a);
        }
        std::stable_sort(fan.begin(), fan.end(),
                         [](const auto& p, const auto& q) { return p.first < q.first; });
        for (size_t k = 0; k < fan.size(); ++k) attNext[fan[k].second] = k + 1 < fan.size() ? fan[k + 1].second : -1;
        attHead[g] = fan[0].second;
    };
    struct Frame {
        int32_t ring, start, i, att, pid;
        int64_t g;
    };
    std::vector<Frame> stack;
    auto emit = [&](int32_t root, int band) {
        std::vector<int> ring;
        auto put = [&](int32_t p) {
            if (ring.empty() || ring.back() != p) ring.push_back(p);
        };
        stack.clear();
        stack.push_back({root, 0, 0, -1, -1, -1});
        while (!stack.empty()) {
            Frame& f = stack.back();
            if (f.att >= 0) {
                const int32_t a = f.att;
                f.att = attNext[a];
                stack.push_back({attRing[a], attPos[a], 0, -1, -1, -1});
                continue;
            }
            const int32_t n = len(f.ring);
            if (f.i > n) {
                stack.pop_back();
                if (!stack.empty()) put(stack.back().pid);
                continue;
            }
            const int64_t g = ringOff[f.ring] + (f.start + f.i) % n;
            if (f.i < n && attHead[g] >= 0 && attNext[attHead[g]] >= 0) {
                // Arriving from the previous vertex, or for a hole's first vertex from
                // the vertex it hangs on.
                const int64_t from = f.i > 0 ? ringOff[f.ring] + (f.start + f.i - 1) % n
                                     : stack.size() > 1 ? stack[stack.size() - 2].g
                                                        : ringOff[f.ring] + (f.start + n - 1) % n;
                orderFan(g, X(from), Y(from));
            }
            f.g = g;
            f.pid = vpid[g];
            put(f.pid);
            f.att = f.i < n ? attHead[g] : -1;
            ++f.i;
        }
        while (ring.size() > 1 && ring.back() == ring.front()) ring.pop_back();
        if (ring.size() < 3) return;
        ring.push_back(ring.front());
        out.rings.push_back(std::move(ring));
        out.ringValues.push_back(band < int(lev.size()) ? lev[band] : above);
    };
    for (int b = 0; b < nbands; ++b)
        for (int32_t q = bandStart[b]; q < bandStart[b + 1]; ++q) {
            const int32_t r = byBand[q];
            if (kind[r] >= 0 || !linked[r]) emit(r, b);
        }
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
        if (pids.size() < (lineClosed[l] ? 4u : 2u)) continue;
        out.lines.push_back(pids);
        out.lineValues.push_back(lev[lineLevel[l]]);
    }
    BridgeAndEmit();
    return true;
}

}  // namespace

bool CContourBandTracer::Trace(const ContourMesh& mesh, const std::vector<double>& levels,
                               ContourResult& out, std::string& error) {
    out = ContourResult{};
    error.clear();
    const std::vector<double> lev = NormaliseLevels(levels);
    Tracer tracer(mesh, lev, out, error);
    if (!tracer.Run()) {
        out = ContourResult{};
        return false;
    }
    return true;
}

}  // namespace meshline
