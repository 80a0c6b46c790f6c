/*
 * Runs FaultPolygonSmt on small fault layers and compares what is left: how many objects, in what
 * order, and whether they are the same objects or replacements. In these tests outlines of two or
 * three points stay, longer ones give way to new polylines placed after the kept objects, and a
 * pointlike one vanishes. Kept objects are recognised by pointer, replacements by position and
 * coordinates. The layer's smoothing is off after each run that found objects to work on.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/style/GraphUtility.h"
#include "tests/operations/checks/CheckFixtures.h"
#include "tests/support/ScriptedUi.h"

using namespace checkfixture;

namespace {

class StandardiseTest : public MapTest {};

// Takes the middle of the three buffer entries held for each node, so node 2 is read from entry 7.
// An object that is not a line gives an empty list.
std::vector<FLOATPOINT> PointsOf(const CQWObject* object) {
    std::vector<FLOATPOINT> out;
    const auto* line = dynamic_cast<const CQWObjectLine*>(object);
    if (!line) return out;
    for (int i = 0; i < line->GetNodeCount(); ++i) {
        const QWPOINT& p = line->GetPointBuffer()[3 * i + 1];
        out.emplace_back(p.x, p.y);
    }
    return out;
}

// The diagonals cross at (10, 10), which cuts the outline into a left and a right lobe of area 100
// each. The open line two, added last, ends at index 0 because the figure is removed and its lobes
// come after what was kept.
TEST_F(StandardiseTest, FigureEightBecomesTwoPolygonsAtTheEnd) {
    zeltest::ScriptedUi ui;
    CQWLayer* layer = Layer("Fault");
    CQWObjectPolyline* two = Polyline({{50, 0}, {60, 0}}, 0, "two");
    // Each lobe keeps four points: a triangle with a point on its far side.
    layer->AddObject(Polyline({{0, 0}, {20, 20}, {20, 10}, {20, 0}, {0, 20}, {0, 10}}, 1, "eight"));
    layer->AddObject(two);
    EXPECT_EQ(adapter.FaultPolygonSmt(), 0);
    ASSERT_EQ(layer->GetObjectCount(), 3);
    EXPECT_EQ(layer->GetObjectG(0), two);  // kept in place
    double area = 0;
    for (int i = 1; i < 3; ++i) {
        auto* polygon = dynamic_cast<CQWObjectPolyline*>(layer->GetObjectG(i));
        ASSERT_NE(polygon, nullptr);
        EXPECT_EQ(polygon->GetClose(), 1);
        EXPECT_EQ(polygon->GetSmooth(), 0);
        const std::vector<FLOATPOINT> p = PointsOf(polygon);
        EXPECT_GE(p.size(), 3u);
        // Without the sign, lobes that run in opposite directions cannot cancel out.
        area += std::fabs(CGraphUtility::CalculateArea(p.data(), static_cast<int>(p.size())));
    }
    EXPECT_NEAR(area, 200.0, 1e-6);  // two triangles of 20 x 10 / 2
    EXPECT_EQ(layer->GetSmooth(), 0);
    EXPECT_EQ(ui->TranscriptOf("progress").back(), "progress close");
}

TEST_F(StandardiseTest, ShortFaultsStayAndOnlyAPointlikeOneGoes) {
    zeltest::ScriptedUi ui;
    CQWLayer* layer = Layer("Fault");
    CQWObjectPolyline* two = Polyline({{0, 0}, {10, 0}}, 0, "two");
    CQWObjectPolyline* three = Polyline({{0, 10}, {10, 12}, {20, 10}}, 0, "three");
    CQWObjectPolyline* triangle = Polyline({{0, 30}, {10, 30}, {5, 38}}, 1, "triangle");
    CQWObjectBlock* block = FaultBlock({{0, 50}, {10, 50}}, {{0, 55}, {10, 55}}, false, "block");
    for (CQWObject* o : std::vector<CQWObject*>{two, three, triangle})
        layer->AddObject(o);
    // Its ends are only 0.02 apart in x and 0.01 in y, so it counts as one point; block therefore
    // moves from index 4 to 3.
    layer->AddObject(Polyline({{0, 70}, {0.02, 70.01}}, 0, "dot"));
    layer->AddObject(block);
    EXPECT_EQ(adapter.FaultPolygonSmt(), 0);
    ASSERT_EQ(layer->GetObjectCount(), 4);
    EXPECT_EQ(layer->GetObjectG(0), two);
    EXPECT_EQ(layer->GetObjectG(1), three);
    EXPECT_EQ(layer->GetObjectG(2), triangle);
    EXPECT_EQ(layer->GetObjectG(3), block);
    EXPECT_EQ(PointsOf(three).size(), 3u);
    EXPECT_EQ(layer->GetSmooth(), 0);
}

TEST_F(StandardiseTest, LongOpenFaultsAreReplacedLastObjectFirst) {
    zeltest::ScriptedUi ui;
    CQWLayer* layer = Layer("Fault");
    CQWObjectPolyline* first = Polyline({{0, 0}, {10, 1}, {20, 0}, {30, 1}, {40, 0}}, 0, "first");
    // Type and pen are set on this line only, so finding them on b shows that they followed it to
    // its replacement.
    first->SetTypeName("断层线");
    QWLOGPEN pen;
    pen.lopnColor = pen.lopnColor2 = RGB(200, 0, 0);
    first->SetLogPen(pen);
    layer->AddObject(first);
    layer->AddObject(Polyline({{0, 50}, {10, 51}, {20, 50}, {30, 51}}, 0, "second"));
    EXPECT_EQ(adapter.FaultPolygonSmt(), 0);
    ASSERT_EQ(layer->GetObjectCount(), 2);
    auto* a = dynamic_cast<CQWObjectPolyline*>(layer->GetObjectG(0));
    auto* b = dynamic_cast<CQWObjectPolyline*>(layer->GetObjectG(1));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(PointsOf(a).front().y, 50);  // the replacement of the last object comes first
    EXPECT_EQ(PointsOf(b).front().y, 0);
    EXPECT_EQ(a->GetClose(), 0);
    EXPECT_EQ(a->GetSmooth(), 0);
    EXPECT_EQ(PointsOf(b).size(), 5u);
    EXPECT_EQ(a->GetName(), "second");  // name, type and pen go with the new outline
    EXPECT_EQ(b->GetName(), "first");
    EXPECT_EQ(b->GetTypeName(), "断层线");
    EXPECT_EQ(b->GetLogPen().lopnColor, RGB(200, 0, 0));
}

TEST_F(StandardiseTest, OnlyBlocksKeepEverythingButTheSmoothingSwitch) {
    zeltest::ScriptedUi ui;
    CQWLayer* layer = Layer("Fault");
    CQWObjectBlock* block = FaultBlock({{0, 50}, {10, 50}}, {{0, 55}, {10, 55}}, true, "block");
    // The fixture creates the layer with smoothing off, so it is turned on here to see the run
    // turn it off.
    layer->SetSmooth(1);
    layer->AddObject(block);
    EXPECT_EQ(adapter.FaultPolygonSmt(), 0);
    ASSERT_EQ(layer->GetObjectCount(), 1);
    EXPECT_EQ(layer->GetObjectG(0), block);
    EXPECT_EQ(layer->GetSmooth(), 0);
}

TEST_F(StandardiseTest, MissingOrEmptyLayerIsSaid) {
    zeltest::ScriptedUi ui;
    ui->ExpectMessage("没有断层图层");
    EXPECT_EQ(adapter.FaultPolygonSmt(), 0);
    Layer("Fault")->SetSmooth(1);
    ui->ExpectMessage("断层图层没有断层");
    EXPECT_EQ(adapter.FaultPolygonSmt(), 0);
    // An empty layer ends the run before the smoothing switch is touched.
    EXPECT_EQ(map()->GetLayer("Fault")->GetSmooth(), 1);
}

}  // namespace
