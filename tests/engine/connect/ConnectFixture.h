#pragma once
// Small hand-made networks for the connection of category regions: points with kinds and
// values, clockwise triangles linked by their shared edges, and an outer boundary line
// through the hull points in clockwise order that the unlinked edges lie on.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/ScatteredTracer.h"
#include "model/ScatteredData.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/mapdoc/ObjectFactory.h"
#include "tests/support/HandNetwork.h"
#include "tests/support/NetworkChecks.h"

namespace connect_test {

// Opens the network and the steps to the tests.
class ConnectTracer : public CScatteredTracer {
public:
    using CScatteredTracer::CScatteredTracer;
    std::vector<CScatteredTriangle>& Triangles() { return m_triangles; }
    void SetSteps(const std::vector<CONTOURSTEPVALUE>& steps) { m_stepValues = steps; }
    void SetLevel(BYTE level, double value) {
        m_currentConnectionLevel = level;
        m_currentStepValue = value;
    }
};

using NodeSpec = hand_network::NodeSpec;

inline CONTOURSTEPVALUE Step(double value, BYTE level, const char* text = "砂岩") {
    CONTOURSTEPVALUE s;
    s.dValue = value;
    s.byteEnhanceConnection = level;
    s.SetText(text);
    return s;
}

class ConnectFixture : public ::testing::Test {
protected:
    ConnectFixture() : tracer(&data) {
        data.Initialize(0, 1);
        layer = map.NewLayer("多边形", QW_COORDINATE_MAP);
        layer->SetSmooth(0);
        tracer.SetContourPolygonLayer(layer);
        tracer.SetProcessBar(0);
    }

    // Builds the network; `hull` lists the hull points clockwise.
    void Build(const std::vector<NodeSpec>& nodes, const std::vector<std::array<int, 3>>& triangles,
               const std::vector<int>& hull) {
        hand_network::Network net;
        net.nodes = nodes;
        net.triangles = triangles;
        net.hull = hull;
        Build(net);
    }
    void Build(const hand_network::Network& net) {
        outer = hand_network::Build(net, data, *layer, tracer.Triangles());
        tracer.AddDataValueToTriangle();
        Check();
    }

    // A lattice of nx by ny points `spacing` apart; value(i, j) gives each value, the outer
    // ring of lattice points are border points when `borderRing`.
    template <class Value>
    void BuildLattice(int nx, int ny, double spacing, Value value, bool borderRing = true) {
        Build(hand_network::Lattice(nx, ny, spacing, value, borderRing));
    }

    void Check() {
        EXPECT_EQ(network_checks::CheckNetwork(tracer.GetTriangleArray(), tracer.GetTriangleCount(), data, 1e-9), "");
    }

    double Area() const {
        const CScatteredData& d = data;
        const CScatteredPoint* p = d.GetPointBuf();
        double sum = 0;
        for (int t = 0; t < tracer.GetTriangleCount(); ++t) {
            int c[3];
            tracer.GetTriangleArray()[t].GetPointIndex(c);
            sum += -((p[c[1]].x - p[c[0]].x) * (p[c[2]].y - p[c[0]].y) - (p[c[2]].x - p[c[0]].x) * (p[c[1]].y - p[c[0]].y)) / 2;
        }
        return sum;
    }

    // Groups of the non-border network points of `value`, joined along edges whose two
    // ends both carry it (read from the data set).
    int Regions(double value) const {
        const CScatteredData& d = data;
        const int n = d.GetDataCount();
        std::vector<int> parent(static_cast<std::size_t>(n));
        std::iota(parent.begin(), parent.end(), 0);
        auto root = [&](int p) {
            while (parent[p] != p) p = parent[p] = parent[parent[p]];
            return p;
        };
        auto in = [&](int p) { return !d.GetPointBuf()[p].IsBorderPoint() && d.GetData(p, 0) == value; };
        std::set<int> members;
        for (int t = 0; t < tracer.GetTriangleCount(); ++t)
            for (int k = 0; k < 3; ++k) {
                const CScatteredBorder& e = tracer.GetTriangleArray()[t].m_borders[k];
                if (in(e.m_startPoint)) members.insert(e.m_startPoint);
                if (in(e.m_startPoint) && in(e.m_endPoint)) parent[root(e.m_startPoint)] = root(e.m_endPoint);
            }
        std::set<int> roots;
        for (int p : members) roots.insert(root(p));
        return static_cast<int>(roots.size());
    }

    int CellNodes() const {
        const CScatteredData& d = data;
        int count = 0;
        for (int i = 0; i < d.GetDataCount(); ++i) count += d.GetPointBuf()[i].IsCellNodePoint() ? 1 : 0;
        return count;
    }

    CScatteredData data;
    CQWMap map;
    CQWLayer* layer = nullptr;
    CQWObjectPolyline* outer = nullptr;
    ConnectTracer tracer;
};

}  // namespace connect_test
