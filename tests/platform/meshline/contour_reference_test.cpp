// Lines and band areas against matplotlib's tricontour/tricontourf on the same
// triangles, values and levels (fixtures made by tools/meshline_contour_reference.sh).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/platform/meshline/ContourTestNetworks.h"

namespace {

// One fixture: linePoints runs parallel to levels, and bandAreas has one entry more, for the bands
// below, between and above them. Two levels need three areas.
struct Reference {
    contour_checks::Network net;
    std::vector<double> levels;
    std::vector<std::vector<std::pair<double, double>>> linePoints;  // per level
    std::vector<double> bandAreas;
};

// A missing file is reported with EXPECT_TRUE because the ASSERT macros need a function returning
// void; the parse that follows then throws on the unreadable stream.
Reference Load(const std::string& name) {
    std::ifstream f(std::string(ZEL_TEST_DATA_DIR) + "/meshline/contour_" + name + ".json");
    EXPECT_TRUE(f.good()) << name;
    const nlohmann::json j = nlohmann::json::parse(f);
    Reference r;
    for (const auto& n : j["nodes"]) {
        r.net.x.push_back(n[0]);
        r.net.y.push_back(n[1]);
        r.net.z.push_back(n[2]);
    }
    for (const auto& t : j["triangles"])
        for (int c = 0; c < 3; ++c) r.net.corners.push_back(t[c]);
    r.levels = j["levels"].get<std::vector<double>>();
    for (const auto& level : j["linePoints"]) {
        // The reference is done with before the next level is appended, which may move the outer
        // vector's elements.
        auto& pts = r.linePoints.emplace_back();
        for (const auto& p : level) pts.emplace_back(p[0], p[1]);
    }
    r.bandAreas = j["bandAreas"].get<std::vector<double>>();
    return r;
}

TEST(ContourReference, SameLinePointsAndBandAreasAsMatplotlib) {
    for (const char* name : {"smooth_jittered", "rough_values", "hole_and_fault", "oil_field_coordinates"}) {
        SCOPED_TRACE(name);
        const Reference ref = Load(name);
        ASSERT_EQ(ref.bandAreas.size(), ref.levels.size() + 1);
        const auto run = contour_test::Contour(ref.net, ref.levels);
        ASSERT_EQ(run.result, 1);
        EXPECT_EQ(contour_checks::CheckAll(ref.net, ref.levels, run.out), "");

        // Band areas, each within 1e-9 of itself.
        const double total = contour_checks::NetworkArea(ref.net);
        // The lower left corner serves as origin for the ring areas, since products of large
        // coordinates would use up digits that a relative 1e-9 needs.
        const double ox = *std::min_element(ref.net.x.begin(), ref.net.x.end());
        const double oy = *std::min_element(ref.net.y.begin(), ref.net.y.end());
        std::vector<double> areas(ref.levels.size() + 1, 0.0);
        for (size_t r = 0; r < run.out.rings.size(); ++r) {
            const int k = contour_checks::detail::BandOfValue(ref.levels, run.out.ringValues[r]);
            // A negative band must stop the test here, before k serves as an index.
            ASSERT_GE(k, 0);
            areas[k] += contour_checks::detail::RingArea(run.out, run.out.rings[r], ox, oy);
        }
        // The tolerance has a floor of 1e-15 of the total area, so that a band with area 0 is not
        // held to a tolerance of 0.
        for (size_t k = 0; k < areas.size(); ++k)
            EXPECT_NEAR(areas[k], ref.bandAreas[k], 1e-9 * std::max(ref.bandAreas[k], 1e-6 * total)) << "band " << k;

        // Line points of every level: the same set, each point within 1e-9 relative.
        for (size_t k = 0; k < ref.levels.size(); ++k) {
            std::vector<std::pair<double, double>> mine;
            for (size_t l = 0; l < run.out.lines.size(); ++l) {
                if (run.out.lineValues[l] != ref.levels[k]) continue;
                for (int p : run.out.lines[l]) {
                    const std::pair<double, double> xy{run.out.points[p][0], run.out.points[p][1]};
                    // Closed lines give their first point twice and lines may share points, so
                    // exact repeats are dropped before the counts are compared.
                    if (std::find(mine.begin(), mine.end(), xy) == mine.end()) mine.push_back(xy);
                }
            }
            const auto& theirs = ref.linePoints[k];
            EXPECT_EQ(mine.size(), theirs.size()) << "level " << ref.levels[k];
            // The search goes from mine to theirs; surplus reference points show in the size
            // comparison above.
            int unmatched = 0;
            for (const auto& p : mine) {
                // A point at (20000000, 4000000) may be off by 0.02, one at (0.5, 0.2) by 1e-9,
                // because the scale never falls below 1.
                const double tol = 1e-9 * std::max({std::fabs(p.first), std::fabs(p.second), 1.0});
                bool found = false;
                for (const auto& q : theirs)
                    found = found || (std::fabs(p.first - q.first) <= tol && std::fabs(p.second - q.second) <= tol);
                unmatched += !found;
            }
            EXPECT_EQ(unmatched, 0) << "level " << ref.levels[k];
        }
    }
}

}  // namespace
