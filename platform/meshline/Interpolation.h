#pragma once
// The pieces of the interpolation on a network, exposed for tests and benches.
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/meshline/Meshline.h"

namespace meshline {

struct HardDatum {
    double x, y, v;
};

// Nearest data by straight-line distance, over a kd-tree (median splits, small leaves, the
// box of each subtree), so queries far from the data cost no more than near ones. Equal
// distances are ordered by datum index.
class PointGrid {
public:
    explicit PointGrid(const std::vector<HardDatum>& data);
    // The k nearest (squared distance, datum index), nearest first.
    void Nearest(double x, double y, int k, std::vector<std::pair<double, int>>& out) const;
    // Every datum within squared distance r2 of (x, y), as (squared distance, datum index), in
    // no particular order.
    void Within(double x, double y, double r2, std::vector<std::pair<double, int>>& out) const;

private:
    static constexpr int kLeafSize = 8;
    struct Node {
        int begin, end;    // range in m_items
        int left, right;   // children, -1 for a leaf
        int axis;          // 0 x, 1 y
        double split;      // coordinate of the split
        double x0, x1, y0, y1;  // box of the subtree's points
    };
    int Build(int begin, int end, int depth);
    static double BoxDistance2(const Node& n, double x, double y);

    const std::vector<HardDatum>& m_data;
    std::vector<Node> m_nodes;
    std::vector<int> m_items;   // datum indexes in tree order
    std::vector<double> m_xy;   // their x and y, in the same order
};

// Node adjacency along the network's edges (CSR).
struct NetGraph {
    std::vector<int> first;      // per node, first entry in adj
    std::vector<int> adj;        // neighbour nodes, in increasing order
    // With `only`, lists only the nodes v with (*only)[v] >= 0 (every other list is empty).
    static NetGraph FromTriangles(const MlNodes& nodes, const MlTriangles& triangles,
                                  const std::vector<int>* group = nullptr, int groups = 0,
                                  const std::vector<int>* only = nullptr);
};

// Finds the triangle holding a point, over a bucket grid of triangle boxes.
class TriangleLocator {
public:
    TriangleLocator(const MlNodes& nodes, const MlTriangles& triangles);
    // The triangle holding (x, y) and the barycentric weights of its corners 0, 3, 6; -1 when none.
    long Locate(double x, double y, double w[3]) const;

private:
    const MlNodes& m_nodes;
    const MlTriangles& m_triangles;
    double m_x0 = 0, m_y0 = 0, m_cell = 1;
    int m_nx = 1, m_ny = 1;
    std::vector<int> m_first, m_items;
};

// Where each point falls: the answers of TriangleLocator::Locate, from one pass over the
// triangles that keeps nothing per triangle (the locator's cell lists cost several integers a
// triangle, for the few thousand data points of a network of millions of triangles).
struct PointLocation {
    long triangle = -1;       // -1 when none holds the point
    double w[3] = {0, 0, 0};  // barycentric weights of corners 0, 3, 6
};
std::vector<PointLocation> LocatePoints(const MlNodes& nodes, const MlTriangles& triangles,
                                        const std::vector<HardDatum>& points);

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
void NetworkNearest(const MlNodes& nodes, const MlTriangles& triangles, const std::vector<HardDatum>& data,
                    int k, NeighbourLabels& out);
// The same search handing each node's answer to `sink` as soon as it is known, once per node, on
// the search's threads (each node's answer is the same in any order): `count` data (indexes into
// `data`) and their distances, nearest first. Nothing is kept per node, so a big network's answers
// cost no memory. A sink returning false stops the search, which then returns false.
using NeighbourSink = std::function<bool(int node, int count, const int* datum, const double* dist)>;
bool NetworkNearest(const MlNodes& nodes, const MlTriangles& triangles, const std::vector<HardDatum>& data,
                    int k, const NeighbourSink& sink);

// A variogram model with a nugget; range is the practical range (the model reaches 95 % of
// its sill there, or all of it for the spherical model). g(0) = 0.
//   spherical:   nugget + sill * (1.5 t - 0.5 t^3), t = h / range (1 beyond)
//   exponential: nugget + sill * (1 - exp(-3 h / range))
//   Gaussian:    nugget + sill * (1 - exp(-3 (h / range)^2))
enum class VariogramFamily { Exponential, Spherical, Gaussian };
struct Variogram {
    double nugget = 0, sill = 1, range = 1;
    VariogramFamily family = VariogramFamily::Exponential;
    double operator()(double h) const;
};
// The family's name as reports show it: "球状", "指数", "高斯".
const char* FamilyName(VariogramFamily family);

// One lag class of the experimental semivariogram.
struct VariogramLag {
    double h = 0, gamma = 0, pairs = 0;  // mean distance, semivariance, pair count
};
// 15 classes of equal width up to a third of the data's diagonal (pairs farther apart say
// little about the structure and are few); all pairs, or an even sample of 200000.
std::vector<VariogramLag> ExperimentalVariogram(const std::vector<HardDatum>& data);

// Fitted to the experimental semivariogram as a geostatistician would: each family
// (spherical, exponential, Gaussian) by least squares weighted with pairs / h^2 (the near
// lags, which decide the estimates, count most); for each range of a search, nugget and sill
// by weighted linear least squares with both kept >= 0, the best range refined; the family
// with the least weighted error wins.
Variogram FitVariogram(const std::vector<HardDatum>& data);
// Each family's fit, the best fitting first.
std::vector<Variogram> FitVariogramFamilies(const std::vector<HardDatum>& data);

// The kriging set-up chosen for some data: of the fitted families, the one leave-one-out
// cross-validation prefers, and the neighbourhood: all data up to a few hundred points,
// otherwise 16 to 32 nearest (16 beyond a few thousand data), as cross-validation on a
// sample of about 400 data prefers.
struct KrigingPlan {
    Variogram model;
    int neighbours = 16;
    bool allData = false;
    double crossValidatedRmse = HUGE_VAL;  // of the choice, on the data (or the sample) tried
};
KrigingPlan PlanKriging(const std::vector<HardDatum>& data);
// The plan in the words the run reports.
std::string DescribePlan(const KrigingPlan& plan);

// Leave-one-out cross-validation of a method (a MeshlineMethod) on the data: each datum
// estimated from the others, in a straight line (no network). Errors are estimate - datum.
struct CrossValidation {
    int count = 0;         // data estimated
    double rmse = 0;       // root mean squared error
    double meanError = 0;  // mean error (bias)
    KrigingPlan plan;      // kriging's set-up, for kriging
};
bool CrossValidate(const std::vector<HardDatum>& data, unsigned method, CrossValidation& out);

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
