/*
 * Runs OvGenerateTriangleNet on small made-up regions and checks the networks and problem reports
 * that come back. Build makes the call with a progress recorder alive and gathers the return
 * value, network and reports into a Net, which the tests hand to CheckNetwork and NetworkArea or
 * compare with a second Net. Nodes carry x, y and a value; a triangle holds three numbers per
 * corner, the node first and the neighbouring triangle second, negative where there is none. The
 * progress receiver and the strip size are shared by the whole process, so the objects that set
 * them are kept in narrow scopes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <set>

#include "platform/meshline/Meshline.h"
#include "tests/support/MeshlineChecks.h"

using meshline_checks::CheckNetwork;
using meshline_checks::NetworkArea;
using meshline_checks::RecordingProgress;

namespace {

// The corners run counter-clockwise and the first is not repeated, so the closing edge is implied.
// The third value is 0, which lets a test see when a datum has given a corner its value.
MlLine Square(double x0, double y0, double size) {
    return {{x0, y0, 0}, {x0 + size, y0, 0}, {x0 + size, y0 + size, 0}, {x0, y0 + size, 0}};
}

// Deterministic scattered points inside [x0, x0+size)^2, on a millimetre lattice.
std::vector<MlPoint> Scatter(int count, double x0, double y0, double size, unsigned seed = 7) {
    // Positions are drawn and rounded relative to the square's own corner, and x0 and y0 are added
    // last.
    std::vector<MlPoint> pts;
    uint64_t s = seed;
    auto next = [&] {
        // A linear congruential step that relies on unsigned arithmetic wrapping at 64 bits. The
        // low bits of such a generator repeat quickly, hence the shift by 11. The result is a
        // whole number of millionths in [0, 1), the same on every platform, which the standard
        // distributions do not promise.
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>((s >> 11) % 1000000) / 1000000.0;
    };
    for (int i = 0; i < count; ++i) {
        // The fraction stays between 0.001 and 0.999, so for a size of 100 the points lie from 0.1
        // to 99.9 and none falls on the square's edge. Drawing x and y in separate statements
        // fixes which draw each gets.
        const double x = std::round((0.001 + 0.998 * next()) * size * 1000) / 1000;
        const double y = std::round((0.001 + 0.998 * next()) * size * 1000) / 1000;
        // The value follows from the position, so a node that took another point's value shows up.
        pts.push_back({x0 + x, y0 + y, x + 2 * y});
    }
    return pts;
}

// What one Build call left behind. codes and indexes run in parallel: entry k of both describes
// the same report.
struct Net {
    int ok = 0;
    MlNodes nodes;
    MlIndexLists lists;
    MlTriangles triangles;
    std::vector<unsigned> codes, indexes;
    std::size_t problemLines = 0;
};

Net Build(const std::vector<MlLine>& faults, const std::vector<MlLinePair>& pairs, const MlLine& boundary,
          const std::vector<MlPoint>& data, double step) {
    // The recorder is not passed to the call, yet it collects its reports, so it must be alive
    // before the call and until the copies below are made.
    RecordingProgress progress;
    Net net;
    net.ok = OvGenerateTriangleNet(faults, pairs, boundary, data, step, net.nodes, net.lists, net.triangles);
    net.codes = progress.m_problemCodes;
    net.indexes = progress.m_problemIndexes;
    net.problemLines = progress.m_problemLines.size();
    return net;
}

// The barrier lines as the checker needs them: fault lines and both walls of each pair.
std::vector<MlLine> Barriers(const std::vector<MlLine>& faults, const std::vector<MlLinePair>& pairs) {
    // The walls go in as plain lines after the faults, because to the checker a wall is a barrier
    // like any other.
    std::vector<MlLine> all = faults;
    for (const auto& p : pairs) {
        all.push_back(p.first);
        all.push_back(p.second);
    }
    return all;
}

// Counts instead of finding one, since a node split by a fault stands several times at the same
// place.
long NodesAt(const Net& net, double x, double y) {
    return std::count_if(net.nodes.begin(), net.nodes.end(),
                         [&](const auto p) { return std::fabs(p[0] - x) < 1e-9 && std::fabs(p[1] - y) < 1e-9; });
}

TEST(NetBuild, LaidLatticeFillsTheSquare) {
    const MlLine boundary = Square(0, 0, 100);
    const Net net = Build({}, {}, boundary, {}, 5.0);
    ASSERT_TRUE(net.ok);
    EXPECT_EQ("", CheckNetwork(net.nodes, net.lists, net.triangles));
    EXPECT_NEAR(NetworkArea(net.nodes, net.triangles), 10000.0, 1e-9 * 10000);
    // About one node per lattice cell of the step.
    EXPECT_GT(net.nodes.size(), 350u);
    // At a step of 5 the square has 20 by 20 = 400 cells. The bounds leave room above that for the
    // nodes on the rim and for rows laid closer together than the step.
    EXPECT_LT(net.nodes.size(), 600u);
    ASSERT_EQ(net.lists.size(), 1u);
}

TEST(NetBuild, DataPointsBecomeNodesWithTheirValues) {
    const MlLine boundary = Square(0, 0, 100);
    // Small sets keep their order; large ones are put in space-filling order first.
    for (int count : {300, 6000}) {
        const auto data = Scatter(count, 0, 0, 100, 3);
        const Net net = Build({}, {}, boundary, data, 5.0);
        ASSERT_TRUE(net.ok);
        EXPECT_EQ("", CheckNetwork(net.nodes, net.lists, net.triangles));
        // The data and the four corners, and nothing laid by the step: 300 points give 304 nodes.
        // This also needs Scatter to have made no repeats, as coinciding points are merged into
        // one node.
        EXPECT_EQ(net.nodes.size(), data.size() + 4);
        // Keyed by the exact doubles, so the lookup below succeeds only if the coordinates came
        // through unchanged.
        std::map<std::pair<double, double>, double> byPosition;
        for (const auto& p : net.nodes) byPosition[{p[0], p[1]}] = p[2];
        for (const auto& d : data) {
            auto it = byPosition.find({d[0], d[1]});
            ASSERT_NE(it, byPosition.end());
            EXPECT_EQ(it->second, d[2]);
        }
    }
}

// One named fault configuration of the constraint table.
struct ConstraintCase {
    // Put in the trace together with the order and the kind of input, which is how a failing
    // combination is found.
    const char* name;
    std::vector<MlLine> faults;
    std::vector<MlLinePair> pairs;
    // Ids are positions in faults as written here; a wall pair is numbered after the faults, and
    // both of its walls share that number.
    std::set<unsigned> reported;  // fault ids expected in code-1 reports; empty: a valid network
    double holeArea = 0;          // area the network must leave out
};

// Touching is allowed and crossing is not: a fault may end on another, even 1e-7 short or past,
// but a real crossing or an overlap names both faults. In outside_region the two faults cross
// beyond the square, and nothing is reported.
std::vector<ConstraintCase> ConstraintCases() {
    // Hole areas count only what lies inside the square. closed_ring_hole is 20 by 20 = 400; the
    // ring in ring_across_boundary is 30 by 30, but only its 20 by 20 part within the region is
    // left out, again 400.
    return {
        {"across_whole_region", {{{-10, 50}, {110, 50}}}, {}, {}, 0},
        {"ending_inside", {{{20, 30}, {60, 30}}}, {}, {}, 0},
        {"ending_on_boundary", {{{0, 70}, {50, 70}}}, {}, {}, 0},
        {"ending_just_short_of_boundary", {{{1e-3, 70}, {50, 70}}}, {}, {}, 0},
        {"two_crossing", {{{20, 20}, {80, 80}}, {{20, 80}, {80, 20}}}, {}, {0, 1}, 0},
        {"t_junction", {{{20, 40}, {80, 40}}, {{50, 40}, {50, 90}}}, {}, {}, 0},
        {"t_junction_short_by_a_hair", {{{20, 40}, {80, 40}}, {{50, 40 + 1e-7}, {50, 90}}}, {}, {}, 0},
        {"t_junction_past_by_a_hair", {{{20, 40}, {80, 40}}, {{50, 40 - 1e-7}, {50, 90}}}, {}, {}, 0},
        {"t_junction_near_a_vertex", {{{20, 40}, {50, 40}, {80, 40}}, {{50 + 1e-7, 40 - 1e-7}, {50, 90}}}, {}, {}, 0},
        {"end_past_boundary_by_a_hair", {{{-1e-7, 70}, {50, 70}}}, {}, {}, 0},
        {"along_boundary_edge", {{{10, 0}, {90, 0}}}, {}, {}, 0},
        {"along_boundary_then_inward", {{{10, 0}, {40, 0}, {40, 60}}}, {}, {}, 0},
        {"zero_length", {{{40, 40}, {40, 40}}}, {}, {0}, 0},
        {"folding_back", {{{20, 60}, {80, 60}, {40, 60}}}, {}, {0}, 0},
        {"self_crossing", {{{20, 20}, {80, 80}, {80, 20}, {20, 80}}}, {}, {0}, 0},
        {"overlapping_faults", {{{20, 60}, {60, 60}}, {{40, 60}, {80, 60}}}, {}, {0, 1}, 0},
        {"outside_region", {{{200, 200}, {300, 300}}, {{200, 300}, {300, 200}}}, {}, {}, 0},
        {"closed_ring_hole", {{{40, 40}, {60, 40}, {60, 60}, {40, 60}, {40, 40}}}, {}, {}, 400},
        {"ring_across_boundary", {{{-10, -10}, {20, -10}, {20, 20}, {-10, 20}, {-10, -10}}}, {}, {}, 400},
        {"fault_crossing_ring", {{{40, 40}, {60, 40}, {60, 60}, {40, 60}, {40, 40}}, {{30, 50}, {70, 50}}}, {}, {0, 1}, 0},
        {"reverse_fault_walls", {}, {{{{10, 50}, {90, 50}}, {{10, 55}, {90, 55}}}}, {}, 0},
        {"fault_crossing_reverse_wall", {{{50, 20}, {50, 80}}}, {{{{10, 50}, {90, 50}}, {{10, 55}, {90, 55}}}}, {0, 1}, 0},
    };
}

// Every case with the faults in given and reversed order, and with each fault's points reversed.
TEST(NetBuild, ConstraintTableInEveryOrder) {
    const MlLine boundary = Square(0, 0, 100);
    const auto data = Scatter(400, 0, 0, 100);
    for (const ConstraintCase& c : ConstraintCases()) {
        for (int order = 0; order < 4; ++order) {
            // The two low bits of order are independent switches, so 0 to 3 covers the four
            // combinations.
            const bool reverseOrder = order & 1, reversePoints = order & 2;
            std::vector<MlLine> faults = c.faults;
            std::vector<unsigned> id(faults.size());
            for (unsigned i = 0; i < id.size(); ++i) id[i] = i;
            if (reverseOrder) {
                std::reverse(faults.begin(), faults.end());
                // Must be turned round together with the faults: with two faults id becomes {1,
                // 0}, and a report on position 0 is then traced to fault 1 of the table.
                std::reverse(id.begin(), id.end());
            }
            if (reversePoints)
                for (auto& f : faults) std::reverse(f.begin(), f.end());
            // An empty data list makes the step lay a lattice, while given data become the nodes
            // themselves, so each case meets the faults with two different sets of points.
            for (bool withData : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + " order " + std::to_string(order) + (withData ? " data" : " lattice"));
                const Net net = Build(faults, c.pairs, boundary, withData ? data : std::vector<MlPoint>{}, 4.0);
                if (c.reported.empty()) {
                    ASSERT_TRUE(net.ok);
                    EXPECT_TRUE(net.codes.empty());
                    EXPECT_EQ("", CheckNetwork(net.nodes, net.lists, net.triangles, Barriers(faults, c.pairs)));
                    EXPECT_NEAR(NetworkArea(net.nodes, net.triangles), 10000.0 - c.holeArea, 1e-9 * 10000);
                } else {
                    EXPECT_FALSE(net.ok);
                    // A refused network comes back empty, with nothing half built in it.
                    EXPECT_TRUE(net.nodes.empty() && net.triangles.empty());
                    // A set, because one fault may be reported more than once, as when it crosses
                    // both walls of a pair.
                    std::set<unsigned> got;
                    for (std::size_t k = 0; k < net.codes.size(); ++k) {
                        EXPECT_EQ(net.codes[k], 1u);
                        const unsigned index = net.indexes[k];
                        // An index past the faults belongs to a wall pair. Pairs are not reordered
                        // here, so it needs no translation.
                        got.insert(index < id.size() ? id[index] : index);
                    }
                    EXPECT_EQ(got, c.reported);
                    // Every report brings a line along with its code and index.
                    EXPECT_EQ(net.problemLines, net.codes.size());
                }
            }
        }
    }
}

TEST(NetBuild, NodesOnAFaultAreSplitOnBothSides) {
    const MlLine boundary = Square(0, 0, 100);
    std::vector<MlPoint> data = Scatter(200, 0, 0, 100);
    data.push_back({50, 30, 7.0});  // on the fault
    data.push_back({0, 50, 8.0});   // on the boundary
    // Runs from x = 20 to 80 at y = 30, with both ends inside the square, so the network stays
    // connected round the tips.
    const std::vector<MlLine> faults{{{20, 30}, {80, 30}}};
    const Net net = Build(faults, {}, boundary, data, 4.0);
    ASSERT_TRUE(net.ok);
    EXPECT_EQ("", CheckNetwork(net.nodes, net.lists, net.triangles, faults));
    // The split gives each side its own node, so values on the two sides can differ.
    EXPECT_EQ(NodesAt(net, 50, 30), 2);   // one per side
    EXPECT_EQ(NodesAt(net, 20, 30), 1);   // the fault's tips are not split
    EXPECT_EQ(NodesAt(net, 0, 50), 1);
    // Both copies of the split node must carry the datum's value, not just one of them.
    for (const auto& p : net.nodes)
        if (p[0] == 50 && p[1] == 30) {
            EXPECT_EQ(p[2], 7.0);
        }
}

TEST(NetBuild, FaultAcrossTheRegionCutsItInTwo) {
    const MlLine boundary = Square(0, 0, 100);
    // Reaches 10 beyond the square at both ends, so it leaves no way round.
    const std::vector<MlLine> faults{{{-10, 50}, {110, 50}}};
    const Net net = Build(faults, {}, boundary, {}, 5.0);
    ASSERT_TRUE(net.ok);
    // Walking the links from one triangle reaches only one side of the fault.
    std::vector<char> seen(net.triangles.size(), 0);
    std::vector<long> stack{0};
    seen[0] = 1;
    while (!stack.empty()) {
        const long t = stack.back();
        stack.pop_back();
        for (int i = 0; i < 3; ++i) {
            // The second number of each corner's three is a neighbouring triangle, negative at the
            // rim and along a fault. A link left across the fault would let the walk through to
            // the other side.
            const long n = net.triangles[t][3 * i + 1];
            if (n >= 0 && !seen[n]) {
                // Marked when pushed, not when popped, so a triangle with two visited neighbours
                // is not stacked twice.
                seen[n] = 1;
                stack.push_back(n);
            }
        }
    }
    double area = 0;
    for (std::size_t t = 0; t < net.triangles.size(); ++t)
        if (seen[t]) {
            // NetworkArea takes a list of triangles, so each one reached is wrapped in a list of
            // its own and the areas are summed.
            MlTriangles one;
            one.push_back(net.triangles[t]);
            area += NetworkArea(net.nodes, one);
        }
    // The fault halves the square, so either side measures 5000 and it does not matter where
    // triangle 0 lies. A single leak would let the walk go on into the other half.
    EXPECT_NEAR(area, 5000.0, 1e-6);
}

TEST(NetBuild, SameTopologyFarFromTheOrigin) {
    const double size = 10000;
    const auto data = Scatter(2000, 0, 0, size, 11);
    const std::vector<MlLine> faults{{{2000, 3000}, {8000.5, 6000.25}}, {{1000, 9000}, {4000, 9000}, {4000, 7000}}};
    const Net here = Build(faults, {}, Square(0, 0, size), data, 100);
    // Near 2e7 neighbouring doubles are about 3.7e-9 apart, so shifting the millimetre data rounds
    // them slightly. The tolerance of 1e-6 below is far wider than that rounding.
    const double sx = 2e7, sy = 4e6;
    // Takes its points by value, so the unshifted input stays as it was.
    auto shift = [&](std::vector<MlPoint> pts) {
        for (auto& p : pts) {
            p[0] += sx;
            p[1] += sy;
        }
        return pts;
    };
    std::vector<MlLine> farFaults;
    for (const auto& f : faults) farFaults.push_back(shift(f));
    const Net far = Build(farFaults, {}, shift(Square(0, 0, size)), shift(data), 100);
    ASSERT_TRUE(here.ok);
    ASSERT_TRUE(far.ok);
    EXPECT_EQ("", CheckNetwork(far.nodes, far.lists, far.triangles, farFaults));
    // Stops the test on a mismatch, because the loop below reads both node lists with the same
    // index.
    ASSERT_EQ(here.nodes.size(), far.nodes.size());
    for (std::size_t k = 0; k < here.nodes.size(); ++k) {
        EXPECT_NEAR(far.nodes[k][0] - sx, here.nodes[k][0], 1e-6);
        EXPECT_NEAR(far.nodes[k][1] - sy, here.nodes[k][1], 1e-6);
    }
    // Index for index, neighbours included: the rounding from the shift must not change a single
    // choice of triangle or their numbering.
    EXPECT_EQ(here.triangles, far.triangles);
}

TEST(NetBuild, LaidLatticeIsTheSameFarFromTheOrigin) {
    // The second fault closes on itself, a right triangle with legs of 1000, and so becomes a
    // hole.
    const std::vector<MlLine> faults{{{2000, 3000}, {8000.5, 6000.25}}, {{6000, 1000}, {7000, 1000}, {7000, 2000}, {6000, 1000}}};
    auto shift = [](std::vector<MlPoint> pts) {
        for (auto& p : pts) {
            p[0] += 2e7;
            p[1] += 4e6;
        }
        return pts;
    };
    std::vector<MlLine> farFaults;
    for (const auto& f : faults) farFaults.push_back(shift(f));
    const Net here = Build(faults, {}, Square(0, 0, 10000), {}, 250);
    const Net far = Build(farFaults, {}, shift(Square(0, 0, 10000)), {}, 250);
    ASSERT_TRUE(here.ok);
    ASSERT_TRUE(far.ok);
    EXPECT_EQ("", CheckNetwork(here.nodes, here.lists, here.triangles, faults));
    // The hole takes 1000 * 1000 / 2 = 500,000 from the 1e8 of the square.
    EXPECT_NEAR(NetworkArea(here.nodes, here.triangles), 1e8 - 500000, 1e-9 * 1e8);
    EXPECT_EQ(here.triangles, far.triangles);
}

TEST(NetBuild, DataInAHoleOrOutsideAreNotNodes) {
    const std::vector<MlLine> ring{{{40, 40}, {60, 40}, {60, 60}, {40, 60}, {40, 40}}};
    // In turn: inside the hole, plainly inside the region, outside the square, on the ring itself,
    // and plainly inside again.
    const std::vector<MlPoint> data{{50, 50, 1}, {10, 10, 2}, {150, 10, 3}, {40, 50, 4}, {90, 90, 5}};
    const Net net = Build(ring, {}, Square(0, 0, 100), data, 5);
    ASSERT_TRUE(net.ok);
    EXPECT_EQ("", CheckNetwork(net.nodes, net.lists, net.triangles, ring));
    EXPECT_EQ(NodesAt(net, 50, 50), 0);
    EXPECT_EQ(NodesAt(net, 150, 10), 0);
    // One node and not two, unlike a point on an open fault: only the outer side of the ring has
    // triangles to use it.
    EXPECT_EQ(NodesAt(net, 40, 50), 1);  // on the hole's border
    EXPECT_NEAR(NetworkArea(net.nodes, net.triangles), 10000 - 400, 1e-9 * 10000);
}

TEST(NetBuild, DuplicatesAreMergedWithTheMeanValue) {
    const MlLine boundary = Square(0, 0, 100);
    // The first three points count as one place, the third being only 1e-7 off, and give (1 + 3 +
    // 5) / 3 = 3. FLT_MAX stands for a missing value, so the pair at (30, 30) keeps 2.
    std::vector<MlPoint> data{{10, 10, 1}, {10, 10, 3}, {10 + 1e-7, 10, 5}, {30, 30, 2}, {30, 30, FLT_MAX},
                              {60, 20, 4}, {0, 0, 9}};
    const Net net = Build({}, {}, boundary, data, 5);
    ASSERT_TRUE(net.ok);
    EXPECT_EQ("", CheckNetwork(net.nodes, net.lists, net.triangles));
    // Three distinct interior points plus the four corners; the corner datum sits on a corner.
    EXPECT_EQ(net.nodes.size(), 7u);
    for (const auto& p : net.nodes) {
        if (p[0] == 10 && p[1] == 10) {
            EXPECT_DOUBLE_EQ(p[2], 3.0);
        }
        if (p[0] == 30 && p[1] == 30) {
            EXPECT_DOUBLE_EQ(p[2], 2.0);  // the missing value is not averaged in
        }
        if (p[0] == 0 && p[1] == 0) {
            // The corner had 0 from Square; 9 shows that the datum's value replaces it and is not
            // averaged with it.
            EXPECT_DOUBLE_EQ(p[2], 9.0);
        }
    }
}

TEST(NetBuild, BadInputIsRefusedWithAReport) {
    const MlLine square = Square(0, 0, 100);
    struct Case {
        const char* name;
        std::vector<MlLine> faults;
        MlLine boundary;
        std::vector<MlPoint> data;
        double step;
        // The kind of the first report and the item it blames: for data the position in the list,
        // so 1 for the second point, and 0 where there is only one thing to blame.
        unsigned code, index;
    };
    const double nan = std::nan("");
    // Apart from its one flaw each row is meant to be acceptable, so the first report has a single
    // cause. In the last row a step of 1e-4 on a side of 100 would mean a million steps each way,
    // or about 1e12 cells.
    const Case cases[] = {
        {"nan_data_point", {}, square, {{10, 10, 1}, {nan, 20, 1}}, 5, kProblemDataPoint, 1},
        {"flt_max_data_point", {}, square, {{FLT_MAX, 20, 1}}, 5, kProblemDataPoint, 0},
        {"infinite_data_point", {}, square, {{20, 20, 1}, {30, 30, 1}, {20, INFINITY, 1}}, 5, kProblemDataPoint, 2},
        {"nan_boundary", {}, {{0, 0}, {nan, 0}, {1, 1}}, {}, 5, kProblemBoundary, 0},
        {"two_point_boundary", {}, {{0, 0}, {10, 0}}, {}, 5, kProblemBoundary, 0},
        {"repeated_point_boundary", {}, {{0, 0}, {10, 0}, {10, 0}, {0, 0}}, {}, 5, kProblemBoundary, 0},
        {"collinear_boundary", {}, {{0, 0}, {10, 0}, {20, 0}}, {{5, 0, 1}}, 5, kProblemBoundary, 0},
        {"self_crossing_boundary", {}, {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, {}, 5, kProblemBoundary, 0},
        {"nan_fault", {{{10, 10}, {nan, 20}}}, square, {}, 5, kProblemFault, 0},
        {"zero_step_without_data", {}, square, {}, 0, kProblemInput, 0},
        {"step_far_too_small", {}, square, {}, 1e-4, kProblemInput, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Net net = Build(c.faults, {}, c.boundary, c.data, c.step);
        EXPECT_FALSE(net.ok);
        // Has to stop the row here, since the first entries are read next.
        ASSERT_FALSE(net.codes.empty());
        EXPECT_EQ(net.codes[0], c.code);
        EXPECT_EQ(net.indexes[0], c.index);
        EXPECT_TRUE(net.nodes.empty() && net.lists.empty() && net.triangles.empty());
    }
}

TEST(NetBuild, ProblemsWithoutAReceiverStillFailCleanly) {
    // The precondition of the test: a recorder still alive from elsewhere would receive the
    // reports and leave this path untried.
    ASSERT_EQ(MeshlineProgress(), nullptr);
    MlNodes nodes;
    MlIndexLists lists;
    MlTriangles tris;
    const std::vector<MlLine> crossing{{{20, 20}, {80, 80}}, {{20, 80}, {80, 20}}};
    EXPECT_EQ(OvGenerateTriangleNet(crossing, {}, Square(0, 0, 100), {}, 5, nodes, lists, tris), 0);
    EXPECT_TRUE(nodes.empty());
    // The same containers are used again after the refusal, so a failed call must not spoil the
    // next one.
    EXPECT_EQ(OvGenerateTriangleNet({}, {}, Square(0, 0, 100), {}, 5, nodes, lists, tris), 1);
}

TEST(NetBuild, ConcaveBoundaryAndPointsOutsideIt) {
    // An L-shaped region; data outside it are not this region's nodes.
    const MlLine ell{{0, 0}, {100, 0}, {100, 40}, {40, 40}, {40, 100}, {0, 100}};
    // Spread over the full square, so some points fall in the missing corner and have to be
    // dropped.
    const auto data = Scatter(500, 0, 0, 100);
    const Net net = Build({}, {}, ell, data, 5);
    ASSERT_TRUE(net.ok);
    EXPECT_EQ("", CheckNetwork(net.nodes, net.lists, net.triangles));
    EXPECT_NEAR(NetworkArea(net.nodes, net.triangles), 100 * 40 + 40 * 60, 1e-9 * 6400);
    // Strict comparisons, because nodes on the two inner edges, where x or y is exactly 40, belong
    // to the region.
    for (const auto& p : net.nodes) EXPECT_FALSE(p[0] > 40 && p[1] > 40);
}

TEST(NetBuild, ReportsTheProgressStages) {
    // Used directly instead of through Build, which does not pass on the position, maximum and
    // titles.
    RecordingProgress progress;
    MlNodes nodes;
    MlIndexLists lists;
    MlTriangles tris;
    ASSERT_EQ(OvGenerateTriangleNet({}, {}, Square(0, 0, 10), {}, 1, nodes, lists, tris), 1);
    // Without this, a recorder that was never called could satisfy the next check with two equal
    // zeros.
    EXPECT_GT(progress.m_maximum, 0);
    EXPECT_EQ(progress.m_position, progress.m_maximum);
    EXPECT_FALSE(progress.m_titles.empty());
}

}  // namespace

namespace {

// A network as a multiset of triangles by their corners' positions, kinds and edge kinds,
// each triangle starting at its least corner: the same for any numbering.
std::multiset<std::vector<double>> Shape(const Net& net) {
    // A multiset, so that a triangle present twice in one network and once in the other makes them
    // differ.
    std::multiset<std::vector<double>> shape;
    for (const auto t : net.triangles) {
        int first = 0;
        // Least by x, then by y. The corners of a triangle lie at different places, so there is
        // one least corner and one starting point.
        for (int i = 1; i < 3; ++i) {
            const auto p = net.nodes[t[3 * i]], q = net.nodes[t[3 * first]];
            if (std::make_pair(p[0], p[1]) < std::make_pair(q[0], q[1])) first = i;
        }
        std::vector<double> key;
        // Goes round from the least corner without changing direction: first = 2 gives corners 2,
        // 0, 1. A triangle wound the other way therefore has a different key.
        for (int j = 0; j < 3; ++j) {
            const int i = (first + j) % 3;
            const auto p = net.nodes[t[3 * i]];
            // Five numbers per corner, fifteen per triangle. The neighbour's number depends on the
            // numbering, so only whether there is one is kept.
            key.insert(key.end(), {p[0], p[1], p[3], static_cast<double>(t[3 * i + 2]), t[3 * i + 1] < 0 ? 0.0 : 1.0});
        }
        shape.insert(key);
    }
    return shape;
}

// Sets the strip size for one scope and puts the old one back at its end, even when a failed
// ASSERT leaves the test early.
struct StripNodes {
    // The old size is read in the initialiser, before the body overwrites it.
    explicit StripNodes(std::size_t n) : saved(MeshlineStripNodes()) { MeshlineStripNodes() = n; }
    ~StripNodes() { MeshlineStripNodes() = saved; }
    std::size_t saved;
};

}  // namespace

// A big lattice is triangulated in strips, one at a time: the network is the one made whole,
// triangle for triangle, near faults, rings, reverse-fault walls and a concave rim too. A ring
// wider than a strip's rim cannot be done in strips, and is made whole.
TEST(NetBuild, StripsMakeTheSameNetworkAsOneCall) {
    // A square whose top edge dips to (50, 30), so strips lying higher than that meet the region
    // in two separate parts.
    const MlLine notched{{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {60, 100, 0}, {50, 30, 0}, {40, 100, 0}, {0, 100, 0}};
    const MlLine smallRing{{20, 20}, {24, 20}, {24, 24}, {20, 24}, {20, 20}};
    const MlLine bigRing{{30, 55}, {80, 55}, {80, 90}, {30, 90}, {30, 55}};
    const struct {
        const char* name;
        std::vector<MlLine> faults;
        std::vector<MlLinePair> pairs;
        MlLine boundary;
        bool inStrips;
    } cases[] = {
        {"plain", {}, {}, Square(0, 0, 100), true},
        {"concave_rim", {}, {}, notched, true},
        {"faults_across_strips", {{{5, 10}, {95, 80}}, {{10, 90}, {70, 70}, {90, 95}}}, {}, Square(0, 0, 100), true},
        {"small_ring_and_fault", {smallRing, {{60, 5}, {60, 50}}}, {}, Square(0, 0, 100), true},
        {"reverse_fault_walls", {}, {{{{10, 50}, {90, 50}}, {{10, 52}, {90, 52}}}}, Square(0, 0, 100), true},
        {"ring_wider_than_a_rim", {bigRing}, {}, Square(0, 0, 100), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made under the usual strip size, as the reference for the second build.
        const Net whole = Build(c.faults, c.pairs, c.boundary, {}, 0.5);
        ASSERT_TRUE(whole.ok);
        // Keeps the comparison meaningful: the network has to be at least eight times the strip
        // size of 2500 set below.
        ASSERT_GT(whole.nodes.size(), 20000u);
        // Declared outside the block so that it outlives the small strip size, which ends with the
        // block.
        Net strips;
        {
            const StripNodes small(2500);
            strips = Build(c.faults, c.pairs, c.boundary, {}, 0.5);
        }
        ASSERT_TRUE(strips.ok);
        EXPECT_EQ("", CheckNetwork(strips.nodes, strips.lists, strips.triangles, Barriers(c.faults, c.pairs)));
        ASSERT_EQ(strips.nodes.size(), whole.nodes.size());
        // Equal sizes are also what the std::equal call below needs, as it reads as many triangles
        // from whole as strips has.
        ASSERT_EQ(strips.triangles.size(), whole.triangles.size());
        EXPECT_TRUE(Shape(strips) == Shape(whole));
        // Made in strips, the triangles come in another order.
        const bool sameOrder = std::equal(strips.triangles.begin(), strips.triangles.end(), whole.triangles.begin());
        // The order tells which way was taken: it must differ where strips were used, and must
        // match for the wide ring, which is made whole under either setting.
        EXPECT_EQ(!sameOrder, c.inStrips);
    }
}
