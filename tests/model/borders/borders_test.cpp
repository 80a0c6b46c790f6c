// The map's boundaries and faults handed to an own tracer: which objects count, the default
// rectangle, footwall lines and fault blocks, and what the map keeps.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ScatteredTracer.h"
#include "model/ScatteredData.h"
#include "operations/TraceAdapter.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapFill.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/mapdoc/MapObject.h"
#include "tests/support/ScriptedUi.h"

namespace {

// The yes/no question says that there is no boundary and asks whether to create a default one; the
// message after it says that creation failed because there are no objects. Tests that script these
// dialogs depend on the wording.
const char* const kQuestion = "没有边界，是否自动创建一个缺省边界？";
const char* const kNoObjects = "没有对象，创建边界失败!";

using Points = std::vector<FLOATPOINT>;

// Keeps only x and y, so expected borders can be written as plain coordinate pairs and compared
// exactly.
Points PointsOf(const std::vector<QWPOINT>& in) {
    Points out;
    for (const QWPOINT& p : in) out.emplace_back(p.x, p.y);
    return out;
}

// An empty type name leaves the line's type untouched, which the fault tests use for a line that
// is neither footwall nor hanging wall.
std::unique_ptr<CQWObjectPolyline> MakeLine(const Points& points, int closed, const std::string& typeName = {}) {
    auto line = std::make_unique<CQWObjectPolyline>();
    line->AddPoint(points.data(), static_cast<int>(points.size()));
    line->SetClose(closed);
    if (!typeName.empty()) line->SetTypeName(typeName);
    return line;
}

CQWObjectPolyline* AddLine(CQWLayer* layer, const Points& points, int closed, const std::string& typeName = {}) {
    std::unique_ptr<CQWObjectPolyline> line = MakeLine(points, closed, typeName);
    // Taken before the move, which leaves the unique_ptr empty. The layer owns the line
    // afterwards, so the pointer is good only while the layer keeps it.
    CQWObjectPolyline* raw = line.get();
    line->SetLayer(layer);
    layer->AddObject(std::move(line));
    return raw;
}

// a and b are half the width and half the height: center (50,20) with 50 and 20 spans x 0 to 100
// and y 0 to 40.
void AddRect(CQWLayer* layer, FLOATPOINT center, double a, double b) {
    auto rect = std::make_unique<CQWObjectRect>();
    rect->SetCenter(center);
    rect->SetRadiusA(a);
    rect->SetRadiusB(b);
    layer->AddObject(std::move(rect));
}

// Gives a layer an object that is neither line nor rectangle, so the layer is not empty yet yields
// no boundary.
void AddText(CQWLayer* layer, FLOATPOINT at) {
    auto text = std::make_unique<CQWObjectText>();
    text->SetPosition(at);
    text->SetText("边界");
    layer->AddObject(std::move(text));
}

// A fault block: the fault polygon (a fill of type name "断层多边形" unless told otherwise)
// whose first ring is made of the given walls.
void AddFaultBlock(CQWLayer* layer, const std::vector<Points>& walls, const std::string& fillType = FAULT_POLYGON_TYPE_NAME) {
    // The nesting is block, fill, ring, then one open line per wall. Each part is filled before it
    // is moved into its parent, since the local pointer is empty after that. Without walls the
    // ring is still added, but has no lines.
    auto block = std::make_unique<CQWObjectBlock>();
    auto fill = std::make_unique<CQWObjectFill>();
    fill->SetTypeName(fillType);
    auto ring = std::make_unique<CQWFillBoundary>();
    for (const Points& wall : walls) ring->AddObject(MakeLine(wall, 0));
    fill->AddBoundary(std::move(ring));
    block->AddObject(std::move(fill));
    layer->AddObject(std::move(block));
}

// A data set whose map document has one empty active map, and a tracer of that data set.
struct World {
    // The tracer is built with the address of data, so data must be declared before it. The map is
    // attached in the constructor body, once all members exist.
    World() { data.SetMapFile(&mapFile); }
    CQWMap& Map() { return *mapFile.GetActiveMap(); }
    CQWLayer* Layer(const std::string& name) { return Map().NewLayer(name, QW_COORDINATE_MAP); }
    // Takes the two flags in the opposite order to AddBorderToTracer. Both are ints, so a swapped
    // call may still compile; useBoundary is the one written back.
    int Hand(int useFault, int& useBoundary) { return data.AddBorderToTracer(&tracer, useBoundary, useFault); }

    CQWMapFile mapFile;
    CScatteredData data;
    CScatteredTracer tracer{&data};
};

const Points kSquare = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};

// ---- outer boundaries ----

TEST(AddBorderToTracer, WhatTheBoundaryLayerGives) {
    struct Case {
        const char* name;
        void (*fill)(CQWLayer*);
        int result;
        std::vector<Points> outer;  // as the tracer keeps them (a repeated first point dropped)
    };
    // Two points are too few for a boundary, even when the line is marked closed, while an open
    // line of three points counts. The result is 1 as soon as one object is accepted, and
    // unsuitable neighbours are passed over.
    const Case cases[] = {
        {"only a text object", [](CQWLayer* l) { AddText(l, {5, 5}); }, 0, {}},
        {"a line of exactly two points", [](CQWLayer* l) { AddLine(l, {{0, 0}, {100, 0}}, 1); }, 0, {}},
        {"a two-point line beside a three-point one",
         [](CQWLayer* l) {
             AddLine(l, {{0, 0}, {100, 0}}, 1);
             AddLine(l, {{0, 0}, {100, 0}, {100, 100}}, 0);
         },
         1, {{{0, 0}, {100, 0}, {100, 100}}}},
        // A rectangle gives the corners of its bounds from the top left, clockwise.
        {"a rectangle", [](CQWLayer* l) { AddRect(l, {50, 20}, 50, 20); }, 1, {{{0, 40}, {100, 40}, {100, 0}, {0, 0}}}},
        {"lines and rectangles in layer order",
         [](CQWLayer* l) {
             AddLine(l, kSquare, 1);
             AddText(l, {1, 1});
             AddRect(l, {10, 10}, 5, 5);
         },
         1, {kSquare, {{5, 15}, {15, 15}, {15, 5}, {5, 5}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zeltest::ScriptedUi ui;  // a layer with objects asks nothing
        World world;
        c.fill(world.Layer("Boundary"));
        int useBoundary = 7;  // not read
        EXPECT_EQ(world.Hand(0, useBoundary), c.result);
        // The start value 7 must be replaced in both outcomes: 1 when a boundary was handed over,
        // 0 when none was.
        EXPECT_EQ(useBoundary, c.outer.empty() ? 0 : 1);
        // Has to be fatal, because the loop uses the tracer's count to index the expected list.
        ASSERT_EQ(world.tracer.GetBorderCount(), static_cast<int>(c.outer.size()));
        for (int i = 0; i < world.tracer.GetBorderCount(); ++i) {
            EXPECT_EQ(world.tracer.GetBorderKind(i), SBK_OUTER);
            EXPECT_EQ(PointsOf(world.tracer.GetBorder(i)), c.outer[static_cast<std::size_t>(i)]);
        }
    }
}

TEST(AddBorderToTracer, RectangleCornersStayInTheCoordinatesOfTheDataPoints) {
    zeltest::ScriptedUi ui;
    World world;
    // Far from the identity: translated corners would land kilometres away.
    world.Map().SetWorldToMap(QWAFFINE{0.001, 0, -20000, 0, 0.001, -4500});
    AddRect(world.Layer("Boundary"), {500, 500}, 500, 250);
    int useBoundary = 0;
    ASSERT_EQ(world.Hand(0, useBoundary), 1);
    ASSERT_EQ(world.tracer.GetBorderCount(), 1);
    // The center (500,500) with half sizes 500 and 250 gives x from 0 to 1000 and y from 250 to
    // 750, untouched by the map's transform.
    EXPECT_EQ(PointsOf(world.tracer.GetBorder(0)), (Points{{0, 750}, {1000, 750}, {1000, 250}, {0, 250}}));
}

// ---- the default rectangle ----

TEST(AddBorderToTracer, AMissingBoundaryLayerIsCreatedAndDecliningTheDefaultGivesNothing) {
    zeltest::ScriptedUi ui;
    World world;
    // The square lies in another layer, so it must not be taken for a boundary although its shape
    // would do.
    AddLine(world.Layer("Other"), kSquare, 1);
    ui->AnswerMessage(IDNO, kQuestion);
    // Starts at 1 so that the check for 0 proves the call cleared it.
    int useBoundary = 1;
    EXPECT_EQ(world.Hand(1, useBoundary), 0);
    EXPECT_EQ(useBoundary, 0);
    CQWLayer* boundary = world.Map().GetLayer("Boundary");
    ASSERT_NE(boundary, nullptr);
    EXPECT_EQ(boundary->GetObjectCount(), 0);
    EXPECT_EQ(world.tracer.GetBorderCount(), 0);
}

TEST(AddBorderToTracer, TheDefaultRectangleIsMadeInTheBoundaryLayerAndHandedOver) {
    zeltest::ScriptedUi ui;
    World world;
    // The map is 4000 wide and 1000 high: the rectangle grows by 100 on every side.
    AddLine(world.Layer("Other"), {{0, 0}, {4000, 1000}}, 0);
    world.Layer("Boundary");
    ui->AnswerMessage(IDYES, kQuestion);
    int useBoundary = 0;
    EXPECT_EQ(world.Hand(0, useBoundary), 1);
    EXPECT_EQ(useBoundary, 1);
    EXPECT_EQ(world.Map().GetLayer("Boundary")->GetObjectCount(), 1);
    ASSERT_EQ(world.tracer.GetBorderCount(), 1);
    EXPECT_EQ(PointsOf(world.tracer.GetBorder(0)), (Points{{-100, 1100}, {4100, 1100}, {4100, -100}, {-100, -100}}));
}

TEST(AddBorderToTracer, AMapWithNothingToFrameGoesOnWithoutABoundary) {
    zeltest::ScriptedUi ui;
    World world;
    // An empty layer adds nothing to the map's extent, so agreeing to the default rectangle still
    // cannot produce one.
    world.Layer("Fault");
    ui->AnswerMessage(IDYES, kQuestion);
    ui->ExpectMessage(kNoObjects);
    int useBoundary = 1;
    // Unlike a declined question, which returns 0, this returns 1 with useBoundary at 0. A caller
    // must therefore read both: the result says whether to go on, the flag whether there is a
    // boundary.
    EXPECT_EQ(world.Hand(1, useBoundary), 1);
    EXPECT_EQ(useBoundary, 0);
    EXPECT_EQ(world.Map().GetLayer("Boundary")->GetObjectCount(), 0);
    EXPECT_EQ(world.tracer.GetBorderCount(), 0);
}

// ---- faults ----

TEST(AddBorderToTracer, FootwallLinesAndFaultBlocksBecomeInnerBoundaries) {
    // One expected inner boundary: its points after thinning, and whether the tracer holds it as
    // an open line or as a hole.
    struct Inner {
        Points points;
        int kind;
    };
    struct Case {
        const char* name;
        int useFault;
        bool faultLayer;
        std::vector<Inner> inner;
    };
    const Case cases[] = {
        {"faults used", 1, true,
         {
             // Nodes nearer than 10 to the last node kept are thinned away.
             {{{100, 100}, {200, 100}, {300, 100}}, SBK_INNER_OPEN},
             {{{400, 400}, {500, 400}, {500, 500}}, SBK_INNER_HOLE},
             // Wall 0 then wall 1, each thinned, closed.
             {{{600, 600}, {700, 600}, {800, 600}, {800, 650}, {600, 650}}, SBK_INNER_HOLE},
             // A ring of one line is the whole outline.
             {{{100, 800}, {200, 800}, {200, 900}}, SBK_INNER_HOLE},
         }},
        {"faults not used", 0, true, {}},
        {"no fault layer", 1, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zeltest::ScriptedUi ui;
        World world;
        // The outer boundary is handed over first and takes index 0, so the inner ones start at 1
        // and follow the order of the fault layer.
        AddLine(world.Layer("Boundary"), kSquare, 1);
        CQWObjectPolyline* footwall = nullptr;
        if (c.faultLayer) {
            CQWLayer* faults = world.Layer("Fault");
            // 105 is only 5 away from 100 and is dropped, 200 is kept, 204 is 4 away from 200 and
            // is dropped, 300 is kept: three of five points remain.
            footwall = AddLine(faults, {{100, 100}, {105, 100}, {200, 100}, {204, 100}, {300, 100}}, 0, "下盘");
            // The hanging-wall line and the untyped line after it have enough well-spaced points,
            // so their type alone keeps them out.
            AddLine(faults, {{110, 110}, {210, 110}, {310, 110}}, 0, "上盘");
            AddLine(faults, {{120, 120}, {220, 120}, {320, 120}}, 0);
            // The same footwall type on a closed line gives a hole instead of an open inner
            // boundary.
            AddLine(faults, {{400, 400}, {500, 400}, {500, 500}}, 1, "下盘");
            // In wall 0 the node at 703 is 3 away from 700 and is dropped; the two nodes of wall 1
            // follow, which makes one closed outline of five points.
            AddFaultBlock(faults, {{{600, 600}, {700, 600}, {703, 600}, {800, 600}}, {{800, 650}, {600, 650}}});
            AddFaultBlock(faults, {{{0, 0}, {10, 10}}, {{20, 20}, {30, 30}}}, "断层");  // no fault polygon
            // A block with no fill inside must be passed over without disturbing the faults after
            // it.
            faults->AddObject(std::make_unique<CQWObjectBlock>());
            AddFaultBlock(faults, {});  // a fault polygon without lines
            AddFaultBlock(faults, {{{100, 800}, {200, 800}, {200, 900}}});
            AddText(faults, {1, 1});
        }
        int useBoundary = 0;
        ASSERT_EQ(world.Hand(c.useFault, useBoundary), 1);
        EXPECT_EQ(useBoundary, 1);
        // With faults unused or the layer absent, the expected list is empty and only the square
        // at index 0 may remain.
        ASSERT_EQ(world.tracer.GetBorderCount(), static_cast<int>(1 + c.inner.size()));
        for (std::size_t i = 0; i < c.inner.size(); ++i) {
            const int k = static_cast<int>(i) + 1;
            EXPECT_EQ(PointsOf(world.tracer.GetBorder(k)), c.inner[i].points) << i;
            EXPECT_EQ(world.tracer.GetBorderKind(k), c.inner[i].kind) << i;
        }
        // Stays null in the case without a fault layer, where there is no line to check.
        if (footwall) {
            EXPECT_EQ(footwall->GetNodeCount(), 5);  // the map's fault keeps its points
        }
    }
}

TEST(AddBorderToTracer, OnlyHangingWallFaultsGiveNoInnerBoundaryButTheOuterStillCounts) {
    zeltest::ScriptedUi ui;
    World world;
    AddLine(world.Layer("Boundary"), kSquare, 1);
    CQWLayer* faults = world.Layer("Fault");
    AddLine(faults, {{100, 100}, {200, 100}, {300, 100}}, 0, "上盘");
    // Closing a hanging-wall line does not turn it into a hole: the type rules it out before its
    // shape matters.
    AddLine(faults, {{100, 200}, {200, 200}, {300, 200}}, 1, "上盘");
    int useBoundary = 0;
    EXPECT_EQ(world.Hand(1, useBoundary), 1);
    EXPECT_EQ(useBoundary, 1);
    EXPECT_EQ(world.tracer.GetBorderCount(), 1);
}

TEST(AddBorderToTracer, FaultsWithoutAnOuterBoundaryAreNotHandedOver) {
    zeltest::ScriptedUi ui;
    World world;
    // The text keeps the layer from being empty, so no default rectangle is offered, yet it yields
    // no outer boundary. The footwall line below would be accepted beside a real boundary; here it
    // is dropped and the result is 0.
    AddText(world.Layer("Boundary"), {0, 0});
    AddLine(world.Layer("Fault"), {{100, 100}, {200, 100}, {300, 100}}, 0, "下盘");
    int useBoundary = 1;
    EXPECT_EQ(world.Hand(1, useBoundary), 0);
    EXPECT_EQ(useBoundary, 0);
    EXPECT_EQ(world.tracer.GetBorderCount(), 0);
}

TEST(AddBorderToTracer, WithoutAMapOrATracerNothingHappens) {
    zeltest::ScriptedUi ui;
    CScatteredData data;  // no map document
    CScatteredTracer tracer(&data);
    // Set to 1 before both calls, to show that the flag is cleared even when there is nothing to
    // work on.
    int useBoundary = 1;
    EXPECT_EQ(data.AddBorderToTracer(&tracer, useBoundary, 1), 0);
    EXPECT_EQ(useBoundary, 0);

    World world;
    // With a usable boundary in place, the null tracer is the only reason left for the result 0.
    AddLine(world.Layer("Boundary"), kSquare, 1);
    useBoundary = 1;
    EXPECT_EQ(world.data.AddBorderToTracer(nullptr, useBoundary, 1), 0);
    EXPECT_EQ(useBoundary, 0);
}

}  // namespace
