/*
 * Draws random fields with a known variogram and checks that fitting, kriging plans and
 * cross-validation agree with it. Draw turns a model and a seed into 900 scattered data, which the
 * tests pass to the library and compare with the model or with a slower direct calculation; one
 * test checks the model formulas by hand instead. Each field depends only on its model and seed,
 * so the tests share no state.
 */
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <random>

#include "platform/meshline/Interpolation.h"
#include "platform/meshline/Meshline.h"

using meshline::HardDatum;
using meshline::Variogram;
using meshline::VariogramFamily;

namespace {

// A Gaussian random field with the given variogram on a jittered 30 x 30 grid over a 100 m
// square, drawn by a Cholesky factor of its covariance.
std::vector<HardDatum> Draw(const Variogram& model, unsigned seed) {
    std::mt19937_64 random(seed);
    // Grid steps are 100 / 29, about 3.45 m, so neighbours stay at least 0.45 m apart whatever the
    // jitter. With a nugget of 0, coinciding data would make C singular and its Cholesky factor
    // unusable.
    std::uniform_real_distribution<double> jitter(-1.5, 1.5);
    std::normal_distribution<double> normal;
    std::vector<HardDatum> data;
    for (int j = 0; j < 30; ++j)
        for (int i = 0; i < 30; ++i) data.push_back({i * 100.0 / 29 + jitter(random), j * 100.0 / 29 + jitter(random), 0});
    const int m = static_cast<int>(data.size());
    const double total = model.nugget + model.sill;
    // Covariance is the total sill minus the variogram, so the nugget counts only on the diagonal:
    // with nugget 0.5 and sill 2 the diagonal holds 2.5, while other entries stay below 2.
    Eigen::MatrixXd C(m, m);
    for (int i = 0; i < m; ++i)
        for (int k = 0; k < m; ++k)
            C(i, k) = i == k ? total : total - model(std::hypot(data[i].x - data[k].x, data[i].y - data[k].y));
    const Eigen::LLT<Eigen::MatrixXd> llt(C);
    Eigen::VectorXd u(m);
    for (int i = 0; i < m; ++i) u(i) = normal(random);
    // L times independent unit normals has covariance L L^T = C, which gives z the wanted spatial
    // correlation.
    const Eigen::VectorXd z = llt.matrixL() * u;
    for (int i = 0; i < m; ++i) data[i].v = 10 + z(i);
    return data;
}

}  // namespace

TEST(VariogramFit, ModelsComeBackFromFieldsDrawnFromThem) {
    // Averaged over four draws, the fitted range within 35 % and the total sill within 25 %
    // of the true ones, the nugget within a fifth of the total sill; never negative.
    const struct {
        Variogram truth;
    } cases[] = {
        {{0.5, 2.0, 30, VariogramFamily::Spherical}},
        {{0.2, 1.0, 25, VariogramFamily::Exponential}},
        {{0.1, 3.0, 35, VariogramFamily::Gaussian}},
        {{0.0, 1.0, 20, VariogramFamily::Spherical}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(meshline::FamilyName(c.truth.family));
        double range = 0, total = 0, nugget = 0;
        for (unsigned seed = 1; seed <= 4; ++seed) {
            // The sign checks hold for each draw, the tolerances only for the mean of four. In the
            // first case the mean range must lie in 19.5 to 40.5 and the mean total in 1.875 to
            // 3.125.
            const Variogram fit = meshline::FitVariogram(Draw(c.truth, seed));
            EXPECT_GE(fit.nugget, 0);
            EXPECT_GT(fit.sill, 0);
            range += fit.range / 4, total += (fit.nugget + fit.sill) / 4, nugget += fit.nugget / 4;
        }
        const double trueTotal = c.truth.nugget + c.truth.sill;
        EXPECT_NEAR(range, c.truth.range, 0.35 * c.truth.range);
        EXPECT_NEAR(total, trueTotal, 0.25 * trueTotal);
        EXPECT_NEAR(nugget, c.truth.nugget, 0.2 * trueTotal);
    }
}

TEST(VariogramFit, FamiliesByHand) {
    const Variogram s{0.5, 2, 10, VariogramFamily::Spherical}, e{0.5, 2, 10, VariogramFamily::Exponential},
        g{0.5, 2, 10, VariogramFamily::Gaussian};
    // The variogram jumps at the origin: 0 at distance 0 itself, but the nugget plus a share of
    // the sill at any distance beyond it.
    for (const Variogram* v : {&s, &e, &g}) EXPECT_EQ((*v)(0.0), 0.0);
    EXPECT_NEAR(s(5), 0.5 + 2 * (0.75 - 0.0625), 1e-12);
    EXPECT_NEAR(s(10), 2.5, 1e-12);
    EXPECT_NEAR(s(50), 2.5, 1e-12);
    // The exponent is 3h / range, so the exponential has reached about 95 % of its sill at the
    // range, where the spherical has reached all of it.
    EXPECT_NEAR(e(10), 0.5 + 2 * (1 - std::exp(-3.0)), 1e-12);
    EXPECT_NEAR(g(5), 0.5 + 2 * (1 - std::exp(-0.75)), 1e-12);
}

TEST(VariogramFit, AllDataCrossValidationMatchesRefittingWithoutEachDatum) {
    // The shortcut from one inverse equals kriging each datum from all the others.
    const std::vector<HardDatum> data = Draw({0.2, 1.0, 30, VariogramFamily::Spherical}, 7);
    const std::vector<HardDatum> some(data.begin(), data.begin() + 120);
    meshline::CrossValidation cv;
    ASSERT_TRUE(meshline::CrossValidate(some, kMethodKriging, cv));
    ASSERT_TRUE(cv.plan.allData);
    EXPECT_EQ(cv.count, 120);
    double s = 0, sum = 0;
    for (std::size_t i = 0; i < some.size(); ++i) {
        std::vector<HardDatum> others = some;
        others.erase(others.begin() + static_cast<long>(i));
        double v = 0;
        // The model stays the one planned from all 120 data; refitting it for each omission would
        // measure something else. The error is estimate minus datum, and meanError depends on that
        // sign.
        ASSERT_TRUE(meshline::OrdinaryKrige(others, cv.plan.model, some[i].x, some[i].y, v));
        s += (v - some[i].v) * (v - some[i].v);
        sum += v - some[i].v;
    }
    EXPECT_NEAR(cv.rmse, std::sqrt(s / 120), 1e-8);
    EXPECT_NEAR(cv.meanError, sum / 120, 1e-8);
}

TEST(VariogramFit, NeighbourhoodFollowsTheData) {
    // A few hundred data: all of them. Many: a moving neighbourhood of at least 16.
    const std::vector<HardDatum> data = Draw({0.1, 1.0, 30, VariogramFamily::Exponential}, 3);
    const meshline::KrigingPlan few = meshline::PlanKriging({data.begin(), data.begin() + 250});
    EXPECT_TRUE(few.allData);
    EXPECT_EQ(few.neighbours, 250);
    const meshline::KrigingPlan many = meshline::PlanKriging(data);
    EXPECT_FALSE(many.allData);
    EXPECT_GE(many.neighbours, 16);
    EXPECT_NE(meshline::DescribePlan(many).find("最近"), std::string::npos);
    // Every method but the network-bound one cross-validates.
    for (unsigned method : {kMethodInverseDistance, kMethodKriging, kMethodThinPlateSpline}) {
        meshline::CrossValidation cv;
        ASSERT_TRUE(meshline::CrossValidate(data, method, cv)) << method;
        EXPECT_EQ(cv.count, 900);
        EXPECT_GT(cv.rmse, 0);
        // The total sill is 1.1, a standard deviation near 1.05, so the bound asks for errors not
        // much worse than guessing the mean.
        EXPECT_LT(cv.rmse, 1.2);
    }
    meshline::CrossValidation cv;
    EXPECT_FALSE(meshline::CrossValidate(data, kMethodDiscreteSmooth, cv));
}
