/*
 * Checks what happens before any line is traced: making lattice nodes, building the triangle
 * network on them, finding the data points near a node, and giving nodes their values by
 * interpolation and smoothing. The first tests call static functions on small point lists. The
 * others use the fixture, where data and frame come first, then BuildNetwork, then
 * AddDataValueToTriangle and InterpolateValue or SmoothGridData. Node values sit in the triangles
 * as well as in the data set, and the tests look at both where they may differ.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "engine/TriAdapter.h"
#include "model/Interpolator.h"
#include "tests/engine/data_tracer/DataTracerFixture.h"

using namespace data_tracer_test;

namespace {

// Two opposite corners are enough, because the lattice depends only on the bounding box of the
// points.
std::vector<REAL_POINT> Box(double x0, double y0, double w, double h) {
    return {REAL_POINT{-1, x0, y0}, REAL_POINT{-1, x0 + w, y0 + h}};
}

}  // namespace

// For 100 x 80 at step 10, cols is 11 and rows is floor(80 / 8.66) = 9, so 12 x 10 = 120 nodes are
// made. A box without extent still gets one row of two nodes.
TEST(LatticePoints, CountAndRowsOverTheDataBox) {
    const struct Case {
        double w, h, step;
    } cases[] = {{100, 80, 10}, {95, 33, 7}, {0, 0, 5}, {1000, 1, 3}, {12.5, 40, 2.5}};
    for (const Case& c : cases) {
        std::vector<REAL_POINT> points = Box(2.05e7, 4.3e6, c.w, c.h);
        const double row = c.step * std::sqrt(3.0) / 2;
        const int cols = static_cast<int>(std::floor((c.w + c.step) / c.step));
        const int rows = static_cast<int>(std::floor(c.h / row));
        const int made = CTrianglePointTable::AddLatticePoints(points, c.step, 0);
        ASSERT_EQ(made, (cols + 1) * (rows + 1)) << c.w << " x " << c.h << " by " << c.step;
        ASSERT_EQ(static_cast<int>(points.size()), made) << "the data points are replaced";
        // Samples a few rows and columns. The max keeps the stride at 1 or more; with fewer than
        // three rows it would be 0 and the loop would not end.
        for (int r = 0; r <= rows; r += std::max(1, rows / 3))
            for (int k = 0; k <= cols; k += std::max(1, cols / 3)) {
                const REAL_POINT& p = points[static_cast<std::size_t>(r * (cols + 1) + k)];
                // Even rows start half a step left of the box and odd rows at its edge, which
                // makes the triangles equilateral. The comparison is exact, so the order of the
                // additions matters at coordinates of this size.
                const double x = 2.05e7 - c.step / 2 + k * c.step + (r % 2 ? c.step / 2 : 0);
                EXPECT_EQ(p.x, x) << "row " << r << " column " << k;
                EXPECT_EQ(p.y, 4.3e6 + r * row);
            }
    }
}

TEST(LatticePoints, KeptDataDropLatticePointsCloserThanAThousandthInBothCoordinates) {
    // Lattice over (0,0)-(100,80) at step 10: row 2 holds x = -5, 5, 15, ... at y = 2 h.
    const double y2 = 2 * 10 * std::sqrt(3.0) / 2;
    const struct Case {
        double dx, dy;
        bool dropped;
    } cases[] = {{0.0009, 0.0009, true}, {-0.0009, 0.0, true}, {0.0011, 0.0, false}, {0.0, 0.0011, false},
                 {0.0009, -0.0011, false}};
    for (const Case& c : cases) {
        std::vector<REAL_POINT> points = Box(0, 0, 100, 80);
        points.push_back(REAL_POINT{-1, 45 + c.dx, y2 + c.dy});
        const int made = CTrianglePointTable::AddLatticePoints(points, 10, 1);
        const int lattice = 12 * 10;
        EXPECT_EQ(made, 3 + lattice - (c.dropped ? 1 : 0)) << c.dx << ", " << c.dy;
        EXPECT_EQ(points[2].x, 45 + c.dx) << "data points stay first";
        const bool kept45 = std::any_of(points.begin() + 3, points.end(), [&](const REAL_POINT& p) { return p.x == 45 && p.y == y2; });
        EXPECT_EQ(kept45, !c.dropped);
    }
}

// Width 65534 at step 1 gives 65536 columns. The height is 65536.5 rows, the half keeping the
// floor clear of rounding, and so gives 65537 rows.
TEST(LatticePoints, NodeCountIsCountedWithoutWrapping) {
    // 65536 x 65537 nodes: 2^32 + 65536, which a 32-bit product turns into 65536.
    const double row = std::sqrt(3.0) / 2;
    EXPECT_EQ(CTrianglePointTable::LatticeNodeCount(65534, 65536.5 * row, 1.0), 65536LL * 65537LL);
    EXPECT_GT(CTrianglePointTable::LatticeNodeCount(65534, 65536.5 * row, 1.0), CTrianglePointTable::kMaxLatticePoints);
    // A step that can't make a lattice is reported as -1, so callers have to test for it before
    // comparing with the maximum.
    for (double step : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        EXPECT_EQ(CTrianglePointTable::LatticeNodeCount(100, 100, step), -1) << step;
    // The true count is far beyond 64 bits and is held at the largest value instead of
    // overflowing.
    EXPECT_EQ(CTrianglePointTable::LatticeNodeCount(1e6, 1e6, 1e-300), std::numeric_limits<long long>::max());
    std::vector<REAL_POINT> points = Box(0, 0, 100, 80);
    // With an unusable step, the result is the count of the two points passed in.
    EXPECT_EQ(CTrianglePointTable::AddLatticePoints(points, std::numeric_limits<double>::quiet_NaN(), 0), 2);
}

// The calls work on one list in turn, so each expectation builds on the one before.
TEST(EmergeArrays, KeepsTheListAscendingAndEachPointOnce) {
    using L = std::vector<std::pair<int, double>>;
    auto view = [](const std::vector<SCATTEREDDATAINDEX>& list) {
        L out;
        for (const auto& e : list) out.emplace_back(e.index, e.distance);
        return out;
    };
    std::vector<SCATTEREDDATAINDEX> list = {{7, 2}, {8, 5}};
    EXPECT_EQ(CDataTracer::EmergeArrays(list, {9, 1}, 5), 0);
    EXPECT_EQ(view(list), (L{{9, 1}, {7, 2}, {8, 5}}));
    CDataTracer::EmergeArrays(list, {9, 3}, 5);
    EXPECT_EQ(view(list), (L{{9, 1}, {7, 2}, {8, 5}})) << "a farther offer changes nothing";
    CDataTracer::EmergeArrays(list, {8, 0.5}, 5);
    EXPECT_EQ(view(list), (L{{8, 0.5}, {9, 1}, {7, 2}})) << "a nearer offer moves the point";
    CDataTracer::EmergeArrays(list, {4, 1}, 5);
    EXPECT_EQ(view(list), (L{{8, 0.5}, {4, 1}, {9, 1}, {7, 2}})) << "the newer of equal distances first";
    // With n = 1 the limit is 3, which the four entries already exceed. With n = 2 it is 6, which
    // the list does not pass.
    EXPECT_EQ(CDataTracer::EmergeArrays(list, {3, 9}, 1), 1) << "more than 3 n entries";
    EXPECT_EQ(CDataTracer::EmergeArrays(list, {3, 9}, 2), 0);
}

using DataNetwork = DataTracerFixture;

// The 16 data points keep 3 units away from the frame, so neither the outline nor the lattice
// needs them as nodes. They are still filed by triangle in the shared point table, where the value
// search can find them.
TEST_F(DataNetwork, LatticeModeTakesNoDataPointAsNode) {
    DataGrid(3, 3, 97, 77, 4, [](double x, double) { return x; });
    Frame(0, 0, 100, 80);
    BuildNetwork();
    EXPECT_EQ(tracer.GetDataPointCount(), 16);
    std::set<int> nodes;
    for (int t = 0; t < tracer.GetTriangleCount(); ++t)
        for (int k = 0; k < 3; ++k) nodes.insert(tracer.GetTriangleArray()[t].GetPointIndex(static_cast<BYTE>(k)));
    for (int p : nodes) EXPECT_FALSE(Point(p).IsOriginPoint()) << p;
    EXPECT_GT(nodes.size(), 100u);
    // Every data point stands in the list of a triangle that holds it.
    const CTrianglePointTable& table = CTrianglePointTable::Instance();
    ASSERT_EQ(table.GetTriangleCount(), tracer.GetTriangleCount());
    std::set<int> listed;
    for (int t = 0; t < table.GetTriangleCount(); ++t) {
        std::vector<int> list;
        table.GetTrianglePoints(list, t);
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
        listed.insert(list.begin(), list.end());
    }
    // Sixteen different rows with 15 as the largest are rows 0 to 15, the data points, which were
    // added before any node.
    EXPECT_EQ(listed.size(), 16u);
    EXPECT_EQ(*listed.rbegin(), 15);
}

// Step 0.01 over 1000 x 800 would need about 100,000 columns by 92,000 rows, over nine billion
// nodes and far past the maximum. The build must still succeed, with the 3 x 3 data points as
// nodes.
TEST_F(DataNetwork, TooSmallAStepSaysSoOnceAndBuildsOnTheDataPoints) {
    DataGrid(0, 0, 1000, 800, 3, [](double x, double) { return x; });
    Frame(0, 0, 1000, 800);
    Para().dGridStep = 0.01;
    ui->ExpectMessage("步长太小，不能优化网格");
    BuildNetwork();
    std::set<int> origins;
    for (int t = 0; t < tracer.GetTriangleCount(); ++t)
        for (int k = 0; k < 3; ++k) {
            const int p = tracer.GetTriangleArray()[t].GetPointIndex(static_cast<BYTE>(k));
            if (Point(p).IsOriginPoint()) origins.insert(p);
        }
    EXPECT_EQ(origins.size(), 9u) << "the data points are the nodes";
    EXPECT_EQ(ui->TranscriptOf("message").size(), 1u);
}

// Builds the expected neighbours directly from the triangles, then asks for the ring from every
// triangle corner as a start. This matters on the outline, where the triangles round a node form
// an open fan: going round one way from a middle triangle reaches only part of it.
TEST_F(DataNetwork, BothWalksGiveEveryNodeItsRingEachNeighbourOnce) {
    DataGrid(0, 0, 60, 50, 3, [](double x, double) { return x; });
    Frame(0, 0, 60, 50);
    BuildNetwork();
    std::map<int, std::set<int>> joined;
    for (int t = 0; t < tracer.GetTriangleCount(); ++t) {
        int c[3];
        tracer.GetTriangleArray()[t].GetPointIndex(c);
        for (int k = 0; k < 3; ++k) {
            joined[c[k]].insert(c[(k + 1) % 3]);
            joined[c[k]].insert(c[(k + 2) % 3]);
        }
    }
    int outline = 0;
    for (int t = 0; t < tracer.GetTriangleCount(); ++t)
        for (int k = 0; k < 3; ++k) {
            const int p = tracer.GetTriangleArray()[t].GetPointIndex(static_cast<BYTE>(k));
            std::vector<int> ring;
            tracer.GetNeighborPoints(ring, t, static_cast<unsigned char>(k));
            std::vector<int> sorted = ring;
            std::sort(sorted.begin(), sorted.end());
            // Repeats are looked for in a sorted copy, since the set comparison that follows would
            // hide them.
            EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "node " << p << " from " << t;
            EXPECT_EQ(std::set<int>(ring.begin(), ring.end()), joined[p]) << "node " << p << " from " << t;
            // Counts corners visited, not distinct nodes, so a node shared by several triangles
            // adds more than one.
            if (Point(p).IsBorderPoint()) ++outline;
        }
    EXPECT_GT(outline, 20) << "outline nodes were walked";
}

// With all data equal to 7, any weighted mean is 7 whatever the distances, so the result shows the
// scaling alone: 2 x 7 + 1 = 15. The 5 points used are the fixture's neighbour count.
TEST_F(DataNetwork, NodesGetTheScaledInverseDistanceValueOfTheData) {
    DataGrid(3, 3, 97, 77, 4, [](double, double) { return 7.0; });
    Frame(0, 0, 100, 80);
    Para().dCoefA = 2;
    Para().dCoefB = 1;
    BuildNetwork();
    tracer.AddDataValueToTriangle();
    tracer.InterpolateValue();
    for (int t = 0; t < tracer.GetTriangleCount(); ++t)
        for (int k = 0; k < 3; ++k) {
            const CScatteredTriangle& tri = tracer.GetTriangleArray()[t];
            EXPECT_DOUBLE_EQ(tri.GetValue(static_cast<BYTE>(k)), 15.0) << t;
            EXPECT_DOUBLE_EQ(data.GetData(tri.GetPointIndex(static_cast<BYTE>(k)), 0), 15.0);
        }
    EXPECT_EQ(data.GetInterpolator()->GetInterpolatePoint(), 5);
    EXPECT_EQ(data.GetInterpolator()->GetCalculateMethod(), IM_INVERSE_DISTANCE_SQUARED);
}

// The scaling applies to interpolated nodes only: a data point used as a node keeps its 7, while
// the nodes between get 2 x 7 + 1 = 15.
TEST_F(DataNetwork, DataPointModeKeepsTheDataAtTheirNodes) {
    DataGrid(3, 3, 97, 77, 4, [](double, double) { return 7.0; });
    Frame(0, 0, 100, 80);
    Para().bUseOrigionPt = 1;
    Para().dCoefA = 2;
    Para().dCoefB = 1;
    BuildNetwork();
    tracer.AddDataValueToTriangle();
    tracer.InterpolateValue();
    int origins = 0;
    for (int t = 0; t < tracer.GetTriangleCount(); ++t)
        for (int k = 0; k < 3; ++k) {
            const CScatteredTriangle& tri = tracer.GetTriangleArray()[t];
            const bool origin = Point(tri.GetPointIndex(static_cast<BYTE>(k))).IsOriginPoint();
            origins += origin;
            EXPECT_DOUBLE_EQ(tri.GetValue(static_cast<BYTE>(k)), origin ? 7.0 : 15.0);
        }
    // Without this the test would pass even if no data point had become a node.
    EXPECT_GT(origins, 0);
}

TEST_F(DataNetwork, TheSearchListsDataPointsNearestFirst) {
    DataGrid(0, 0, 100, 80, 5, [](double x, double) { return x; });
    Frame(0, 0, 100, 80);
    BuildNetwork();
    SCATTEREDDATAINDEX list[5];
    for (int t = 0; t < tracer.GetTriangleCount(); t += 7) {
        // Searches from corner 1 of every seventh triangle. Indices below 25 are the data points,
        // as they were added before any node.
        tracer.BuildDistanceIndex(t, 1, list, 5);
        std::set<int> seen;
        for (int i = 0; i < 5; ++i) {
            ASSERT_GE(list[i].index, 0) << "25 data points reach every node";
            EXPECT_LT(list[i].index, 25);
            EXPECT_TRUE(seen.insert(list[i].index).second);
            if (i > 0) {
                EXPECT_LE(list[i - 1].distance, list[i].distance);
            }
        }
    }
}

// An equilateral frame round one middle point: the middle node's ring is the three corners.
class DataSmoothing : public DataTracerFixture {
protected:
    // The middle point is the centroid, equally far from the three corners, so no corner weighs
    // more than another. The base-class CreateTriangle is named explicitly so that the points
    // given are the only nodes; three triangles meeting in the middle are asserted.
    void Make(double a, double b, double c, double middle) {
        const double h = 10 * std::sqrt(3.0) / 2;
        corner[0] = Origin(0, 0, a);
        corner[1] = Origin(10, 0, b);
        corner[2] = Origin(5, h, c);
        centre = Origin(5, h / 3, middle);
        const QWPOINT frame[3] = {QWPOINT(0, 0), QWPOINT(5, h), QWPOINT(10, 0)};
        tracer.AddOutBorder(frame, 3, 1);
        tracer.CreateBorderLine();
        ASSERT_EQ(tracer.CScatteredTracer::CreateTriangle(-1), 1);
        ASSERT_EQ(tracer.GetTriangleCount(), 3);
        tracer.AddDataValueToTriangle();
    }
    // Each triangle holds its own copy of its corner values, so the middle point yields three
    // entries and a corner two. Checking all of them shows that no copy was missed.
    std::vector<double> ValuesAt(int point) const {
        std::vector<double> out;
        for (int t = 0; t < tracer.GetTriangleCount(); ++t)
            for (int k = 0; k < 3; ++k)
                if (tracer.GetTriangleArray()[t].GetPointIndex(static_cast<BYTE>(k)) == point)
                    out.push_back(tracer.GetTriangleArray()[t].GetValue(static_cast<BYTE>(k)));
        return out;
    }
    int corner[3] = {};
    int centre = -1;
};

// The coefficient weighs the node's own value and the rest goes to the ring: 0.2 x 10 + 0.8 x 0 =
// 2. Smoothing changes only the copies in the triangles.
TEST_F(DataSmoothing, WeightPointTwoTakesFourFifthsOfTheRingMean) {
    Make(0, 0, 0, 10);
    Para().dSmoothCoef = 0.2;
    tracer.SmoothGridData();
    for (double v : ValuesAt(centre)) EXPECT_DOUBLE_EQ(v, 2.0);
    EXPECT_EQ(data.GetData(centre, 0), 10.0) << "the data set keeps the unsmoothed value";
    EXPECT_EQ(data.GetInterpolator()->GetInterpolatePoint(), 11);
}

// The mean is taken over the two corners with values, (5 + 0) / 2 = 2.5, which gives 0.2 x 10 +
// 0.8 x 2.5 = 4. Dividing by three would give a lower result. The corner without value stays that
// way rather than being filled from its neighbours.
TEST_F(DataSmoothing, NodesWithoutValueNeitherChangeNorCount) {
    Make(5, 0, NO_VALUE, 10);
    Para().dSmoothCoef = 0.2;
    tracer.SmoothGridData();
    for (double v : ValuesAt(centre)) EXPECT_DOUBLE_EQ(v, 0.2 * 10 + 0.8 * 2.5);
    for (double v : ValuesAt(corner[2])) EXPECT_EQ(v, NO_VALUE);
}

// A weight of 1 would leave the values alone even if a pass ran, so there the interpolator's point
// count tells the difference. At 1.5 a pass would show in the value: 1.5 x 10 - 0.5 x 0 = 15.
TEST_F(DataSmoothing, AWeightOfOneOrMoreRunsNoPass) {
    Make(0, 0, 0, 10);
    Levels({2, 4, 6, 8});
    // Makes the data points nodes in the full run, so the middle point keeps its own value of 10
    // and can be looked up by its row.
    Para().bUseOrigionPt = 1;
    for (double w : {1.0, 1.5}) {
        Para().dSmoothCoef = w;
        tracer.ScatterTrace();
        ASSERT_EQ(tracer.GetTraced(), 1);
        for (double v : ValuesAt(centre)) EXPECT_EQ(v, 10.0) << w;
        EXPECT_EQ(data.GetInterpolator()->GetInterpolatePoint(), 5) << "the smoothing would leave 11";
    }
}
