// The shared category tracing on hand-made lattices of unit squares, each split along its
// rising diagonal:
//
//   (0,2)--(1,2)--(2,2)
//     |  \   |  \   |
//   (0,1)--(1,1)--(2,1)
//     |  \   |  \   |
//   (0,0)--(1,0)--(2,0)
//
// Corner values are category positions; the ring of lattice points are border points on
// the outer boundary line.
#include <cmath>
#include <set>
#include <string>

#include "tests/operations/zoning/ZoningFixture.h"

namespace zoning_test {
namespace {

std::vector<FLOATPOINT> Nodes(const CQWObjectLine& line) {
    std::vector<QWPOINT> nodes;
    line.GetControlNodePointArray(nodes);
    std::vector<FLOATPOINT> out;
    for (const QWPOINT& p : nodes) out.emplace_back(p.x, p.y);
    return out;
}

using CategoryTrace = ZoningFixture;

// All one category: no edge separates two, so no line; the whole network is one fill.
TEST_F(CategoryTrace, OneCategoryFillsTheNetworkWithoutALine) {
    BuildLattice(4, 4, [](int, int) { return 0.0; });
    Trace({Category(0, "一区")});
    EXPECT_TRUE(Lines().empty());
    ASSERT_EQ(Fills().size(), 1u);
    EXPECT_EQ(Fills()[0]->GetName(), "一区");
    EXPECT_NEAR(FillArea("一区"), 9.0, 1e-12);
}

// Two neighbouring categories, columns 0-1 and 2-4: the boundary x = 1.5 is traced once,
// by whichever step comes first; the later step meets only flagged edges.
struct SharedBoundaryCase {
    const char* name;
    std::vector<CONTOURSTEPVALUE> steps;
    const char* owner;
};
const SharedBoundaryCase kSharedBoundaryCases[] = {
    {"west first", {Category(0, "西"), Category(1, "东")}, "西"},
    {"east first", {Category(1, "东"), Category(0, "西")}, "东"},
};

class SharedBoundary : public ZoningFixture, public ::testing::WithParamInterface<SharedBoundaryCase> {};

TEST_P(SharedBoundary, IsTracedOnceByTheEarlierStep) {
    BuildLattice(5, 4, [](int i, int) { return i < 2 ? 0.0 : 1.0; });
    Trace(GetParam().steps);
    const std::vector<CQWObjectPolyline*> lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->GetName(), GetParam().owner);
    EXPECT_EQ(lines[0]->GetTypeName(), "等值线");
    EXPECT_EQ(lines[0]->GetClose(), 0);
    const std::vector<FLOATPOINT> nodes = Nodes(*lines[0]);
    ASSERT_GE(nodes.size(), 2u);
    for (const FLOATPOINT& p : nodes) EXPECT_DOUBLE_EQ(p.x, 1.5);
    // From border to border.
    EXPECT_EQ(std::set<double>({nodes.front().y, nodes.back().y}), (std::set<double>{0.0, 3.0}));
    EXPECT_NEAR(FillArea("西"), 4.5, 1e-12);
    EXPECT_NEAR(FillArea("东"), 7.5, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Steps, SharedBoundary, ::testing::ValuesIn(kSharedBoundaryCases),
                         [](const auto& info) { return std::string(info.param.owner == std::string("西") ? "WestFirst" : "EastFirst"); });

// One point of another category in the middle: no border start, no flagged edge, so the
// search finds its boundary in pass 2 and the walk closes it round the point's fan; the
// surrounding category's step then finds nothing left to trace.
TEST_F(CategoryTrace, IslandIsFoundInPassTwoAndClosed) {
    BuildLattice(5, 5, [](int i, int j) { return i == 2 && j == 2 ? 1.0 : 0.0; });
    ASSERT_EQ(tracer.SetStepValueArray({Category(1, "岛"), Category(0, "外")}), 2);
    tracer.ClearTriangleBorderFlag();
    tracer.SetCurrent(1);
    int t;
    BYTE e;
    tracer.TraceStringDataSearchStart(t, e);
    EXPECT_GE(t, 0);
    EXPECT_EQ(tracer.Pass(), 2);
    EXPECT_EQ(tracer.GetLastStartTriangle(), t);

    Trace({Category(1, "岛"), Category(0, "外")});
    const std::vector<CQWObjectPolyline*> lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->GetName(), "岛");
    EXPECT_EQ(lines[0]->GetClose(), 1);
    // The hexagon of the midpoints of the six edges at (2, 2).
    EXPECT_EQ(Nodes(*lines[0]).size(), 6u);
    EXPECT_NEAR(FillArea("岛"), 0.75, 1e-12);
    EXPECT_NEAR(FillArea("外"), 16 - 0.75, 1e-12);
}

// A corner without value keeps its triangles out of the search and their cells unfilled.
TEST_F(CategoryTrace, CornerWithoutValueLeavesItsTrianglesUnfilled) {
    BuildLattice(4, 4, [](int i, int j) { return i == 0 && j == 0 ? NO_VALUE : 0.0; });
    Trace({Category(0, "一区")});
    EXPECT_TRUE(Lines().empty());
    // The two triangles at (0, 0) make the unit square next to it.
    EXPECT_NEAR(FillArea("一区"), 8.0, 1e-12);
}

// Three categories meeting in one triangle: the later line starts where the earlier one
// crossed the edge facing its corner (pass 1), so the areas still tile the lattice.
TEST_F(CategoryTrace, ThreeCategoriesMeetWithoutGapOrOverlap) {
    BuildLattice(6, 6, [](int i, int j) { return i < 3 ? (j < 3 ? 0.0 : 1.0) : 2.0; });
    Trace({Category(2, "东"), Category(0, "西南"), Category(1, "西北")});
    double total = 0;
    for (const char* name : {"东", "西南", "西北"}) {
        EXPECT_GT(FillArea(name), 0) << name;
        total += FillArea(name);
    }
    EXPECT_NEAR(total, 25.0, 1e-9);
    for (CQWObjectPolyline* line : Lines()) EXPECT_NE(line->GetName(), "") << "a line without its step's text";
}

// Border corners without value take the category of the nearest data point along the
// network; data points keep theirs; the interpolator is left at nearest point.
TEST_F(CategoryTrace, CornerFillTakesTheNearestDataAlongTheNetwork) {
    BuildLattice(5, 5, [](int i, int j) {
        const bool ring = i == 0 || j == 0 || i == 4 || j == 4;
        return ring ? NO_VALUE : (i == 1 ? 0.0 : 1.0);
    });
    data.GetInterpolator()->SetCalculateMethod(IM_INVERSE_DISTANCE_SQUARED);
    tracer.InterpolateValue();
    EXPECT_EQ(data.GetInterpolator()->GetCalculateMethod(), IM_NEAREST);
    auto valueAt = [&](double x, double y) {
        const CScatteredData& d = data;
        for (int t = 0; t < tracer.GetTriangleCount(); ++t)
            for (int k = 0; k < 3; ++k) {
                const CScatteredPoint& p = d.GetPointBuf()[tracer.GetTriangleArray()[t].GetPointIndex(static_cast<BYTE>(k))];
                if (p.x == x && p.y == y) return tracer.GetTriangleArray()[t].GetValue(static_cast<BYTE>(k));
            }
        return -1.0;
    };
    for (int t = 0; t < tracer.GetTriangleCount(); ++t)
        for (int k = 0; k < 3; ++k) EXPECT_NE(tracer.GetTriangleArray()[t].GetValue(static_cast<BYTE>(k)), NO_VALUE);
    EXPECT_EQ(valueAt(0, 2), 0.0);
    EXPECT_EQ(valueAt(4, 2), 1.0);
    EXPECT_EQ(valueAt(1, 2), 0.0);
    EXPECT_EQ(valueAt(3, 2), 1.0);
}

// Step values come from the categories' positions; a text cut to fit a step still names
// its category, and steps that share a cut text take such categories in order.
TEST_F(CategoryTrace, StepValuesNameCategoriesEvenWhenCut) {
    const std::string longA = std::string(200, 'a') + "A";
    const std::string longB = std::string(200, 'a') + "B";
    data.Initialize(3, 1);
    data.SetStringData(0, 0, "河道");
    data.SetStringData(1, 0, longA.c_str());
    data.SetStringData(2, 0, longB.c_str());
    std::vector<std::string> categories;
    data.GetStringDataTypeArray(0, categories);
    ASSERT_EQ(categories.size(), 3u);

    std::vector<CONTOURSTEPVALUE> steps;
    CCategoryTracer::MatchStepsToCategories(steps, categories);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[1].GetText().size(), 127u);
    steps.push_back(Category(0, "不存在"));
    const std::string message = tracer.SetStepValuesFromCategories(steps);
    EXPECT_EQ(steps[0].dValue, data.GetStringDataEnumIndex(0, "河道"));
    EXPECT_EQ(steps[1].dValue, data.GetStringDataEnumIndex(0, longA.c_str()));
    EXPECT_EQ(steps[2].dValue, data.GetStringDataEnumIndex(0, longB.c_str()));
    EXPECT_EQ(steps[3].dValue, -1);
    EXPECT_NE(message.find(longA), std::string::npos);
    EXPECT_NE(message.find(longB), std::string::npos);

    std::vector<CONTOURSTEPVALUE> one = {steps[0]};
    EXPECT_EQ(tracer.SetStepValuesFromCategories(one), "");
}

}  // namespace
}  // namespace zoning_test
