/*
 * Runs the single stages of contouring (network, interpolation, property calculation, line and
 * fill drawing) through their dialogs on the nine-well field. Dialog and message answers are
 * scripted first, in the order they will be asked for, and then the stage is called: 0 means it
 * ended without starting, 1 that it went ahead. Network, interpolation and drawing continue on a
 * worker, so their results are read after Finish, which waits and registers what was made. Later
 * stages use the grids saved by earlier ones, so a test builds the network before it interpolates,
 * and interpolates before it draws or calculates.
 */
#include <gtest/gtest.h>

#include <memory>

#include "dialogs/SimplexParserDlg.h"
#include "tests/operations/stages/StageFixture.h"

using namespace stagefixture;

namespace {

constexpr const char* kOverwriteNetwork = "相同名称的网格已经存在，是否覆盖？";
constexpr const char* kOverwriteProperty = "相同名称的属性已经存在，是否覆盖？";

// A grid of one triangle, far smaller than a real network of the field, so a replacement is easy
// to tell from it. In the triangle record the corner indexes stand at places 0, 3 and 6.
std::unique_ptr<CTriangleGrid> OldGrid(const std::string& name) {
    auto grid = std::make_unique<CTriangleGrid>();
    grid->AddRegion({{0, 0, 1}, {1, 0, 2}, {0, 1, 3}}, {{0, 1, 2}}, {{0, 0, 0, 1, 0, 0, 2, 0, 0}});
    grid->SetName(name);
    return grid;
}

TEST_F(StageTest, DecliningTheOverwriteShowsTheNetworkDialogAgain) {
    Networks()->AddGrid(OldGrid("Net"));
    // A copy, not a reference: the stored grid may be replaced, and the comparison needs its
    // earlier content.
    const CTriangleGrid before = *Networks()->GetGrid(0);
    ui->AnswerDialog(res::IDD_CONTOUR_NET).Press(IDOK);
    ui->AnswerMessage(IDCANCEL, kOverwriteNetwork);
    ui->AnswerDialog(res::IDD_CONTOUR_NET).Press(IDCANCEL);
    EXPECT_EQ(data.OnlyCreateTriNet(), 0);
    // Finishing must also succeed when no stage was started, and must then register nothing.
    EXPECT_TRUE(Adapter().FinishStage());
    ASSERT_EQ(Networks()->GetGridCount(), 1);
    EXPECT_TRUE(Networks()->GetGrid(0)->HasSameContent(before));
}

TEST_F(StageTest, RefusedNetworkKeepsTheOldGridSelectsTheCulpritsAndAGoodOneReplacesIt) {
    Networks()->AddGrid(OldGrid("Net"));
    const CTriangleGrid before = *Networks()->GetGrid(0);
    CQWLayer* faults = Map()->GetLayer("Fault");
    // The two faults are the diagonals of a square and cross at (500, 500) without a common point,
    // which makes the network stage refuse them.
    faults->AddObject(Line({{100, 100}, {900, 900}}, 0, "F1"));
    faults->AddObject(Line({{100, 900}, {900, 100}}, 0, "F2"));
    ui->AnswerDialog(res::IDD_CONTOUR_NET).Set("6516", "50").Press(IDOK);
    ui->AnswerMessage(IDOK, kOverwriteNetwork);
    ui->ExpectMessage("构网失败!");
    // The call still returns 1, because the failure arises later in the worker. It shows as the
    // message and as the result 1 of Finish, where success would be 2.
    ASSERT_EQ(data.OnlyCreateTriNet(), 1);
    // Nothing is registered while the worker may still be filling the network.
    EXPECT_TRUE(Networks()->GetGrid(0)->HasSameContent(before));
    EXPECT_EQ(Finish(), 1);
    ASSERT_EQ(Networks()->GetGridCount(), 1);
    EXPECT_TRUE(Networks()->GetGrid(0)->HasSameContent(before));
    EXPECT_EQ(Map()->GetSelectedLayer(), faults);
    EXPECT_EQ(faults->GetSelectedObjects().size(), 2u);

    // With the crossing faults gone the same name can be built, and the new grid takes the place
    // of the old one instead of being added beside it.
    faults->DeleteAllObject();
    ui->AnswerDialog(res::IDD_CONTOUR_NET).Press(IDOK);
    ui->AnswerMessage(IDOK, kOverwriteNetwork);
    ASSERT_EQ(data.OnlyCreateTriNet(), 1);
    EXPECT_EQ(Finish(), 2);
    ASSERT_EQ(Networks()->GetGridCount(), 1);
    const CTriangleGrid* made = Networks()->GetGrid(0);
    EXPECT_EQ(made->GetName(), "Net");
    EXPECT_FALSE(made->HasSameContent(before));
    // The nine wells alone would give eight triangles, two for each of the four squares between
    // them. More than that shows that the network was refined.
    EXPECT_GT(made->GetTriangles(0).size(), 8u);
    EXPECT_EQ(Networks()->GetCurrentGridIndex(), 0);
}

TEST_F(StageTest, NetworkWithoutDataControlLoadsNoData) {
    CContourConfig::Instance()->bUseOrigionPt = 0;
    CContourConfig::Instance()->strCurFieldA = "no.such";  // would be refused if it were loaded
    BuildNetwork();
    // The network then comes from the boundary alone, and neither the data nor the adapter's
    // points may be filled.
    EXPECT_EQ(data.GetDataCount(), 0);
    EXPECT_TRUE(Adapter().GetDataPoints().empty());
    ASSERT_EQ(Networks()->GetGridCount(), 1);
    EXPECT_GT(Networks()->GetGrid(0)->GetTriangles(0).size(), 8u);
}

TEST_F(StageTest, NetworkOfDataWithBlankPointsGetsItsBarriers) {
    CContourConfig::Instance()->iSelDealNull = 2;  // leave blank
    BuildNetwork();
    // The data are loaded before the borders, so the blank well is fenced off.
    EXPECT_GT(Adapter().GetBarrierCount(), 0);
    EXPECT_FALSE(Adapter().GetFaultLines().empty());
}

TEST_F(StageTest, InterpolationWorksOnACopyAndKeepsTheNetworksValues) {
    BuildNetwork();
    // Copied before the interpolation so that a value written into the saved network would show up
    // in the comparison below.
    const CTriangleGrid network = *Networks()->GetGrid(0);
    ui->AnswerDialog(res::IDD_INTERPOLATE).Press(IDOK);
    ASSERT_EQ(data.OnlyInterploate(), 1);
    EXPECT_EQ(Properties()->GetGridCount(), 0);  // registered once the worker succeeded
    EXPECT_EQ(Finish(), 2);
    EXPECT_TRUE(Networks()->GetGrid(0)->HasSameContent(network));
    ASSERT_EQ(Properties()->GetGridCount(), 1);
    const CTriangleGrid* property = Properties()->GetGrid(0);
    EXPECT_EQ(property->GetName(), "Poro");
    // The limits are those of wells W1 and W9. The blank value -9999 of W5 would appear here as
    // the minimum if it were not left out.
    EXPECT_EQ(property->GetMinValue(), 10);
    EXPECT_EQ(property->GetMaxValue(), 20);
    ASSERT_EQ(property->GetNodeCount(0), network.GetNodeCount(0));
    // Inverse distance gives a weighted mean of the well values, so no node can leave the range 10
    // to 20 by more than rounding; the test allows 0.01.
    for (int k = 0; k < property->GetNodeCount(0); ++k) {
        const double v = property->GetNodeValue(0, k);
        EXPECT_TRUE(v >= 9.99 && v <= 20.01) << k << ": " << v;
    }

    // A second run under the same name asks first; declined, the dialog comes again.
    ui->AnswerDialog(res::IDD_INTERPOLATE).Press(IDOK);
    ui->AnswerMessage(IDCANCEL, kOverwriteProperty);
    ui->AnswerDialog(res::IDD_INTERPOLATE).Press(IDCANCEL);
    EXPECT_EQ(data.OnlyInterploate(), 0);
    EXPECT_EQ(Properties()->GetGridCount(), 1);
}

// OK is pressed, but no property grid has been saved, so the stage returns 0 as after Cancel and
// draws nothing.
TEST_F(StageTest, LineFillWithoutAPropertyEndsAsCancelled) {
    ui->AnswerDialog(res::IDD_LINE_FILL).Press(IDOK);
    EXPECT_EQ(data.OnlyContourLineFill(), 0);
    EXPECT_EQ(Map()->GetLayer("Line")->GetObjectCount(), 0);
}

TEST_F(StageTest, LineFillDrawsTheSavedPropertyAndRefusesAnInputLayer) {
    BuildNetwork();
    ui->AnswerDialog(res::IDD_INTERPOLATE).Press(IDOK);
    ASSERT_EQ(data.OnlyInterploate(), 1);
    ASSERT_EQ(Finish(), 2);
    CContourConfig& c = *CContourConfig::Instance();
    c.dGridStep = 50;

    // The boundary layer is an input, and drawing fills into it would spoil the field's outline.
    // The choice is refused, the dialog comes back, and the layer keeps its one object.
    c.strCurFillLayer = "Boundary";
    ui->AnswerDialog(res::IDD_LINE_FILL).Set("6553", "Boundary").Press(IDOK);
    ui->AnswerMessage(IDOK);  // the refusal of an input layer as output
    ui->AnswerDialog(res::IDD_LINE_FILL).Press(IDCANCEL);
    EXPECT_EQ(data.OnlyContourLineFill(), 0);
    EXPECT_EQ(Map()->GetLayer("Boundary")->GetObjectCount(), 1);

    ui->AnswerDialog(res::IDD_LINE_FILL).Set("6553", "Fill").Press(IDOK);
    ASSERT_EQ(data.OnlyContourLineFill(), 1);
    EXPECT_EQ(Finish(), 2);
    EXPECT_GT(Map()->GetLayer("Line")->GetObjectCount(), 0);
    EXPECT_GT(Map()->GetLayer("Fill")->GetObjectCount(), 1);  // fills and the legend
    // The saved property grid stays as it was.
    EXPECT_EQ(Properties()->GetGridCount(), 1);
}

TEST_F(StageTest, PropertyCalculationMakesANewGridFromASavedOne) {
    BuildNetwork();
    ui->AnswerDialog(res::IDD_INTERPOLATE).Press(IDOK);
    ASSERT_EQ(data.OnlyInterploate(), 1);
    ASSERT_EQ(Finish(), 2);
    // The name in angle brackets refers to the saved property grid, here the one the interpolation
    // has just made.
    ui->AnswerDialog(res::IDD_FORMULA_CALCULATOR)
        .Set(std::to_string(CSimplexParserDlg::kFormulaEdit), "<Poro>*2")
        .Set(std::to_string(CSimplexParserDlg::kNewPropertyName), "Twice")
        .Press(IDOK);
    ui->ExpectMessage("计算完成");
    // The new grid is checked straight after the call, without Finish, so this stage must have
    // registered it by the time it returns.
    EXPECT_EQ(data.OnlyPropCalculate(), 1);
    ASSERT_EQ(Properties()->GetGridCount(), 2);
    const CTriangleGrid* poro = Properties()->GetGrid(0);
    const CTriangleGrid* twice = Properties()->GetGrid(1);
    EXPECT_EQ(twice->GetName(), "Twice");
    EXPECT_DOUBLE_EQ(twice->GetNodeValue(0, 5), 2 * poro->GetNodeValue(0, 5));
}

}  // namespace
