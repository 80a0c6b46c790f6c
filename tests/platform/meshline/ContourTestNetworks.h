#pragma once
// Small networks for the contour tests, in the library's record layout, and a
// runner that calls OvGenerateAndFillContour and returns what it produced.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "platform/meshline/Meshline.h"
#include "tests/support/ContourChecks.h"

namespace contour_test {

using contour_checks::Network;
using contour_checks::Output;

// Triangle records (corner, neighbour across edge i, edge kind) from
// counter-clockwise corners; sides pair up only through shared node indexes,
// so nodes split along a fault keep it a barrier.
inline MlTriangles TriangleRecords(const std::vector<int>& corners) {
    const size_t nt = corners.size() / 3;
    std::map<std::pair<int, int>, std::pair<long, int>> sides;
    for (size_t t = 0; t < nt; ++t)
        for (int i = 0; i < 3; ++i)
            sides[{corners[3 * t + i], corners[3 * t + (i + 1) % 3]}] = {long(t), i};
    MlTriangles recs(nt);
    for (size_t t = 0; t < nt; ++t)
        for (int i = 0; i < 3; ++i) {
            const int a = corners[3 * t + i], b = corners[3 * t + (i + 1) % 3];
            const auto it = sides.find({b, a});
            recs[t][3 * i] = a;
            recs[t][3 * i + 1] = it == sides.end() ? -1 : static_cast<int>(it->second.first);
            recs[t][3 * i + 2] = int(it == sides.end() ? EdgeKind::Boundary : EdgeKind::Interior);
        }
    return recs;
}

inline MlNodes NodeRecords(const Network& net) {
    MlNodes nodes;
    for (size_t k = 0; k < net.x.size(); ++k) nodes.push_back({net.x[k], net.y[k], net.z[k], 0.0});
    return nodes;
}

struct Run {
    int result = 0;
    Output out;
};

// The contours of the network's nodes over triangle records as given.
inline Run ContourRecords(const Network& net, const MlTriangles& triangles, const std::vector<double>& levels,
                          double step = 0.0) {
    Run run;
    std::vector<MlPoint> points;
    const MlIndexLists lists(1);
    run.result = OvGenerateAndFillContour(NodeRecords(net), lists, triangles, levels, step, points, run.out.lines,
                                          run.out.lineValues, run.out.rings, run.out.ringValues);
    run.out.points = std::move(points);
    return run;
}

inline Run Contour(const Network& net, const std::vector<double>& levels, double step = 0.0) {
    return ContourRecords(net, TriangleRecords(net.corners), levels, step);
}

// A lattice of nx by ny squares of side h from (x0, y0), each cut into two
// triangles along alternating diagonals; z from f.
inline Network Lattice(int nx, int ny, double h, const std::function<double(double, double)>& f,
                       double x0 = 0, double y0 = 0) {
    Network net;
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) {
            net.x.push_back(x0 + i * h);
            net.y.push_back(y0 + j * h);
            net.z.push_back(f(i * h, j * h));
        }
    auto id = [&](int i, int j) { return j * (nx + 1) + i; };
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const int a = id(i, j), b = id(i + 1, j), c = id(i + 1, j + 1), d = id(i, j + 1);
            if ((i + j) % 2 == 0) net.corners.insert(net.corners.end(), {a, b, c, a, c, d});
            else net.corners.insert(net.corners.end(), {a, b, d, b, c, d});
        }
    return net;
}

// Jitters the interior nodes of a lattice so that triangles are irregular; up to
// 0.2 of the spacing no triangle folds over.
inline void Jitter(Network& net, double amount, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-amount, amount);
    const double minx = *std::min_element(net.x.begin(), net.x.end());
    const double maxx = *std::max_element(net.x.begin(), net.x.end());
    const double miny = *std::min_element(net.y.begin(), net.y.end());
    const double maxy = *std::max_element(net.y.begin(), net.y.end());
    for (size_t k = 0; k < net.x.size(); ++k) {
        if (net.x[k] == minx || net.x[k] == maxx || net.y[k] == miny || net.y[k] == maxy) continue;
        net.x[k] += u(rng);
        net.y[k] += u(rng);
    }
}

// Ring or line as coordinates, a closed one rotated to start at its smallest
// point, so fixtures can state expected output without depending on where
// tracing began.
inline std::vector<std::pair<double, double>> Coords(const Output& out, const std::vector<int>& idx) {
    std::vector<std::pair<double, double>> c;
    for (int i : idx) c.emplace_back(out.points[i][0], out.points[i][1]);
    if (c.size() > 1 && idx.front() == idx.back()) {
        c.pop_back();
        const auto first = std::min_element(c.begin(), c.end());
        std::rotate(c.begin(), first, c.end());
        c.push_back(c.front());
    }
    return c;
}

}  // namespace contour_test
