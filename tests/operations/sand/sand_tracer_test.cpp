// The sand tracer: where its lines cross the edges, the midpoint refinement, the direct
// enhancement and the network of the virtual call, the oil-water styling by fluid key.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "dialogs/ContourDialog.h"
#include "operations/SandText.h"
#include "platform/config/WorkPath.h"
#include "platform/config/XmlConfig.h"
#include "resources/DialogTemplates.h"
#include "tests/operations/sand/SandFixture.h"
#include "tests/support/NetworkChecks.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempFolder.h"

using namespace sandtest;

namespace {

// Two triangles of a square, two categories on its two sides:
//
//   B(0,10) A ------- C (10,11) B
//           |      /  |
//           |   /     |
//   A(0,0)  A ------- D (10,0) B
const std::vector<Well> kSquare = {{0, 0, "A"}, {0, 10, "A"}, {10, 11, "B"}, {10, 0, "B"}};
// The boundary visits the wells themselves in clockwise order, so its four sides run from well to
// well and no area lies outside the wells.
const std::vector<QWPOINT> kSquareBorder = {{0, 0}, {0, 10}, {10, 11}, {10, 0}};

// The parameter is the relative position handed to the tracer. It is a float like the setting, so
// the expected points are worked out from the same rounded value.
class SandLines : public SandTracerFixture, public ::testing::WithParamInterface<float> {};

// One trace is checked three ways: the nodes of line A against computed crossings, their distance
// to the outlines of both fills, and the areas of the fills.
TEST_P(SandLines, CrossAtTheRelativePositionFromTheTracedSideAndBoundTheirFill) {
    const float r = GetParam();
    Load(kSquare, kSquareBorder);
    SANDTRACESETTINGS s;
    s.oilWater = 1;
    s.relativePos = r;
    tracer.SetSettings(s);
    std::vector<CONTOURSTEPVALUE> steps = {Step("A"), Step("B")};
    tracer.TraceStringDataWithStep(steps, 0);

    // A and B meet along a single front, so one line named A is expected for the whole square.
    const auto lineA = LinesNamed(*lines, "A");
    ASSERT_EQ(lineA.size(), 1u);
    std::vector<QWPOINT> nodes;
    lineA[0]->GetControlNodePointArray(nodes);
    ASSERT_GE(nodes.size(), 2u);
    // Every crossing, both ends included, lies at r from an A corner towards a B corner.
    for (const QWPOINT& p : nodes) {
        bool found = false;
        // Indexes 0 and 1 are the A wells, 2 and 3 the B wells. All four pairs are tried, which
        // covers both diagonals, so the test does not depend on the one the triangulation picks.
        for (int a : {0, 1})
            for (int b : {2, 3}) {
                // For r = 0.7 and the pair (0,10) to (10,11) this gives x = 0 + 0.7 * 10 = 7 and y
                // = 10 + 0.7 * 1 = 10.7. Swapping the two ends would measure from B and give x =
                // 3.
                const double x = kSquare[a].x + r * (kSquare[b].x - kSquare[a].x);
                const double y = kSquare[a].y + r * (kSquare[b].y - kSquare[a].y);
                found = found || (std::fabs(p.x - x) < 1e-6 && std::fabs(p.y - y) < 1e-6);
            }
        EXPECT_TRUE(found) << "crossing (" << p.x << ", " << p.y << ") is not at " << r;
    }
    const auto fillA = FillsNamed(*fills, "A"), fillB = FillsNamed(*fills, "B");
    ASSERT_EQ(fillA.size(), 1u);
    ASSERT_EQ(fillB.size(), 1u);
    // The line must lie on the outline of both fills. If it touched one alone, a gap or an overlap
    // would show between the two colours.
    for (const QWPOINT& p : nodes) {
        EXPECT_LT(DistanceToRings(*fillA[0], FLOATPOINT(p.x, p.y)), 1e-6) << "line point off its fill";
        EXPECT_LT(DistanceToRings(*fillB[0], FLOATPOINT(p.x, p.y)), 1e-6) << "line point off the neighbour fill";
    }
    // The left side is 10 high, the right side 11 and the width 10, so (10 + 11) / 2 * 10 = 105.
    // Both fills together must reach this.
    const double whole = 105;  // the square's area
    EXPECT_NEAR(fillA[0]->GetArea() + fillB[0]->GetArea(), whole, 1e-6);
    // Every crossing sits at x = 10 r, whichever diagonal the network took: A holds the
    // trapezoid from x = 0 to there.
    EXPECT_NEAR(fillA[0]->GetArea(), 10 * r * (20 + r) / 2, 1e-4);
}

// The A fill measures 5 * 20.5 / 2 = 51.25 at 0.5 and 7 * 20.7 / 2 = 72.45 at 0.7. The midpoint
// looks the same from either side, so it takes 0.7 to show that the position counts from A.
INSTANTIATE_TEST_SUITE_P(Positions, SandLines, ::testing::Values(0.5f, 0.7f));

// ---- midpoint refinement ----

class Refinement : public SandTracerFixture {
protected:
    // The network given by hand: triangles over the wells, linked by their shared edges,
    // the unlinked ones on a boundary line through the hull in clockwise order.
    void Network(const std::vector<Well>& wells, const std::vector<std::array<int, 3>>& triangles,
                 const std::vector<int>& hull) {
        // The wells and their categories must be in place before the last call of this method,
        // which carries the category values over to the triangle corners.
        data.Initialize(static_cast<int>(wells.size()), 1);
        for (std::size_t i = 0; i < wells.size(); ++i) {
            data.SetPoint(static_cast<int>(i), wells[i].x, wells[i].y);
            data.SetStringData(static_cast<int>(i), 0, wells[i].category);
        }
        std::vector<FLOATPOINT> pts;
        for (int h : hull) pts.emplace_back(wells[static_cast<std::size_t>(h)].x, wells[static_cast<std::size_t>(h)].y);
        // The boundary is closed and unsmoothed, so position i on it stands for hull corner i,
        // which the edge links below rely on. The pointer is kept in the fixture because the
        // triangle edges refer to this same object.
        outer = new CQWObjectPolyline();
        outer->SetLayer(fills);
        outer->SetClose(1);
        outer->SetSmooth(0);
        outer->SetPoint(pts.data(), static_cast<int>(pts.size()));
        outer->SetTypeName(OUT_BORDER_TYPE_NAME);
        fills->AddObject(outer);
        auto& tris = tracer.Triangles();
        // Maps a directed edge (from well, to well) to its triangle and its edge number there.
        // Triangles must all be given with the same winding: two neighbours then run along their
        // common edge in opposite directions and never claim the same key.
        std::map<std::pair<int, int>, std::pair<int, int>> edges;
        for (const auto& c : triangles) {
            CScatteredTriangle t;
            for (int k = 0; k < 3; ++k) t.SetPointIndex(static_cast<BYTE>(k), c[static_cast<std::size_t>(k)]);
            // Edge k runs from corner k to the next corner, wrapping from 2 to 0. Triangle {0, 1,
            // 2} thus enters (0,1), (1,2) and (2,0).
            for (int k = 0; k < 3; ++k) edges[{c[k], c[(k + 1) % 3]}] = {static_cast<int>(tris.size()), k};
            tris.push_back(t);
        }
        const int m = static_cast<int>(hull.size());
        for (auto& [key, where] : edges) {
            CScatteredBorder& e = tris[where.first].m_borders[where.second];
            // The reversed key finds the triangle on the other side. In the square, (2,0) is edge
            // 2 of the first triangle and (0,2) is edge 0 of the second, so each is linked to the
            // other.
            if (auto back = edges.find({key.second, key.first}); back != edges.end()) {
                e.m_neighbor = back->second.first;
                e.m_neighborEdge = static_cast<BYTE>(back->second.second);
                continue;
            }
            // An edge without a partner is looked up among the hull sides, in the hull's own
            // direction, so the hull has to run the same way round as the triangles.
            for (int i = 0; i < m; ++i)
                if (hull[i] == key.first && hull[(i + 1) % m] == key.second) {
                    e.m_pBorderLine = outer;
                    e.m_startPosition = i;
                    // The end is i + 1 without wrapping: with four corners the closing side runs
                    // from position 3 to 4, not back to 0, so positions keep rising along the
                    // edge.
                    e.m_endPosition = i + 1;
                }
        }
        tracer.AddDataValueToTriangle();
    }
    // Returns an empty text for a consistent network, otherwise a description that the failed
    // comparison then prints.
    std::string Valid() const {
        return network_checks::CheckNetwork(tracer.GetTriangleArray(), tracer.GetTriangleCount(), data, 1e-9);
    }
    CQWObjectPolyline* outer = nullptr;
};

// The smallest case of the refinement: one triangle becomes three corner triangles, at indexes 0
// to 2, and a middle one at index 3 whose corners are the edge midpoints.
TEST_F(Refinement, OneTriangleOfThreeCategoriesMeetsAtTheMidpoints) {
    Network({{0, 0, "A"}, {0, 10, "B"}, {10, 0, "C"}}, {{0, 1, 2}}, {0, 1, 2});
    tracer.DealWithIndivide();
    ASSERT_EQ(tracer.GetTriangleCount(), 4);
    EXPECT_EQ(data.GetDataCount(), 6) << "one point per edge";
    EXPECT_EQ(Valid(), "");
    // The lookup gives a category's number, or -1 for a text the data do not hold. No well says
    // "NULL" here, so a number of 0 or more shows that the refinement added it.
    const double null = data.ConvertStringDataToData(0, "NULL");
    ASSERT_GE(null, 0);
    const CScatteredTriangle& middle = tracer.GetTriangleArray()[3];
    // Every edge joins two different categories, so all three midpoints, and with them the whole
    // middle triangle, take "NULL".
    for (BYTE k = 0; k < 3; ++k) EXPECT_EQ(middle.GetValue(k), null);
    const CScatteredTriangle& corner0 = tracer.GetTriangleArray()[0];
    EXPECT_EQ(corner0.GetValue(0), 0);
    EXPECT_EQ(corner0.GetValue(1), null);
    // The halves of a boundary edge split its positions at their mean.
    EXPECT_EQ(corner0.m_borders[0].m_startPosition, 0);
    // The side from well 0 to well 1 covers positions 0 to 1, so its midpoint is at 0.5. That
    // value is exact in binary, which allows a comparison without a tolerance.
    EXPECT_EQ(corner0.m_borders[0].m_endPosition, 0.5);
    EXPECT_EQ(tracer.GetTriangleArray()[1].m_borders[0].m_startPosition, 0.5);
    EXPECT_EQ(tracer.GetTriangleArray()[1].m_borders[0].m_endPosition, 1);
    // Midpoints are appended behind the wells, so points 3 to 5 are the new ones. They all lie on
    // the hull and must be marked as border points.
    for (int p = 3; p < 6; ++p) EXPECT_TRUE(static_cast<const CScatteredData&>(data).GetPointBuf()[p].IsBorderPoint());
}

TEST_F(Refinement, TwoTrianglesShareTheMidpointOfTheirCommonEdge) {
    Network(kSquare, {{0, 1, 2}, {0, 2, 3}}, {0, 1, 2, 3});
    tracer.DealWithIndivide();
    // Each of the two triangles becomes four. A midpoint made separately by both triangles for the
    // diagonal would give ten points instead of nine.
    ASSERT_EQ(tracer.GetTriangleCount(), 8);
    EXPECT_EQ(data.GetDataCount(), 4 + 5) << "five distinct edges";
    EXPECT_EQ(Valid(), "");
    // The common edge's midpoint is a cell node, with "NULL" between A and B; the edge
    // between two A wells keeps A.
    const CScatteredData& d = data;
    int cellNodes = 0;
    for (int p = 4; p < 9; ++p) cellNodes += d.GetPointBuf()[p].IsCellNodePoint() ? 1 : 0;
    EXPECT_EQ(cellNodes, 1);
    std::multiset<std::string> texts;
    for (int p = 4; p < 9; ++p) texts.insert(d.GetStringData(p, 0));
    // The side of the two A wells gives "A" and that of the two B wells "B"; the two mixed sides
    // and the diagonal give the three "NULL". A multiset is compared because the order of the new
    // points does not matter.
    EXPECT_EQ(texts, (std::multiset<std::string>{"A", "B", "NULL", "NULL", "NULL"}));
}

TEST_F(Refinement, WithoutANullCategoryTheMiddleTakesMinusOneAndNoStepTracesIt) {
    Network({{0, 0, "A"}, {0, 10, "A"}, {10, 0, "A"}}, {{0, 1, 2}}, {0, 1, 2});
    // Corner values that differ while the texts agree (as corner fill can leave them).
    auto& t = tracer.Triangles()[0];
    // This changes the numbers in the triangle and leaves the texts of the wells alone. The
    // triangle counts as mixed and is divided, yet each edge still joins two "A" texts, so no
    // "NULL" category comes into being.
    t.SetValue(1, 5);
    t.SetValue(2, 7);
    tracer.DealWithIndivide();
    EXPECT_EQ(data.ConvertStringDataToData(0, "NULL"), -1);
    for (BYTE k = 0; k < 3; ++k) EXPECT_EQ(tracer.GetTriangleArray()[3].GetValue(k), -1);

    // A step that names no category is left out of the tracing, so -1 is never traced.
    SandTracerFixture::Load({}, {});
    // The tracing part runs on data, a tracer and layers of its own, so nothing of the altered
    // triangle above can reach its results.
    CScatteredData other;
    SandProbe fresh(&other);
    CQWLayer* l = map.NewLayer("l2", QW_COORDINATE_MAP);
    CQWLayer* f = map.NewLayer("f2", QW_COORDINATE_MAP);
    fresh.SetContourLineLayer(l);
    fresh.SetContourPolygonLayer(f);
    fresh.SetProcessBar(0);
    other.Initialize(4, 1);
    for (int i = 0; i < 4; ++i) {
        other.SetPoint(i, kSquare[static_cast<std::size_t>(i)].x, kSquare[static_cast<std::size_t>(i)].y);
        other.SetStringData(i, 0, kSquare[static_cast<std::size_t>(i)].category);
    }
    fresh.AddOutBorder(kSquareBorder.data(), 4, 1);
    // No well holds "X". Its step gets the value -1, the same number as the middle triangle above,
    // and it must drop out, leaving one polygon group for "A".
    std::vector<CONTOURSTEPVALUE> steps = {Step("X"), Step("A")};
    fresh.TraceStringDataWithStep(steps, 0);
    EXPECT_EQ(steps[0].dValue, -1);
    EXPECT_EQ(fresh.GetPolygonGroupCount(), 1);
    EXPECT_TRUE(FillsNamed(*f, "X").empty());
    EXPECT_TRUE(LinesNamed(*l, "X").empty());
    EXPECT_FALSE(FillsNamed(*f, "A").empty());
}

// ---- steps and keys ----

TEST(SandSteps, OnlyTheFirstNullStepIsRemoved) {
    std::vector<CONTOURSTEPVALUE> steps(4);
    const char* texts[] = {"A", "NULL", "B", "NULL"};
    for (int i = 0; i < 4; ++i) steps[static_cast<std::size_t>(i)].SetText(texts[i]);
    // The step at index 1 goes and the later ones move up in their order, so the second "NULL"
    // ends at index 2.
    RemoveFirstNullStep(steps);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].GetText(), "A");
    EXPECT_EQ(steps[1].GetText(), "B");
    EXPECT_EQ(steps[2].GetText(), "NULL");
}

// The key comes from the last subCount bytes of the category, without the blanks round them. Bytes
// count in the system code page, where each of these Chinese characters takes two.
TEST(SandSteps, FluidKeyOfACategory) {
    const std::string longFluid = "油层油层油层油层油层油";  // 22 bytes in the system code page
    struct Case {
        const char* label;
        std::string category;
        int subCount;
        std::string key;
    };
    // The long fluid has 22 bytes, so the last 20 lose its first character. "C3油层" has 6 bytes,
    // and its last 3 begin in the middle of a character, which gives an empty key. A category
    // shorter than subCount is used whole.
    const Case cases[] = {
        {"exact", SandCategory(3, "油层"), 20, "油层"},
        {"NULL fluid", SandCategory(3, "NULL"), 20, "NULL"},
        {"fluid over 20 bytes: only its end", SandCategory(3, longFluid), 20, "层油层油层油层油层油"},
        {"inner blank kept", SandCategory(12, "油 层"), 20, "油 层"},
        {"cut inside a character", "C3油层", 3, ""},
        {"short category whole", "C3油", 20, "C3油"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(FluidKey(c.category, c.subCount), c.key);
    }
    // The fluid is padded on the left to 20 bytes: 16 blanks and 4 bytes of text. This is why a
    // subCount of 20 finds the fluid whatever the length of the sand name before it.
    EXPECT_EQ(SandCategory(12, "水层"), "C12" + std::string(16, ' ') + "水层");
    // A fluid already over 20 bytes gets no padding and is not cut.
    EXPECT_EQ(SandCategory(3, longFluid), "C3" + longFluid);
}

class OilWaterEntry : public SandTracerFixture {
protected:
    // The work path and the configuration factory belong to the whole process. Resetting the
    // factory before and after each test keeps remembered dialog values from passing between
    // tests.
    void SetUp() override {
        AfxSetWorkPath(work.Path());
        XML::CzelXmlConfigerFactory::GetInstance()->Reset();
        res::InstallDialogTemplates();
    }
    // This runs before the members are destroyed, so the work path no longer points to the
    // temporary folder when that object goes.
    void TearDown() override {
        XML::CzelXmlConfigerFactory::GetInstance()->Reset();
        AfxSetWorkPath({});
    }
    TempFolder work;
    zeltest::ScriptedUi ui;
};

// The tracing is by full category, the styling by fluid: the colour set on the fluid's step in the
// dialog must arrive at the fill that bears the category's name.
TEST_F(OilWaterEntry, CategoriesTakeTheStyleOfTheirFluidAndNullFluidsAreNotDrawn) {
    const std::string oil = SandCategory(1, "油层"), none = SandCategory(2, "NULL");
    const std::vector<Well> wells = {{0, 0, oil.c_str()}, {0, 10, oil.c_str()}, {10, 11, none.c_str()}, {10, 0, none.c_str()}};
    Load(wells, kSquareBorder);
    SANDTRACESETTINGS s;
    s.oilWater = 1;
    // Matches the 20 byte fluid field of the categories, so the key of the first one is "油层" and
    // that of the second "NULL".
    s.subCount = 20;
    s.relativePos = 0.7f;
    tracer.SetSettings(s);
    // The answer is scripted before the call that opens the dialog, since that call does not
    // return until the dialog has been closed.
    ui->AnswerDialog(res::IDD_STEP_VALUE)
        .Do([](CDialog& d) {
            auto& dlg = static_cast<CContourDialog&>(d);
            EXPECT_EQ(dlg.GetWindowText(), "生成油水分布图");
            // Three fluids go in and two steps appear: the blanks round the first are trimmed and
            // "NULL" is removed.
            ASSERT_EQ(dlg.m_StepValueArray.size(), 2u);
            EXPECT_EQ(dlg.m_StepValueArray[0].GetText(), "油层");
            EXPECT_EQ(dlg.m_StepValueArray[1].GetText(), "水层");
            dlg.m_StepValueArray[0].LogBrush.lbColor = RGB(250, 0, 0);
            // Writes the changed array back to the grid, so that the new colour is in both when OK
            // is pressed.
            dlg.FillValueToGrid();
        })
        .Press(IDOK);
    tracer.TraceStringDataWithStepDialog({" 油层 ", "NULL", "水层"}, {oil, none});
    const auto oilFills = FillsNamed(*fills, oil);
    ASSERT_EQ(oilFills.size(), 1u);
    EXPECT_EQ(oilFills[0]->GetLogBrush().lbColor, RGB(250, 0, 0));
    EXPECT_TRUE(FillsNamed(*fills, none).empty());
}

// With an empty list of fluids the call must stop at the message, before it clears or draws
// anything. The object put into the line layer beforehand serves as the marker for that.
TEST_F(OilWaterEntry, NoFluidTellsTheUserAndLeavesTheLayers) {
    Load(kSquare, kSquareBorder);
    lines->AddObject(new CQWObjectPolyline());
    ui->ExpectMessage("所选的数据都是空值!");
    tracer.TraceStringDataWithStepDialog({}, {"A"});
    EXPECT_EQ(lines->GetObjectCount(), 1);
}

// ---- direct enhancement and the network of the virtual call ----

// A 7 by 5 lattice of wells in a boundary round it: columns 1 and 5 hold A, the rest B,
// the middle column of row 2 "NULL".
class Lattice : public SandTracerFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        // Rows in a straight line (a direct line then runs through the wells between its
        // ends), or bent.
        const bool straightRows = GetParam();
        std::vector<Well> wells;
        for (int j = 0; j < 5; ++j)
            for (int i = 0; i < 7; ++i) {
                const char* c = (i == 1 || i == 5) ? "A" : (i == 3 && j == 2) ? "NULL" : "B";
                const double bend = straightRows ? 0 : 1;
                // In the straight case the wells (1,2), (3,2) and (5,2) lie at (10.6, 20.2),
                // (30.6, 20.6) and (50.6, 21.0), exactly on one line. The squared terms of the
                // bent case move the middle one off it.
                wells.push_back({i * 10.0 + 0.3 * j + bend * 0.04 * i * i, j * 10.0 + 0.2 * i + bend * 0.05 * i * i * j, c});
            }
        // The bent lattice reaches furthest, to about x = 62.6 and y = 48.4, so both forms stay
        // inside this boundary.
        Load(wells, {{-10, -10}, {-10, 52}, {72, 52}, {72, -10}});
        tracer.CreateBorderLine();
    }
    // Must follow the order in which SetUp adds the wells, row by row: Id(3, 2) is 17, the "NULL"
    // well.
    static int Id(int i, int j) { return j * 7 + i; }
};

TEST_P(Lattice, DirectEnhancementJoinsOnlyPairsOfOneCategory) {
    struct Case {
        const char* label;
        POINT pair;
        bool joins;
    };
    const Case cases[] = {
        {"A to A across B", {Id(1, 2), Id(5, 2)}, true},
        {"A to B: a corridor would carry A into B's well", {Id(1, 2), Id(4, 2)}, false},
        {"NULL is no category", {Id(3, 2), Id(3, 2)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from a newly built network, so triangles added by an earlier pair
        // cannot count for a later one.
        ASSERT_EQ(tracer.BuildPlain(), 1);
        tracer.AddDataValueToTriangle();
        const int before = tracer.GetTriangleCount();
        tracer.SetDirectConnect({c.pair});
        tracer.EnhanceDirectConnect();
        // More triangles than before is the sign that a corridor was inserted. A refused pair must
        // leave the count as it was, and the network has to be consistent in both cases.
        EXPECT_EQ(tracer.GetTriangleCount() > before, c.joins);
        EXPECT_EQ(network_checks::CheckNetwork(tracer.GetTriangleArray(), tracer.GetTriangleCount(), data), "");
    }
}

TEST_P(Lattice, VirtualNetworkPlacesTheDirectLinesWithoutCuttingIt) {
    const int appended = data.AddAppendedPoint(33, 33);
    tracer.SetDirectConnect({POINT{Id(1, 2), Id(5, 2)}});
    // The call goes through the base class, so virtual dispatch has to find the sand tracer's own
    // way of building the network.
    CScatteredTracer& base = tracer;
    ASSERT_EQ(base.CreateTriangle(0), 1);
    EXPECT_EQ(network_checks::CheckNetwork(tracer.GetTriangleArray(), tracer.GetTriangleCount(), data), "");
    const CScatteredData& d = data;
    const FLOATPOINT p(d.GetX(Id(1, 2)), d.GetY(Id(1, 2))), q(d.GetX(Id(5, 2)), d.GetY(Id(5, 2)));
    int onLine = 0;
    for (int t = 0; t < tracer.GetTriangleCount(); ++t) {
        const CScatteredTriangle& tri = tracer.GetTriangleArray()[t];
        for (BYTE k = 0; k < 3; ++k) {
            EXPECT_NE(tri.GetPointIndex(k), appended) << "virtual wells take no part";
            EXPECT_EQ(tri.GetBorderFlag(k), 0);
            const CScatteredBorder& e = tri.m_borders[k];
            const FLOATPOINT a(d.GetX(e.m_startPoint), d.GetY(e.m_startPoint)),
                b(d.GetX(e.m_endPoint), d.GetY(e.m_endPoint));
            FLOATPOINT foot;
            // An edge belongs to the direct line when both its ends are within 1e-6 of it. Testing
            // the ends works even if the line has been split at wells or added points.
            const bool on = CGraphUtility::GetPointAndLineDistance(p, q, a, foot) < 1e-6 &&
                            CGraphUtility::GetPointAndLineDistance(p, q, b, foot) < 1e-6;
            if (!on) continue;
            ++onLine;
            // A negative neighbour would mean that no triangle is linked across the edge, as on a
            // boundary, and tracing could not pass from one side to the other.
            EXPECT_GE(e.m_neighbor, 0) << "a direct line cut the network";
        }
    }
    EXPECT_GT(onLine, 0) << "the direct line is an edge path of the network";
    // The argument changes nothing but the number after q: 10 for 0, 20 for 1 and 30 for 7.
    EXPECT_STREQ(CSandTracer::GetSandTriangulationSwitches(0), "pznq10.0");
    EXPECT_STREQ(CSandTracer::GetSandTriangulationSwitches(1), "pznq20.0");
    EXPECT_STREQ(CSandTracer::GetSandTriangulationSwitches(7), "pznq30.0");
}

INSTANTIATE_TEST_SUITE_P(Rows, Lattice, ::testing::Values(true, false));

TEST(SandSettings, ANewTracerAndClear) {
    CScatteredData data;
    CSandTracer tracer(&data);
    const SANDTRACESETTINGS fresh = tracer.GetSettings();
    EXPECT_EQ(fresh.directEnhance, 0);
    EXPECT_EQ(fresh.subCount, 1);
    EXPECT_EQ(fresh.oilWater, 0);
    EXPECT_EQ(fresh.relativePos, 0.5f);
    // The values are given by position, so this line depends on the order of the fields in the
    // structure; subCount is the second.
    tracer.SetSettings({1, 20, 1, 0.7f});
    tracer.SetDirectConnect({POINT{1, 2}});
    // Clear drops the direct pairs, which name wells by index and would mean nothing for other
    // data, but keeps the settings.
    tracer.Clear();
    EXPECT_EQ(tracer.GetSettings().subCount, 20) << "the settings outlive Clear";
    EXPECT_TRUE(tracer.GetDirectConnect().empty());
}

}  // namespace
