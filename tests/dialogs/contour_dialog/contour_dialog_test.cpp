/*
 * Drives the contour step dialog through scripted sessions and checks what it keeps, saves and
 * reloads. SetFloatValue(0) makes it work on text categories, while SetValueRange gives it numeric
 * levels. Answers and expected messages are queued first and DoModal then plays them, so the
 * lambdas given to Do see the open dialog and the lines after DoModal see what it left behind. A
 * Restart between two dialogs makes the second read stored data. The gradient functions are tested
 * directly on plain vectors.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "dialogs/ContourDialog.h"
#include "dialogs/StepGrid.h"
#include "platform/framework/Exceptions.h"
#include "model/XmlAttribute.h"
#include "platform/config/RecordFile.h"
#include "tests/dialogs/contour_dialog/StepDialogFixture.h"

namespace {

constexpr int kDialog = 6504;
constexpr int kGrid = 6579;

// The cast is unchecked. It holds because the scripts in these tests run only inside DoModal of a
// CContourDialog.
CContourDialog& Dlg(CDialog& d) { return static_cast<CContourDialog&>(d); }

using ContourDialogTest = StepDialogTest;

// ---- text mode ----

TEST_F(ContourDialogTest, TextModeStartTakesRememberedStylesAndOrder) {
    {
        // This dialog is never shown: filling the list and saving it is enough to store the order
        // A, B, C with one colour for each text.
        CContourDialog remember;
        remember.SetFloatValue(0);
        remember.SetStepValueArray({Step(0, "A", RGB(1, 0, 0)), Step(0, "B", RGB(2, 0, 0)), Step(0, "C", RGB(3, 0, 0))});
        ASSERT_EQ(remember.SaveStringDataToXML(), 1);
    }
    Restart();
    CContourDialog dlg;
    dlg.SetFloatValue(0);
    dlg.SetTitle("生成区划图");
    // C and A are known, so they trade places to follow the remembered order; X is unknown and
    // keeps both its middle slot and its own colour. The remembered B is not added, because it is
    // not in the given list.
    dlg.SetStepValueArray({Step(0, "C"), Step(0, "X", RGB(9, 9, 9)), Step(0, "A")});
    ui->AnswerDialog(kDialog).Press(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // The dialog was cancelled, so the new order and colours seen here come from its start and not
    // from OK.
    std::vector<CONTOURSTEPVALUE> live;
    dlg.GetStepValueArray(live);
    EXPECT_EQ(Texts(live), (std::vector<std::string>{"A", "X", "C"}));
    EXPECT_EQ(live[0].LogPen.lopnColor, RGB(1, 0, 0));
    EXPECT_EQ(live[1].LogPen.lopnColor, RGB(9, 9, 9));
    EXPECT_EQ(live[2].LogPen.lopnColor, RGB(3, 0, 0));
    EXPECT_EQ(dlg.GetWindowText(), "生成区划图");
    EXPECT_EQ(ui->TranscriptOf("dialog"), (std::vector<std::string>{"dialog 6504 生成区划图 -> Cancel"}));
}

TEST_F(ContourDialogTest, TextModeSaveMergesIntoRememberedListWithoutLosingAny) {
    CContourDialog dlg;
    dlg.SetFloatValue(0);
    dlg.m_SavedStepValueArray = {Step(0, "A"), Step(0, "B"), Step(0, "C")};
    // The remembered list holds A in slot 0 and C in slot 2. Those two slots are refilled in the
    // live order, C then A, B stays in slot 1 because the live list lacks it, and the new D goes
    // to the end: C, B, A, D. C also brings its new colour with it.
    dlg.m_StepValueArray = {Step(0, "C", RGB(7, 0, 0)), Step(0, "A"), Step(0, "D")};
    ASSERT_EQ(dlg.SaveStringDataToXML(), 1);
    EXPECT_EQ(Texts(dlg.m_SavedStepValueArray), (std::vector<std::string>{"C", "B", "A", "D"}));

    // Without the restart the second dialog could be served from the document still in memory, and
    // the test would not prove that the merged list was written.
    Restart();
    CContourDialog reread;
    ASSERT_EQ(reread.LoadStringDataFromXML(), 1);
    EXPECT_EQ(Texts(reread.m_SavedStepValueArray), (std::vector<std::string>{"C", "B", "A", "D"}));
    EXPECT_EQ(reread.m_SavedStepValueArray[0].LogPen.lopnColor, RGB(7, 0, 0));
}

TEST_F(ContourDialogTest, TextModeOkRemembersEveryCategoryEverConfirmed) {
    CContourDialog first;
    first.SetFloatValue(0);
    first.SetStepValueArray({Step(0, "A"), Step(0, "B")});
    ui->AnswerDialog(kDialog).Press(IDOK);
    ASSERT_EQ(first.DoModal(), IDOK);
    Restart();
    CContourDialog second;
    second.SetFloatValue(0);
    // The second session knows only C. Had OK replaced the stored list, A and B would be gone; the
    // merge keeps them and appends C.
    second.SetStepValueArray({Step(0, "C")});
    ui->AnswerDialog(kDialog).Press(IDOK);
    ASSERT_EQ(second.DoModal(), IDOK);
    Restart();
    CContourDialog reread;
    ASSERT_EQ(reread.LoadStringDataFromXML(), 1);
    EXPECT_EQ(Texts(reread.m_SavedStepValueArray), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(ContourDialogTest, TextModeGridShowsConnectionStrengthAndMovesRows) {
    CContourDialog dlg;
    dlg.SetFloatValue(0);
    auto a = Step(0, "砂岩"), b = Step(0, "泥岩"), c = Step(0, "灰岩");
    // The values 0, 2 and 7 are shown as the texts for 0, 2 and 3: a value above the highest one
    // gets the highest text. OK reads the text back, so the 7 returns as 3.
    a.byteEnhanceConnection = 0;
    b.byteEnhanceConnection = 2;
    c.byteEnhanceConnection = 7;
    dlg.SetStepValueArray({a, b, c});
    ui->AnswerDialog(kDialog)
        .Do([](CDialog& d) {
            CGridCtrl& g = Dlg(d).m_GridCtrl;
            EXPECT_EQ(g.GetItemText(0, 6), "连通强度");
            EXPECT_EQ(g.GetItemText(1, 6), "一般");
            EXPECT_EQ(g.GetItemText(2, 6), "高");
            EXPECT_EQ(g.GetItemText(3, 6), "最高");
            // Text mode enables the move button 6510; the numeric test below expects the same
            // button to be disabled.
            EXPECT_FALSE(d.GetDlgItem(6502)->IsWindowEnabled());
            EXPECT_TRUE(d.GetDlgItem(6510)->IsWindowEnabled());
            // Row 0 is the header, so row 2 is the second step. The edit is made before the move,
            // which lets the next check prove that the edited strength 1 travels with its step to
            // index 2.
            EXPECT_TRUE(g.EditCell(2, 6, "中"));
            g.ClickCell(3, 1);
        })
        .Click(6510)  // 上移: row 3 to row 2
        .Do([](CDialog& d) {
            EXPECT_EQ(Texts(Dlg(d).m_StepValueArray), (std::vector<std::string>{"砂岩", "灰岩", "泥岩"}));
            // The focus follows the moved step to row 2, so the next click on 6511 moves the same
            // step back down.
            EXPECT_EQ(Dlg(d).m_GridCtrl.GetFocusCell().row, 2);
            EXPECT_EQ(Dlg(d).m_StepValueArray[2].byteEnhanceConnection, 1);
        })
        .Click(6511)  // 下移: back to row 3
        .Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    std::vector<CONTOURSTEPVALUE> out;
    dlg.GetStepValueArray(out);
    EXPECT_EQ(Texts(out), (std::vector<std::string>{"砂岩", "泥岩", "灰岩"}));
    EXPECT_EQ(out[2].byteEnhanceConnection, 3);
}

// ---- numeric mode ----

TEST_F(ContourDialogTest, NumericRangeGivesTidyLevelsAndComesBackExactlyWhenUnchanged) {
    CContourDialog first;
    // A range of 0 to 100 gives the interval 10 and 11 levels, both ends included. Grid row 2 is
    // therefore the second level, 10.
    first.SetValueRange(0, 100);
    ui->AnswerDialog(kDialog)
        .Do([](CDialog& d) {
            EXPECT_EQ(d.GetDlgItemText(6501), "网格数据最小值为0.00000000,最大值为100.00000000.");
            EXPECT_FALSE(d.GetDlgItem(6510)->IsWindowEnabled());
            EXPECT_EQ(Dlg(d).m_GridCtrl.GetItemText(2, 1), "10");
            EXPECT_EQ(Dlg(d).m_GridCtrl.GetItemText(0, 6), "标签");
            QWLOGPEN red;
            red.lopnColor = RGB(255, 0, 0);
            // Row 3 is the step at index 2. Its red pen is the mark by which the later parts tell
            // remembered styles from fresh ones.
            EXPECT_TRUE(Dlg(d).m_GridCtrl.EditCell(3, 2, red));
        })
        .Press(IDOK);
    ASSERT_EQ(first.DoModal(), IDOK);
    ASSERT_EQ(first.m_StepValueArray.size(), 11u);
    EXPECT_EQ(first.m_dInterval, 10);

    Restart();
    CContourDialog same;
    // The same range brings back the whole stored list, value for value and style for style, even
    // though this dialog is only cancelled.
    same.SetValueRange(0, 100);
    ui->AnswerDialog(kDialog).Press(IDCANCEL);
    same.DoModal();
    EXPECT_EQ(same.m_StepValueArray, first.m_StepValueArray);
    EXPECT_EQ(same.m_StepValueArray[2].LogPen.lopnColor, RGB(255, 0, 0));

    Restart();
    CContourDialog changed;
    // Half the range gives the interval 5 and again 11 levels. The value 20 that carried the red
    // pen at index 2 becomes 10, yet the pen stays at index 2: styles are matched by position, not
    // by value.
    changed.SetValueRange(0, 50);
    ui->AnswerDialog(kDialog).Press(IDCANCEL);
    changed.DoModal();
    EXPECT_EQ(Values(changed.m_StepValueArray), (std::vector<double>{0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50}));
    // The styles stay with their positions.
    EXPECT_EQ(changed.m_StepValueArray[2].LogPen.lopnColor, RGB(255, 0, 0));
}

TEST_F(ContourDialogTest, NoSpreadKeepsTheRememberedStyles) {
    CContourDialog first;
    first.SetValueRange(0, 100);
    ui->AnswerDialog(kDialog).Press(IDOK);
    ASSERT_EQ(first.DoModal(), IDOK);
    Restart();

    CContourDialog flat;
    // With equal minimum and maximum there is no range to divide into levels. The 11 remembered
    // steps must stay live, because OK writes the live list back and an empty one would wipe the
    // stored styles.
    flat.SetValueRange(42, 42);
    ui->AnswerDialog(kDialog).Press(IDOK);
    ASSERT_EQ(flat.DoModal(), IDOK);
    EXPECT_EQ(flat.m_StepValueArray.size(), 11u);
    Restart();
    CContourDialog reread;
    ASSERT_EQ(reread.LoadFloatDataFromXML(), 1);
    EXPECT_EQ(reread.m_SavedStepValueArray.size(), 11u);
}

TEST_F(ContourDialogTest, RefusedFieldOnOkSavesNothingAndKeepsTheDialogOpen) {
    CContourDialog dlg;
    dlg.SetValueRange(0, 100);
    // The grid step 0 is refused, so this OK does not end DoModal; the dialog stays open and takes
    // the second queued answer, the Cancel. Both answers and the message have to be queued before
    // DoModal starts.
    ui->AnswerDialog(kDialog).Set(6519, "0").Press(IDOK);
    ui->ExpectMessage("");
    ui->AnswerDialog(kDialog).Press(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // The refused text never reaches the member, which still has the value 100 from before the
    // edit.
    EXPECT_EQ(dlg.m_dGridStep, 100.0);
    // A missing options file shows that the refusal came before any saving.
    EXPECT_FALSE(std::filesystem::exists(GetOptionsFilePath()));
    EXPECT_EQ(ui->TranscriptOf("dialog").back(), "dialog 6504 追踪等值线 -> Cancel");
}

TEST_F(ContourDialogTest, OkTakesGridStepAndLabelDistance) {
    CContourDialog dlg;
    dlg.SetValueRange(0, 100);
    ui->AnswerDialog(kDialog).Set(6519, "25.5").Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_dGridStep, 25.5);
    // The script does not touch the label distance; it comes out of OK as 50.
    EXPECT_EQ(dlg.m_dLabelDistance, 50.0);
}

// ---- grid reactions ----

TEST_F(ContourDialogTest, HeaderClickTogglesAFlagColumnOnlyWithThreeSteps) {
    struct Case {
        int steps;
    };
    // Two steps lie just below the limit for the header toggle and three just reach it.
    const Case cases[] = {{2}, {3}};
    for (const Case& c : cases) {
        CContourDialog dlg;
        dlg.SetFloatValue(0);
        std::vector<CONTOURSTEPVALUE> steps;
        for (int i = 0; i < c.steps; ++i) steps.push_back(Step(i, std::to_string(i).c_str()));
        dlg.SetStepValueArray(steps);
        ui->AnswerDialog(kDialog)
            .Do([&](CDialog& d) {
                CGridCtrl& g = Dlg(d).m_GridCtrl;
                // Kept for the case with two steps, where the click must leave the cell text as it
                // was.
                const std::string before = g.GetItemText(2, 3);
                g.ClickHeader(3);
                EXPECT_EQ(g.GetItemText(2, 3), c.steps >= 3 ? "FALSE" : before) << c.steps;
                // With enough steps the click sets the whole column, so every data row is checked
                // and not only the row read above.
                if (c.steps >= 3) {
                    for (int row = 1; row <= c.steps; ++row) EXPECT_EQ(g.GetItemText(row, 3), "FALSE");
                }
            })
            .Press(IDCANCEL);
        dlg.DoModal();
    }
}

TEST_F(ContourDialogTest, EditedPenBecomesAnAnchorAndRecoloursItsNeighbours) {
    CContourDialog dlg;
    dlg.SetFloatValue(0);
    std::vector<CONTOURSTEPVALUE> steps;
    for (int i = 0; i < 5; ++i) steps.push_back(Step(i, std::to_string(i).c_str()));
    // Only the last step has a colour; the others are black. That leaves a simple ramp on both
    // sides of the step edited below.
    steps[4].LogPen.lopnColor = RGB(200, 0, 0);
    dlg.SetStepValueArray(steps);
    // Grid row 3 is the step at index 2. Picking the style opens the line style dialog, which is
    // answered by the pen queued further down, before DoModal runs.
    ui->AnswerDialog(kDialog)
        .Do([](CDialog& d) { EXPECT_TRUE(Dlg(d).m_GridCtrl.PickCellStyle(3, 2, "线型")); })
        .Press(IDCANCEL);
    // The lambda is called at once and only builds the pen passed as the answer.
    ui->AnswerLineStyle([] {
        QWLOGPEN pen;
        pen.lopnColor = RGB(100, 0, 0);
        return pen;
    }());
    dlg.DoModal();
    const auto& s = dlg.m_StepValueArray;
    // A flag of 0 marks an anchor, whose colour is given and not calculated. The steps next to it
    // then take the means: (0 + 100) / 2 = 50 and (100 + 200) / 2 = 150.
    EXPECT_EQ(s[2].byteLineColorCal, 0);
    EXPECT_EQ(s[2].LogPen.lopnColor, RGB(100, 0, 0));
    EXPECT_EQ(s[1].LogPen.lopnColor, RGB(50, 0, 0));   // between 0 and 100
    EXPECT_EQ(s[3].LogPen.lopnColor, RGB(150, 0, 0));  // between 100 and 200
    EXPECT_EQ(s[3].LogPen.lopnColor2, RGB(150, 0, 0));
}

TEST_F(ContourDialogTest, RowButtons) {
    CContourDialog dlg;
    dlg.SetFloatValue(0);
    dlg.SetStepValueArray({Step(0, "A"), Step(0, "B")});
    // The clicked cell decides where the insertion goes: with the focus on B in row 2, the new
    // step lands at index 1 and B moves to row 3, whose number column must be renewed.
    ui->AnswerDialog(kDialog)
        .Do([](CDialog& d) { Dlg(d).m_GridCtrl.ClickCell(2, 1); })
        .Click(6574)  // 插入 before B
        .Do([](CDialog& d) {
            EXPECT_EQ(Texts(Dlg(d).m_StepValueArray), (std::vector<std::string>{"A", "", "B"}));
            EXPECT_EQ(Dlg(d).m_GridCtrl.GetItemText(3, 0), "3");
            // The new row is selected across columns 0 to 6, so the delete click that follows
            // removes it and not B.
            EXPECT_EQ(Dlg(d).m_GridCtrl.GetSelectedCellRange(), (CCellRange{2, 0, 2, 6}));
        })
        .Click(6576)  // 删除 the inserted row
        .Click(6573)  // 增加
        .Do([](CDialog& d) {
            auto& s = Dlg(d).m_StepValueArray;
            ASSERT_EQ(s.size(), 3u);
            // An added step starts as an anchor for line and fill, so the gradient does not
            // overwrite its colours.
            EXPECT_EQ(s[2].byteLineColorCal, 0);
            EXPECT_EQ(s[2].byteFillColorCal, 0);
            // Three steps and the header row make four. The list in 6506 has one entry for each
            // step and must grow along with the grid.
            EXPECT_EQ(Dlg(d).m_GridCtrl.GetRowCount(), 4);
            EXPECT_EQ(d.ComboBox(6506).GetCount(), 3);
            EXPECT_EQ(Dlg(d).m_GridCtrl.GetFocusCell(), (CCellID{3, 1}));
        })
        .Press(IDCANCEL);
    dlg.DoModal();
    EXPECT_EQ(Texts(dlg.m_StepValueArray), (std::vector<std::string>{"A", "B", ""}));
}

TEST_F(ContourDialogTest, AddOnAnEmptyListGivesOneAnchorStep) {
    CContourDialog dlg;
    dlg.SetFloatValue(0);
    // There is no earlier step and no focused row here, so adding has to work without either. The
    // single new step is an anchor with the line width 5.
    ui->AnswerDialog(kDialog).Click(6573).Press(IDCANCEL);
    dlg.DoModal();
    ASSERT_EQ(dlg.m_StepValueArray.size(), 1u);
    EXPECT_EQ(dlg.m_StepValueArray[0].byteLineColorCal, 0);
    EXPECT_EQ(dlg.m_StepValueArray[0].byteFillColorCal, 0);
    EXPECT_EQ(dlg.m_StepValueArray[0].LogPen.lopnWidth, 5.0f);
}

TEST_F(ContourDialogTest, DisabledAddAndDelete) {
    CContourDialog dlg;
    // Both flags are set before DoModal, so the buttons are already unavailable when the script
    // starts; ClickButton reports that by returning false.
    dlg.m_bEnableAdd = 0;
    dlg.m_bEnableDelete = 0;
    ui->AnswerDialog(kDialog)
        .Do([](CDialog& d) {
            EXPECT_FALSE(d.ClickButton(6573));
            EXPECT_FALSE(d.ClickButton(6574));
            EXPECT_FALSE(d.ClickButton(6576));
        })
        .Press(IDCANCEL);
    dlg.DoModal();
}

// ---- colour gradient ----

TEST(StepGradient, AnchorsZeroAndFourFromRedZeroTo255) {
    // Red runs from 0 to 255 over four intervals: 63.75, 127.5 and 191.25 are cut to 63, 127 and
    // 191. Blue rises by 50 for each step, and green is 10 at both ends and so stays 10.
    std::vector<CONTOURSTEPVALUE> steps(5);
    steps[0].LogBrush.lbColor = RGB(0, 10, 0);
    steps[4].LogBrush.lbColor = RGB(255, 10, 200);
    stepgrid::CalculateFillColor(steps);
    EXPECT_EQ(steps[1].LogBrush.lbColor, RGB(63, 10, 50));
    EXPECT_EQ(steps[2].LogBrush.lbColor, RGB(127, 10, 100));
    EXPECT_EQ(steps[3].LogBrush.lbColor, RGB(191, 10, 150));
    EXPECT_EQ(steps[3].LogBrush.lbColor2, steps[3].LogBrush.lbColor);
    // The first and last step end up as anchors, since the gradient needs a fixed colour at each
    // end.
    EXPECT_EQ(steps[0].byteFillColorCal, 0);
    EXPECT_EQ(steps[4].byteFillColorCal, 0);
}

TEST(StepGradient, MiddleStepTakesTheTruncatedMeanAndAnchorsStay) {
    std::vector<CONTOURSTEPVALUE> steps(3);
    // The channel means are 127.5, 1.5 and 0.5, which are cut to 127, 1 and 0. Rounding would give
    // 128, 2 and 1, so each channel tells the two apart.
    steps[0].LogPen.lopnColor = RGB(0, 0, 1);
    steps[2].LogPen.lopnColor = RGB(255, 3, 0);
    steps[0].LogPen.lopnStyle = 3;
    stepgrid::CalculateLineColor(steps);
    EXPECT_EQ(steps[1].LogPen.lopnColor, RGB(127, 1, 0));
    EXPECT_EQ(steps[0].LogPen.lopnColor, RGB(0, 0, 1));
    // Only the calculated step is changed: the anchor keeps its pen style 3, while the middle step
    // also gets the width 5.
    EXPECT_EQ(steps[0].LogPen.lopnStyle, 3);
    EXPECT_EQ(steps[1].LogPen.lopnWidth, 5.0f);
}

TEST(StepGradient, FewerThanTwoStepsChangeNothing) {
    std::vector<CONTOURSTEPVALUE> one(1);
    one[0].LogPen.lopnColor = 77;
    stepgrid::CalculateLineColor(one);
    EXPECT_EQ(one[0].LogPen.lopnColor, 77u);
    // An empty list has no first or last step to take as an anchor, so the call must return before
    // reading one.
    std::vector<CONTOURSTEPVALUE> none;
    stepgrid::CalculateLineColor(none);
}

// ---- record files ----

TEST_F(ContourDialogTest, FloatRecordFileRoundTrip) {
    CContourDialog a;
    a.SetValueRange(1, 9);
    a.m_dStartValue = 2;
    a.m_dStopValue = 8;
    a.m_dInterval = 3;
    // The live values are written, but loading puts them into the m_Saved members, so a second
    // dialog can compare them with its own range. The label settings return to the same members
    // they came from.
    a.m_StepValueArray = {Step(2, "2", RGB(1, 2, 3)), Step(5), Step(8)};
    a.m_bShowLabel = 1;
    a.m_LabelFont.SetFaceName("黑体");
    a.m_dLabelDistance = 1234;
    ASSERT_EQ(a.SaveFloatDataToFile(), 1);
    CContourDialog b;
    ASSERT_EQ(b.LoadFloatDataFromFile(), 1);
    EXPECT_EQ(b.m_dSavedMinValue, 1);
    EXPECT_EQ(b.m_dSavedMaxValue, 9);
    EXPECT_EQ(b.m_dSavedStartValue, 2);
    EXPECT_EQ(b.m_dSavedStopValue, 8);
    EXPECT_EQ(b.m_dSavedInterval, 3);
    EXPECT_EQ(b.m_SavedStepValueArray, a.m_StepValueArray);
    EXPECT_EQ(b.m_bShowLabel, 1);
    EXPECT_EQ(b.m_LabelFont, a.m_LabelFont);
    EXPECT_EQ(b.m_dLabelDistance, 1234);
}

TEST_F(ContourDialogTest, StringRecordFileOfFourHundredBytesGivesTwoSteps) {
    CQWMFile file;
    ASSERT_TRUE(file.OpenForWrite(work / "StringDataStepValue.dat", "1", 0));
    file.SetRecordNumber(99);  // other numbers are skipped
    file.AddRecordElement("StepValue");
    file.AddRecordElement(std::string(184, 'x').data(), 184);
    file.WriteNextRecord();
    // Two steps are padded with zeros to 400 bytes. The count must come from the whole steps that
    // fit, so the padding does not turn into a third one.
    std::vector<BYTE> bytes = StepValuesToBytes({Step(1, "甲"), Step(2, "乙")});
    bytes.resize(400, 0);
    // The loader has to pass over the first record and go on to the one with this number.
    file.SetRecordNumber(CContourDialog::kRecordNumber);
    file.AddRecordElement("StepValue");
    file.AddRecordElement(bytes.data(), bytes.size());
    file.WriteNextRecord();
    ASSERT_TRUE(file.Close());
    CContourDialog dlg;
    ASSERT_EQ(dlg.LoadStringDataFromFile(), 1);
    EXPECT_EQ(Texts(dlg.m_SavedStepValueArray), (std::vector<std::string>{"甲", "乙"}));
}

TEST_F(ContourDialogTest, MissingRecordFilesGiveZeroAndChangeNothing) {
    CContourDialog dlg;
    // One step is put in beforehand, so a failed load that cleared the list would be noticed.
    dlg.m_SavedStepValueArray = {Step(3)};
    EXPECT_EQ(dlg.LoadFloatDataFromFile(), 0);
    EXPECT_EQ(dlg.LoadStringDataFromFile(), 0);
    EXPECT_EQ(dlg.m_SavedStepValueArray.size(), 1u);
    EXPECT_EQ(dlg.LoadFloatDataFromXML(), 0);
}

TEST_F(ContourDialogTest, StringRecordFileMergesLikeTheOptionsFile) {
    CContourDialog dlg;
    dlg.m_SavedStepValueArray = {Step(0, "A"), Step(0, "B"), Step(0, "C")};
    dlg.m_StepValueArray = {Step(0, "C"), Step(0, "A"), Step(0, "D")};
    // The merge is the same as in the XML test: C and A refill the slots of A and C, B keeps its
    // place and D is appended.
    ASSERT_EQ(dlg.SaveStringDataToFile(), 1);
    CContourDialog reread;
    ASSERT_EQ(reread.LoadStringDataFromFile(), 1);
    EXPECT_EQ(Texts(reread.m_SavedStepValueArray), (std::vector<std::string>{"C", "B", "A", "D"}));
}

TEST_F(ContourDialogTest, HiddenLevelButtonMakesLevelsByPositionAndRefusesBadOnes) {
    CContourDialog dlg;
    dlg.SetValueRange(0, 100);
    ui->AnswerDialog(kDialog)
        .Do([](CDialog& d) {
            d.SetDlgItemText(6515, "0");
            d.SetDlgItemText(6525, "1");
            d.SetDlgItemText(6532, "0.1");
            // The handler is called directly. It reads the three fields set above: 0 to 1 by 0.1
            // gives 11 levels, the last exactly 1, shown with one decimal in row 11.
            Dlg(d).OnButtonCreate();
            const auto& s = Dlg(d).m_StepValueArray;
            ASSERT_EQ(s.size(), 11u);
            EXPECT_EQ(s.back().dValue, 1.0);
            EXPECT_EQ(Dlg(d).m_dStopValue, 1.0);
            EXPECT_EQ(s.front().byteLineColorCal, 0);
            EXPECT_EQ(s.back().byteFillColorCal, 0);
            EXPECT_EQ(Dlg(d).m_GridCtrl.GetItemText(11, 1), "1.0");
            // An end below the start is refused with the message queued after this script, and the
            // 11 steps made before must remain.
            d.SetDlgItemText(6525, "-1");
            Dlg(d).OnButtonCreate();
            EXPECT_EQ(Dlg(d).m_StepValueArray.size(), 11u);
        })
        .Press(IDCANCEL);
    ui->ExpectMessage("数据最大最小值不合理，可能没有数据存在!");
    dlg.DoModal();
}

TEST_F(ContourDialogTest, HiddenStyleButtonRestylesEveryFewRows) {
    CContourDialog dlg;
    dlg.SetFloatValue(0);
    std::vector<CONTOURSTEPVALUE> steps;
    for (int i = 0; i < 6; ++i) steps.push_back(Step(i, std::to_string(i).c_str()));
    dlg.SetStepValueArray(steps);
    QWLOGBRUSH green;
    green.lbColor = RGB(0, 255, 0);
    ui->AnswerDialog(kDialog)
        .Do([](CDialog& d) {
            // Entry 1 is the second row, and the 1 below means that one row is left out each time.
            // The new fill therefore goes to rows 2, 4 and 6.
            d.ComboBox(6506).SetCurSel(1);
            d.SetDlgItemText(6529, "1");
            Dlg(d).OnButtonChangeFill();
        })
        .Press(IDCANCEL);
    ui->AnswerFillStyle(green);
    dlg.DoModal();
    std::vector<COLORREF> colours;
    for (int row = 1; row <= 6; ++row) {
        QWLOGBRUSH b;
        // The colours are read from the grid cells and not from the step list, so this checks what
        // the handler put on display.
        dlg.m_GridCtrl.GetItemLOGGRAPH(row, 4, b);
        colours.push_back(b.lbColor);
    }
    const COLORREF grey = 0;  // the fixture steps are black
    EXPECT_EQ(colours, (std::vector<COLORREF>{grey, RGB(0, 255, 0), grey, RGB(0, 255, 0), grey, RGB(0, 255, 0)}));
    EXPECT_EQ(ui->TranscriptOf("brush").front().rfind("brush 等值线填充", 0), 0u);
}

TEST_F(ContourDialogTest, LongCategoryTextIsCutAtACharacterBoundary) {
    CContourDialog dlg;
    dlg.SetFloatValue(0);
    dlg.SetStepValueArray({Step(0, "A")});
    std::string longText;
    for (int i = 0; i < 50; ++i) longText += "砂";  // 150 bytes
    ui->AnswerDialog(kDialog)
        .Do([&](CDialog& d) { EXPECT_TRUE(Dlg(d).m_GridCtrl.EditCell(1, 1, longText)); })
        .Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // Each character takes 3 bytes, so 126 bytes are 42 whole characters. A cut at 127 or 128
    // would leave a broken character at the end.
    EXPECT_EQ(dlg.m_StepValueArray[0].GetText(), longText.substr(0, 126));
}

TEST_F(ContourDialogTest, RowOutsideTheListRaises) {
    CContourDialog dlg;
    // The list is empty, so index 0 is already past its end; -1 covers the lower side. Neither
    // call needs an open dialog.
    EXPECT_THROW(dlg.FillValueToGrid(0), CInvalidArgException);
    EXPECT_THROW(dlg.GetValueFromGrid(-1), CInvalidArgException);
}

}  // namespace
