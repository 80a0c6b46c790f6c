// Malformed input to OvGenerateAndFillContour fails cleanly: result 0, empty
// outputs, and a problem report when someone listens.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "platform/meshline/ContourBands.h"
#include "tests/platform/meshline/ContourTestNetworks.h"

namespace {

using contour_test::Lattice;
using contour_test::Network;
using contour_test::NodeRecords;
using contour_test::TriangleRecords;

class RecordingProgress : public IProgressMess {
public:
    void Start(int, int, const std::string&) override { ++starts; }
    void Step(int) override {}
    void SetPos(int, const std::string&) override {}
    void SetText(const std::string&) override {}
    int starts = 0;
};

class ContourInput : public ::testing::Test {
protected:
    void SetUp() override { MeshlineProgress() = &progress; }
    void TearDown() override { MeshlineProgress() = nullptr; }
    RecordingProgress progress;
};

TEST_F(ContourInput, MalformedNetworksFailWithReport) {
    const Network net = Lattice(2, 2, 1.0, [](double x, double) { return x; });
    struct Case {
        const char* name;
        void (*spoil)(MlNodes&, MlTriangles&);
    };
    const Case cases[] = {
        {"corner beyond the nodes", [](MlNodes&, MlTriangles& t) { t[0][3] = 99; }},
        {"negative corner", [](MlNodes&, MlTriangles& t) { t[1][0] = -1; }},
        {"neighbour beyond the triangles", [](MlNodes&, MlTriangles& t) { t[0][1] = 1000; }},
        {"value not a number", [](MlNodes& n, MlTriangles&) { n[4][2] = std::nan(""); }},
        {"infinite coordinate",
         [](MlNodes& n, MlTriangles&) { n[3][0] = std::numeric_limits<double>::infinity(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        progress.m_problemCodes.clear();
        MlNodes nodes = NodeRecords(net);
        MlTriangles tris = TriangleRecords(net.corners);
        c.spoil(nodes, tris);
        std::vector<MlPoint> points{{9, 9}};
        std::vector<std::vector<int>> lines{{1}}, rings{{2}};
        std::vector<double> lineValues{1}, ringValues{2};
        EXPECT_EQ(OvGenerateAndFillContour(nodes, MlIndexLists(1), tris, {0.5, 1.5}, 0.1, points, lines,
                                           lineValues, rings, ringValues),
                  0);
        EXPECT_TRUE(points.empty() && lines.empty() && lineValues.empty() && rings.empty() && ringValues.empty());
        ASSERT_EQ(progress.m_problemCodes.size(), 1u);
        EXPECT_EQ(progress.m_problemCodes[0], unsigned(kProblemInput));
    }
}

TEST_F(ContourInput, NoListenerStillFailsCleanly) {
    MeshlineProgress() = nullptr;
    MlNodes nodes{{0, 0, 0}, {1, 0, 1}};
    MlTriangles tris{{0, -1, 1, 1, -1, 1, 5, -1, 1}};
    std::vector<MlPoint> points;
    std::vector<std::vector<int>> lines, rings;
    std::vector<double> lineValues, ringValues;
    EXPECT_EQ(OvGenerateAndFillContour(nodes, {}, tris, {0.5}, 0, points, lines, lineValues, rings, ringValues), 0);
}

// An empty network has nothing to trace and that is no failure.
TEST_F(ContourInput, EmptyNetworkGivesNothing) {
    std::vector<MlPoint> points;
    std::vector<std::vector<int>> lines, rings;
    std::vector<double> lineValues, ringValues;
    EXPECT_EQ(OvGenerateAndFillContour({}, {}, {}, {1.0}, 0, points, lines, lineValues, rings, ringValues), 1);
    EXPECT_TRUE(points.empty() && lines.empty() && rings.empty());
    EXPECT_TRUE(progress.m_problemCodes.empty());
}

// Records without neighbours (corners only) pair sides through shared nodes.
TEST_F(ContourInput, CornerOnlyRecordsPairSidesByNodes) {
    const Network net = Lattice(3, 3, 1.0, [](double x, double y) { return x + y; });
    MlTriangles tris;
    for (size_t t = 0; t < net.corners.size(); t += 3)
        tris.push_back({net.corners[t], 0, 0, net.corners[t + 1], 0, 0, net.corners[t + 2]});
    const auto run = contour_test::ContourRecords(net, tris, {1.5, 3.5});
    ASSERT_EQ(run.result, 1);
    EXPECT_EQ(run.out.lines.size(), 2u);
    EXPECT_EQ(contour_checks::CheckAll(net, {1.5, 3.5}, run.out), "");
}

// Clockwise corners are turned round, so the lines keep higher values on their left.
TEST_F(ContourInput, ClockwiseCornersAreTurned) {
    Network net = Lattice(3, 2, 1.0, [](double x, double y) { return x * x + y; });
    for (size_t t = 0; t < net.corners.size(); t += 3) std::swap(net.corners[t + 1], net.corners[t + 2]);
    const auto run = contour_test::Contour(net, {1.0, 3.0});
    ASSERT_EQ(run.result, 1);
    EXPECT_EQ(contour_checks::CheckAll(net, {1.0, 3.0}, run.out), "");
}

// Records written clockwise keep their neighbours: a fault the records cut between
// triangles that share their nodes stays a barrier (pairing by nodes would close it).
TEST_F(ContourInput, ClockwiseRecordsKeepTheirNeighbours) {
    const Network net = Lattice(4, 2, 1.0, [](double x, double) { return x; });
    const struct {
        const char* name;
        int every;  // turn every n-th triangle; 0: none
    } cases[] = {{"none turned", 0}, {"all turned", 1}, {"every other turned", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MlTriangles tris = TriangleRecords(net.corners);
        for (size_t t = 0; t < tris.size(); ++t) {
            for (int i = 0; i < 3; ++i) {
                const int a = tris[t][3 * i], b = tris[t][3 * ((i + 1) % 3)];
                if (net.y[a] == 1.0 && net.y[b] == 1.0) tris[t][3 * i + 1] = -1;  // the fault along y = 1
            }
            if (c.every == 0 || t % c.every != 0) continue;
            // Corners (c0, c2, c1); edge c0-c2 is the old edge 2, c1-c0 the old edge 0.
            int rec[9];
            for (int k = 0; k < 9; ++k) rec[k] = tris[t][k];
            const int order[3] = {0, 2, 1}, edge[3] = {2, 1, 0};
            for (int i = 0; i < 3; ++i) {
                tris[t][3 * i] = rec[3 * order[i]];
                tris[t][3 * i + 1] = rec[3 * edge[i] + 1];
                tris[t][3 * i + 2] = rec[3 * edge[i] + 2];
            }
        }
        const auto run = contour_test::ContourRecords(net, tris, {1.5, 2.5});
        ASSERT_EQ(run.result, 1);
        const contour_test::Output& out = run.out;
        EXPECT_EQ(contour_checks::CheckStructure(out), "");
        ASSERT_EQ(out.lines.size(), 4u);  // each level: one line below the fault, one above
        for (const auto& line : out.lines) {
            const bool below = out.points[line.front()][1] < 1.0 || out.points[line.back()][1] < 1.0;
            for (int p : line) EXPECT_TRUE(below ? out.points[p][1] <= 1.0 : out.points[p][1] >= 1.0);
        }
    }
}

}  // namespace

namespace {

// Records whose neighbours do not match (not mutual, or naming a triangle that
// does not share the side) are paired again by their nodes.
TEST_F(ContourInput, InconsistentNeighboursArePairedByNodes) {
    const Network net = Lattice(3, 3, 1.0, [](double x, double y) { return x * y; });
    MlTriangles tris = TriangleRecords(net.corners);
    tris[0][1] = 5;  // triangle 5 does not touch triangle 0
    const auto run = contour_test::ContourRecords(net, tris, {1.5, 4.5});
    ASSERT_EQ(run.result, 1);
    EXPECT_EQ(contour_checks::CheckAll(net, {1.5, 4.5}, run.out), "");
}

// Flat triangles and a triangle with a repeated corner neither crash nor hang.
TEST_F(ContourInput, DegenerateTrianglesAreHarmless) {
    Network net = Lattice(2, 2, 1.0, [](double x, double y) { return x + 2 * y; });
    net.x.push_back(0.5);  // on the bottom edge: a flat triangle with nodes 0 and 1
    net.y.push_back(0.0);
    net.z.push_back(0.5);
    const int extra = int(net.x.size()) - 1;
    net.corners.insert(net.corners.end(), {0, extra, 1, 4, 4, 5});
    const auto run = contour_test::Contour(net, {0.7, 2.5});
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(contour_checks::CheckStructure(run.out), "");
}

TEST_F(ContourInput, ReportsItsStages) {
    const Network net = Lattice(2, 2, 1.0, [](double x, double) { return x; });
    const auto run = contour_test::Contour(net, {0.5});
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(progress.starts, 1);
    EXPECT_TRUE(progress.m_problemCodes.empty());
}

}  // namespace

namespace {

// Triangle soups (repeated corners, overlapping and folded triangles, made-up
// neighbours) end, and what comes back is well formed.
TEST(ContourSoup, ArbitraryTrianglesEndWellFormed) {
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        meshline::ContourMesh mesh;
        const int nv = 4 + int(rng() % 20), nt = 1 + int(rng() % 30);
        for (int v = 0; v < nv; ++v) {
            mesh.x.push_back(rng() % 5);
            mesh.y.push_back(rng() % 5);
            mesh.z.push_back(rng() % 4);
        }
        for (int k = 0; k < 3 * nt; ++k) mesh.corners.push_back(int(rng() % nv));
        if (seed % 3 == 0)
            for (int k = 0; k < 3 * nt; ++k) mesh.neighbours.push_back(int(rng() % (nt + 1)) - 1);
        meshline::CContourBandTracer tracer;
        meshline::ContourResult result;
        std::string error;
        if (!tracer.Trace(mesh, {0.5, 1, 2, 2.5}, result, error)) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        contour_checks::Output out;
        for (size_t p = 0; p < result.px.size(); ++p) out.points.push_back({result.px[p], result.py[p]});
        out.lines = result.lines;
        out.lineValues = result.lineValues;
        out.rings = result.rings;
        out.ringValues = result.ringValues;
        EXPECT_EQ(contour_checks::CheckStructure(out), "");
    }
}

}  // namespace
