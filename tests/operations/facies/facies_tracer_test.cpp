// The facies tracer on its own: step table, recoding, boundary chains with their twins and
// the hand edits carried from one run into the next.
#include "tests/operations/facies/FaciesFixtures.h"

#include "platform/welldb/FaciesType.h"

namespace faciestest {
namespace {

// Drives the tracer without a database or map file. Tests put coded points into `data`, call
// Prepare for the step table alone or TraceStringData for lines and fills as well, then read the
// results from the two layers.
class Tracer : public ::testing::Test {
protected:
    Tracer() {
        data.Initialize(0, 1);
        polygons = map.NewLayer("面", QW_COORDINATE_MAP);
        lines = map.NewLayer("线", QW_COORDINATE_MAP);
        auto add = [&](const char* code, bool null) {
            FACIESTYPE t;
            t.code = code;
            t.name = std::string("相") + code;
            t.nullFacies = null;
            // Gives each code a brush colour of its own: A is 65 × 3 = 195, B 198 and N 234, all
            // within a byte.
            t.brush.lbColor = RGB(static_cast<BYTE>(code[0] * 3), 100, 100);
            types.AddFacies(t);
        };
        add("B", false);
        add("A", false);
        add("N", true);
        tracer.SetScatteredData(&data);
        tracer.SetFaciesTypeManager(&types);
        tracer.SetContourLineLayer(lines);
        tracer.SetContourPolygonLayer(polygons);
        // Four corners without a repeat of the first. Tests that call Clear have to add this
        // border again before they trace.
        const QWPOINT square[4] = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};
        tracer.AddOutBorder(square, 4, 1);
    }

    void Point(double x, double y, const char* code) {
        const int row = data.AddOriginPoint(x, y);
        data.SetStringData(row, 0, code);
    }

    // A 5 × 5 grid of points; `code` names each point's facies.
    void Grid(const std::function<const char*(int i, int j)>& code) {
        // Rows are numbered i * 5 + j. The small shear keeps four neighbours from lying on one
        // circle, which would leave the triangulation ambiguous, and the largest coordinate, 91.2,
        // stays inside the border of 100.
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j) Point(10 + 20 * i + 0.3 * j, 10 + 20 * j + 0.2 * i, code(i, j));
    }

    // Returns the lines in layer order. The pointers are only borrowed and are dead once the
    // layer's objects are deleted, so fetch them again after each new run.
    std::vector<CQWObjectPolyline*> Objects(const char* typeName) {
        std::vector<CQWObjectPolyline*> out;
        for (int i = 0; i < lines->GetObjectCount(); ++i)
            if (auto* l = dynamic_cast<CQWObjectPolyline*>(lines->GetObjectG(i)))
                if (l->GetTypeName() == typeName) out.push_back(l);
        return out;
    }

    // Reads the node afresh on each call, so a value taken before SetPoint keeps the old position.
    // An index out of range throws.
    static FLOATPOINT Node(const CQWObjectPolyline* line, int k) {
        std::vector<QWPOINT> nodes;
        line->GetControlNodePointArray(nodes);
        return {nodes.at(static_cast<std::size_t>(k)).x, nodes.at(static_cast<std::size_t>(k)).y};
    }

    // The tracer names its fills by code, so tests ask for "B" and not for the catalogue name
    // "相B". Separate pieces of one facies are added up.
    double Area(const std::string& name) {
        double area = 0;
        for (int i = 0; i < polygons->GetObjectCount(); ++i)
            if (auto* f = dynamic_cast<CQWObjectFill*>(polygons->GetObjectG(i)))
                if (f->GetName() == name) area += f->GetArea();
        return area;
    }

    zeltest::ScriptedUi ui;
    CFaciesTypeManager types;
    CQWMap map;
    CQWLayer* polygons = nullptr;
    CQWLayer* lines = nullptr;
    CScatteredData data;
    // Declared last and so destroyed first, while the data, the catalogue and the layers it was
    // given pointers to still exist.
    CFaciesTracer tracer;
};

// The points come in the order A, B, C, but the table starts in catalogue order: B is 0 and A is
// 1. C is not in the catalogue and follows as 2. N has no point and gets no step.
TEST_F(Tracer, StepsFollowTheCatalogueThenTheData) {
    Point(10, 10, "A");
    Point(90, 10, "B");
    Point(50, 90, "C");
    Point(50, 50, "A");
    ASSERT_EQ(tracer.Prepare(2), 1);
    std::vector<CONTOURSTEPVALUE> steps;
    tracer.GetStepValueArray(steps);
    ASSERT_EQ(steps.size(), 3u);
    const std::pair<const char*, double> expected[] = {{"B", 0}, {"A", 1}, {"C", 2}};
    for (std::size_t s = 0; s < 3; ++s) {
        EXPECT_EQ(steps[s].GetText(), expected[s].first);
        EXPECT_EQ(steps[s].dValue, expected[s].second);
    }
    EXPECT_EQ(steps[1].LogBrush.lbColor, types.GetFaciesLogBrushByCode("A").lbColor);
    EXPECT_EQ(steps[2].LogBrush.lbColor, types.GetFaciesLogBrushByCode("").lbColor) << "unknown: the empty code's brush";
    // Recoded rows follow the table, and the enumeration reads the same.
    EXPECT_EQ(data.GetData(0, 0), 1);
    EXPECT_EQ(data.GetData(1, 0), 0);
    EXPECT_EQ(data.GetData(2, 0), 2);
    // The column now holds numbers, yet its text can still be read: row 3 holds 1 and gives back
    // "A".
    EXPECT_EQ(data.GetStringData(3, 0), "A");
}

// Table position and number differ for the null facies. N is last in the catalogue but first in
// the table, while B and A keep 0 and 1 and N gets 2, the number after them.
TEST_F(Tracer, TheNullFaciesComesFirstWithTheHighestNumber) {
    Point(10, 10, "N");
    Point(90, 10, "B");
    Point(50, 90, "A");
    ASSERT_EQ(tracer.Prepare(2), 1);
    std::vector<CONTOURSTEPVALUE> steps;
    tracer.GetStepValueArray(steps);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].GetText(), "N");
    EXPECT_EQ(steps[0].dValue, 2);
    EXPECT_EQ(steps[1].GetText(), "B");
    EXPECT_EQ(steps[1].dValue, 0);
    EXPECT_EQ(data.GetStringData(0, 0), "N");
    EXPECT_EQ(data.GetData(0, 0), 2);
}

// A row does exist, but its text is empty. Such a column counts as having no data, and the run
// ends with a message and an untouched line layer.
TEST_F(Tracer, AnEmptyColumnDrawsNothing) {
    Point(10, 10, "");
    ui->AnswerMessage(IDOK, "所选的  数据都是空值!");
    tracer.TraceStringData(2);
    EXPECT_EQ(lines->GetObjectCount(), 0);
}

// An island of B inside A: one closed chain and its closed twin; a strip of B across the
// field: one open chain from border to border.
TEST_F(Tracer, ClosedAndOpenChainsWithTwins) {
    struct Case {
        const char* name;
        std::function<const char*(int, int)> code;
        bool closed;
    };
    // The island is the single point i = 2, j = 2 at (50.6, 50.4), surrounded by A on all sides.
    // The strip takes the columns i = 3 and 4, so its boundary has to end on the border.
    const Case cases[] = {
        {"island", [](int i, int j) { return i == 2 && j == 2 ? "B" : "A"; }, true},
        {"strip", [](int i, int) { return i >= 3 ? "B" : "A"; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one fixture, so points, network and drawn objects of the first must go
        // before the second is laid out.
        data.Initialize(0, 1);
        tracer.Clear();
        lines->DeleteAllObject();
        polygons->DeleteAllObject();
        const QWPOINT square[4] = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};
        tracer.AddOutBorder(square, 4, 1);
        Grid(c.code);
        tracer.TraceStringData(2);
        const auto visible = Objects(FACIES_LINE_TYPE_NAME);
        const auto twins = Objects(FACIES_TWIN_TYPE_NAME);
        // Exactly one of each, checked before element 0 is used. A boundary traced once for A and
        // once for B would give two.
        ASSERT_EQ(visible.size(), 1u);
        ASSERT_EQ(twins.size(), 1u);
        EXPECT_EQ(visible[0]->GetClose(), c.closed ? 1 : 0);
        EXPECT_EQ(twins[0]->GetClose(), c.closed ? 1 : 0);
        EXPECT_FALSE(twins[0]->IsVisible());
        // The order in the layer matters, since the twin holds the computed course that belongs to
        // the line right after it.
        EXPECT_EQ(lines->FindObject(twins[0]) + 1, lines->FindObject(visible[0])) << "twin first, line second";
        EXPECT_EQ(visible[0]->GetName(), "B") << "the first step in the table traces the boundary";
        EXPECT_NEAR(Area("B") + Area("A"), 100.0 * 100.0, 1e-6);
    }
}

// Edits are found by comparing a line with its twin, which still has the computed points. Three
// nodes are moved in three ways and only one move may be saved.
TEST_F(Tracer, MovedPointsAreKeptFromTwoThousandthsAndNeverAtOpenEnds) {
    Grid([](int i, int) { return i >= 3 ? "B" : "A"; });
    tracer.TraceStringData(2);
    CQWObjectPolyline* line = Objects(FACIES_LINE_TYPE_NAME).at(0);
    const int count = line->GetPointCount();
    // With at least four nodes, node 2 is an inner node and not the far open end, where a move is
    // never kept.
    ASSERT_GE(count, 4);
    auto at = [&](int k) { return Node(line, k); };
    const FLOATPOINT first = at(0), second = at(1), third = at(2);
    line->SetPoint(0, FLOATPOINT(first.x + 5, first.y));           // an open end: never kept
    line->SetPoint(1, FLOATPOINT(second.x + 0.0005, second.y));    // rounding: not kept
    // The shift in x is just the 0.002 of the limit, but y moves by 3, so this counts as an edit.
    // Node 1 moves by only 0.0005.
    line->SetPoint(2, FLOATPOINT(third.x + 0.002, third.y + 3));   // an edit: kept
    tracer.SavePointMoved();
    ASSERT_EQ(tracer.GetSavedPointsBefore().size(), 1u);
    EXPECT_NEAR(tracer.GetSavedPointsBefore()[0].x, third.x, 1e-9);
    EXPECT_NEAR(tracer.GetSavedPointsAfter()[0].y, third.y + 3, 1e-9);

    // The next run on a fresh network draws the boundary through the kept point.
    tracer.Clear();
    lines->DeleteAllObject();
    polygons->DeleteAllObject();
    const QWPOINT square[4] = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};
    tracer.AddOutBorder(square, 4, 1);
    // The saved pair outlives Clear. The new run computes the same boundary and replaces the node
    // at the saved old position with the new one.
    tracer.TraceStringData(2);
    CQWObjectPolyline* again = Objects(FACIES_LINE_TYPE_NAME).at(0);
    CQWObjectPolyline* twin = Objects(FACIES_TWIN_TYPE_NAME).at(0);
    EXPECT_NEAR(Node(again, 2).y, third.y + 3, 1e-9);
    EXPECT_NEAR(Node(twin, 2).y, third.y, 1e-9) << "the twin keeps the computed point";
    // The move of 0.0005 was not saved, so node 1 is back at its computed place.
    EXPECT_NEAR(Node(again, 1).x, second.x, 1e-9);
}

// A twin without a line shifts the objects behind it by one. The moved line must still be compared
// with its own twin, or its edit would be lost or false ones saved.
TEST_F(Tracer, ADeletedLineBeforeAMovedOneKeepsTheMove) {
    Grid([](int i, int) { return i >= 3 ? "B" : "A"; });
    tracer.TraceStringData(2);
    CQWObjectPolyline* line = Objects(FACIES_LINE_TYPE_NAME).at(0);
    const FLOATPOINT p = Node(line, 1);
    line->SetPoint(1, FLOATPOINT(p.x + 1, p.y + 1));
    // A one-point line was tidied away, its twin stayed in front of everything.
    CQWObjectPolyline* orphan = AfxGetObjectFactory()->CreateLine();
    orphan->SetLayer(lines);
    orphan->SetTypeName(FACIES_TWIN_TYPE_NAME);
    orphan->SetName("A");
    orphan->AddPoint(FLOATPOINT(1, 1));
    // Position 0 puts the stray twin in front of the real pair, so a pairing that simply counts
    // objects two by two would go wrong from the start.
    lines->InsertObject(0, orphan);
    tracer.SavePointMoved();
    // One entry shows both that the real edit was found and that the orphan's point was not taken
    // for a move.
    ASSERT_EQ(tracer.GetSavedPointsAfter().size(), 1u);
    EXPECT_NEAR(tracer.GetSavedPointsAfter()[0].x, p.x + 1, 1e-9);
}

// Without Clear the second run works on the existing border, triangles and steps. It must not add
// to them, and it must draw the same picture again.
TEST_F(Tracer, TwoRunsWithoutClearReuseTheNetworkAndSteps) {
    Grid([](int i, int j) { return i + j > 4 ? "B" : "A"; });
    tracer.TraceStringData(2);
    const int triangles = tracer.GetTriangleCount();
    const double areaB = Area("B");
    std::vector<CONTOURSTEPVALUE> before, after;
    tracer.GetStepValueArray(before);
    lines->DeleteAllObject();
    // Runs backwards because deleting an object moves the later ones down. Only fills are removed;
    // other objects in the layer stay.
    for (int i = polygons->GetObjectCount() - 1; i >= 0; --i)
        if (dynamic_cast<CQWObjectFill*>(polygons->GetObjectG(i))) polygons->DeleteObject(i);
    tracer.TraceStringData(2);
    tracer.GetStepValueArray(after);
    EXPECT_EQ(tracer.GetTriangleCount(), triangles);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t s = 0; s < after.size(); ++s) EXPECT_EQ(after[s].GetText(), before[s].GetText());
    // The tolerance is relative to the first area, a billionth of it, since both runs should do
    // the same sums.
    EXPECT_NEAR(Area("B"), areaB, 1e-9 * areaB);
    EXPECT_EQ(Objects(FACIES_LINE_TYPE_NAME).size(), 1u);
}

// Three facies meeting in the field: every probe lies in exactly one fill, the fill of the
// nearest point's facies where that point is much nearer than any other.
TEST_F(Tracer, ThreeFaciesTileTheField) {
    // A has the two left columns with 10 points, B 6 points at the lower right and C the other 9.
    // B is 0, A is 1 and C is 2, so A's number lies between those of B and C, although A must not
    // appear along their common boundary.
    Grid([](int i, int j) { return i < 2 ? "A" : j < 2 ? "B" : "C"; });
    tracer.TraceStringData(2);
    EXPECT_NEAR(Area("A") + Area("B") + Area("C"), 100.0 * 100.0, 1e-6);
    // Columns 1 and 2 stand at about x = 30 and x = 50, so A should reach to about x = 40, an area
    // of 4000. The allowance of 1000 is a width of 10 over the full height, for the sheared grid
    // and the corner where all three meet.
    EXPECT_NEAR(Area("A"), 40.0 * 100, 100.0 * 10);
}

}  // namespace
}  // namespace faciestest
