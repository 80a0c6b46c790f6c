/*
 * Drives the grid control by calls instead of a real window: cells are edited, clicked or given a
 * picked style, and the result is read back from cell contents, focus, selection and
 * notifications. Every test starts from the same helper grid, where row 0 and column 0 are fixed.
 * Changes made by the program go through the setters, while the Edit, Click and Pick calls stand
 * for the user and obey the column kinds and locks.
 */
#include <gtest/gtest.h>

#include "platform/framework/Exceptions.h"
#include "platform/ui/GridCtrl.h"
#include "tests/support/ScriptedUi.h"

namespace {

// The fixed row is set up before the columns so that their titles land in row 0. Step i then sits
// in row i: MakeStepGrid(3) gives 4 rows and 4 columns, with "2" in cell (2, 0).
CGridCtrl MakeStepGrid(int steps) {
    CGridCtrl grid(6579);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(1);
    grid.InsertColumn("序号", DT_LEFT | DT_VCENTER | DT_SINGLELINE, 9999, GVK_NUMBER_TEXT);
    grid.InsertColumn("值", DT_CENTER, 9999, GVK_NUMBER);
    grid.InsertColumn("线型", DT_CENTER, 9999, GVK_PEN);
    grid.InsertColumn("颜色渐变", DT_CENTER, 9999, GVK_FLAG);
    for (int i = 1; i <= steps; ++i) {
        int row = grid.InsertRow(std::to_string(i), GRID_APPEND);
        grid.SetItemText(row, 3, GridFlagText(true));
    }
    return grid;
}

TEST(GridCtrl, ColumnsRowsAndCells) {
    CGridCtrl grid = MakeStepGrid(3);
    EXPECT_EQ(grid.GetRowCount(), 4);
    EXPECT_EQ(grid.GetColumnCount(), 4);
    EXPECT_EQ(grid.GetItemText(0, 1), "值");
    EXPECT_EQ(grid.GetItemText(2, 0), "2");
    EXPECT_EQ(grid.GetColumnDataType(2), GVK_PEN);
    // Position 1 is the first row below the header. The call returns the index it used, and the
    // row that was there moves down to 2.
    EXPECT_EQ(grid.InsertRow("new", 1), 1);
    EXPECT_EQ(grid.GetItemText(1, 0), "new");
    EXPECT_EQ(grid.GetItemText(2, 0), "1");
    EXPECT_TRUE(grid.DeleteRow(1));
    EXPECT_FALSE(grid.DeleteRow(9));
    grid.DeleteNonFixedRows();
    EXPECT_EQ(grid.GetRowCount(), 1);
    // Only the header row is left, so row 1 no longer exists. Column 4 in the next check is one
    // past the valid range 0 to 3.
    EXPECT_THROW(grid.GetItemText(1, 0), CInvalidArgException);
    EXPECT_THROW(grid.SetItemText(0, 4, "x"), CInvalidArgException);
}

TEST(GridCtrl, PenAndBrushCells) {
    CGridCtrl grid = MakeStepGrid(1);
    QWLOGPEN pen;
    pen.lopnColor = RGB(1, 2, 3);
    grid.SetItemLOGGRAPH(1, 2, pen);
    QWLOGPEN back;
    ASSERT_TRUE(grid.GetItemLOGGRAPH(1, 2, back));
    EXPECT_EQ(back, pen);
    QWLOGBRUSH brush, untouched;
    // The cell holds a pen, so a request for a brush returns false and must leave the caller's
    // variable as it was.
    EXPECT_FALSE(grid.GetItemLOGGRAPH(1, 2, brush));
    EXPECT_EQ(brush, untouched);
}

// A cell edit sends begin and end notifications with the cell; header clicks come as row 0.
TEST(GridCtrl, UserActionsNotifyTheOwner) {
    CGridCtrl grid = MakeStepGrid(3);
    std::vector<NM_GRIDVIEW> seen;
    grid.SetNotifyHandler([&](const NM_GRIDVIEW& n) { seen.push_back(n); });
    ASSERT_TRUE(grid.EditCell(2, 1, "12.5"));
    QWLOGPEN pen;
    ASSERT_TRUE(grid.EditCell(3, 2, pen));
    grid.ClickHeader(3);
    grid.ClickCell(1, 1);
    EXPECT_FALSE(grid.EditCell(0, 1, "x"));  // header
    EXPECT_FALSE(grid.EditCell(1, 0, "x"));  // fixed column
    grid.SetCellChangable(1, 1, false);
    EXPECT_FALSE(grid.EditCell(1, 1, "x"));

    struct Expected {
        int code, row, col;
    };
    // Each accepted edit yields a begin and an end entry, so two edits, a header click and a cell
    // click make six. The three refused edits must add nothing.
    const Expected expected[] = {{GVN_BEGINLABELEDIT, 2, 1}, {GVN_ENDLABELEDIT, 2, 1}, {GVN_BEGINLABELEDIT, 3, 2},
                                 {GVN_ENDLABELEDIT, 3, 2},   {GVN_HEADERCLICK, 0, 3},  {GVN_SELCHANGED, 1, 1}};
    ASSERT_EQ(seen.size(), std::size(expected));
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].controlId, 6579);
        EXPECT_EQ(seen[i].code, expected[i].code) << i;
        EXPECT_EQ(seen[i].row, expected[i].row) << i;
        EXPECT_EQ(seen[i].col, expected[i].col) << i;
    }
    EXPECT_EQ(grid.GetItemText(2, 1), "12.5");
    EXPECT_EQ(grid.GetFocusCell(), (CCellID{1, 1}));
}

// The control offers an editor only for what a cell of its column can hold.
TEST(GridCtrl, EditsTheColumnKindCannotHoldAreRefused) {
    // The helper grid fills columns 0 to 3, so the two columns added here get indexes 4 and 5,
    // which the cases below use.
    CGridCtrl grid = MakeStepGrid(1);
    grid.InsertColumn("填充", DT_CENTER, 9999, GVK_BRUSH);
    grid.InsertColumn("连通强度", DT_CENTER, 9999, GVK_DROPDOWN_LIST, {"最高", "高", "中", "一般"});
    grid.InsertRow("2");
    struct Case {
        const char* name;
        int col;
        const char* text;
        bool accepted;
    };
    const Case cases[] = {
        {"flag TRUE", 3, "TRUE", true},      {"flag other text", 3, "yes", false},
        {"text into a pen cell", 2, "x", false}, {"text into a brush cell", 4, "x", false},
        {"listed strength", 5, "中", true},   {"unlisted strength", 5, "很高", false},
        {"number column takes any text", 1, "12abc", true},
    };
    for (const Case& c : cases) EXPECT_EQ(grid.EditCell(1, c.col, c.text), c.accepted) << c.name;
    // Styles must match the column kind as well: column 4 takes brushes and column 2 takes pens.
    EXPECT_FALSE(grid.EditCell(1, 4, QWLOGPEN{}));
    EXPECT_FALSE(grid.EditCell(1, 2, QWLOGBRUSH{}));
    EXPECT_TRUE(grid.EditCell(1, 4, QWLOGBRUSH{}));
}

TEST(GridCtrl, PenCellsAreEditedThroughThePicker) {
    zeltest::ScriptedUi ui;
    QWLOGPEN blue;
    blue.lopnColor = RGB(0, 0, 255);
    // The two answers are used in order: the first pick gets blue, the second is cancelled by
    // nullopt. The third pick, on a value cell, needs no answer.
    ui->AnswerLineStyle(blue);
    ui->AnswerLineStyle(std::nullopt);
    CGridCtrl grid = MakeStepGrid(2);
    int ends = 0;
    // The comparison adds 0 or 1, so only finished edits are counted. The cancelled pick must not
    // raise the count.
    grid.SetNotifyHandler([&](const NM_GRIDVIEW& n) { ends += n.code == GVN_ENDLABELEDIT; });
    EXPECT_TRUE(grid.PickCellStyle(1, 2, "线型"));
    EXPECT_FALSE(grid.PickCellStyle(2, 2, "线型"));
    EXPECT_FALSE(grid.PickCellStyle(1, 1, "线型"));  // no picker for a value cell
    QWLOGPEN pen;
    ASSERT_TRUE(grid.GetItemLOGGRAPH(1, 2, pen));
    EXPECT_EQ(pen, blue);
    EXPECT_FALSE(grid.GetItemLOGGRAPH(2, 2, pen));
    EXPECT_EQ(ends, 1);
}

TEST(GridCtrl, FocusFollowsInsertedAndDeletedRows) {
    CGridCtrl grid = MakeStepGrid(3);
    grid.SetSingleRowSelection(true);
    grid.ClickCell(2, 1);
    // With single row selection a click on (2, 1) selects the whole row, columns 0 to 3.
    EXPECT_EQ(grid.GetSelectedCellRange(), (CCellRange{2, 0, 2, 3}));
    grid.InsertRow("x", 1);
    // A row inserted above the focus moves it from 2 to 3, so it stays on the same data. Deleting
    // that row leaves no current row, which is reported as -1.
    EXPECT_EQ(grid.GetCurrentRow(), 3);
    grid.DeleteRow(3);
    EXPECT_EQ(grid.GetCurrentRow(), -1);
}

}  // namespace
