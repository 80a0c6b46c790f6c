/*
 * Checks what the tracer does with boundaries: thinning and storing them, drawing them as typed
 * polylines, framing the data when there are none, and testing points against them. They come in
 * by two routes. AddOutBorder and AddInnerBorder store points in the tracer, while the fixture's
 * Outer and Line put polylines on the map layer, which the region tests work from. The fixture is
 * new for each test, so state carries over only between the steps of one test.
 */
#include <cmath>

#include "tests/engine/tracer/TracerFixture.h"

using namespace tracer_test;

namespace {

std::vector<QWPOINT> Q(std::initializer_list<XY> xy) {
    std::vector<QWPOINT> out;
    for (auto [x, y] : xy) out.emplace_back(x, y);
    return out;
}

// Drops the attribute bytes, so comparisons look at coordinates alone.
std::vector<XY> Coords(const std::vector<QWPOINT>& pts) {
    std::vector<XY> out;
    for (const QWPOINT& p : pts) out.emplace_back(p.x, p.y);
    return out;
}

std::vector<XY> Nodes(const CQWObjectPolyline& line) {
    std::vector<QWPOINT> nodes;
    line.GetControlNodePointArray(nodes);
    return Coords(nodes);
}

// Gives null when the object at that index is not a polyline.
CQWObjectPolyline* LineAt(CQWLayer* layer, int index) {
    return dynamic_cast<CQWObjectPolyline*>(layer->GetObjectG(index));
}

}  // namespace

using TracerBorders = TracerFixture;

TEST_F(TracerBorders, ThinningDropsNearPointsAndANearlyRepeatedLastPoint) {
    struct Case {
        const char* name;
        bool outer;
        int closed;
        std::vector<QWPOINT> in;
        std::vector<XY> stored;
        int kind;
    };
    // (0.05, 0.05) lies about 0.07 from the point before it and is dropped in every kind. (0.02,
    // 0) lies close to the first point, which matters only for a ring, where the last point meets
    // the first; in an open line it is 10 away from its predecessor and stays.
    const std::vector<QWPOINT> square = Q({{0, 0}, {0.05, 0.05}, {10, 0}, {10, 10}, {0, 10}, {0.02, 0}});
    const Case cases[] = {
        {"outer closed", true, 1, square, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, SBK_OUTER},
        // An outer boundary is a ring whatever its flag says.
        {"outer open flag", true, 0, square, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, SBK_OUTER},
        {"hole", false, 1, square, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, SBK_INNER_HOLE},
        {"open line keeps its end", false, 0, square, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0.02, 0}}, SBK_INNER_OPEN},
        {"exactly 0.1 apart stays", false, 0, Q({{0, 0}, {0.1, 0}, {0.1, 0.1}}), {{0, 0}, {0.1, 0}, {0.1, 0.1}},
         SBK_INNER_OPEN},
    };
    for (const Case& c : cases) {
        // Without this the boundaries of earlier cases would remain, and index 0 would not be the
        // one just added.
        tracer.Clear();
        if (c.outer) tracer.AddOutBorder(c.in.data(), static_cast<int>(c.in.size()), c.closed);
        else tracer.AddInnerBorder(c.in.data(), static_cast<int>(c.in.size()), c.closed);
        ASSERT_EQ(tracer.GetBorderCount(), 1) << c.name;
        EXPECT_EQ(Coords(tracer.GetBorder(0)), c.stored) << c.name;
        EXPECT_EQ(tracer.GetBorderKind(0), c.kind) << c.name;
    }
}

TEST_F(TracerBorders, ThinningKeepsAttributeBytes) {
    std::vector<QWPOINT> in = Q({{0, 0}, {5, 0}, {5, 5}});
    // The points are 5 apart, so none is thinned away and the marked one is still at index 1.
    in[1].attribute = 7;
    in[1].secondAttribute = QW_NODE_NOSMOOTH;
    tracer.AddInnerBorder(in.data(), 3, 0);
    EXPECT_EQ(tracer.GetBorder(0)[1].attribute, 7);
    EXPECT_EQ(tracer.GetBorder(0)[1].secondAttribute, QW_NODE_NOSMOOTH);
}

TEST_F(TracerBorders, BorderLinesAreTypedAndClosedByKind) {
    const std::vector<QWPOINT> ring = Q({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    const std::vector<QWPOINT> cut = Q({{2, 2}, {8, 8}});
    // Passed as open, yet it must be drawn closed because it is an outer boundary. The two inner
    // ones follow their flag.
    tracer.AddOutBorder(ring.data(), 4, 0);
    tracer.AddInnerBorder(cut.data(), 2, 0);
    tracer.AddInnerBorder(ring.data(), 4, 1);
    tracer.CreateBorderLine();
    ASSERT_EQ(layer->GetObjectCount(), 3);
    const struct {
        const char* typeName;
        int closed;
    } expected[] = {{"外边界", 1}, {"内边界", 0}, {"内边界", 1}};
    for (int i = 0; i < 3; ++i) {
        const CQWObjectPolyline* line = LineAt(layer, i);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->GetTypeName(), expected[i].typeName) << i;
        EXPECT_EQ(line->GetClose(), expected[i].closed) << i;
        EXPECT_EQ(line->GetLogPen().lopnStyle, 1000) << i;
        EXPECT_EQ(line->GetLayer(), layer);
    }
    EXPECT_EQ(Nodes(*LineAt(layer, 1)), (std::vector<XY>{{2, 2}, {8, 8}}));
}

TEST_F(TracerBorders, DefaultBorderFramesOriginAndBorderPointsOnly) {
    Origin(0, 0);
    Origin(50, 20);
    data.AddCellNodePoint(500, 500);  // lattice nodes do not widen the frame
    // The frame must have straight sides whether or not the layer smooths its lines, and the
    // layer's own switch must survive either way.
    for (int smooth : {0, 1}) {
        layer->DeleteAllObject();
        layer->SetSmooth(smooth);
        ASSERT_EQ(tracer.CreateDefaultBorder(), 1);
        ASSERT_EQ(layer->GetObjectCount(), 1);
        const CQWObjectPolyline* line = LineAt(layer, 0);
        // The frame lies 100 outside the data on each side: x from 0..50 becomes -100..150, and y
        // from 0..20 becomes -100..120.
        EXPECT_EQ(Nodes(*line), (std::vector<XY>{{-100, 120}, {150, 120}, {150, -100}, {-100, -100}}));
        EXPECT_EQ(line->GetClose(), 1);
        EXPECT_EQ(line->GetSmooth(), 0);
        EXPECT_EQ(line->GetTypeName(), "外边界");
        EXPECT_EQ(layer->GetSmooth(), smooth) << "the layer's smoothing switch comes back as it was";
    }
}

TEST_F(TracerBorders, DefaultBorderWithoutDataMakesNothing) {
    data.AddCellNodePoint(5, 5);
    EXPECT_EQ(tracer.CreateDefaultBorder(), 0);
    EXPECT_EQ(layer->GetObjectCount(), 0);
}

TEST_F(TracerBorders, CellWidthIsTheMeanPointSpacing) {
    // With no points there is no area to divide, so a fixed width is returned.
    EXPECT_EQ(tracer.CalculateCellWidth(), 200.0);
    Origin(0, 0);
    Origin(80, 80);
    // The span of 80 is widened to 100 each way, and the width is the square root of the area per
    // point: sqrt(10000 / 2), about 70.7.
    EXPECT_DOUBLE_EQ(tracer.CalculateCellWidth(), std::sqrt(100.0 * 100.0 / 2));
    // A point without coordinates counts but spans nothing.
    CScatteredData only;
    only.Initialize(1, 1);
    CScatteredTracer t(&only);
    EXPECT_EQ(t.CalculateCellWidth(), 200.0);
    CScatteredData mixed;
    mixed.Initialize(1, 1);
    mixed.AddOriginPoint(0, 0);
    mixed.AddOriginPoint(80, 80);
    CScatteredTracer m(&mixed);
    // Initialize already made one row without coordinates, so the area is shared among three
    // points: about 57.7.
    EXPECT_DOUBLE_EQ(m.CalculateCellWidth(), std::sqrt(100.0 * 100.0 / 3));
}

TEST_F(TracerBorders, ChangingTheColumnResetsTheLevelRange) {
    tracer.SetLevelRange(1, 9, 2);
    // Choosing the column that is already current must leave the range alone.
    tracer.SetCurrentDataType(0);
    EXPECT_EQ(tracer.GetLevelEnd(), 9);
    tracer.SetCurrentDataType(3);
    EXPECT_EQ(tracer.GetCurrentDataType(), 3);
    EXPECT_EQ(tracer.GetLevelStart(), 0);
    EXPECT_EQ(tracer.GetLevelEnd(), 0);
    EXPECT_EQ(tracer.GetLevelInterval(), 0);
}

TEST_F(TracerBorders, ClearDropsBoundariesAndNetworkButKeepsSettings) {
    Origin(5, 5);
    Outer(0, 0, 10, 10);
    const std::vector<QWPOINT> cut = Q({{2, 2}, {8, 8}});
    tracer.AddInnerBorder(cut.data(), 2, 0);
    ASSERT_EQ(Build(), 1);
    tracer.SetCurrentDataType(2);
    // Set after the column, because changing the column zeroes the range. In the other order the
    // level end would be 0 before Clear ran and the check below would prove nothing.
    tracer.SetLevelRange(1, 2, 3);
    tracer.Clear();
    EXPECT_EQ(tracer.GetTriangleCount(), 0);
    EXPECT_EQ(tracer.GetBorderCount(), 0);
    EXPECT_EQ(tracer.GetLevelEnd(), 0);
    EXPECT_EQ(tracer.GetCurrentDataType(), 2);
    EXPECT_EQ(tracer.GetContourPolygonLayer(), layer);
    EXPECT_EQ(tracer.GetProcessBar(), 0);
}

TEST_F(TracerBorders, RegionTestsFollowOuterBoundariesAndHoles) {
    Outer(0, 0, 10, 10);
    Line({{4, 4}, {4, 6}, {6, 6}, {6, 4}}, true, INNER_BORDER_TYPE_NAME);
    // Neither an outer nor an inner boundary by type, so it encloses nothing for PointInRegion,
    // but it does count as something to cross.
    Line({{20, 0}, {30, 0}, {30, 10}}, false, "断层");
    const struct {
        double x, y;
        int inside;
    } cases[] = {{1, 1, 2}, {5, 5, 0}, {20, 20, 0}, {9.5, 5, 2}};
    for (const auto& c : cases) EXPECT_EQ(tracer.PointInRegion(c.x, c.y), c.inside) << c.x << "," << c.y;

    // The diagonal meets the hole exactly at its corner (4, 4), so a crossing through a node
    // counts too.
    EXPECT_EQ(tracer.PointCrossBorder(1, 1, 5, 5), 1);   // into the hole
    EXPECT_EQ(tracer.PointCrossBorder(1, 1, 2, 2), 0);
    EXPECT_EQ(tracer.PointCrossBorder(25, -1, 25, 1), 1);  // any polyline counts

    const int in = Origin(1, 1), hole = Origin(5, 5), out = Origin(20, 20);
    // Points outside the region keep their rows and only have their kind set to 0, so the row
    // numbers taken above stay usable.
    tracer.CheckPointInRegion();
    EXPECT_EQ(Point(in).kind, SPK_ORIGIN);
    EXPECT_EQ(Point(hole).kind, 0);
    EXPECT_EQ(Point(out).kind, 0);
}
