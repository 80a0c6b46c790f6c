// Contours run smooth up to the boundary: a moving neighbourhood changes its set from node to
// node, and far from the wells each change is a step in the surface; with all data (a field
// of the demo's size) the surface has none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/meshline/Interpolation.h"
#include "platform/meshline/Meshline.h"

using meshline::HardDatum;

namespace {

constexpr int kColumns = 96, kRows = 81;
constexpr double kStep = 100, kX0 = -1500, kY0 = -1500;

// 130 wells on a jittered 500 m grid, a smooth porosity-like surface.
std::vector<HardDatum> Wells() {
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> jitter(-120, 120);
    std::vector<HardDatum> wells;
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 13; ++i) {
            const double x = i * 500 + jitter(random), y = j * 500 + jitter(random);
            wells.push_back({x, y, 15 + 3 * std::sin(x / 1800) * std::cos(y / 1500) + 0.0004 * x});
        }
    return wells;
}

// The largest second difference along the rows and columns of a node grid reaching 1.5 km
// beyond the wells, taken where the middle node lies more than 600 m (a well spacing and
// more) from every well, as a fraction of a tenth of the data's spread (a contour interval).
// Near a well the surface bends as the model says; out there a step shows.
double WorstKink(const std::vector<double>& z, const std::vector<HardDatum>& wells) {
    std::vector<char> away(static_cast<std::size_t>(kColumns) * kRows, 1);
    for (int j = 0; j < kRows; ++j)
        for (int i = 0; i < kColumns; ++i)
            for (const HardDatum& w : wells)
                if (std::hypot(kX0 + i * kStep - w.x, kY0 + j * kStep - w.y) <= 600) away[j * kColumns + i] = 0;
    auto far = [&](int i, int j) { return away[j * kColumns + i] != 0; };
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (const HardDatum& w : wells) lo = std::min(lo, w.v), hi = std::max(hi, w.v);
    const double interval = (hi - lo) / 10;
    double worst = 0;
    auto at = [&](int i, int j) { return z[static_cast<std::size_t>(j) * kColumns + i]; };
    for (int j = 0; j < kRows; ++j)
        for (int i = 1; i + 1 < kColumns; ++i)
    for (int j = 1; j + 1 < kRows; ++j)
        for (int i = 0; i < kColumns; ++i)
            if (far(i, j)) worst = std::max(worst, std::fabs(at(i, j - 1) - 2 * at(i, j) + at(i, j + 1)));
    return worst / interval;
}

}  // namespace

TEST(InterpSmoothness, AFieldOfTheDemosSizeKrigesWithAllDataAndNoSteps) {
    const std::vector<HardDatum> wells = Wells();
    MlNodes nodes;
    std::vector<MlPoint> hard;
    for (int j = 0; j < kRows; ++j)
        for (int i = 0; i < kColumns; ++i) nodes.push_back({kX0 + i * kStep, kY0 + j * kStep, 0});
    MlTriangles triangles;
    MlIndexLists lists(1);
    for (int j = 0; j + 1 < kRows; ++j)
        for (int i = 0; i + 1 < kColumns; ++i) {
            const int a = j * kColumns + i, b = a + 1, c = a + kColumns, d = c + 1;
            triangles.push_back({a, -1, 0, b, -1, 0, d, -1, 0});
            triangles.push_back({a, -1, 0, d, -1, 0, c, -1, 0});
        }
    for (std::size_t k = 0; k < nodes.size(); ++k) lists[0].push_back(static_cast<long>(k));
    for (const HardDatum& w : wells) hard.push_back({w.x, w.y, w.v});
    std::vector<double> z;
    ASSERT_EQ(OvInterploateTrangleNet({}, nodes, lists, triangles, std::vector<int>(nodes.size(), 0), hard,
                                      kMethodKriging, 0, 0, 0, z),
              1);
    ASSERT_TRUE(meshline::PlanKriging(wells).allData);
    // All data: no second difference beyond 2 % of a contour interval out there.
    const double smooth = WorstKink(z, wells);
    EXPECT_LT(smooth, 0.02);

    // The same model with the 16 nearest data: the steps the check is there to catch.
    const meshline::Variogram model = meshline::PlanKriging(wells).model;
    const meshline::PointGrid grid(wells);
    std::vector<double> local(nodes.size());
    std::vector<std::pair<double, int>> near;
    for (std::size_t v = 0; v < nodes.size(); ++v) {
        grid.Nearest(nodes[v][0], nodes[v][1], 16, near);
        std::vector<HardDatum> nb;
        for (const auto& [d2, d] : near) nb.push_back(wells[d]);
        ASSERT_TRUE(meshline::OrdinaryKrige(nb, model, nodes[v][0], nodes[v][1], local[v]));
    }
    EXPECT_GT(WorstKink(local, wells), 5 * smooth) << smooth;
}
