/*
 * Checks how an interpolator turns a list of neighbours and distances into one value for each of
 * its methods 0 to 3. Most tests load points into a CScatteredData, take its interpolator and
 * write the neighbour list by hand, so that the rules are tested without the search. Setting the
 * neighbour count empties that list, so it has to be done before the list is filled. The trend
 * surface is also tested through the complete path with a search, and by calling its static
 * fitting step directly.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "model/Interpolator.h"
#include "model/ScatteredData.h"
#include "platform/framework/Exceptions.h"
#include "tests/model/search/SearchFixtures.h"

using namespace search_test;

namespace {

// Fills the list with (point, distance) pairs; the rest stays empty.
void SetList(CInterpolator& in, const std::vector<SCATTEREDDATAINDEX>& entries) {
    // An empty list still asks for one place, which keeps its index of -1. The count must be set
    // before the array is fetched and filled, because setting it gives a new, empty list.
    in.SetInterpolatePoint(static_cast<int>(std::max<std::size_t>(entries.size(), 1)));
    SCATTEREDDATAINDEX* list = in.GetInterpolateDataIndexArray();
    for (std::size_t k = 0; k < entries.size(); ++k) list[k] = entries[k];
}

}  // namespace

TEST(Interpolator, TwoNeighboursByMethod) {
    // Values 10 and 20 at distances 1 and 2 (points on a line through the query).
    CScatteredData d;
    Load(d, {{1, 0, 1, 10}, {-2, 0, 1, 20}});
    CInterpolator* in = d.GetInterpolator();
    SetList(*in, {{0, 1.0}, {1, 2.0}});
    struct Case {
        int method;
        double expected;
    };
    // Method 0 takes the first neighbour. Method 1 weights by the inverse squared distance: (10 +
    // 20/4) / (1 + 1/4) = 12. Method 2 weights by the inverse distance: (10 + 20/2) / (1 + 1/2) =
    // 40/3. Method 3 cannot fit a surface to two points and gives the mean of 15. Numbers outside
    // 0 to 3 give no value.
    const Case cases[] = {{0, 10.0}, {1, 12.0}, {2, 40.0 / 3.0}, {3, 15.0}, {4, NO_VALUE}, {-1, NO_VALUE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        in->SetCalculateMethod(c.method);
        EXPECT_DOUBLE_EQ(in->Interpolate(0, 0, 0, nullptr), c.expected);
    }
}

TEST(Interpolator, NeighbourRulesForEveryMethod) {
    const double M = NO_VALUE;
    struct Case {
        const char* name;
        std::vector<PointSpec> points;
        std::vector<SCATTEREDDATAINDEX> list;  // query at (0, 0)
        double expected[4];                     // methods 0 to 3
    };
    // Method 0 returns whatever the first entry holds. The other methods give a value only if a
    // valued neighbour is strictly nearer in the plane than the valueless ones, so a tie gives no
    // value. In the second case the valueless point is at 3 and the valued one at 2, so the result
    // is 4 despite the list distances. On a data point its 7 is returned, not a mean or a weight
    // divided by zero.
    const Case cases[] = {
        {"empty list", {{1, 0, 1, 5}}, {}, {M, M, M, M}},
        // Network distances need not follow the coordinates: the valueless rule uses coordinates.
        {"first neighbour without a value, farther in the plane", {{3, 0, 1, M}, {2, 0, 1, 4}}, {{0, 1}, {1, 2}},
         {M, 4, 4, 4}},
        {"on a data point", {{0, 0, 1, 7}, {1, 0, 1, 100}, {0, 1, 1, -3}}, {{0, 0.0}, {1, 1}, {2, 1}}, {7, 7, 7, 7}},
        {"one neighbour", {{1, 0, 1, 9}}, {{0, 1}}, {9, 9, 9, 9}},
        {"valued nearer than the valueless one", {{1, 0, 1, 6}, {2, 0, 1, M}}, {{0, 1}, {1, 2}}, {6, 6, 6, 6}},
        {"valueless nearest", {{1, 0, 1, M}, {2, 0, 1, 6}}, {{0, 1}, {1, 2}}, {M, M, M, M}},
        {"valueless at the same distance as the valued one", {{1, 0, 1, 6}, {0, 1, 1, M}}, {{0, 1}, {1, 1}},
         {6, M, M, M}},
        {"all without a value", {{1, 0, 1, M}, {2, 0, 1, M}}, {{0, 1}, {1, 2}}, {M, M, M, M}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CScatteredData d;
        Load(d, c.points);
        CInterpolator* in = d.GetInterpolator();
        // One list serves all four methods, so interpolating must not alter it.
        SetList(*in, c.list);
        for (int method = 0; method < 4; ++method) {
            in->SetCalculateMethod(method);
            EXPECT_DOUBLE_EQ(in->Interpolate(0, 0, 0, nullptr), c.expected[method]) << "method " << method;
        }
    }
}

TEST(Interpolator, ValueArrayFollowsListEntries) {
    CScatteredData d;
    Load(d, {{2, 0, 1, 111}, {1, 0, 1, 222}});
    CInterpolator* in = d.GetInterpolator();
    SetList(*in, {{1, 1.0}, {0, 2.0}});
    // The array is indexed by place in the list, not by point. Using point numbers would give 20
    // for method 0, and (20 + 10/4) / (1 + 1/4) = 18 for method 1.
    const double values[] = {10, 20};  // for list entry 0 (point 1) and entry 1 (point 0)
    in->SetCalculateMethod(0);
    EXPECT_EQ(in->Interpolate(0, 0, 0, values), 10);
    EXPECT_EQ(in->Interpolate(0, 0, 0, nullptr), 222);
    in->SetCalculateMethod(1);
    EXPECT_DOUBLE_EQ(in->Interpolate(0, 0, 0, values), 12);
}

TEST(Interpolator, UnsortedNetworkListOnAPointTakesItsValue) {
    CScatteredData d;
    Load(d, {{1, 0, 1, 10}, {0, 0, 1, 30}});
    CInterpolator* in = d.GetInterpolator();
    // The entry with distance 0 comes second here, so looking only at the first one would miss it
    // and the weights would divide by zero.
    SetList(*in, {{0, 1.0}, {1, 0.0}});
    for (int method : {1, 2}) {
        in->SetCalculateMethod(method);
        EXPECT_EQ(in->Interpolate(0, 0, 0, nullptr), 30);
    }
}

// A quadratic in x and y has six coefficients, so six suitably placed points determine it. With
// raw coordinates near 1e6 and 2e6 the squares reach about 1e12 and would swamp the small
// differences between points, which is what the tolerance of 1e-6 guards against.
TEST(Interpolator, TrendSurfaceReproducesAQuadraticFarFromTheOrigin) {
    auto f = [](double x, double y) {
        const double X = x - 1e6, Y = y - 2e6;
        return 3 + 0.5 * X - 0.25 * X * X + 2 * Y + 0.125 * X * Y - 0.75 * Y * Y;
    };
    const double pts[6][2] = {{1e6, 2e6}, {1e6 + 3, 2e6}, {1e6, 2e6 + 2}, {1e6 + 2.5, 2e6 + 2.5},
                              {1e6 + 1, 2e6 + 3.5}, {1e6 + 4, 2e6 + 1}};
    std::vector<PointSpec> spec;
    for (const auto& p : pts) spec.push_back({p[0], p[1], 1, f(p[0], p[1])});
    CScatteredData d;
    Load(d, spec);
    d.GetInterpolator()->SetCalculateMethod(3);
    // Raised from the default of five, which is one point short of a unique fit.
    d.GetInterpolator()->SetInterpolatePoint(6);
    const double qx = 1e6 + 1.7, qy = 2e6 + 1.3;
    EXPECT_NEAR(d.Interpolate(qx, qy, 0, 0, 0, 0, 0), f(qx, qy), 1e-6);

    // The fitting step on its own, with the points in another order.
    std::vector<double> xs, ys, vs;
    // Reversed order: the result may not depend on which point comes first.
    for (int k = 5; k >= 0; --k) {
        xs.push_back(pts[k][0]);
        ys.push_back(pts[k][1]);
        vs.push_back(f(pts[k][0], pts[k][1]));
    }
    EXPECT_NEAR(CInterpolator::Interpolate3(qx, qy, xs.data(), ys.data(), vs.data(), 6), f(qx, qy), 1e-6);

    // With the default five neighbours the fit has no unique solution: the mean of the five.
    d.GetInterpolator()->SetInterpolatePoint(5);
    // The margin is small: the left-out point is about 4.34 away and the next farthest, (1e6, 2e6
    // + 2), about 4.30. Moving the query can change which five are averaged.
    const double q2x = 1e6 + 4.2, q2y = 2e6 + 1.1;  // nearest to every point but (1e6, 2e6)
    double mean = 0;
    for (int k = 1; k < 6; ++k) mean += f(pts[k][0], pts[k][1]) / 5;
    EXPECT_NEAR(d.Interpolate(q2x, q2y, 0, 0, 0, 0, 0), mean, 1e-9);
}

TEST(Interpolator, TrendSurfaceWithoutAUniqueFitGivesTheMean) {
    struct Case {
        const char* name;
        std::vector<std::array<double, 3>> points;  // x, y, value
        double expected;
    };
    // Having six points is not enough. On the line x equals y, and on the circle x² + y² is
    // constant, so the terms of the quadratic depend on each other. Both sets add up to 24, which
    // gives 24 / 6 = 4.
    const Case cases[] = {
        {"five points, the default neighbour count",
         {{1e6, 0, 1}, {1e6 + 1, 0, 2}, {1e6, 1, 3}, {1e6 + 1, 1, 4}, {1e6 + 0.5, 0.3, 10}}, 4.0},
        {"six points on one line", {{0, 0, 1}, {1, 1, 2}, {2, 2, 3}, {3, 3, 4}, {4, 4, 5}, {5, 5, 9}}, 4.0},
        {"six points on one circle",
         {{1, 0, 1}, {0, 1, 2}, {-1, 0, 3}, {0, -1, 4}, {0.6, 0.8, 5}, {-0.8, 0.6, 9}}, 4.0},
        {"three points", {{0, 0, 3}, {1, 0, 6}, {0, 1, 9}}, 6.0},
        {"two points", {{0, 0, 3}, {1, 0, 6}}, 4.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> xs, ys, vs;
        for (const auto& p : c.points) {
            xs.push_back(p[0]);
            ys.push_back(p[1]);
            vs.push_back(p[2]);
        }
        EXPECT_DOUBLE_EQ(CInterpolator::Interpolate3(xs[0] + 0.2, ys[0] + 0.1, xs.data(), ys.data(), vs.data(),
                                                     static_cast<int>(xs.size())),
                         c.expected);
    }
}

TEST(Interpolator, NewNeighbourCountGivesAnEmptyList) {
    CInterpolator in;
    EXPECT_EQ(in.GetInterpolatePoint(), 5);
    const auto before = in.GetListGeneration();
    in.SetInterpolatePoint(8);
    EXPECT_NE(in.GetListGeneration(), before);
    ASSERT_EQ(in.GetInterpolatePoint(), 8);
    const CInterpolator& view = in;
    for (int k = 0; k < 8; ++k) EXPECT_EQ(view.GetInterpolateDataIndexArray()[k].index, -1);
    in.SetCalculateMethod(0);
    EXPECT_EQ(in.Interpolate(0, 0, 0, nullptr), NO_VALUE);
    // A refused count must leave the old one in force, as the next check shows.
    EXPECT_THROW(in.SetInterpolatePoint(-1), CInvalidArgException);
    EXPECT_EQ(in.GetInterpolatePoint(), 8);
}
