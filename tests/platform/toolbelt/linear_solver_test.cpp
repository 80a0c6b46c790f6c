#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/toolbelt/LinearSolver.h"

namespace {

struct SolveCase {
    const char* name;
    int n;
    std::vector<double> a;
    std::vector<double> b;
    std::vector<double> expected;  // empty: the system must be refused
};

// Equal element by element, not-a-number included.
bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

}  // namespace

TEST(LinearSolver, SolvesOrRefusesByCase) {
    const double inf = std::numeric_limits<double>::infinity();
    const SolveCase cases[] = {
        {"diagonal", 2, {2, 0, 0, 4}, {2, 8}, {1, 2}},
        {"needs a row swap: zero in the first pivot", 3, {0, 1, 1, 1, 0, 1, 1, 1, 0}, {5, 4, 3}, {1, 2, 3}},
        {"small first pivot would lose the answer without pivoting", 2, {1e-20, 1, 1, 1}, {1, 2}, {1, 1}},
        {"one unknown", 1, {4}, {2}, {0.5}},
        {"dependent rows", 3, {1, 2, 3, 2, 4, 6, 1, 0, 1}, {1, 2, 3}, {}},
        {"rows equal up to rounding", 2, {1, 1, 1, 1 + 1e-15}, {1, 2}, {}},
        {"all zero", 2, {0, 0, 0, 0}, {0, 0}, {}},
        {"no unknowns", 0, {}, {}, {}},
        {"infinite element", 2, {1, 0, 0, inf}, {1, 1}, {}},
        {"not-a-number right-hand side", 2, {1, 0, 0, 1}, {1, std::nan("")}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> a0 = c.a, b0 = c.b;
        std::vector<double> x(static_cast<std::size_t>(std::max(c.n, 1)), -7.0);
        const int ok = Gauss(c.a.data(), c.b.data(), c.n, x.data());
        EXPECT_TRUE(SameBits(c.a, a0)) << "a is not changed";
        EXPECT_TRUE(SameBits(c.b, b0)) << "b is not changed";
        if (c.expected.empty()) {
            EXPECT_EQ(ok, 0);
            for (double v : x) EXPECT_EQ(v, -7.0) << "a refused system leaves x alone";
        } else {
            ASSERT_EQ(ok, 1);
            for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_NEAR(x[i], c.expected[i], 1e-12);
        }
    }
}

// Normal equations of a quadratic surface over five points have rank five; rounding leaves a
// last pivot of noise that must not pass for a solution.
TEST(LinearSolver, RefusesRankDeficientNormalEquations) {
    const double pts[5][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0.5, 0.3}};
    double a[36] = {}, b[6] = {};
    for (const auto& p : pts) {
        const double basis[6] = {1, p[0], p[0] * p[0], p[1], p[0] * p[1], p[1] * p[1]};
        for (int r = 0; r < 6; ++r) {
            for (int s = 0; s < 6; ++s) a[r * 6 + s] += basis[r] * basis[s];
            b[r] += basis[r] * (p[0] + p[1]);
        }
    }
    double x[6];
    EXPECT_EQ(Gauss(a, b, 6, x), 0);
}

TEST(LinearSolver, ToleranceIsRelativeToTheMatrix) {
    // The same well-posed system scaled far down is still solvable; a relative test does
    // not mistake small elements for a singular system.
    const double a[4] = {2e-200, 1e-200, 1e-200, 3e-200};
    const double b[2] = {5e-200, 10e-200};
    double x[2];
    ASSERT_EQ(Gauss(a, b, 2, x), 1);
    EXPECT_NEAR(x[0], 1.0, 1e-12);
    EXPECT_NEAR(x[1], 3.0, 1e-12);
}
