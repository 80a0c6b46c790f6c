// The hash grid against the scan it replaces: the lowest accepted id within the tolerance,
// through inserts, removes and growth, near cell borders and at oil-field coordinates.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "model/PointHashGrid.h"

namespace {

struct Entry {
    double x, y;
    bool in = false;
};

int Scan(const std::vector<Entry>& entries, double x, double y, double tol) {
    for (int i = 0; i < static_cast<int>(entries.size()); ++i)
        if (entries[i].in && std::fabs(entries[i].x - x) < tol && std::fabs(entries[i].y - y) < tol) return i;
    return -1;
}

TEST(PointHashGrid, AnswersAsTheScanInIdOrder) {
    struct Case {
        const char* name;
        double origin;
        double tol;
    };
    const Case cases[] = {{"near zero", 0.0, 1e-8}, {"oil-field coordinates", 2.05e7, 1e-8}, {"negative", -4.3e6, 2.5e-9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> u(0, 1);
        CPointHashGrid grid(4 * c.tol);
        std::vector<Entry> entries;
        // Clusters of points a fraction of the tolerance to a few tolerances apart, so that
        // matches straddle cell borders.
        for (int i = 0; i < 4000; ++i) {
            const double bx = c.origin + std::floor(u(rng) * 40) * 1e-7, by = c.origin + std::floor(u(rng) * 40) * 1e-7;
            entries.push_back({bx + (u(rng) - 0.5) * 6 * c.tol, by + (u(rng) - 0.5) * 6 * c.tol});
        }
        for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
            Entry& e = entries[static_cast<std::size_t>(i)];
            const double qx = e.x + (u(rng) - 0.5) * 2 * c.tol, qy = e.y + (u(rng) - 0.5) * 2 * c.tol;
            const int found = grid.FindLowestWithin(qx, qy, c.tol, [&](int id) {
                const Entry& o = entries[static_cast<std::size_t>(id)];
                return std::fabs(o.x - qx) < c.tol && std::fabs(o.y - qy) < c.tol;
            });
            ASSERT_EQ(found, Scan(entries, qx, qy, c.tol)) << "query " << i;
            grid.Insert(i, e.x, e.y);
            e.in = true;
            if (i % 5 == 4) {  // take an earlier one out again
                Entry& gone = entries[static_cast<std::size_t>(i - 3)];
                grid.Remove(i - 3, gone.x, gone.y);
                gone.in = false;
            }
        }
        grid.Clear();
        EXPECT_EQ(grid.FindLowestWithin(entries[0].x, entries[0].y, c.tol, [](int) { return true; }), -1);
    }
}

}  // namespace
