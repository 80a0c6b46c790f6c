#pragma once
// The pieces of the interpolation on a network, exposed for tests and benches.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/meshline/Meshline.h"

namespace meshline {

struct HardDatum {
    double x, y, v;
};

// Nearest data by straight-line distance, over a kd-tree (median splits, small leaves),
// so queries far from the data cost no more than near ones.
class PointGrid {
public:
    explicit PointGrid(const std::vector<HardDatum>& data);
    // The k nearest (squared distance, datum index), nearest first.
    void Nearest(double x, double y, int k, std::vector<std::pair<double, int>>& out) const;

private:
    static constexpr int kLeafSize = 8;
    struct Node {
        int begin, end;    // range in m_items
        int left, right;   // children, -1 for a leaf
        int axis;          // 0 x, 1 y
        double split;      // coordinate of the split
    };
    int Build(int begin, int end, int depth);

    const std::vector<HardDatum>& m_data;
    std::vector<Node> m_nodes;
    std::vector<int> m_items;   // datum indexes in tree order
    std::vector<double> m_xy;   // their x and y, in the same order
};

// Node adjacency along the network's edges (CSR), with edge lengths.
struct NetGraph {
    std::vector<int> first;      // per node, first entry in adj
    std::vector<int> adj;        // neighbour nodes
    std::vector<double> length;  // edge lengths
    static NetGraph FromTriangles(const std::vector<MlPoint>& nodes, const MlIndexLists& triangles,
                                  const std::vector<int>* group = nullptr, int groups = 0);
};

// Finds the triangle holding a point, over a bucket grid of triangle boxes.
class TriangleLocator {
public:
    TriangleLocator(const std::vector<MlPoint>& nodes, const MlIndexLists& triangles);
    // The triangle holding (x, y) and the barycentric weights of its corners 0, 3, 6; -1 when none.
    long Locate(double x, double y, double w[3]) const;

private:
    const std::vector<MlPoint>& m_nodes;
    const MlIndexLists& m_triangles;
    double m_x0 = 0, m_y0 = 0, m_cell = 1;
    int m_nx = 1, m_ny = 1;
    std::vector<int> m_first, m_items;
};

// Each node's k nearest data along the network (distance, datum), nearest first: the length of
// the shortest path along the links to a corner of the datum's triangle, then straight to the
// datum. Where no fault (a split of the network) is near a node, its nearest data in a straight
// line, which then reach it without crossing one.
struct NeighbourLabels {
    int k = 0;
    std::vector<int> count;    // per node, data found
    std::vector<double> dist;  // k per node
    std::vector<int> datum;    // k per node
};
void NetworkNearest(const std::vector<MlPoint>& nodes, const MlIndexLists& triangles, const std::vector<HardDatum>& data,
                    int k, NeighbourLabels& out);

// Exponential model with a nugget: g(h) = nugget + sill * (1 - exp(-3h / range)) for h > 0, g(0) = 0.
struct Variogram {
    double nugget = 0, sill = 1, range = 1;
    double operator()(double h) const;
};

// Fitted to the experimental semivariogram of the data (15 lag classes up to half
// the data's diagonal, all pairs or an even sample of 200000): for each range of a
// log-spaced search, nugget and sill by least squares weighted with the pair counts
// (both kept >= 0); the range with the least weighted error wins.
Variogram FitVariogram(const std::vector<HardDatum>& data);

// Ordinary kriging at (x, y) from the given neighbours; false when the system is singular.
bool OrdinaryKrige(const std::vector<HardDatum>& neighbours, const Variogram& model, double x, double y, double& value);

// Thin-plate spline through the data (kernel r^2 log r plus a plane), exact at the data.
class ThinPlateSpline {
public:
    bool Fit(const std::vector<HardDatum>& data);
    double operator()(double x, double y) const;

private:
    std::vector<HardDatum> m_data;
    std::vector<double> m_w;  // kernel weights
    double m_a0 = 0, m_ax = 0, m_ay = 0, m_cx = 0, m_cy = 0, m_scale = 1;
};

}  // namespace meshline
