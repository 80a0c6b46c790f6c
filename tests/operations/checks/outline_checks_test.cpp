/*
 * Checks how COvTraceAdapter judges boundary and fault outlines. Each test draws shapes on a map
 * layer, scripts the message the user should see, runs a check, and compares the result, the
 * selected layer and the names of the selected objects. The fault tables follow the phases
 * self-crossing, overlap and containment. A message must be scripted before the check is called,
 * and names are compared in selection order, which can differ from layer order.
 */
#include <gtest/gtest.h>

#include "tests/operations/checks/CheckFixtures.h"
#include "tests/support/ScriptedUi.h"

using namespace checkfixture;

namespace {

Points Square(double x, double y, double size) { return {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}}; }

// The fault check says this when it finds nothing wrong, so a sound fault layer still needs an
// expected message; the boundary check stays silent in that case.
const char* const kSound = "检测完毕，没有自交、包含和重叠的情况";

// ---- boundaries ----------------------------------------------------------------------------

struct BoundaryCase {
    const char* name;
    std::vector<std::pair<std::string, Points>> boundaries;  // closed, in layer order
    int result;
    const char* message;  // "" for none
    std::vector<std::string> selected;
};

class BoundaryCheckTest : public MapTest {};

TEST_F(BoundaryCheckTest, LayoutsGiveTheirResultMessageAndSelection) {
    const Points bowTie{{100, 0}, {110, 10}, {110, 0}, {100, 10}};
    // In the first case bow is selected ahead of A and B although it was added after them, so
    // self-crossings are collected before crossing pairs. The square inner spans 1 to 3 inside A,
    // yet is not selected: a crossing ends the check before containment.
    const BoundaryCase cases[] = {
        {"crossing pair and a self-crossing one; the nested one is not looked at",
         {{"A", Square(0, 0, 10)}, {"B", Square(5, 5, 10)}, {"bow", bowTie}, {"inner", Square(1, 1, 2)}},
         1, "有边界相交，请检查被选择的边界", {"bow", "A", "B"}},
        {"nested", {{"outer", Square(0, 0, 10)}, {"far", Square(50, 0, 5)}, {"inner", Square(2, 2, 3)}},
         1, "有边界互相包含，请检查被选择的边界", {"outer", "inner"}},
        {"touching at a vertex", {{"A", Square(0, 0, 10)}, {"B", Square(10, 10, 10)}},
         1, "有边界相交，请检查被选择的边界", {"A", "B"}},
        {"apart", {{"A", Square(0, 0, 10)}, {"B", Square(20, 0, 10)}}, 0, "", {}},
    };
    for (const BoundaryCase& c : cases) {
        SCOPED_TRACE(c.name);
        zeltest::ScriptedUi ui;
        CQWLayer* layer = Layer("Boundary");
        // One fixture serves the whole table, so the outlines of the previous case must go or they
        // would be checked again.
        layer->DeleteAllObject();
        for (const auto& [name, points] : c.boundaries) layer->AddObject(Polyline(points, 1, name));
        if (*c.message) ui->ExpectMessage(c.message);
        EXPECT_EQ(adapter.CheckBoundaries(), c.result);
        EXPECT_EQ(map()->GetSelectedLayer(), layer);
        EXPECT_EQ(SelectedNames(layer), c.selected);
    }
}

TEST_F(BoundaryCheckTest, MissingOrEmptyLayerIsSaidAndSound) {
    zeltest::ScriptedUi ui;
    ui->ExpectMessage("没有边界图层");
    EXPECT_EQ(adapter.CheckBoundaries(), 0);
    Layer("Boundary");
    ui->ExpectMessage("边界图层没有边界");
    EXPECT_EQ(adapter.CheckBoundaries(), 0);
}

TEST_F(BoundaryCheckTest, OldSelectionIsClearedAndOnlyPolylinesAreChecked) {
    zeltest::ScriptedUi ui;
    CQWLayer* layer = Layer("Boundary");
    CQWObjectPolyline* a = Polyline(Square(0, 0, 10), 1, "A");
    layer->AddObject(a);
    auto* rect = new CQWObjectRect();  // would cross A, but rectangles are not checked
    rect->SetCenter(FLOATPOINT(10, 10));
    rect->SetRadiusA(3);
    rect->SetRadiusB(3);
    layer->AddObject(rect);
    // Selected beforehand so that the empty selection below shows that the check cleared it.
    layer->SetSelectedObject(a);
    EXPECT_EQ(adapter.CheckBoundaries(), 0);
    EXPECT_TRUE(layer->GetSelectedObjects().empty());
}

TEST_F(BoundaryCheckTest, SoundBoundariesThenAMissingFaultLayer) {
    zeltest::ScriptedUi ui;
    Layer("Boundary")->AddObject(Polyline(Square(0, 0, 10), 1, "A"));
    ui->ExpectMessage("没有断层图层");
    EXPECT_EQ(adapter.CheckBorder(), 0);
    // The fault check runs after the sound boundaries, and its missing layer leaves none selected,
    // whereas the boundary check alone leaves Boundary selected.
    EXPECT_EQ(map()->GetSelectedLayer(), nullptr);
}

// Both layers hold a figure that crosses itself, but only the boundary message is scripted;
// Boundary staying the selected layer shows that the check ended there.
TEST_F(BoundaryCheckTest, BadBoundariesStopBeforeTheFaults) {
    zeltest::ScriptedUi ui;
    Layer("Boundary")->AddObject(Polyline({{0, 0}, {10, 10}, {10, 0}, {0, 10}}, 1, "bow"));
    Layer("Fault")->AddObject(Polyline({{0, 0}, {10, 10}, {10, 0}, {0, 10}}, 0, "bad fault"));
    ui->ExpectMessage("有边界相交，请检查被选择的边界");
    EXPECT_EQ(adapter.CheckBorder(), 1);
    EXPECT_EQ(map()->GetSelectedLayer(), map()->GetLayer("Boundary"));
}

// ---- faults --------------------------------------------------------------------------------

// One fault object: a polyline (open or closed) or a block of two walls.
struct Fault {
    std::string name;
    Points points;
    // Read only for a Line; the walls of a block ignore it, so block cases write 0 just to reach
    // the later fields.
    int closed = 0;
    enum Kind { Line, Reverse, Normal } kind = Line;
    Points second = {};
};

struct FaultCase {
    const char* name;
    std::vector<Fault> faults;
    int result;
    const char* message;
    std::vector<std::string> selected;
};

class FaultCheckTest : public MapTest {
protected:
    void RunCases(const std::vector<FaultCase>& cases) {
        for (const FaultCase& c : cases) {
            SCOPED_TRACE(c.name);
            zeltest::ScriptedUi ui;
            CQWLayer* layer = Layer("Fault");
            layer->DeleteAllObject();
            for (const Fault& f : c.faults) {
                if (f.kind == Fault::Line)
                    layer->AddObject(Polyline(f.points, f.closed, f.name));
                else
                    layer->AddObject(FaultBlock(f.points, f.second, f.kind == Fault::Normal, f.name));
            }
            ui->ExpectMessage(c.message);
            EXPECT_EQ(adapter.CheckFaults(), c.result);
            EXPECT_EQ(map()->GetSelectedLayer(), layer);
            EXPECT_EQ(SelectedNames(layer), c.selected);
            EXPECT_EQ(ui->TranscriptOf("progress").back(), "progress close");
        }
    }
};

TEST_F(FaultCheckTest, SelfCrossingPhase) {
    // Left open, so no closing edge takes part: the first and third segments cross at (5, 5).
    const Points eight{{0, 0}, {10, 10}, {10, 0}, {0, 10}};
    // The walls of rev cross at (5, 2.5). Shared tips as in lens are allowed, but knot shares its
    // tips and also crosses at (5, 0), so the exemption for tips must not hide a crossing further
    // along.
    RunCases({
        {"an open figure eight", {{"ok", {{50, 0}, {60, 0}}}, {"eight", eight}}, 1,
         "断层有自相交，请检查被选择的断层", {"eight"}},
        {"reverse-fault walls that cross",
         {{"rev", {{0, 0}, {10, 5}}, 0, Fault::Reverse, {{0, 5}, {10, 0}}}}, 1,
         "断层有自相交，请检查被选择的断层", {"rev"}},
        {"reverse-fault walls meeting only at the tips",
         {{"lens", {{0, 0}, {5, 3}, {10, 0}}, 0, Fault::Reverse, {{0, 0}, {5, -3}, {10, 0}}}}, 0, kSound, {}},
        {"reverse-fault walls meeting at the tips and crossing between",
         {{"knot", {{0, 0}, {4, 3}, {6, -3}, {10, 0}}, 0, Fault::Reverse, {{0, 0}, {4, -3}, {6, 3}, {10, 0}}}}, 1,
         "断层有自相交，请检查被选择的断层", {"knot"}},
        {"a normal fault's joined walls are not tested for crossing",
         {{"normal", {{0, 0}, {10, 0}}, 0, Fault::Normal, {{0, 3}, {10, 3}}}}, 0, kSound, {}},
    });
}

TEST_F(FaultCheckTest, OverlapPhase) {
    // Swings between 5 and -5, so it crosses y = 0 five times, at x = 5, 15, 25, 35 and 45, and y
    // = 1 five times too. Such repeated crossings count as overlap, while the single one in the
    // last case does not.
    const Points zigzag{{0, 5}, {10, -5}, {20, 5}, {30, -5}, {40, 5}, {50, -5}};
    RunCases({
        {"a fault overlapping two others is selected once",
         {{"zig", zigzag}, {"y0", {{0, 0}, {60, 0}}}, {"y1", {{0, 1}, {60, 1}}}, {"far", {{0, 90}, {60, 90}}}}, 1,
         "断层有重叠或者过度相交，请检查被选择的断层", {"zig", "y0", "y1"}},
        {"a line over a reverse fault's wall",
         {{"rev", {{0, 0}, {60, 0}}, 0, Fault::Reverse, {{0, 20}, {60, 20}}}, {"zig", zigzag}}, 1,
         "断层有重叠或者过度相交，请检查被选择的断层", {"rev", "zig"}},
        {"two reverse faults over each other",
         {{"revA", zigzag, 0, Fault::Reverse, {{0, 30}, {50, 30}}},
          {"revB", {{0, 0}, {60, 0}}, 0, Fault::Reverse, {{0, -30}, {60, -30}}}}, 1,
         "断层有重叠或者过度相交，请检查被选择的断层", {"revA", "revB"}},
        {"one crossing is no overlap", {{"a", {{0, 0}, {10, 10}}}, {"b", {{0, 10}, {10, 0}}}}, 0, kSound, {}},
    });
}

TEST_F(FaultCheckTest, ContainmentPhase) {
    // Three sides of a square; only a case that passes closed = 1 adds the fourth and gives it an
    // inside.
    const Points u{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // In the last case rev0 reaches 1.6 above and below its axis at x = 2 and x = 8, so in0 at y =
    // 1 lies inside it, and around1 spans 95 to 125 around rev1. The names come pair by pair, not
    // in layer order.
    RunCases({
        {"two open lines are never tested", {{"u", u}, {"inside", {{4, 5}, {6, 5}}}}, 0, kSound, {}},
        {"a closed fault holds an open one", {{"box", u, 1}, {"inside", {{4, 5}, {6, 5}}}}, 1,
         "断层包含，请检查被选择的断层", {"box", "inside"}},
        {"an open fault before the closed one that holds it", {{"inside", {{4, 5}, {6, 5}}}, {"box", u, 1}}, 1,
         "断层包含，请检查被选择的断层", {"inside", "box"}},
        {"two reverse faults and three lines",
         {{"in0", {{2, 1}, {8, 1}}},
          {"around1", Square(95, -10, 30), 1},
          {"far", {{300, 0}, {310, 0}}},
          {"rev0", {{0, 0}, {5, 4}, {10, 0}}, 0, Fault::Reverse, {{0, 0}, {5, -4}, {10, 0}}},
          {"rev1", {{100, 0}, {105, 4}, {110, 0}}, 0, Fault::Reverse, {{100, 0}, {105, -4}, {110, 0}}}},
         1, "断层包含，请检查被选择的断层", {"in0", "rev0", "around1", "rev1"}},
    });
}

TEST_F(FaultCheckTest, MissingEmptyOrOutlinelessFaultLayers) {
    zeltest::ScriptedUi ui;
    ui->ExpectMessage("没有断层图层");
    EXPECT_EQ(adapter.CheckFaults(), 0);
    CQWLayer* layer = Layer("Fault");
    ui->ExpectMessage("断层图层没有断层");
    EXPECT_EQ(adapter.CheckFaults(), 0);
    auto* rect = new CQWObjectRect();
    rect->SetRadiusA(5);
    rect->SetRadiusB(5);
    layer->AddObject(rect);
    // Neither object gives a usable outline, so a layer that holds two objects gets the same
    // message as an empty one.
    layer->AddObject(Polyline({{0, 0}, {0.01, 0.01}}, 0));  // thins to one point
    ui->ExpectMessage("断层图层没有断层");
    EXPECT_EQ(adapter.CheckFaults(), 0);
}

}  // namespace
