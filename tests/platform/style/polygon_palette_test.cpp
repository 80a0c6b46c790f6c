/*
 * Tests polygons, positions along outlines, palettes and drawing tools by their visible results.
 * Polygon cases build small shapes through Make and compare counts, signed areas and relation
 * codes; the line-position case first flattens an outline and then cuts pieces from the resulting
 * points and positions. Drawing goes to a recording canvas, whose list of calls and fills stands
 * in for a screen.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/framework/Exceptions.h"
#include "platform/style/DrawTools.h"
#include "platform/style/GraphUtility.h"
#include "platform/style/LinePosition.h"
#include "platform/style/QWPalette.h"
#include "platform/style/QWPolygon.h"
#include "platform/style/RecordingCanvas.h"

namespace {

// The vector is gone once Make returns while the polygon lives on in the tests, so a polygon must
// not keep a pointer into it.
CQWPolygon Make(std::vector<FLOATPOINT> pts) { return CQWPolygon(pts.data(), static_cast<int>(pts.size()), 1); }

TEST(QWPolygon, RectDirectionAndReverse) {
    CQWPolygon p = Make({{0, 0}, {4, 0}, {4, 2}, {0, 2}});
    EXPECT_EQ(p.GetRect(), FLOATRECT(0, 2, 4, 0));
    EXPECT_EQ(p.GetDirection(), 0);  // counter-clockwise
    p.ReversePointArray();
    EXPECT_EQ(p.GetDirection(), 1);
    p.AddPoint({-1, 5});
    // The rectangle was already read before the point was added, so a stored one has to be brought
    // up to date: left moves from 0 to -1 and top from 2 to 5.
    EXPECT_EQ(p.GetRect(), FLOATRECT(-1, 5, 4, 0));
}

TEST(QWPolygon, NormalizeSplitsAFigureEight) {
    //  (0,2) +   + (2,2)
    //        | X |         the outline crosses itself at (1,1)
    //  (0,0) +   + (2,0)
    CQWPolygon bow = Make({{0, 0}, {2, 2}, {2, 0}, {0, 2}});
    std::vector<std::unique_ptr<CQWPolygon>> parts;
    ASSERT_EQ(bow.Normalize(parts), 2);
    double total = 0;
    for (const auto& p : parts) {
        EXPECT_EQ(p->GetPointCount(), 3) << *p;
        // The two triangles turn opposite ways, so their signed areas of 1 and -1 would cancel;
        // absolute values add up to 2.
        total += std::fabs(p->GetArea());
    }
    EXPECT_DOUBLE_EQ(total, 2);
}

TEST(QWPolygon, NormalizeKeepsASimpleOutlineAndDropsFlatOnes) {
    std::vector<std::unique_ptr<CQWPolygon>> parts;
    EXPECT_EQ(Make({{0, 0}, {4, 0}, {4, 4}, {0, 4}}).Normalize(parts), 1);
    EXPECT_EQ(parts[0]->GetPointCount(), 4);
    parts.clear();
    EXPECT_EQ(Make({{0, 0}, {4, 0}, {2, 0}}).Normalize(parts), 0);  // folds back on itself
}

TEST(PolygonInPolygon, CaseTable) {
    const CQWPolygon big = Make({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    struct Case {
        const char* name;
        CQWPolygon other;
        // 0 apart, 1 crossing, 2 first inside second, 3 second inside first. Swapping the
        // arguments would swap 2 and 3.
        int expected;
    };
    const Case cases[] = {
        {"apart", Make({{20, 20}, {30, 20}, {30, 30}}), 0},
        {"crossing", Make({{5, 5}, {15, 5}, {15, 15}, {5, 15}}), 1},
        {"big inside other", Make({{-1, -1}, {11, -1}, {11, 11}, {-1, 11}}), 2},
        {"other inside big", Make({{2, 2}, {3, 2}, {3, 3}}), 3},
    };
    for (const Case& c : cases) EXPECT_EQ(CGraphUtility::PolygonInPolygon(big, c.other), c.expected) << c.name;
}

TEST(LinePosition, PiecesOfAClosedSquare) {
    // Unit square flattened at step 0.5: positions 0, 0.5, ..., 3.5.
    std::vector<FLOATPOINT> pts;
    std::vector<double> pos;
    std::vector<QWPOINT> buf;
    for (FLOATPOINT p : {FLOATPOINT(0, 0), FLOATPOINT(1, 0), FLOATPOINT(1, 1), FLOATPOINT(0, 1)})
        buf.insert(buf.end(), 3, QWPOINT(p.x, p.y));
    CGraphUtility::ConvertBezierToPolylineAutoStep(buf.data(), 4, 1, pts, 0.5, &pos);
    struct Case {
        // Positions on this outline repeat every 4, so 4.5 is the same place as 0.5. The direction
        // comes from the unwrapped values: 3.5 to 4.5 runs forward over the closing node, and
        // wrapping the end to 0.5 first would turn it into a long way back.
        double head, end;
        std::vector<FLOATPOINT> piece;
    };
    const Case cases[] = {
        {0.25, 1.5, {{0.25, 0}, {0.5, 0}, {1, 0}, {1, 0.5}}},
        {1.5, 0.25, {{1, 0.5}, {1, 0}, {0.5, 0}, {0.25, 0}}},        // backwards
        {3.5, 4, {{0, 0.5}, {0, 0}}},                                   // up to the closing node
        {2, 2, {{1, 1}}},                                               // no length
        {3.5, 4.5, {{0, 0.5}, {0, 0}, {0.5, 0}}},                       // on past the closing node
        {4.5, 3.5, {{0.5, 0}, {0, 0}, {0, 0.5}}},
        {4.25, 5.25, {{0.25, 0}, {0.5, 0}, {1, 0}, {1, 0.25}}},         // a whole lap on
    };
    for (const Case& c : cases) {
        std::vector<FLOATPOINT> out;
        linepos::Piece(pts, pos, true, 4, c.head, c.end, out);
        // Exact comparison works because the coordinates are multiples of a quarter. It also
        // catches doubled points, as when an end such as 1.5 falls on a flattened point.
        EXPECT_EQ(out, c.piece) << c.head << " to " << c.end;
    }
    // The flattened points stop at 3.5, so this place is interpolated between (0, 0.5) and the
    // first node, taken as position 4.
    EXPECT_EQ(linepos::PointAt(pts, pos, true, 4, 3.75), FLOATPOINT(0, 0.25));
    EXPECT_EQ(linepos::Segment(2.75), 2);
    EXPECT_DOUBLE_EQ(linepos::Fraction(2.75), 0.75);
    EXPECT_EQ(linepos::SegmentCount(4, true), 4);
    EXPECT_EQ(linepos::SegmentCount(4, false), 3);
}

TEST(QWPalette, ClassesAndBlends) {
    CQWPalette p;
    // Type 1 gives each value the flat colour of its class; type 0 blends neighbouring items.
    p.SetType(1);
    p.AddColorItem("低", 0, 20, RGB(0, 0, 255));
    p.AddColorItem("高", 10, 21, RGB(255, 0, 0));
    EXPECT_EQ(p.GetColorItemCount(), 2);
    EXPECT_EQ(p.GetColor(5), RGB(0, 0, 255));
    // Values below the first item take its colour.
    EXPECT_EQ(p.GetColor(-5), RGB(0, 0, 255));
    EXPECT_EQ(p.GetColor(10), RGB(255, 0, 0));
    p.SetType(0);
    // 5 is halfway from 0 to 10, so red and blue are each 127.5, rounded up to 128.
    EXPECT_EQ(p.GetColor(5), RGB(128, 0, 128));
    EXPECT_THROW(p.GetColorItem(2), CInvalidArgException);
    p.ClearColorItem();
    // An empty palette answers 0 rather than throwing, unlike an item index past the end.
    EXPECT_EQ(p.GetColor(1), 0u);
}

}  // namespace

namespace {

TEST(DrawTools, LinesFiguresAndTheInvertingPen) {
    CRecordingCanvas canvas;
    QWLOGPEN pen;
    pen.lopnWidth = 2;
    AfxGetLineTool()->DrawLine(canvas, POINT{0, 0}, POINT{10, 5}, pen, 1.5);
    ASSERT_EQ(canvas.Calls().size(), 3u);
    // The last argument scales the pen: width 2 times 1.5 is 3. The pen has to be set before the
    // move, which is why the move is call 1 and not 0.
    EXPECT_EQ(canvas.CurrentPen().lopnWidth, 3.0f);
    EXPECT_EQ(canvas.Calls()[1], "move 0 0");
    EXPECT_EQ(canvas.Calls()[2], "line 10 5");

    QWLOGPEN band;
    band.lopnStyle = 997;
    band.lopnDrawMode = QW_DRAWMODE_INVERT;
    AfxGetLineTool()->DrawLine(canvas, FLOATPOINT(1, 1), FLOATPOINT(4, 4), band);
    // An inverting pen is recorded as one rubber call instead of a move and a line, so it adds
    // nothing to the line count checked at the end.
    EXPECT_EQ(canvas.Calls().back(), "rubber 1 1 4 4");

    QWLOGBRUSH brush;
    brush.lbColor = RGB(10, 20, 30);
    AfxGetFillTool()->FillFigure(canvas, RECT{-10, -10, 10, 10}, brush);
    ASSERT_EQ(canvas.Fills().size(), 1u);
    double pos;
    const auto& ring = canvas.Fills()[0][0];
    // In a square rectangle the figure is a circle of radius 10 about the origin, and each vertex
    // must lie on it.
    for (const FLOATPOINT& p : ring) EXPECT_NEAR(std::hypot(p.x, p.y), 10, 1e-9);
    EXPECT_EQ(CGraphUtility::PointInRegion(ring.data(), static_cast<int>(ring.size()), FLOATPOINT(0, 0), pos), 2);
    AfxGetLineTool()->DrawFigure(canvas, RECT{-10, -10, 10, 10}, pen);
    // The 1 is the very first line drawn. A ring of n points needs n lines, the last one leading
    // back to the start.
    EXPECT_EQ(canvas.Count("line"), 1 + static_cast<int>(ring.size()));
}

}  // namespace

namespace {

TEST(SubPolygon, OutlineThatCoversBoth) {
    struct Case {
        const char* name;
        CQWPolygon a, b;
        int rings;
        // Overlapping squares give 4 + 4 - 1 = 7. For the U and bar the outer outline encloses the
        // whole 5 x 2 bar plus the 3 x 2 part of the U below it, 10 + 6 = 16, with the hole
        // between the arms included, since holes are outlines of their own.
        double outerArea;  // of the first outline
    };
    //  +----+
    //  | +--+--+      two squares overlapping by a quarter
    //  +-+--+  |
    //    +-----+
    const Case cases[] = {
        {"overlapping squares", Make({{0, 0}, {2, 0}, {2, 2}, {0, 2}}), Make({{1, 1}, {3, 1}, {3, 3}, {1, 3}}), 1, 7},
        {"opposite directions", Make({{0, 0}, {2, 0}, {2, 2}, {0, 2}}), Make({{1, 3}, {3, 3}, {3, 1}, {1, 1}}), 1, 7},
        {"sharing a side", Make({{0, 0}, {2, 0}, {2, 2}, {0, 2}}), Make({{2, 0}, {4, 0}, {4, 2}, {2, 2}}), 1, 8},
        {"one inside the other", Make({{0, 0}, {9, 0}, {9, 9}, {0, 9}}), Make({{1, 1}, {2, 1}, {2, 2}}), 1, 81},
        {"apart", Make({{0, 0}, {1, 0}, {1, 1}}), Make({{5, 5}, {6, 5}, {6, 6}}), 0, 0},
        // A U and a bar across its arms: the union encloses a hole.
        {"closing a hole", Make({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}),
         Make({{-1, 2}, {4, 2}, {4, 4}, {-1, 4}}), 2, 5 * 2 + 3 * 2},
    };
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<CQWPolygon>> out;
        ASSERT_EQ(CGraphUtility::SubPolygon(c.a, c.b, out), c.rings) << c.name;
        // Shapes that are apart yield no outline at all, not two, so there is no out[0] to look
        // at.
        if (c.rings == 0) continue;
        EXPECT_DOUBLE_EQ(out[0]->GetArea(), c.outerArea) << c.name << " " << *out[0];
        // The outer outline comes first and runs counter-clockwise whatever the direction of the
        // inputs; holes follow with negative area.
        for (size_t i = 1; i < out.size(); ++i) EXPECT_LT(out[i]->GetArea(), 0) << c.name << " hole " << *out[i];
    }
}

}  // namespace
