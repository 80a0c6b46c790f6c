/*
 * Checks how contour bands become filled polygons. A triangle starts as one cell, a ring of edge
 * pieces; CutOff trims cells along contour lines, BuildPolygon merges cells of equal value across
 * shared edges, and CreateFill turns the resulting polygons into fills on the layer, whose areas
 * the report sums. The tests keep that order, after SetStepValueArray has made one polygon group
 * per step. Positions on an edge are measured along its key, from the smaller point index to the
 * larger, so the triangles on both sides give a crossing the same number.
 */
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

#include "platform/mapdoc/ColorMark.h"
#include "platform/mapdoc/MapFill.h"
#include "platform/style/GraphUtility.h"
#include "tests/engine/tracer/TracerFixture.h"
#include "tests/support/ScriptedUi.h"

using namespace tracer_test;

namespace {

POLYGONCREATORSEGMENT Edge(EDGEKEY key, double head, double end) {
    POLYGONCREATORSEGMENT s;
    s.type = PCS_EDGE;
    s.key = key;
    s.head = head;
    s.end = end;
    return s;
}

// The part of a segment that tests compare and print. Pieces on a line show key 0 and leave out
// the line pointer, so a test that cares which line was used has to check that separately.
struct Piece {
    int type;
    EDGEKEY key;
    double head, end;
    // Compares the positions exactly, which works because CutOff passes on the numbers it was
    // given without computing new ones.
    bool operator==(const Piece&) const = default;
};

std::vector<Piece> Pieces(const CContourCell& cell) {
    std::vector<Piece> out;
    for (int i = 0; i < cell.GetSegmentCount(); ++i) {
        const POLYGONCREATORSEGMENT& s = cell.GetSegmentArray()[i];
        out.push_back({s.type, s.type == PCS_EDGE ? s.key : 0, s.head, s.end});
    }
    return out;
}

// Lets gtest print the pieces of a failed comparison in readable form. It must stay in the
// namespace of Piece to be found.
std::ostream& operator<<(std::ostream& os, const Piece& p) {
    return os << "{" << p.type << " " << p.key << " " << p.head << "->" << p.end << "}";
}

CONTOURSTEPVALUE Step(double value, const char* text, COLORREF fill = 0) {
    CONTOURSTEPVALUE s;
    s.dValue = value;
    s.SetText(text);
    s.LogBrush.lbColor = fill;
    return s;
}

// A triangle ring of three edge pieces with keys 1, 2, 3, each running 0 -> 1.
CContourCell Triangle() {
    CContourCell cell;
    for (EDGEKEY k = 1; k <= 3; ++k) cell.AddSegment(Edge(k, 0, 1));
    return cell;
}

}  // namespace

using TracerContour = TracerFixture;

TEST_F(TracerContour, CutOffAcrossTwoEdgesKeepsEachSide) {
    CQWObjectPolyline line;
    // Two equal rings, because a cut keeps only one side and discards the other.
    CContourCell first = Triangle(), second = Triangle();
    // Keeps the ring from 0.4 on edge 1 forward to 0.6 on edge 2. The line positions are given in
    // the order of the cut points, so the closing piece, which leads from the second cut point
    // back to the first, runs from 0.75 to 0.25.
    ASSERT_EQ(first.CutOff(1, 0.4, 2, 0.6, &line, 0.25, 0.75), 1);
    EXPECT_EQ(Pieces(first), (std::vector<Piece>{{1, 1, 0.4, 1}, {1, 2, 0, 0.6}, {0, 0, 0.75, 0.25}}));
    // Swapping the two ends keeps the other side: the rest of edge 2, all of edge 3 and the start
    // of edge 1. The closing piece now runs along the line in the opposite direction.
    ASSERT_EQ(second.CutOff(2, 0.6, 1, 0.4, &line, 0.75, 0.25), 1);
    EXPECT_EQ(Pieces(second), (std::vector<Piece>{{1, 2, 0.6, 1}, {1, 3, 0, 1}, {1, 1, 0, 0.4}, {0, 0, 0.25, 0.75}}));
    EXPECT_EQ(second.GetSegmentArray()[3].line, &line);
}

TEST_F(TracerContour, CutOffThroughOnePieceInBothDirections) {
    CQWObjectPolyline line;
    CContourCell along = Triangle(), against = Triangle();
    // The start lies before the end on the same piece, so only the stretch between them and the
    // line remain.
    ASSERT_EQ(along.CutOff(2, 0.3, 2, 0.7, &line, 5, 6), 1);
    EXPECT_EQ(Pieces(along), (std::vector<Piece>{{1, 2, 0.3, 0.7}, {0, 0, 6, 5}}));
    // Here the start lies after the end, so the kept part goes round the whole ring and only the
    // stretch from 0.3 to 0.7 is replaced by the line. Position 5 belongs to 0.7 and 6 to 0.3, so
    // the bridge runs from 6 to 5.
    ASSERT_EQ(against.CutOff(2, 0.7, 2, 0.3, &line, 5, 6), 1);
    EXPECT_EQ(Pieces(against),
              (std::vector<Piece>{{1, 1, 0, 1}, {1, 2, 0, 0.3}, {0, 0, 6, 5}, {1, 2, 0.7, 1}, {1, 3, 0, 1}}));
}

TEST_F(TracerContour, CutOffGrowsLongRingsWithoutLosingPieces) {
    CQWObjectPolyline line;
    CContourCell cell;
    for (EDGEKEY k = 1; k <= 10; ++k) cell.AddSegment(Edge(k, 0, 1));
    // A bite into the last piece: the ring needs two more places than a nine-piece ring has.
    ASSERT_EQ(cell.CutOff(10, 0.8, 10, 0.2, &line, 1, 2), 1);
    // Nine untouched pieces, the two remains of piece 10 and the line piece between them.
    ASSERT_EQ(cell.GetSegmentCount(), 12);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(cell.GetSegmentArray()[k].key, k + 1);
    EXPECT_EQ(Pieces(cell)[9], (Piece{1, 10, 0, 0.2}));
    EXPECT_EQ(Pieces(cell)[10], (Piece{0, 0, 2, 1}));
    EXPECT_EQ(Pieces(cell)[11], (Piece{1, 10, 0.8, 1}));
    // A cut from piece 9 round to piece 2 keeps the wrap in order.
    CContourCell wrap;
    for (EDGEKEY k = 1; k <= 10; ++k) wrap.AddSegment(Edge(k, 0, 1));
    // Pieces 3 to 8 fall away. The result starts at the cut's first point, so piece 10 is followed
    // by piece 1.
    ASSERT_EQ(wrap.CutOff(9, 0.5, 2, 0.5, &line, 3, 4), 1);
    EXPECT_EQ(Pieces(wrap), (std::vector<Piece>{{1, 9, 0.5, 1}, {1, 10, 0, 1}, {1, 1, 0, 1}, {1, 2, 0, 0.5}, {0, 0, 4, 3}}));
}

TEST_F(TracerContour, CutOffOffTheRingChangesNothing) {
    CQWObjectPolyline line;
    CContourCell cell = Triangle();
    // Key 7 is not on the ring, and in the next call 1.5 lies beyond the piece's range of 0 to 1.
    // Either is enough to refuse the cut, and the ring must not be half changed by then.
    EXPECT_EQ(cell.CutOff(7, 0.5, 2, 0.5, &line, 0, 1), 0);
    EXPECT_EQ(cell.CutOff(1, 0.5, 2, 1.5, &line, 0, 1), 0);
    EXPECT_EQ(Pieces(cell), Pieces(Triangle()));
    EXPECT_EQ(cell.SegmentHitTest(1, 0.0, 2, 1.0), -1) << "bounds are not strictly inside";
    // One of the two points is enough for a hit: key 7 is unknown, but key 3 is the piece at index
    // 2.
    EXPECT_EQ(cell.SegmentHitTest(7, 0.5, 3, 0.5), 2);
    // This form looks for a range on one key in either direction. The piece runs from 0 to 1 and
    // is found by 1 to 0, which is how the triangle across the edge walks it.
    EXPECT_EQ(cell.SegmentHitTest(2, 1.0, 0.0), 1);
}

TEST_F(TracerContour, StepValuesReplaceGroupsOnlyWhenStepsChange) {
    std::vector<CONTOURSTEPVALUE> steps = {Step(1, "一"), Step(2, "二")};
    // The result tells how far a change went: 0 when nothing was taken over, 1 when only the look
    // changed and the groups live on, 2 when the groups were made anew. A group pointer must be
    // fetched again after a 2.
    EXPECT_EQ(tracer.SetStepValueArray({}), 0);
    EXPECT_EQ(tracer.SetStepValueArray(steps), 2);
    ASSERT_EQ(tracer.GetPolygonGroupCount(), 2);
    CContourPolygonGroup* second = tracer.GetPolygonGroup(1);
    EXPECT_EQ(second->GetName(), "二");
    EXPECT_EQ(tracer.SetStepValueArray(steps), 0);

    steps[1].LogBrush.lbColor = RGB(1, 2, 3);
    EXPECT_EQ(tracer.SetStepValueArray(steps), 1);
    EXPECT_EQ(tracer.GetPolygonGroup(1), second) << "groups are kept";
    QWLOGBRUSH brush;
    second->GetLogBrush(&brush);
    EXPECT_EQ(brush.lbColor, RGB(1, 2, 3));
    // The first step was not touched, so its group must still have the default colour. This shows
    // that the new brush went only to the group of its own step.
    tracer.GetPolygonGroup(0)->GetLogBrush(&brush);
    EXPECT_EQ(brush.lbColor, Step(1, "").LogBrush.lbColor);

    // A new text or connection level is a new step: the groups carry the texts, the
    // connection reads the levels.
    steps[1].SetText("改名");
    EXPECT_EQ(tracer.SetStepValueArray(steps), 2);
    EXPECT_EQ(tracer.GetPolygonGroup(1)->GetName(), "改名");
    steps[1].byteEnhanceConnection = 2;
    EXPECT_EQ(tracer.SetStepValueArray(steps), 2);
    std::vector<CONTOURSTEPVALUE> stored;
    tracer.GetStepValueArray(stored);
    EXPECT_EQ(stored[1].GetText(), "改名");
    EXPECT_EQ(stored[1].byteEnhanceConnection, 2);

    steps[0].dValue = 1.5;
    EXPECT_EQ(tracer.SetStepValueArray(steps), 2);
    EXPECT_EQ(tracer.GetPolygonGroupByValue(1.5), tracer.GetPolygonGroup(0));
    // Groups are found by the current step value, so the value that was replaced no longer leads
    // anywhere.
    EXPECT_EQ(tracer.GetPolygonGroupByValue(1), nullptr);
}

TEST_F(TracerContour, CellsChainPerTriangle) {
    Origin(5, 5);
    Outer(0, 0, 10, 10);
    ASSERT_EQ(Build(), 1);
    EXPECT_EQ(tracer.GetCell(0, 1, 0.5, 2, 0.5), nullptr) << "no cells yet";
    CContourCell* a = tracer.NewCell(1);
    CContourCell* b = tracer.NewCell(1);
    for (int i = 0; i < 40; ++i) tracer.NewCell(2);  // cells keep their address as the array grows
    a->AddSegment(Edge(5, 0, 1));
    b->AddSegment(Edge(6, 0, 0.5));
    EXPECT_EQ(tracer.GetCellCount(1), 2);
    EXPECT_EQ(tracer.GetCellCount(2), 40);
    // The index counts the cells of this triangle in the order they were made, whatever was added
    // for other triangles.
    EXPECT_EQ(tracer.GetCell(1, 1), b);
    EXPECT_EQ(tracer.GetCell(1, 2), nullptr);
    // The second point lies on no cell, so the first one decides: 0.25 is strictly inside the
    // piece of key 6, which runs from 0 to 0.5.
    EXPECT_EQ(tracer.GetCell(1, 6, 0.25, 9, 0.5), b);
    EXPECT_EQ(tracer.GetCell(1, 5, 1.0, 0.0), a);
    EXPECT_EQ(a->GetScatteredTracer(), &tracer);
    // The cells go with the contour, so a and b must not be used after this call.
    tracer.ClearContour();
    EXPECT_EQ(tracer.GetCellCount(1), 0);
    EXPECT_EQ(tracer.GetTotalCellCount(), 0);
}

// A square field of scattered points cut by vertical contour lines x = level; each
// triangle's cells are cut along the lines as a line tracer would, bands valued by the
// level below them. The fills must tile the field.
class TracerBands : public TracerFixture {
protected:
    // Must ascend: the last loop of CutTriangle lets each level that was passed overwrite the one
    // before.
    static constexpr double kLevels[3] = {2.3, 5.6, 7.7};

    void MakeField() {
        // The shifts, up to 0.26 in x and 0.33 in y, break up the regular grid. None of the
        // resulting x values equals a level, so a line never runs through a corner and crosses
        // either two edges of a triangle or none.
        for (int i = 1; i <= 9; ++i)
            for (int j = 1; j <= 9; ++j) Origin(i + 0.13 * ((i * 7 + j * 3) % 5) - 0.26, j + 0.11 * ((i + j * 5) % 4));
        Outer(0, 0, 10, 10);
        ASSERT_EQ(Build(), 1);
        for (double level : kLevels) {
            CQWObjectPolyline* line = AfxGetObjectFactory()->CreateLine();
            line->SetLayer(lineLayer);
            // A single chord from y = 0 to y = 10, so a position on the line is simply y / 10.
            const FLOATPOINT pts[2] = {{level, 0}, {level, 10}};
            line->SetPoint(pts, 2);
            line->SetTypeName("等值线");
            lineLayer->AddObject(line);
            lines.push_back(line);
        }
        // The first step, -1, takes the cells left of the first line. These values must equal the
        // ones CutTriangle assigns, since groups are looked up by value.
        const std::vector<CONTOURSTEPVALUE> steps = {Step(-1, "低", RGB(0, 0, 255)), Step(2.3, "A", RGB(0, 255, 0)),
                                                     Step(5.6, "B", RGB(255, 255, 0)), Step(7.7, "C", RGB(255, 0, 0))};
        ASSERT_EQ(tracer.SetStepValueArray(steps), 2);
        for (int t = 0; t < tracer.GetTriangleCount(); ++t) CutTriangle(t);
    }

    // Measures from the smaller point index to the larger, whichever way this border runs. On a
    // border from point 9 to point 4, 0.25 is a quarter of the way from 4 to 9.
    FLOATPOINT EdgePoint(const CScatteredBorder& e, double keyPos) const {
        const int lo = std::min(e.m_startPoint, e.m_endPoint), hi = std::max(e.m_startPoint, e.m_endPoint);
        return {Point(lo).x + keyPos * (Point(hi).x - Point(lo).x), Point(lo).y + keyPos * (Point(hi).y - Point(lo).y)};
    }

    // Starts with one cell that covers the whole triangle. For each line it finds the cell being
    // crossed, copies its ring into a new cell and cuts the two copies to opposite sides. Values
    // are set last, when no further cut can change a cell's shape.
    void CutTriangle(int t) {
        const CScatteredTriangle& tri = tracer.GetTriangleArray()[t];
        CContourCell* cell = tracer.NewCell(t);
        for (int k = 0; k < 3; ++k) {
            const CScatteredBorder& e = tri.m_borders[k];
            POLYGONCREATORSEGMENT s;
            s.type = PCS_EDGE;
            double head, end;
            // Gives 0 to 1 when the border runs with its key and 1 to 0 when it runs against it,
            // so the ring keeps the triangle's own direction.
            CalculateEdgeKeyRange(e.m_startPoint, e.m_endPoint, s.key, head, end);
            s.head = head;
            s.end = end;
            s.index = t;
            // Read again below, where the piece's edge number leads back to the border whose
            // points give its x.
            s.edge = static_cast<BYTE>(k);
            cell->AddSegment(s);
        }
        for (std::size_t l = 0; l < lines.size(); ++l) {
            const double c = kLevels[l];
            EDGEKEY keys[2];
            double pos[2], linePos[2];
            int found = 0;
            for (int k = 0; k < 3 && found < 2; ++k) {
                const CScatteredBorder& e = tri.m_borders[k];
                const int lo = std::min(e.m_startPoint, e.m_endPoint), hi = std::max(e.m_startPoint, e.m_endPoint);
                const double x0 = Point(lo).x, x1 = Point(hi).x;
                // The strict test leaves out an edge that only touches the level with one end or
                // lies along it.
                if (!((x0 - c) * (x1 - c) < 0)) continue;
                // The crossing in key direction: the same number from both triangles of the edge.
                const double p = (c - x0) / (x1 - x0);
                CalculateEdgeKey(lo, hi, keys[found]);
                pos[found] = p;
                // A crossing at y = 3 gives position 0.3 on the line.
                linePos[found] = EdgePoint(e, p).y / 10;
                ++found;
            }
            // This level does not pass through the triangle.
            if (found < 2) continue;
            // Asked anew for each level, because an earlier line may have split the triangle and
            // only one of its cells has this crossing on its ring.
            CContourCell* hit = tracer.GetCell(t, keys[0], pos[0], keys[1], pos[1]);
            ASSERT_NE(hit, nullptr);
            // hit stays valid here because cells keep their address when others are added.
            CContourCell* other = tracer.NewCell(t);
            // The ring is copied before the first cut. Afterwards hit holds just one side and the
            // other would be lost.
            std::vector<POLYGONCREATORSEGMENT> ring;
            hit->GetSegmentArray(ring);
            other->SetSegmentArray(ring);
            ASSERT_EQ(hit->CutOff(keys[0], pos[0], keys[1], pos[1], lines[l], linePos[0], linePos[1]), 1);
            // Both ends and both line positions are swapped, which keeps the side that the cut
            // above threw away.
            ASSERT_EQ(other->CutOff(keys[1], pos[1], keys[0], pos[0], lines[l], linePos[1], linePos[0]), 1);
        }
        for (int k = 0; k < tracer.GetCellCount(t); ++k) {
            CContourCell* c = tracer.GetCell(t, k);
            // The heads of the pieces are the corners of the cell. Their mean x lies strictly
            // between the lines bounding the cell, while a single corner may lie on one of them.
            double x = 0;
            for (int i = 0; i < c->GetSegmentCount(); ++i) {
                const POLYGONCREATORSEGMENT& s = c->GetSegmentArray()[i];
                x += s.type == PCS_EDGE ? EdgePoint(tri.m_borders[s.edge], s.head).x : s.line->GetPointAtPosition(s.head).x;
            }
            x /= c->GetSegmentCount();
            // Cells left of the first line keep -1, the value of the lowest step. A mean x of 6.1
            // passes 2.3 and 5.6 and ends up with 5.6.
            double value = -1;
            for (double level : kLevels)
                if (x > level) value = level;
            c->SetValue(value);
        }
    }

    // Adds up the fills with this name, since a step may have more than one, and skips layer
    // objects that are not fills.
    double FillArea(const std::string& name) const {
        double area = 0;
        for (int i = 0; i < layer->GetObjectCount(); ++i)
            if (auto* fill = dynamic_cast<CQWObjectFill*>(layer->GetObjectG(i)))
                if (fill->GetName() == name) area += fill->GetArea();
        return area;
    }

    // In the order of kLevels: lines[l] is the line at x = kLevels[l].
    std::vector<CQWObjectPolyline*> lines;
};

TEST_F(TracerBands, FillsOfThreeLevelsTileTheField) {
    MakeField();
    tracer.BuildPolygon();
    // Width of the band times the height of 10: 2.3, 3.3, 2.1 and 2.3 wide.
    const struct {
        const char* name;
        double area;
    } bands[] = {{"低", 23}, {"A", 33}, {"B", 21}, {"C", 23}};
    for (int g = 0; g < 4; ++g) {
        // One polygon with one ring shows that the pieces from many triangles were merged
        // completely. A missed merge would leave more polygons or more rings.
        ASSERT_EQ(tracer.GetPolygonGroup(g)->GetPolygonCount(), 1) << bands[g].name;
        EXPECT_EQ(tracer.GetPolygonGroup(g)->GetPolygon(0)->GetPolygonCreatorLineCount(), 1) << bands[g].name;
    }
    tracer.CreateFill();
    ASSERT_EQ(layer->GetObjectCount(), 5);  // four fills before the boundary
    EXPECT_EQ(layer->GetObjectG(0)->GetName(), "C") << "the last group's fills end up first";
    EXPECT_EQ(layer->GetObjectG(0)->GetTypeName(), "等值线填充");
    double total = 0;
    for (const auto& band : bands) {
        const double area = FillArea(band.name);
        EXPECT_NEAR(area, band.area, 1e-9 * 100) << band.name;
        total += area;
    }
    EXPECT_NEAR(total, 100.0, 1e-9 * 100);

    // No two fills overlap and none leaves a gap: every probe lies in exactly one.
    for (double x = 0.05; x < 10; x += 0.4)
        for (double y = 0.07; y < 10; y += 0.4) {
            // The probes at x = 0.05 + 0.4k miss 2.3, 5.6 and 7.7, so none lies on a border shared
            // by two fills.
            int inside = 0;
            for (int i = 0; i < layer->GetObjectCount(); ++i) {
                auto* fill = dynamic_cast<CQWObjectFill*>(layer->GetObjectG(i));
                if (!fill) continue;
                int crossings = 0;
                for (const auto& ring : fill->GetOutlines()) {
                    double pos;
                    crossings += CGraphUtility::PointInRegion(ring.data(), static_cast<int>(ring.size()), FLOATPOINT(x, y), pos) == 2;
                }
                // An odd number of rings around the probe means inside: a point in a hole lies in
                // two rings and does not count.
                inside += crossings % 2;
            }
            EXPECT_EQ(inside, 1) << x << "," << y;
        }

    zeltest::ScriptedUi ui;
    // The message has to be announced before CalculateArea shows it, and it must be the same text
    // that AreaReport returns.
    ui->ExpectMessage(tracer.AreaReport());
    tracer.CalculateArea();
}

TEST_F(TracerBands, AreaReportSumsThisRunsFillsInColumns) {
    MakeField();
    tracer.BuildPolygon();
    tracer.CreateFill();
    // A fill of an earlier run with a step's name is not counted.
    CQWObjectFill* old = AfxGetObjectFactory()->CreateFill();
    old->SetName("A");
    layer->AddObject(old);
    char expected[512];
    // Names are padded to 20 columns. "A" is followed by 19 spaces, a Chinese character, which is
    // two columns wide, by 18.
    std::snprintf(expected, sizeof expected,
                  "类型                面积\r\n低                  %.4f\r\nA                   %.4f\r\n"
                  "B                   %.4f\r\nC                   %.4f\r\n",
                  FillArea("低"), FillArea("A"), FillArea("B"), FillArea("C"));
    EXPECT_EQ(tracer.AreaReport(), expected);
}

TEST_F(TracerContour, AreaReportPadsByDisplayWidth) {
    // Exactly as wide as the column, so no space is left between the name and the number.
    const std::string long20 = "ABCDEFGHIJKLMNOPQRST";
    // No fills were made, so each step is still listed, with an area of zero.
    tracer.SetStepValueArray({Step(1, "砂岩"), Step(2, long20.c_str())});
    EXPECT_EQ(tracer.AreaReport(), "类型                面积\r\n砂岩                0.0000\r\n" + long20 + "0.0000\r\n");
}

TEST_F(TracerContour, LegendStandsBesideTheLayer) {
    tracer.SetStepValueArray({Step(1, "一", RGB(9, 9, 9)), Step(2, "二")});
    // There are steps to show, but the layer is empty and has no extent to stand beside.
    EXPECT_EQ(tracer.CreateColorMark(), 0) << "nothing to place it by";
    EXPECT_EQ(layer->GetObjectCount(), 0);
    Line({{0, 0}, {400, 100}}, false, "x");
    // The first legend reaches to x = 440. If it counted towards the extent, the second would
    // stand further right than 430.
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(tracer.CreateColorMark(), 1);
        auto* mark = dynamic_cast<CQWObjectColorMark*>(layer->GetObjectG(layer->GetObjectCount() - 1));
        ASSERT_NE(mark, nullptr);
        // The layer ends at x = 400. The legend's left side is at 430 - 10 = 420, and its half
        // height of 50 matches the layer's height of 100.
        EXPECT_EQ(mark->GetCenter(), FLOATPOINT(430, 50)) << "run " << run << ": an old legend does not widen the extent";
        EXPECT_EQ(mark->GetRadiusA(), 10);
        EXPECT_EQ(mark->GetRadiusB(), 50);
        EXPECT_EQ(mark->GetLogFont().lfMapHeight, 5.0f);
        ASSERT_EQ(mark->GetPalette().GetColorItemCount(), 2);
        EXPECT_EQ(mark->GetPalette().GetType(), 1);
        EXPECT_EQ(mark->GetPalette().GetColorItem(0).text, "一");
    }
}

TEST_F(TracerContour, OnePointContourLinesGoAndOpenEndsStopSmoothing) {
    auto add = [&](std::vector<FLOATPOINT> pts, bool closed, const char* type) {
        CQWObjectPolyline* line = AfxGetObjectFactory()->CreateLine();
        line->SetLayer(lineLayer);
        line->SetClose(closed ? 1 : 0);
        line->SetPoint(pts.data(), static_cast<int>(pts.size()));
        line->SetTypeName(type);
        lineLayer->AddObject(line);
        return line;
    };
    add({{1, 1}}, false, "等值线");
    CQWObjectPolyline* open = add({{0, 0}, {1, 1}, {2, 0}}, false, "等值线");
    CQWObjectPolyline* closed = add({{0, 0}, {1, 1}, {2, 0}}, true, "等值线");
    // Also a single point, but not typed as a contour line, so it stays: four objects become
    // three.
    add({{5, 5}}, false, "其他");
    tracer.CheckLineCloseOrNot();
    ASSERT_EQ(lineLayer->GetObjectCount(), 3);
    EXPECT_EQ(lineLayer->GetObjectG(0), open);
    // Only the two end nodes of the open line are marked. Its middle node and the closed line,
    // which has no ends, are left as they were.
    EXPECT_TRUE(open->IsNoSmoothNode(0));
    EXPECT_TRUE(open->IsNoSmoothNode(2));
    EXPECT_FALSE(open->IsNoSmoothNode(1));
    EXPECT_FALSE(closed->IsNoSmoothNode(0));
}

// Cells valued per triangle: the fan of the middle point forms one band, the rest of the
// field another, with a closed line along the fan's outer edges between them.
TEST_F(TracerContour, BandAroundAnotherGetsTwoRings) {
    for (int i = 1; i <= 9; ++i)
        for (int j = 1; j <= 9; ++j) Origin(i + 0.07 * ((i * 3 + j) % 4), j + 0.05 * ((i + 2 * j) % 3));
    Outer(0, 0, 10, 10);
    ASSERT_EQ(Build(), 1);
    // For i = j = 5 both shifts are zero, so the point lies at exactly (5, 5). RowAt compares
    // coordinates exactly and depends on this.
    const int centre = RowAt(5 + 0.07 * 0, 5 + 0.05 * 0);
    ASSERT_GE(centre, 0);
    ASSERT_EQ(tracer.SetStepValueArray({Step(1, "外"), Step(2, "内")}), 2);

    // The fan's outer edges, a -> b, chained into a closed loop.
    std::map<int, int> next;
    for (int t = 0; t < tracer.GetTriangleCount(); ++t)
        for (int c = 0; c < 3; ++c) {
            // The edge opposite the centre runs from corner c + 1 to corner c + 2; with the centre
            // at corner 2 that is from corner 0 to corner 1. The triangles all turn the same way,
            // so one outer edge ends where that of the next triangle begins.
            const CScatteredTriangle& tri = tracer.GetTriangleArray()[t];
            if (tri.GetPointIndex(static_cast<BYTE>(c)) == centre)
                next[tri.GetPointIndex(static_cast<BYTE>((c + 1) % 3))] = tri.GetPointIndex(static_cast<BYTE>((c + 2) % 3));
        }
    // Any node may begin the loop; the first map entry is simply at hand. The number of edges
    // bounds the walk, so a broken chain cannot make it endless.
    std::vector<int> loop{next.begin()->first};
    while (static_cast<int>(loop.size()) < static_cast<int>(next.size())) loop.push_back(next[loop.back()]);
    // The last node must lead back to the first, which shows that the triangles close around the
    // centre.
    ASSERT_EQ(next[loop.back()], loop.front());
    // Maps a point's row to its node number on the ring, which is also its position along the
    // line.
    std::map<int, int> place;
    std::vector<FLOATPOINT> pts;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        place[loop[i]] = static_cast<int>(i);
        pts.emplace_back(Point(loop[i]).x, Point(loop[i]).y);
    }
    CQWObjectPolyline* ring = AfxGetObjectFactory()->CreateLine();
    ring->SetLayer(lineLayer);
    ring->SetSmooth(0);  // straight along the network's edges
    ring->SetClose(1);
    ring->SetPoint(pts.data(), static_cast<int>(pts.size()));
    lineLayer->AddObject(ring);
    const int m = static_cast<int>(loop.size());
    // Position of b after a along the loop: the closing node is written as the node count.
    auto along = [&](int a, int b) {
        // With six nodes, the step from node 5 to node 0 is returned as 5 to 6. Written as 5 to 0
        // it would mean going back over almost the whole line.
        const double pa = place[a], pb = place[b];
        return std::make_pair(pa, pb == 0 && pa == m - 1 ? m : pb);
    };

    for (int t = 0; t < tracer.GetTriangleCount(); ++t) {
        const CScatteredTriangle& tri = tracer.GetTriangleArray()[t];
        CContourCell* cell = tracer.NewCell(t);
        bool inFan = false;
        // A triangle belongs to the fan when one of its corners is the centre point.
        for (int k = 0; k < 3; ++k) inFan |= tri.GetPointIndex(static_cast<BYTE>(k)) == centre;
        cell->SetValue(inFan ? 2 : 1);
        for (int k = 0; k < 3; ++k) {
            const CScatteredBorder& e = tri.m_borders[k];
            POLYGONCREATORSEGMENT s;
            // Decides whether this border lies on the ring and in which direction. The fan's
            // triangles run with the loop and those around it run against it. Two loop points that
            // do not follow each other make an ordinary edge.
            auto forward = next.find(e.m_startPoint);
            auto backward = next.find(e.m_endPoint);
            if (forward != next.end() && forward->second == e.m_endPoint) {
                // A piece on the line instead of the edge, on both sides of the ring, so the two
                // bands have no edge in common here.
                s.type = PCS_LINE;
                s.line = ring;
                std::tie(s.head, s.end) = along(e.m_startPoint, e.m_endPoint);
            } else if (backward != next.end() && backward->second == e.m_startPoint) {
                s.type = PCS_LINE;
                s.line = ring;
                // Head and end are exchanged: the position is worked out along the loop and then
                // read backwards for this triangle.
                std::tie(s.end, s.head) = along(e.m_endPoint, e.m_startPoint);
            } else {
                s.type = PCS_EDGE;
                CalculateEdgeKeyRange(e.m_startPoint, e.m_endPoint, s.key, s.head, s.end);
                s.index = t;
                s.edge = static_cast<BYTE>(k);
            }
            cell->AddSegment(s);
        }
    }
    tracer.BuildPolygon();
    CContourPolygonGroup* outer = tracer.GetPolygonGroupByValue(1);
    CContourPolygonGroup* inner = tracer.GetPolygonGroupByValue(2);
    ASSERT_EQ(outer->GetPolygonCount(), 1);
    // The outline of the field and the rim of the hole where the fan lies.
    EXPECT_EQ(outer->GetPolygon(0)->GetPolygonCreatorLineCount(), 2);
    ASSERT_EQ(inner->GetPolygonCount(), 1);
    EXPECT_EQ(inner->GetPolygon(0)->GetPolygonCreatorLineCount(), 1);

    tracer.CreateFill();
    // The absolute value makes the comparison independent of the direction in which the loop was
    // collected.
    const double fan = std::fabs(CGraphUtility::CalculateArea(pts.data(), static_cast<int>(pts.size())));
    double outerArea = 0, innerArea = 0;
    for (int i = 0; i < layer->GetObjectCount(); ++i)
        if (auto* fill = dynamic_cast<CQWObjectFill*>(layer->GetObjectG(i)))
            (fill->GetName() == "外" ? outerArea : innerArea) += fill->GetArea();
    EXPECT_NEAR(innerArea, fan, 1e-9 * 100);
    // The outer band must leave out the fan. If its second ring were filled instead of cut out,
    // the area would be too large.
    EXPECT_NEAR(outerArea, 100 - fan, 1e-9 * 100);
}

TEST_F(TracerContour, MissingNeighbourCellSkipsTheMergeAndKeepsTheRun) {
    Origin(5, 5);
    Outer(0, 0, 10, 10);
    ASSERT_EQ(Build(), 1);
    ASSERT_EQ(tracer.SetStepValueArray({Step(1, "一")}), 2);
    // Only the first triangle gets a cell: its inner edges find nothing across them.
    const CScatteredTriangle& tri = tracer.GetTriangleArray()[0];
    CContourCell* cell = tracer.NewCell(0);
    cell->SetValue(1);
    for (int k = 0; k < 3; ++k) {
        POLYGONCREATORSEGMENT s;
        s.type = PCS_EDGE;
        CalculateEdgeKeyRange(tri.m_borders[k].m_startPoint, tri.m_borders[k].m_endPoint, s.key, s.head, s.end);
        s.index = 0;
        s.edge = static_cast<BYTE>(k);
        cell->AddSegment(s);
    }
    tracer.BuildPolygon();
    // The merge gives up at the inner edges, but the cell must still become a polygon of its own.
    ASSERT_EQ(tracer.GetPolygonGroup(0)->GetPolygonCount(), 1);
    tracer.CreateFill();
    auto* fill = dynamic_cast<CQWObjectFill*>(layer->GetObjectG(0));
    ASSERT_NE(fill, nullptr);
    int corners[3];
    tri.GetPointIndex(corners);
    const CScatteredPoint &a = Point(corners[0]), &b = Point(corners[1]), &c = Point(corners[2]);
    // Half the absolute cross product of two sides, the area of the bare triangle.
    const double area = std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    EXPECT_NEAR(fill->GetArea(), area, 1e-9) << "the unmerged edges are drawn straight";
}

TEST_F(TracerContour, WholeClosedLineInARingBecomesARingOfItsOwn) {
    // The polygon is put together by hand and handed straight to CreateFill, without cells or
    // BuildPolygon.
    ASSERT_EQ(tracer.SetStepValueArray({Step(1, "一")}), 2);
    CQWObjectPolyline* frame = Line({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, true, "x");
    CQWObjectPolyline* island = Line({{4, 4}, {4, 6}, {6, 6}, {6, 4}}, true, "y");
    auto polygon = std::make_unique<CContourPolygon>(&data);
    auto ring = std::make_unique<CPolygonCreatorLine>();
    POLYGONCREATORSEGMENT s;
    s.type = PCS_LINE;
    s.line = frame;
    // On a closed line of four nodes the positions run from 0 to 4, where 4 is the first node
    // again. This piece covers the first half of the frame.
    s.head = 0;
    s.end = 2;
    ring->AddSegment(s);
    s.line = island;
    // From 0 to 4 is one full turn, so this piece starts and ends at the same point and leaves the
    // ring around it unbroken.
    s.head = 0;
    s.end = 4;
    ring->AddSegment(s);
    s.line = frame;
    s.head = 2;
    s.end = 4;
    ring->AddSegment(s);
    // release gives up ownership here, so the polygon has to take the ring over, as the group does
    // with the polygon in the next line.
    polygon->AddPolygonCreatorLine(ring.release());
    tracer.GetPolygonGroup(0)->AddPolygon(polygon.release());
    tracer.CreateFill();
    CContourPolygon* made = tracer.GetPolygonGroup(0)->GetPolygon(0);
    // CreateFill has changed the polygon itself: the island was taken out into a second ring.
    ASSERT_EQ(made->GetPolygonCreatorLineCount(), 2);
    // With the island gone, 0 to 2 and 2 to 4 on the frame meet and become the single piece 0 to
    // 4.
    EXPECT_EQ(made->GetPolygonCreatorLine(0)->GetSegmentCount(), 1) << "the frame's pieces join again";
    auto* fill = dynamic_cast<CQWObjectFill*>(layer->GetObjectG(0));
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->GetBoundaryCount(), 2);
    // The island is 2 by 2 and counts as a hole in the 10 by 10 frame.
    EXPECT_NEAR(fill->GetArea(), 100 - 4, 1e-9);
}

// One band over a field whose outer boundary polyline is open: the fill still covers it all.
TEST_F(TracerContour, OneBandOverAnOpenOuterBoundaryFillsTheField) {
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j) Origin(i * 2 + 0.1 * (j % 3), j * 2 + 0.07 * (i % 2));
    // The polyline has three sides. The one from (10, 0) back to (0, 0) is not part of it, and the
    // fill still has to be closed there.
    Line({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, false, OUT_BORDER_TYPE_NAME);
    ASSERT_EQ(Build(7), 1);
    ASSERT_EQ(tracer.SetStepValueArray({Step(1, "一")}), 2);
    for (int t = 0; t < tracer.GetTriangleCount(); ++t) {
        const CScatteredTriangle& tri = tracer.GetTriangleArray()[t];
        CContourCell* cell = tracer.NewCell(t);
        // One value throughout, so the inner edges disappear in the merge and a single ring around
        // the field is left.
        cell->SetValue(1);
        for (int k = 0; k < 3; ++k) {
            POLYGONCREATORSEGMENT s;
            s.type = PCS_EDGE;
            CalculateEdgeKeyRange(tri.m_borders[k].m_startPoint, tri.m_borders[k].m_endPoint, s.key, s.head, s.end);
            s.index = t;
            s.edge = static_cast<BYTE>(k);
            cell->AddSegment(s);
        }
    }
    tracer.BuildPolygon();
    ASSERT_EQ(tracer.GetPolygonGroup(0)->GetPolygonCount(), 1);
    EXPECT_EQ(tracer.GetPolygonGroup(0)->GetPolygon(0)->GetPolygonCreatorLineCount(), 1);
    tracer.CreateFill();
    auto* fill = dynamic_cast<CQWObjectFill*>(layer->GetObjectG(0));
    ASSERT_NE(fill, nullptr);
    // A missing or slanted fourth side would leave the area short of the full 10 by 10.
    EXPECT_NEAR(fill->GetArea(), 100.0, 1e-9 * 100);
}
