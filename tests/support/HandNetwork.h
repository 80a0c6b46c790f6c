#pragma once
// Hand-made networks for tests of the tracers: points with kinds and values, clockwise
// triangles linked by their shared edges, and an outer boundary line through the hull
// points in clockwise order that the unlinked edges lie on.
#include <array>
#include <map>
#include <utility>
#include <vector>

#include "engine/ScatteredTracer.h"
#include "model/ScatteredData.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/mapdoc/ObjectFactory.h"

namespace hand_network {

struct NodeSpec {
    double x, y;
    double value;
    bool border = false;
};

struct Network {
    std::vector<NodeSpec> nodes;
    std::vector<std::array<int, 3>> triangles;
    std::vector<int> hull;  // clockwise
};

// Adds the nodes to `data` (value column 0), the hull as an outer boundary line to `layer`,
// and links the triangles into `tris`. Returns the boundary line.
inline CQWObjectPolyline* Build(const Network& net, CScatteredData& data, CQWLayer& layer,
                                std::vector<CScatteredTriangle>& tris) {
    for (const NodeSpec& n : net.nodes) {
        const int row = n.border ? data.AddBorderPoint(n.x, n.y) : data.AddOriginPoint(n.x, n.y);
        data.SetData(row, 0, n.value);
    }
    std::vector<FLOATPOINT> pts;
    for (int h : net.hull) pts.emplace_back(net.nodes[static_cast<std::size_t>(h)].x, net.nodes[static_cast<std::size_t>(h)].y);
    CQWObjectPolyline* outer = AfxGetObjectFactory()->CreateLine();
    outer->SetLayer(&layer);
    outer->SetClose(1);
    outer->SetPoint(pts.data(), static_cast<int>(pts.size()));
    outer->SetTypeName(OUT_BORDER_TYPE_NAME);
    layer.AddObject(outer);

    tris.clear();
    std::map<std::pair<int, int>, std::pair<int, int>> edges;
    for (const auto& c : net.triangles) {
        CScatteredTriangle t;
        for (int k = 0; k < 3; ++k) t.SetPointIndex(static_cast<BYTE>(k), c[static_cast<std::size_t>(k)]);
        for (int k = 0; k < 3; ++k) edges[{c[k], c[(k + 1) % 3]}] = {static_cast<int>(tris.size()), k};
        tris.push_back(t);
    }
    const int m = static_cast<int>(net.hull.size());
    for (auto& [key, where] : edges) {
        CScatteredBorder& e = tris[static_cast<std::size_t>(where.first)].m_borders[where.second];
        auto back = edges.find({key.second, key.first});
        if (back != edges.end()) {
            e.m_neighbor = back->second.first;
            e.m_neighborEdge = static_cast<BYTE>(back->second.second);
            continue;
        }
        for (int i = 0; i < m; ++i)
            if (net.hull[static_cast<std::size_t>(i)] == key.first && net.hull[static_cast<std::size_t>((i + 1) % m)] == key.second) {
                e.m_pBorderLine = outer;
                e.m_startPosition = i;
                e.m_endPosition = i + 1;
            }
    }
    return outer;
}

// A lattice of nx by ny points `spacing` apart, split into two triangles a square; value(i, j)
// gives each value; the outer ring of points are border points when `borderRing`.
template <class Value>
Network Lattice(int nx, int ny, double spacing, Value value, bool borderRing = true) {
    Network net;
    auto id = [&](int i, int j) { return j * nx + i; };
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const bool ring = i == 0 || j == 0 || i == nx - 1 || j == ny - 1;
            net.nodes.push_back({i * spacing, j * spacing, value(i, j), borderRing && ring});
        }
    for (int j = 0; j + 1 < ny; ++j)
        for (int i = 0; i + 1 < nx; ++i) {
            net.triangles.push_back({id(i, j), id(i + 1, j + 1), id(i + 1, j)});
            net.triangles.push_back({id(i, j), id(i, j + 1), id(i + 1, j + 1)});
        }
    for (int j = 0; j < ny; ++j) net.hull.push_back(id(0, j));
    for (int i = 1; i < nx; ++i) net.hull.push_back(id(i, ny - 1));
    for (int j = ny - 2; j >= 0; --j) net.hull.push_back(id(nx - 1, j));
    for (int i = nx - 2; i >= 1; --i) net.hull.push_back(id(i, 0));
    return net;
}

}  // namespace hand_network
