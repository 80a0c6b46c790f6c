#pragma once
// The band tracer's working state, shared by its two halves: tracing lines and
// band boundaries (ContourBands.cpp) and hanging holes on their outer rings
// (ContourBridges.cpp). Not for use outside the tracer.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/meshline/ContourBands.h"

namespace meshline::detail {

inline int Next3(int i) { return i == 2 ? 0 : i + 1; }

// Everything one trace needs, as flat arrays indexed by triangle side h = 3t+i,
// edge, node, crossing (edge x level) or output point.
struct Tracer {
    const ContourMeshView m;
    const std::vector<double>& lev;
    ContourResult& out;
    std::string& error;

    int32_t nv = 0, nt = 0;
    std::vector<int32_t> cls;     // band of each node: number of levels <= z
    // One side of a triangle h = 3t+i, in 8 bytes: at field scale the sides are the
    // tracer's largest array. Its start node is not kept: it is a corner of t,
    // read through the triangle's orientation.
    struct Side {
        int32_t across;  // side across (3 * triangle + side index); <0: boundary side -(index+1)
        int32_t cof;     // first crossing of the side's edge
    };
    std::vector<Side> sd;
    // Triangles taken as (c0, c2, c1): clockwise, or flat in a clockwise network.
    std::vector<uint8_t> turned;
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

    Tracer(const ContourMeshView& mesh, const std::vector<double>& levels, ContourResult& o,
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
    // Corner of t that starts side i: turned triangles read corners 0, 2, 1.
    int32_t Corner(int32_t t, int i) const {
        static constexpr int8_t kCorner[2][3] = {{0, 1, 2}, {0, 2, 1}};
        return m.corners[3 * size_t(t) + kCorner[turned[t]][i]];
    }
    // The start nodes of t's sides 0, 1 and 2.
    void Corners(int32_t t, int32_t (&c)[3]) const {
        const size_t k = 3 * size_t(t);
        const int turn = turned[t];
        c[0] = m.corners[k];
        c[1] = m.corners[k + 1 + turn];
        c[2] = m.corners[k + 2 - turn];
    }
    int32_t V(int32_t h) const { return Corner(h / 3, h % 3); }
    int32_t VNext(int32_t h) const { return Corner(h / 3, Next3(h % 3)); }
    bool Boundary(int32_t h) const { return sd[h].across < 0; }
    int32_t BoundaryIndex(int32_t h) const { return -sd[h].across - 1; }
    int32_t Across(int32_t h) const { return sd[h].across; }  // interior sides only
    int32_t Nb(int32_t h) const { return sd[h].across / 3; }
    int Nbe(int32_t h) const { return sd[h].across % 3; }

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

}  // namespace meshline::detail
