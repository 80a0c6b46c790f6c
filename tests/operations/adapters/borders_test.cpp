// The boundary step (outer boundaries, faults, the default rectangle), the output layers and
// the run of Trace around them.
#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <vector>

#include "engine/ScatteredTracer.h"
#include "platform/mapdoc/MapFill.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/mapdoc/MapObject.h"
#include "tests/operations/adapters/AdapterFixtures.h"
#include "tests/support/ScriptedUi.h"

using namespace adaptertest;

namespace {

// The tests script answers for these two texts and compare them whole with what was shown, so a
// change of wording in the boundary step has to be made here too.
const char* const kQuestion = "没有边界，是否自动创建一个缺省边界？";
const char* const kNoObjects = "没有对象，创建边界失败!";

using Points = std::vector<FLOATPOINT>;

// Turns map nodes into the same type as the literal point lists, so that EXPECT_EQ compares a
// whole outline at once, including the order and the number of its points.
Points PointsOf(const std::vector<QWPOINT>& in) {
    Points out;
    for (const QWPOINT& p : in) out.emplace_back(p.x, p.y);
    return out;
}

// Nothing in these helpers deletes the new line. The caller must hand the pointer on, as AddLine
// does to a layer and AddFaultBlock to a fill boundary. The closed flag is 0 or 1.
CQWObjectPolyline* MakeLine(const Points& points, int closed) {
    auto* line = new CQWObjectPolyline();
    line->AddPoint(points.data(), static_cast<int>(points.size()));
    line->SetClose(closed);
    return line;
}

// The returned pointer stays usable while the object is in its layer. The fault test keeps one to
// look at the map's own line after the borders were collected from it.
CQWObjectPolyline* AddLine(CQWLayer* layer, const Points& points, int closed) {
    CQWObjectPolyline* line = MakeLine(points, closed);
    line->SetLayer(layer);
    layer->AddObject(line);
    return line;
}

// The two radii are half the side lengths: center (50, 20) with radii 50 and 20 covers x from 0 to
// 100 and y from 0 to 40.
CQWObjectRect* AddRect(CQWLayer* layer, FLOATPOINT center, double a, double b) {
    auto* rect = new CQWObjectRect();
    rect->SetCenter(center);
    rect->SetRadiusA(a);
    rect->SetRadiusB(b);
    layer->AddObject(rect);
    return rect;
}

// A point makes a layer non-empty without giving it any outline. The tests use that to fill a
// layer with something the border step must pass over, and to see later whether the layer was
// emptied.
void AddPoint(CQWLayer* layer, FLOATPOINT p) {
    auto* o = new CQWObjectPoint();
    o->SetPosition(p);
    layer->AddObject(o);
}

// A fault block: two walls and the fault polygon whose first boundary is made of them.
CQWObjectBlock* AddFaultBlock(CQWLayer* layer, const Points& wall0, const Points& wall1) {
    auto* block = new CQWObjectBlock();
    auto* fill = new CQWObjectFill();
    // The type name marks this fill as the fault polygon of the block. A block without such a
    // fill, like the bare one in the fault test, yields no border.
    fill->SetTypeName(FAULT_POLYGON_TYPE_NAME);
    auto boundary = std::make_unique<CQWFillBoundary>();
    // Both walls are added open; the closed flag of the resulting border comes from the block, not
    // from them. They are joined in this order, so the second wall has to run back towards the
    // start of the first or the outline would cross itself.
    boundary->AddObject(MakeLine(wall0, 0));
    boundary->AddObject(MakeLine(wall1, 0));
    fill->AddBoundary(std::move(boundary));
    block->AddObject(fill);
    layer->AddObject(block);
    return block;
}

// ---- outer boundaries ----

struct BoundaryCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything and must work
    // on the layer they are given.
    void (*fill)(CQWLayer*);
    // The expected outlines in order. An empty list also means that SetupBorders has to return 0,
    // because a boundary layer without a usable outline stops the step.
    std::vector<Points> outer;
};

// Runs both halves of the step on the same map: CollectBorders gathers the outlines, then
// SetupBorders hands them to a tracer. The rectangle case fixes the corner order as well: it
// starts at (0, 40), goes on to (100, 40), (100, 0) and (0, 0), and does not repeat the first
// corner.
TEST(SetupBorders, WhatTheBoundaryLayerGives) {
    const BoundaryCase cases[] = {
        {"points only", [](CQWLayer* l) { AddPoint(l, {0, 0}); AddPoint(l, {10, 10}); }, {}},
        {"a two-point line", [](CQWLayer* l) { AddLine(l, {{0, 0}, {100, 0}}, 1); }, {}},
        {"a rectangle", [](CQWLayer* l) { AddRect(l, {50, 20}, 50, 20); },
         {{{0, 40}, {100, 40}, {100, 0}, {0, 0}}}},
        {"an open line is taken closed", [](CQWLayer* l) { AddLine(l, {{0, 0}, {100, 0}, {100, 100}}, 0); },
         {{{0, 0}, {100, 0}, {100, 100}}}},
        {"a two-point line beside a closed one",
         [](CQWLayer* l) {
             // Two points enclose no area, so this line is dropped while its neighbour still
             // counts. The case therefore expects one outline, not two and not a failure.
             AddLine(l, {{0, 0}, {1, 1}}, 0);
             AddLine(l, {{0, 0}, {50, 0}, {50, 50}, {0, 50}}, 1);
         },
         {{{0, 0}, {50, 0}, {50, 50}, {0, 50}}}},
    };
    for (const BoundaryCase& c : cases) {
        SCOPED_TRACE(c.name);
        zeltest::ScriptedUi ui;  // a boundary layer with objects asks nothing
        World world;
        CQWLayer* boundary = world.Map().NewLayer("Boundary", QW_COORDINATE_MAP);
        c.fill(boundary);
        FloatAdapter adapter;
        world.Attach(adapter);
        adapter.SetUseBoundary(1);

        CTraceAdapter::BORDERS borders;
        // Collecting succeeds even when it finds nothing, as with points only. The refusal for a
        // missing outline comes later, as the 0 from SetupBorders.
        ASSERT_TRUE(adapter.CollectBorders(borders));
        ASSERT_EQ(borders.outer.size(), c.outer.size());
        for (std::size_t i = 0; i < c.outer.size(); ++i) {
            EXPECT_EQ(PointsOf(borders.outer[i].points), c.outer[i]);
            // Holds for the line that was added open as well: an outer border is always handed on
            // closed, whatever flag the map object carries.
            EXPECT_EQ(borders.outer[i].closed, 1);
        }

        CScatteredTracer tracer(&world.data);
        EXPECT_EQ(adapter.SetupBorders(&tracer), c.outer.empty() ? 0 : 1);
        EXPECT_EQ(tracer.GetBorderCount(), static_cast<int>(c.outer.size()));
        for (int i = 0; i < tracer.GetBorderCount(); ++i) EXPECT_EQ(tracer.GetBorderKind(i), SBK_OUTER);
    }
}

// ---- faults ----

TEST(SetupBorders, FaultsKeepTheirClosedFlagsAndFaultBlocksAreClosed) {
    zeltest::ScriptedUi ui;
    World world;
    // Covers 0 to 1000 in both directions and is there in all the cases, so that one outer border
    // exists and the results differ in their faults alone.
    AddRect(world.Map().NewLayer("Boundary", QW_COORDINATE_MAP), {500, 500}, 500, 500);
    CQWLayer* faults = world.Map().NewLayer("Fault", QW_COORDINATE_MAP);
    // Nodes nearer than 10 to the last one kept are thinned away, on a copy.
    CQWObjectPolyline* open = AddLine(faults, {{0, 0}, {5, 0}, {100, 0}, {104, 0}, {200, 0}}, 0);
    AddLine(faults, {{300, 300}, {400, 300}, {400, 400}}, 1);
    // In the first wall (703, 600) lies 3 from (700, 600) and is dropped. The remaining three
    // points and the two of the second wall form one border of five points.
    AddFaultBlock(faults, {{600, 600}, {700, 600}, {703, 600}, {800, 600}}, {{800, 650}, {600, 650}});
    // A point in the fault layer is neither a line nor a block. It adds no entry to the expected
    // list and does not make the step fail.
    AddPoint(faults, {1, 1});
    faults->AddObject(new CQWObjectBlock());  // no fault polygon
    AddLine(faults, {{900, 900}, {902, 901}}, 0);  // thins to its two ends, which both stay

    struct Case {
        const char* name;
        int useFault;
        bool faultLayer;
        // Points after thinning, paired with the closed flag, in the order in which the objects
        // were added to the fault layer.
        std::vector<std::pair<Points, int>> inner;
    } const cases[] = {
        {"faults used",
         1,
         true,
         {{{{0, 0}, {100, 0}, {200, 0}}, 0},
          {{{300, 300}, {400, 300}, {400, 400}}, 1},
          {{{600, 600}, {700, 600}, {800, 600}, {800, 650}, {600, 650}}, 1},
          {{{900, 900}, {902, 901}}, 0}}},
        {"faults not used", 0, true, {}},
        {"no fault layer", 1, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FloatAdapter adapter;
        world.Attach(adapter);
        // The layer itself stays in the map; the adapter is pointed at a name the map does not
        // have. That must give no inner borders and still count as success, since faults are
        // optional while an outer border is not.
        if (!c.faultLayer) adapter.SetLayerNames("Well", "没有的层", "Boundary");
        adapter.SetUseFault(c.useFault);
        CTraceAdapter::BORDERS borders;
        ASSERT_TRUE(adapter.CollectBorders(borders));
        ASSERT_EQ(borders.outer.size(), 1u);
        ASSERT_EQ(borders.inner.size(), c.inner.size());
        for (std::size_t i = 0; i < c.inner.size(); ++i) {
            EXPECT_EQ(PointsOf(borders.inner[i].points), c.inner[i].first) << i;
            EXPECT_EQ(borders.inner[i].closed, c.inner[i].second) << i;
        }
        CScatteredTracer tracer(&world.data);
        ASSERT_EQ(adapter.SetupBorders(&tracer), 1);
        // The outer border takes index 0 and the faults follow it, which is why the loop below
        // asks for the kind at i + 1.
        ASSERT_EQ(tracer.GetBorderCount(), static_cast<int>(1 + c.inner.size()));
        for (std::size_t i = 0; i < c.inner.size(); ++i)
            EXPECT_EQ(tracer.GetBorderKind(static_cast<int>(i) + 1), c.inner[i].second ? SBK_INNER_HOLE : SBK_INNER_OPEN);
    }
    // Thinning dropped (5, 0) and (104, 0) from the border, leaving three points. Had it worked on
    // the map object itself, the user's fault would have lost two nodes just by tracing.
    EXPECT_EQ(open->GetNodeCount(), 5);  // the map's fault keeps its points
}

// ---- the default rectangle ----

TEST(DefaultBoundary, RectangleFromTheMapExtent) {
    struct Case {
        const char* name;
        FLOATRECT map;
        // False when no rectangle can be formed: an extent without objects, one that is a single
        // point, or one with a side at FLT_MAX.
        bool made;
        FLOATRECT expected;
    } const cases[] = {
        {"4000 wide, 1000 high: 100 on every side", {0, 1000, 4000, 0}, true, {-100, 1100, 4100, -100}},
        {"1000 wide, 4000 high: the height sets the margin", {0, 4000, 1000, 0}, true, {-100, 4100, 1100, -100}},
        {"sides given the other way round", {4000, 0, 0, 1000}, true, {-100, 1100, 4100, -100}},
        {"one vertical line", {500, 1000, 500, 0}, true, {475, 1025, 525, -25}},
        {"no objects", EmptyMapRect(), false, {}},
        {"everything at one point", {7, 7, 7, 7}, false, {}},
        {"one side at the far end", {0, FLT_MAX, 100, 0}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with recognisable values, so that a refused extent can be seen to leave the
        // output as it was.
        FLOATRECT out(1, 2, 3, 4);
        EXPECT_EQ(ComputeDefaultBoundaryRect(c.map, out), c.made);
        EXPECT_EQ(out, c.made ? c.expected : FLOATRECT(1, 2, 3, 4));
    }
}

TEST(DefaultBoundary, OfferedForAnEmptyBoundaryLayer) {
    zeltest::ScriptedUi ui;
    // The answer must be scripted before SetupBorders runs, because the question is asked inside
    // that call.
    ui->AnswerMessage(IDYES, kQuestion);
    World world;
    // The line's ends span an extent of 4000 by 1000, so the margin is 100 and the rectangle runs
    // from -100 to 4100 and from -100 to 1100.
    AddLine(world.Map().NewLayer("Wells", QW_COORDINATE_MAP), {{0, 0}, {4000, 1000}}, 0);
    CQWLayer* boundary = world.Map().NewLayer("Boundary", QW_COORDINATE_MAP);
    FloatAdapter adapter;
    world.Attach(adapter);
    adapter.SetUseBoundary(1);
    CScatteredTracer tracer(&world.data);
    ASSERT_EQ(adapter.SetupBorders(&tracer), 1);

    // The rectangle becomes an object of the map's boundary layer and is not just given to the
    // tracer, so a later run finds it there and has nothing to ask.
    ASSERT_EQ(boundary->GetObjectCount(), 1);
    auto* line = dynamic_cast<CQWObjectPolyline*>(boundary->GetObjectG(0));
    ASSERT_NE(line, nullptr);
    std::vector<QWPOINT> nodes;
    line->GetControlNodePointArray(nodes);
    // Five nodes: the first corner is repeated at the end although the line is also flagged
    // closed. This differs from the outline of a rectangle object, which has four points.
    EXPECT_EQ(PointsOf(nodes), (Points{{-100, 1100}, {4100, 1100}, {4100, -100}, {-100, -100}, {-100, 1100}}));
    EXPECT_EQ(line->GetClose(), 1);
    // Without smoothing the sides stay straight; a smoothed line would round the corners.
    EXPECT_EQ(line->GetSmooth(), 0);
    EXPECT_EQ(tracer.GetBorderCount(), 1);
}

TEST(DefaultBoundary, DeclinedOrImpossible) {
    // The question comes first even when the map has nothing to build a rectangle from. The second
    // message appears after a yes, once the extent turns out to be empty.
    struct Case {
        const char* name;
        bool mapHasObjects;
        int answer;
        std::vector<std::string> messages;
    } const cases[] = {
        {"declined", true, IDNO, {kQuestion}},
        {"no objects in the map", false, IDYES, {kQuestion, kNoObjects}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zeltest::ScriptedUi ui;
        ui->AnswerMessage(c.answer, kQuestion);
        // The second message has to be announced as well, but just for the case that reaches it.
        if (c.messages.size() > 1) ui->ExpectMessage(kNoObjects);
        World world;
        if (c.mapHasObjects) AddLine(world.Map().NewLayer("Wells", QW_COORDINATE_MAP), {{0, 0}, {10, 10}}, 0);
        FloatAdapter adapter;
        world.Attach(adapter);
        adapter.SetUseBoundary(1);
        CScatteredTracer tracer(&world.data);
        EXPECT_EQ(adapter.SetupBorders(&tracer), 0);
        // Compares the whole list, so an additional message or a different order fails too.
        EXPECT_EQ(ui->MessagesShown(), c.messages);
        // The missing boundary layer was made, and stays empty.
        CQWLayer* boundary = world.Map().GetLayer("Boundary");
        ASSERT_NE(boundary, nullptr);
        EXPECT_EQ(boundary->GetObjectCount(), 0);
        EXPECT_EQ(boundary->GetCoordinateType(), QW_COORDINATE_MAP);
        EXPECT_EQ(tracer.GetBorderCount(), 0);
    }
}

// ---- output layers ----

TEST(OutputLayers, NewLayersGoFirstExistingOnesStayAndAreEmptiedOnlyWhenAsked) {
    World world;
    // The layers start as A, B. Once the new one is put in front, A has index 1 and B index 2,
    // which is the index expected for B below.
    world.Map().NewLayer("A", QW_COORDINATE_MAP);
    CQWLayer* b = world.Map().NewLayer("B", QW_COORDINATE_MAP);
    AddPoint(b, {1, 1});
    FloatAdapter adapter;
    world.Attach(adapter);

    CQWLayer* created = adapter.GetOrCreateLayer("新层", 1);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(world.Map().GetLayerIndex("新层"), 0);
    EXPECT_EQ(created->GetCoordinateType(), QW_COORDINATE_MAP);

    // With 0 as second argument an existing layer comes back as the same object with its contents.
    // With 1 it is emptied but not replaced, so pointers to it stay good and its place in the
    // drawing order does not change.
    EXPECT_EQ(adapter.GetOrCreateLayer("B", 0), b);
    EXPECT_EQ(b->GetObjectCount(), 1);
    EXPECT_EQ(world.Map().GetLayerIndex("B"), 2);
    EXPECT_EQ(adapter.GetOrCreateLayer("B", 1), b);
    EXPECT_EQ(b->GetObjectCount(), 0);
    EXPECT_EQ(world.Map().GetLayerIndex("B"), 2);
}

// ---- the run ----

class RecordingTracer : public CScatteredTracer {
public:
    explicit RecordingTracer(CScatteredData* data) : CScatteredTracer(data) {}
    // Notes the state at the moment tracing would begin and does not call the base class, so no
    // contours are added that would blur the object counts.
    void ScatterTrace() override {
        ++runs;
        lineObjects = GetContourLineLayer()->GetObjectCount();
        fillObjects = GetContourPolygonLayer()->GetObjectCount();
        column = GetCurrentDataType();
    }
    int runs = 0;
    // Starts at -1 because 0 is a real result for the counts and for the column; -1 shows that
    // ScatterTrace was not reached.
    int lineObjects = -1;
    int fillObjects = -1;
    int column = -1;
};

// Trace takes its settings from the static CScatteredData::m_option, which is shared by the whole
// program. The fixture saves it, sets known values and puts the old ones back, so the tests do not
// depend on their order.
class TraceRun : public ::testing::Test {
protected:
    void SetUp() override {
        saved = CScatteredData::m_option;
        // A reference, so the assignments below change the shared options and not a copy.
        CScatteredDataOption& o = CScatteredData::m_option;
        o.strTraceContourDataName = "井位数据.孔隙度";
        o.strTraceContourLineLayer = "线";
        o.strTraceContourPolygonLayer = "面";
        o.iTraceContourAbsence = 1;
        o.strTraceContourAbsenceValue = "0";
        o.bTraceContourUseBoundary = 1;
        // The two clear flags differ on purpose: one run then shows an emptied line layer beside a
        // fill layer that kept its object.
        o.bClearLineLayer = 1;
        o.bClearFillLayer = 0;
        // One object in each output layer tells a kept layer from an emptied one. No boundary
        // layer is made here; a test that needs an outline adds it, and the others run into the
        // question or the refusal.
        AddPoint(world.Map().NewLayer("线", QW_COORDINATE_MAP), {1, 1});
        AddPoint(world.Map().NewLayer("面", QW_COORDINATE_MAP), {2, 2});
        world.Attach(adapter);
        adapter.SetTracer(&tracer);
    }
    // GoogleTest calls this after a failed ASSERT in the test body too, so a failing test does not
    // pass its options on to the next one.
    void TearDown() override { CScatteredData::m_option = saved; }

    CScatteredDataOption saved;
    World world;
    FloatAdapter adapter;
    // Declared after world, because members are built in declaration order and this one takes the
    // address of world.data.
    RecordingTracer tracer{&world.data};
};

TEST_F(TraceRun, ARefusedBorderStepKeepsTheOldMap) {
    zeltest::ScriptedUi ui;
    ui->AnswerMessage(IDNO, kQuestion);
    EXPECT_EQ(adapter.Trace(0), 0);
    // The line layer is set to be cleared, yet keeps its object. The border step must therefore
    // come before the layers are emptied; the other way round, a No to the question would cost the
    // user the old contours.
    EXPECT_EQ(world.Map().GetLayer("线")->GetObjectCount(), 1);
    EXPECT_EQ(world.Map().GetLayer("面")->GetObjectCount(), 1);
    EXPECT_EQ(tracer.runs, 0);
}

TEST_F(TraceRun, LayersAreEmptiedAsTheOptionsSayThenTheTracerRuns) {
    AddRect(world.Map().NewLayer("Boundary", QW_COORDINATE_MAP), {0, 0}, 100, 100);
    zeltest::ScriptedUi ui;
    EXPECT_EQ(adapter.Trace(0), 1);
    // The dialog step ran exactly once, even though the options already held a complete set of
    // values.
    EXPECT_EQ(adapter.asked, 1);
    EXPECT_EQ(tracer.runs, 1);
    // Counts taken when the tracer started: the line layer was already empty, while the fill layer
    // still had its point because its clear flag is 0.
    EXPECT_EQ(tracer.lineObjects, 0);
    EXPECT_EQ(tracer.fillObjects, 1);
    EXPECT_EQ(tracer.column, 0);
    EXPECT_EQ(tracer.GetContourLineLayer(), world.Map().GetLayer("线"));
    EXPECT_EQ(tracer.GetContourPolygonLayer(), world.Map().GetLayer("面"));
    EXPECT_EQ(tracer.GetBorderCount(), 1);
    // The second entry matters most: the wait cursor has to be taken back when the run ends.
    EXPECT_EQ(ui->TranscriptOf("cursor"), (std::vector<std::string>{"cursor wait", "cursor arrow"}));
    // The settings came from the options.
    EXPECT_EQ(adapter.GetDataSourceA(), "井位数据.孔隙度");
    EXPECT_EQ(adapter.GetMissingValueMode(), 1);
    EXPECT_EQ(adapter.GetFixedValueText(), "0");
}

TEST_F(TraceRun, MissingOutputLayersAreCreatedFirstInTheOrder) {
    AddRect(world.Map().NewLayer("Boundary", QW_COORDINATE_MAP), {0, 0}, 100, 100);
    // Names a layer that the map lacks, so the run has to create it. The result goes to the front,
    // and the tracer must receive that very layer.
    CScatteredData::m_option.strTraceContourLineLayer = "新线";
    zeltest::ScriptedUi ui;
    EXPECT_EQ(adapter.Trace(0), 1);
    EXPECT_EQ(world.Map().GetLayerIndex("新线"), 0);
    EXPECT_EQ(tracer.GetContourLineLayer(), world.Map().GetLayer("新线"));
}

TEST_F(TraceRun, TheDialogsChoicesGoBackIntoTheOptions) {
    AddRect(world.Map().NewLayer("Boundary", QW_COORDINATE_MAP), {0, 0}, 100, 100);
    // Set to 0 so that it differs from the 1 chosen in the dialog below; otherwise the last check
    // could not tell whether the flag was written back.
    CScatteredData::m_option.bTraceContourUseFault = 0;
    // Plays a user who changes the settings and confirms. Trace calls AskParameters, and the
    // returned 1 lets the run go on with the values set there.
    struct Choosing : FloatAdapter {
        int AskParameters() override {
            SetDataSourceA("三级分层界限数据.砂厚", 0);
            SetOutputLayerNames("线", "面");
            SetMissingValue(2, "-1", "");
            SetUseBoundary(1);
            SetUseFault(1);
            return 1;
        }
    } choosing;
    world.Attach(choosing);
    choosing.SetTracer(&tracer);
    zeltest::ScriptedUi ui;
    ASSERT_EQ(choosing.Trace(0), 1);
    const CScatteredDataOption& o = CScatteredData::m_option;
    EXPECT_EQ(o.strTraceContourDataName, "三级分层界限数据.砂厚");
    EXPECT_EQ(o.iTraceContourAbsence, 2);
    EXPECT_EQ(o.strTraceContourAbsenceValue, "-1");
    EXPECT_EQ(o.bTraceContourUseFault, 0);  // not one of the settings the run keeps
}

TEST_F(TraceRun, CancelledDialogChangesNothing) {
    adapter.answer = 0;
    zeltest::ScriptedUi ui;
    // No layer has this name, so a layer created before the cancel was noticed would show up. The
    // cancel has to end the run before layers are created or emptied and even before the cursor
    // changes, as the empty transcript shows.
    CScatteredData::m_option.strTraceContourLineLayer = "新线";
    EXPECT_EQ(adapter.Trace(0), 0);
    EXPECT_EQ(world.Map().GetLayer("新线"), nullptr);
    EXPECT_EQ(world.Map().GetLayer("线")->GetObjectCount(), 1);
    EXPECT_TRUE(ui->Transcript().empty());
}

// The run still fails for want of an outline, but silently: the offer of a default rectangle
// belongs to the boundary flag. No boundary layer is created on the way, and the old lines stay.
TEST_F(TraceRun, WithoutTheBoundaryFlagAndWithoutABoundaryLayerNothingIsAsked) {
    CScatteredData::m_option.bTraceContourUseBoundary = 0;
    zeltest::ScriptedUi ui;
    EXPECT_EQ(adapter.Trace(0), 0);
    EXPECT_TRUE(ui->MessagesShown().empty());
    EXPECT_EQ(world.Map().GetLayer("Boundary"), nullptr);
    EXPECT_EQ(world.Map().GetLayer("线")->GetObjectCount(), 1);
}

}  // namespace
