#include <gtest/gtest.h>

#include "dialogs/StepGrid.h"
#include "platform/ui/GridCtrl.h"

namespace {

CGridCtrl MakeGrid(int rows) {
    CGridCtrl grid;
    for (int c = 0; c < 7; ++c) grid.InsertColumn("c");
    grid.SetFixedRowCount(1);
    for (int r = 0; r < rows; ++r) grid.InsertRow(std::to_string(r + 1));
    return grid;
}

}  // namespace

TEST(StepGrid, ValuesShownRoundedComeBackExactUnlessEdited) {
    struct Case {
        double stored;
        int decimals;
        const char* typed;  // nullptr: left as shown
        double expected;
    };
    const Case cases[] = {
        {12.4, 0, nullptr, 12.4},  // shown "12": was read back as 12
        {12.5, 0, nullptr, 12.5},  // shown "13" (or "12"): 12 and 12.5 no longer collide
        {0.125, 2, nullptr, 0.125},
        {12.4, 0, "15", 15.0},     // the user's own text wins
        {12.4, 0, "12.0", 12.0},   // a different text for the same rounding is an edit
        {3.0, 1, nullptr, 3.0},
    };
    for (const auto& c : cases) {
        CGridCtrl grid = MakeGrid(1);
        CONTOURSTEPVALUE step;
        step.dValue = c.stored;
        stepgrid::FillRow(grid, 1, step, true, c.decimals);
        if (c.typed) grid.SetItemText(1, 1, c.typed);
        stepgrid::ReadRow(grid, 1, step, true);
        EXPECT_DOUBLE_EQ(step.dValue, c.expected) << c.stored << " at " << c.decimals;
    }
}
