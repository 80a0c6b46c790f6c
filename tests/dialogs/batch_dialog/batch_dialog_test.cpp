// The batch map dialog driven as a user would: rows and their kinds, proposals, gradients,
// the reversal, statistics and both file kinds.
#include <gtest/gtest.h>

#include <cfloat>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dialogs/DialogMutilContour.h"
#include "platform/datastore/GeneralDataManager.h"
#include "platform/welldb/WellDataManager.h"
#include "platform/welldb/WellDatabaseWriter.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempFolder.h"

using namespace multidialog;

namespace {

// Works the batch map dialog through its grids, fields and buttons and checks the result both in
// the cells and in the entry list behind them. SetUp writes a small well database, opens it, gives
// it to the dialog and only then begins the modal state. Row 0 of a grid is its header, so row r
// of m_DataGrid belongs to entry r - 1, and m_SetGrid shows the steps of the selected entry in the
// same way. Message and file answers are queued in the scripted UI before the click that asks for
// them.
const std::string kUnitTable = CWellDataManager::GetStratumTableName(2);

// Three wells with a porosity of 10 to 30 and a facies, and the unit "U1" of grade 2.
class BatchDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Reset before and again after the test, so that nothing held by this shared manager
        // passes from one test to another.
        CGeneralDataManager::ResetInstance();
        const std::string path = (folder / "wells.db").string();
        CWellDatabaseWriter w(path);
        w.DefineColumn(welldb::WELL_TABLE, "孔隙度", "孔隙度", COLUMN_TYPE_NUMBER);
        w.DefineColumn(welldb::WELL_TABLE, "沉积相", "沉积相", COLUMN_TYPE_TEXT);
        w.DefineColumn(kUnitTable, "砂厚", "砂厚", COLUMN_TYPE_NUMBER);
        w.AddStratumName(2, "U1");
        w.AddStratumName(2, "U2");
        // Must be the grade that kUnitTable was built from; the unit names and the thickness
        // column above belong to it as well.
        w.SetSedimentUnitGrade(2);
        w.AddWell("A", 0, 0, {{"孔隙度", CQWVariant::Number(10)}, {"沉积相", CQWVariant::Text("河道")}});
        w.AddWell("B", 100, 0, {{"孔隙度", CQWVariant::Number(20)}, {"沉积相", CQWVariant::Text("滩坝")}});
        // Has no facies on purpose: the text column has a gap while the porosity is complete.
        w.AddWell("C", 0, 100, {{"孔隙度", CQWVariant::Number(30)}});
        // The file has to be written before the reader opens the same path.
        w.Commit();
        wells.Open(path);
        // The wells come first, since the tests expect the source lists and the unit name to be
        // there once the dialog is open.
        dialog.SetFaciesPlane(&wells);
        dialog.BeginModal();
    }
    void TearDown() override { CGeneralDataManager::ResetInstance(); }

    std::string Cell(int row, int col) const { return dialog.m_DataGrid.GetItemText(row, col); }
    // Step grid columns are given as plain numbers: 0 is the running number, 1 the value, 2 the
    // pen, 4 the brush, 5 whether the fill colour is calculated and 6 the label flag. Columns 3, 5
    // and 6 read TRUE or FALSE.
    std::string Step(int row, int col) const { return dialog.m_SetGrid.GetItemText(row, col); }
    // Refers to the dialog's own entry, not to a copy, so it shows what the dialog has stored so
    // far. The index must exist, because the pointer is not checked.
    const MutiContourSinglePara& Entry(int i) { return *dialog.GetParas()->GetOnePara(i); }
    // Binary mode keeps line ends as they are, which the comparison of two saved lists relies on.
    std::string Slurp(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Members are destroyed in reverse order, so the dialog goes first, then the wells it points
    // to, then the folder with their database, and the scripted UI last. Keep this order when
    // adding members.
    zeltest::ScriptedUi ui;
    TempFolder folder;
    CWellDataManager wells;
    CDialogMutilContour dialog;
};

TEST_F(BatchDialogTest, OpensEmptyWithSourcesOfBothKinds) {
    // One row means the header alone: no entries yet.
    EXPECT_EQ(dialog.m_DataGrid.GetRowCount(), 1);
    EXPECT_EQ(dialog.m_DataGrid.GetColumnCount(), 11);
    EXPECT_EQ(dialog.m_SetGrid.GetColumnCount(), 7);
    const auto& numeric = dialog.GetFloatSources();
    // The leading empty choice lets a source cell be cleared.
    EXPECT_EQ(numeric.front(), "");
    EXPECT_NE(std::find(numeric.begin(), numeric.end(), "井位数据.孔隙度"), numeric.end());
    EXPECT_NE(std::find(numeric.begin(), numeric.end(), kUnitTable + ".砂厚"), numeric.end());
    const auto& text = dialog.GetStringSources();
    EXPECT_NE(std::find(text.begin(), text.end(), "井位数据.沉积相"), text.end());
    // A number column must not be offered as a text source.
    EXPECT_EQ(std::find(text.begin(), text.end(), "井位数据.孔隙度"), text.end());
    EXPECT_FALSE(dialog.GetDlgItem(IDC_SUB_VALUE)->IsWindowEnabled());
}

TEST_F(BatchDialogTest, NewRowThenRunGivesTheDefaultEntry) {
    ASSERT_TRUE(dialog.ClickButton(IDC_ADD_ROW));
    EXPECT_EQ(Cell(1, kColEnable), "TRUE");
    EXPECT_EQ(Cell(1, kColType), kTypeContour);
    EXPECT_EQ(Cell(1, kColUnit), "U1");
    // Adding a row also selects it, and the selected row is the coloured one.
    EXPECT_EQ(dialog.m_DataGrid.GetItemBkColour(1, kColEnable), kSelectedRowColour);
    // The controls now show the new entry's defaults, not the dialog's own 400 and 800.
    EXPECT_EQ(dialog.GetDlgItemText(IDC_LABEL_BEGIN), "0");
    EXPECT_EQ(dialog.GetDlgItemText(IDC_LABEL_INTERVAL), "5");
    ASSERT_TRUE(dialog.ClickButton(IDOK));
    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_EQ(dialog.GetModalResult(), IDOK);
    ASSERT_EQ(dialog.GetParas()->GetParaCount(), 1);
    const MutiContourSinglePara& e = Entry(0);
    EXPECT_EQ(e.iCalcType, 0);
    EXPECT_EQ(e.bEnable, 1);
    EXPECT_EQ(e.bUseBoundary, 1);
    EXPECT_EQ(e.bUseFault, 1);
    EXPECT_EQ(e.strLineLayer, "ContourLine");
    EXPECT_EQ(e.strFillLayer, "ContourFill");
    EXPECT_EQ(e.strUnitName, "U1");
    EXPECT_EQ(e.iSpare, 2);
    EXPECT_EQ(e.fGridStep, 200.0f);
    EXPECT_EQ(e.iDecimals, 1);
    EXPECT_EQ(e.iInterval, 5);
}

TEST_F(BatchDialogTest, RunWithoutRowsDoesNothing) {
    // True only says that the button took the click; with no entries the dialog stays open.
    EXPECT_TRUE(dialog.ClickButton(IDOK));
    EXPECT_TRUE(dialog.IsOpen());
}

TEST_F(BatchDialogTest, SwitchingToFaciesLocksItsCells) {
    dialog.ClickButton(IDC_ADD_ROW);
    // Set before the switch, so that the check below can see it being cleared.
    ASSERT_TRUE(dialog.m_DataGrid.EditCell(1, kColWellData, "井位数据.孔隙度"));
    ASSERT_TRUE(dialog.m_DataGrid.EditCell(1, kColType, kTypeFacies));
    for (int id : {IDC_METHOD, IDC_FONT, IDC_LABEL_BEGIN, IDC_LABEL_INTERVAL, IDC_START, IDC_INTERVAL, IDC_STOP,
                   IDC_DECIMALS})
        EXPECT_FALSE(dialog.GetDlgItem(id)->IsWindowEnabled()) << id;
    // The grid step stays usable for a facies map, unlike the controls in the list above.
    EXPECT_TRUE(dialog.GetDlgItem(IDC_GRID_STEP)->IsWindowEnabled());
    EXPECT_EQ(Cell(1, kColWellData), "");
    EXPECT_EQ(Cell(1, kColPointData), "");
    EXPECT_EQ(Cell(1, kColFault), "");
    EXPECT_EQ(Cell(1, kColLineLayer), "FaciesLine");
    EXPECT_EQ(Cell(1, kColFillLayer), "FaciesPolygon");
    for (int col : {kColWellData, kColPointData, kColLineLayer, kColFillLayer})
        EXPECT_FALSE(dialog.m_DataGrid.IsCellChangable(1, col)) << col;
    // Back to a contour map: the cells open again and the controls come back.
    ASSERT_TRUE(dialog.m_DataGrid.EditCell(1, kColType, kTypeContour));
    EXPECT_TRUE(dialog.GetDlgItem(IDC_START)->IsWindowEnabled());
    // Both sides are needed: the switch to facies locks the cell, and the switch back must undo
    // it.
    EXPECT_TRUE(dialog.m_DataGrid.IsCellChangable(1, kColLineLayer));
}

TEST_F(BatchDialogTest, ZoningRowOffersTheTextSources) {
    dialog.ClickButton(IDC_ADD_ROW);
    ASSERT_TRUE(dialog.m_DataGrid.EditCell(1, kColType, kTypeZoning));
    // The edit is refused because the number column is not among the choices of a zoning row.
    EXPECT_FALSE(dialog.m_DataGrid.EditCell(1, kColWellData, "井位数据.孔隙度"));
    ASSERT_TRUE(dialog.m_DataGrid.EditCell(1, kColWellData, "井位数据.沉积相"));
    dialog.ClickButton(IDOK);
    EXPECT_EQ(Entry(0).strWellData, "井位数据.沉积相");
    // Type codes as these tests see them: 0 is a contour map, 1 zoning and 3 sand control.
    EXPECT_EQ(Entry(0).iCalcType, 1);
}

TEST_F(BatchDialogTest, ChoosingASourceProposesTheRange) {
    dialog.ClickButton(IDC_ADD_ROW);
    ASSERT_TRUE(dialog.m_DataGrid.EditCell(1, kColWellData, "井位数据.孔隙度"));
    // 10 to 30: raw 2.5, step 5, unit 1: 9 to 31, 9 stays positive.
    EXPECT_EQ(dialog.GetDlgItemText(IDC_START), "9");
    // The stop need not lie on a step: from 9 by 5 the values are 9, 14, 19, 24 and 29, and 31 is
    // only the upper limit.
    EXPECT_EQ(dialog.GetDlgItemText(IDC_STOP), "31");
    EXPECT_EQ(dialog.GetDlgItemText(IDC_INTERVAL), "5");
    // The proposal reaches the entry at once, without OK or a click on another row.
    EXPECT_EQ(Entry(0).fStartValue, 9.0f);
    EXPECT_EQ(Entry(0).fStopValue, 31.0f);
    EXPECT_EQ(Entry(0).fInterval, 5.0f);
    EXPECT_EQ(Entry(0).strWellData, "井位数据.孔隙度");
}

TEST_F(BatchDialogTest, HeaderClicksCopyRowOneExceptTheBoundaryColumn) {
    for (int i = 0; i < 3; ++i) dialog.ClickButton(IDC_ADD_ROW);
    ASSERT_TRUE(dialog.m_DataGrid.EditCell(1, kColLineLayer, "Sand"));
    // New rows start with TRUE here, so FALSE in row 1 would show up in the others if the header
    // click copied it.
    ASSERT_TRUE(dialog.m_DataGrid.EditCell(1, kColBoundary, "FALSE"));
    dialog.m_DataGrid.ClickHeader(kColLineLayer);
    dialog.m_DataGrid.ClickHeader(kColBoundary);
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(Cell(row, kColLineLayer), "Sand") << row;
        // Row 1 keeps its own FALSE, while rows 2 and 3 keep the TRUE they were created with.
        EXPECT_EQ(Cell(row, kColBoundary), row == 1 ? "FALSE" : "TRUE") << row;
    }
}

TEST_F(BatchDialogTest, EquidistantStepsRampBlueToRed) {
    dialog.ClickButton(IDC_ADD_ROW);
    ASSERT_TRUE(dialog.TypeText(IDC_START, "0"));
    ASSERT_TRUE(dialog.TypeText(IDC_STOP, "100"));
    ASSERT_TRUE(dialog.TypeText(IDC_INTERVAL, "10"));
    ASSERT_TRUE(dialog.ClickButton(IDC_CREATE_STEPS));
    // 0 to 100 by 10 gives 11 steps with both ends included, plus the header row.
    ASSERT_EQ(dialog.m_SetGrid.GetRowCount(), 12);
    for (int k = 0; k <= 10; ++k) {
        const int row = k + 1;
        EXPECT_EQ(Step(row, 0), std::to_string(k));
        // The text carries one decimal, the default of a new entry: k = 3 gives "30.0".
        EXPECT_EQ(Step(row, 1), std::to_string(k * 10) + ".0");
        for (int col : {3, 5, 6}) EXPECT_EQ(Step(row, col), "TRUE") << row << "," << col;
    }
    QWLOGBRUSH first, last;
    ASSERT_TRUE(dialog.m_SetGrid.GetItemLOGGRAPH(1, 4, first));
    ASSERT_TRUE(dialog.m_SetGrid.GetItemLOGGRAPH(11, 4, last));
    // A COLORREF holds red in the low byte and blue in the third, so 0xFF0000 is pure blue.
    EXPECT_EQ(first.lbColor, 0xFF0000u);
    EXPECT_EQ(last.lbColor & 0xFF, 0xFFu);
    // The last step must be fully red, but a small rest of blue is allowed, so the check sets a
    // limit instead of an exact colour.
    EXPECT_LT((last.lbColor >> 16) & 0xFF, 0x40u);
    EXPECT_EQ(Entry(0).StepValues.size(), 11u);

    // A refused proposal (interval 0) leaves the steps as they were.
    ASSERT_TRUE(dialog.TypeText(IDC_INTERVAL, "0"));
    // The click itself succeeds although the proposal is refused; only the unchanged row and step
    // counts show the refusal.
    ASSERT_TRUE(dialog.ClickButton(IDC_CREATE_STEPS));
    EXPECT_EQ(dialog.m_SetGrid.GetRowCount(), 12);
    EXPECT_EQ(Entry(0).StepValues.size(), 11u);
}

TEST_F(BatchDialogTest, FlipReversesOnlyTheBrushColours) {
    dialog.ClickButton(IDC_ADD_ROW);
    // Red, white and blue in COLORREF order; the reversed list must therefore start with blue.
    const COLORREF colours[] = {0x0000FF, 0xFFFFFF, 0xFF0000};
    for (COLORREF c : colours) dialog.AddOneSetRow("x", c, GRID_APPEND, 1);
    QWLOGPEN pen;
    pen.lopnColor = pen.lopnColor2 = 0x123456;
    ASSERT_TRUE(dialog.m_SetGrid.EditCell(2, 2, pen));  // row 2 becomes a line anchor
    ASSERT_TRUE(dialog.ClickButton(IDC_FLIP));
    const auto& steps = Entry(0).StepValues;
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].LogBrush.lbColor, 0xFF0000u);
    EXPECT_EQ(steps[1].LogBrush.lbColor, 0xFFFFFFu);
    EXPECT_EQ(steps[2].LogBrush.lbColor, 0x0000FFu);
    EXPECT_EQ(steps[1].LogPen.lopnColor, 0x123456u);
    EXPECT_EQ(steps[1].bLineColorCal, 0);
    // Reversing the colours does not turn the steps into fill anchors; only the line flag changed,
    // through the pen edit above.
    EXPECT_EQ(steps[1].bFillColorCal, 1);
}

TEST_F(BatchDialogTest, FillEditRunsOnlyTheFillGradient) {
    dialog.ClickButton(IDC_ADD_ROW);
    // Five black steps, which makes step 0 the black end of the gradient checked below.
    for (int i = 0; i < 5; ++i) dialog.AddOneSetRow("x", 0, GRID_APPEND, 1);
    QWLOGBRUSH red;
    red.lbColor = red.lbColor2 = 0x0000FF;
    QWLOGPEN pen;
    pen.lopnColor = 0x00FF00;
    // A line anchor must not split the fill gradient: step 2 still gets its value from the run
    // between steps 0 and 4.
    ASSERT_TRUE(dialog.m_SetGrid.EditCell(3, 2, pen));  // line anchor in the middle
    ASSERT_TRUE(dialog.m_SetGrid.EditCell(5, 4, red));  // last fill anchor red
    const auto& steps = Entry(0).StepValues;
    // Fill: black at step 0 to red at step 4: 63, 127, 191 in red.
    EXPECT_EQ(steps[1].LogBrush.lbColor, 63u);
    // The red part is 255 * k / 4 with the fraction dropped: 63.75, 127.5 and 191.25 become 63,
    // 127 and 191.
    EXPECT_EQ(steps[2].LogBrush.lbColor, 127u);
    EXPECT_EQ(steps[3].LogBrush.lbColor, 191u);
    EXPECT_EQ(Step(5, 5), "FALSE");
    // Row 1 was not edited, yet it counts as an anchor as well, being the start of the gradient.
    EXPECT_EQ(Step(1, 5), "FALSE");
}

TEST_F(BatchDialogTest, LabelHeaderClickOnlyOnContourRows) {
    dialog.ClickButton(IDC_ADD_ROW);
    for (int i = 0; i < 3; ++i) dialog.AddOneSetRow("x", 0, GRID_APPEND, 1);
    dialog.m_SetGrid.ClickHeader(6);
    for (int row = 1; row <= 3; ++row) EXPECT_EQ(Step(row, 6), "FALSE");
    ASSERT_TRUE(dialog.m_DataGrid.EditCell(1, kColType, kTypeZoning));
    // The second click comes while the entry is a zoning map and must leave the flags as the first
    // click set them.
    dialog.m_SetGrid.ClickHeader(6);
    for (int row = 1; row <= 3; ++row) EXPECT_EQ(Step(row, 6), "FALSE");
}

TEST_F(BatchDialogTest, StepRowsInsertAndDelete) {
    dialog.ClickButton(IDC_ADD_ROW);
    dialog.ClickButton(IDC_ADD_STEP);
    dialog.ClickButton(IDC_ADD_STEP);
    ASSERT_EQ(dialog.m_SetGrid.GetRowCount(), 3);
    // A step added by the button starts with FALSE here, whereas the steps from the equidistant
    // proposal have TRUE.
    EXPECT_EQ(Step(2, 3), "FALSE");
    // Puts the focus on the first step, which is where the insertion looks for its row.
    dialog.m_SetGrid.ClickCell(1, 1);
    dialog.ClickButton(IDC_INSERT_STEP);
    ASSERT_EQ(dialog.m_SetGrid.GetRowCount(), 4);
    // Numbers start at 0 and are renewed after the insertion, so grid row 3 holds step 2.
    EXPECT_EQ(Step(3, 0), "2");
    EXPECT_EQ(Entry(0).StepValues.size(), 3u);
    // Takes the focus away from the steps, which is what brings up the message expected next.
    dialog.m_SetGrid.SetFocusCell(-1, -1);
    ui->ExpectMessage(NO_STEP_ROW_MESSAGE);
    dialog.ClickButton(IDC_INSERT_STEP);
    // The step is still added after the message: three become four.
    EXPECT_EQ(Entry(0).StepValues.size(), 4u);
    dialog.ClickButton(IDC_DELETE_STEP);
    EXPECT_EQ(Entry(0).StepValues.size(), 3u);
    // Three steps and the header are left, so grid and entry agree again.
    EXPECT_EQ(dialog.m_SetGrid.GetRowCount(), 4);
}

TEST_F(BatchDialogTest, StatisticsWithoutContourRowsShowsTheFloatLimits) {
    dialog.ClickButton(IDC_ADD_ROW);
    ASSERT_TRUE(dialog.m_DataGrid.EditCell(1, kColType, kTypeZoning));
    dialog.ClickButton(IDC_STATISTICS);
    // With no contour row to narrow them, the fields keep the start values of a minimum and
    // maximum search, so the start lies above the stop.
    EXPECT_EQ(dialog.m_fStartValue, FLT_MAX);
    EXPECT_EQ(dialog.m_fStopValue, -FLT_MAX);
}

TEST_F(BatchDialogTest, StatisticsCombineTheContourRows) {
    dialog.ClickButton(IDC_ADD_ROW);
    dialog.TypeText(IDC_START, "5");
    dialog.TypeText(IDC_STOP, "9");
    // Adding the second row has to store what was typed for the first; otherwise its stop of 9
    // would be missing from the result.
    dialog.ClickButton(IDC_ADD_ROW);
    dialog.TypeText(IDC_START, "-2");
    dialog.TypeText(IDC_STOP, "4");
    dialog.m_DataGrid.ClickCell(1, 2);  // stores row 2's values
    dialog.ClickButton(IDC_STATISTICS);
    // The smallest start and the largest stop: min(5, -2) = -2 and max(9, 4) = 9, taken from
    // different rows.
    EXPECT_EQ(dialog.m_fStartValue, -2.0f);
    EXPECT_EQ(dialog.m_fStopValue, 9.0f);
}

TEST_F(BatchDialogTest, ListFileRoundTripKeepsFlagsAndBytes) {
    dialog.ClickButton(IDC_ADD_ROW);
    dialog.ClickButton(IDC_ADD_ROW);
    ASSERT_TRUE(dialog.m_DataGrid.EditCell(2, kColBoundary, "FALSE"));
    ASSERT_TRUE(dialog.m_DataGrid.EditCell(2, kColEnable, "FALSE"));
    // Goes to the second entry, which is selected because it was added last, so the file also
    // contains a step.
    dialog.AddOneSetRow("12.5", 0x00FF00, GRID_APPEND, 1);
    const std::string first = (folder / "list.txt").string();
    ui->AnswerFile(first);
    ASSERT_TRUE(dialog.ClickButton(IDC_SAVE_LIST));

    // A second dialog starts with an empty list, so what it shows afterwards can only come from
    // the file.
    CDialogMutilContour again;
    again.SetFaciesPlane(&wells);
    again.BeginModal();
    ui->AnswerFile(first);
    ASSERT_TRUE(again.ClickButton(IDC_READ_LIST));
    ASSERT_EQ(again.m_DataGrid.GetRowCount(), 3);
    EXPECT_EQ(again.m_DataGrid.GetItemText(1, kColBoundary), "TRUE");
    EXPECT_EQ(again.m_DataGrid.GetItemText(2, kColBoundary), "FALSE");
    EXPECT_EQ(again.m_DataGrid.GetItemText(1, kColFault), "TRUE");
    EXPECT_EQ(again.m_DataGrid.GetItemText(2, kColEnable), "FALSE");
    const std::string second = (folder / "again.txt").string();
    ui->AnswerFile(second);
    ASSERT_TRUE(again.ClickButton(IDC_SAVE_LIST));
    // Saving what was just read must give the same bytes, so a field lost or reformatted on the
    // way would show here.
    EXPECT_EQ(Slurp(first), Slurp(second));
    EXPECT_EQ(again.GetParas()->GetOnePara(1)->bUseBoundary, 0);
    EXPECT_EQ(again.GetParas()->GetOnePara(0)->bUseFault, 1);
}

TEST_F(BatchDialogTest, SandControlEntryFromAFileKeepsItsTypeAndSource) {
    CMutiContourParaManager list;
    // The list is empty, so this creates entry 0, which the next line takes by pointer.
    list.InsertOnePara(-1);
    MutiContourSinglePara& e = *list.GetOnePara(0);
    e.iCalcType = 3;
    e.strWellData = kUnitTable + ".砂厚";
    e.strLineLayer = "Sand";
    e.strFillLayer = "SandFill";
    const std::string path = (folder / "sand.txt").string();
    ASSERT_TRUE(list.SaveParas(path));
    ASSERT_TRUE(dialog.ReadList(path));
    EXPECT_EQ(Cell(1, kColType), kTypeSandControl);
    // Clicking a cell makes the dialog store and show the row again, and OK does so once more;
    // neither may change the type or drop the source.
    dialog.m_DataGrid.ClickCell(1, 3);
    EXPECT_EQ(Cell(1, kColWellData), kUnitTable + ".砂厚");
    dialog.ClickButton(IDOK);
    EXPECT_EQ(Entry(0).iCalcType, 3);
    EXPECT_EQ(Entry(0).strWellData, kUnitTable + ".砂厚");
}

TEST_F(BatchDialogTest, FailedListReadKeepsTheList) {
    dialog.ClickButton(IDC_ADD_ROW);
    dialog.ClickButton(IDC_ADD_ROW);
    const std::filesystem::path bad = folder / "bad.txt";
    // The first line is not the heading of a list, so the read has to fail.
    std::ofstream(bad) << "#NOT A LIST\r\n";
    ui->AnswerFile(bad.string());
    ui->AnswerMessage(IDOK);
    ASSERT_TRUE(dialog.ClickButton(IDC_READ_LIST));
    // A failed read must leave both the entries and the grid rows standing, so the old list may
    // not be cleared before the file proves readable.
    EXPECT_EQ(dialog.GetParas()->GetParaCount(), 2);
    EXPECT_EQ(dialog.m_DataGrid.GetRowCount(), 3);
}

TEST_F(BatchDialogTest, SingleEntryReadRefreshesItsRow) {
    CMutiContourParaManager one;
    one.InsertOnePara(-1);
    MutiContourSinglePara& stored = *one.GetOnePara(0);
    stored.iCalcType = 1;
    stored.strWellData = "井位数据.沉积相";
    stored.strLineLayer = "ZoneLine";
    stored.strFillLayer = "ZoneFill";
    stored.iDecimals = 3;
    stored.StepValues.resize(2);
    const std::string path = (folder / "one.txt").string();
    // The path is part of the entry itself, so it is set before saving and the file contains it
    // too.
    stored.strParaFile = path;
    ASSERT_TRUE(one.SaveOnePara(0, path));

    dialog.ClickButton(IDC_ADD_ROW);
    // The read button takes its file from this cell and opens no file choice.
    ASSERT_TRUE(dialog.m_DataGrid.EditCell(1, kColParaFile, path));
    ASSERT_TRUE(dialog.ClickButton(IDC_READ_ONE));
    EXPECT_EQ(Cell(1, kColType), kTypeZoning);
    EXPECT_EQ(Cell(1, kColLineLayer), "ZoneLine");
    // Two steps and the header: the step grid is refreshed along with the row.
    EXPECT_EQ(dialog.m_SetGrid.GetRowCount(), 3);
    // OK stores the controls into the entry, so fields that were read but not shown correctly
    // would be overwritten here.
    dialog.ClickButton(IDOK);
    EXPECT_EQ(Entry(0).iCalcType, 1);
    EXPECT_EQ(Entry(0).strWellData, "井位数据.沉积相");
    EXPECT_EQ(Entry(0).strFillLayer, "ZoneFill");
    EXPECT_EQ(Entry(0).iDecimals, 3);
}

TEST_F(BatchDialogTest, SingleEntryFileNeedsItsPath) {
    dialog.ClickButton(IDC_ADD_ROW);
    // Queued once per click, as saving and reading each ask for the path.
    ui->ExpectMessage(NO_PARA_FILE_MESSAGE);
    dialog.ClickButton(IDC_SAVE_ONE);
    ui->ExpectMessage(NO_PARA_FILE_MESSAGE);
    dialog.ClickButton(IDC_READ_ONE);
}

TEST_F(BatchDialogTest, DeletingRowsMovesTheSelection) {
    for (int i = 0; i < 3; ++i) dialog.ClickButton(IDC_ADD_ROW);
    // Indexes count from 0, so the third and newest row is the selected one.
    ASSERT_EQ(dialog.GetParas()->GetSelIndex(), 2);
    dialog.ClickButton(IDC_DELETE_ROW);
    // Deleting the last entry moves the selection to the one before it, from 2 to 1.
    EXPECT_EQ(dialog.GetParas()->GetSelIndex(), 1);
    EXPECT_EQ(dialog.m_DataGrid.GetRowCount(), 3);
    // Entry 1 is grid row 2, so the colour has to follow the selection.
    EXPECT_EQ(dialog.m_DataGrid.GetItemBkColour(2, kColEnable), kSelectedRowColour);
}

}  // namespace
