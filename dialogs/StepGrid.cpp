/*
 * Moves contour steps to and from the rows of a grid control and fills in colours between anchor
 * steps. FillRow and ReadRow mirror each other column by column, and the numeric switch must be
 * the same for both, as it decides what the value and last columns mean. The two Calculate
 * functions run the shared gradient on pens or brushes, which mixes its colours with BlendColor.
 */
#include "dialogs/StepGrid.h"
#include "platform/framework/Strings.h"

#include <cmath>

#include <string>

#include "platform/framework/Numbers.h"
#include "platform/ui/GridCtrl.h"

namespace stepgrid {

const char* ConnectionText(BYTE level) {
    switch (level) {
        case 0: return "一般";
        case 1: return "中";
        case 2: return "高";
        default: return "最高";
    }
}

BYTE ConnectionLevel(std::string_view text) {
    if (text == "一般") return 0;
    if (text == "中") return 1;
    if (text == "高") return 2;
    return 3;
}

// Ordered from strongest to weakest, so a list position is not a level; ConnectionLevel converts
// the chosen text.
const std::vector<std::string>& ConnectionChoices() {
    static const std::vector<std::string> choices = {"最高", "高", "中", "一般"};
    return choices;
}

void FillRow(CGridCtrl& grid, int row, const CONTOURSTEPVALUE& step, bool numeric, int decimals) {
    grid.SetItemText(row, kColValue, numeric ? FormatFixed(step.dValue, decimals) : std::string(step.GetText()));
    grid.SetItemLOGGRAPH(row, kColPen, step.LogPen);
    grid.SetItemText(row, kColLineFlag, GridFlagText(step.byteLineColorCal != 0));
    grid.SetItemLOGGRAPH(row, kColBrush, step.LogBrush);
    grid.SetItemText(row, kColFillFlag, GridFlagText(step.byteFillColorCal != 0));
    grid.SetItemText(row, kColLast, numeric ? GridFlagText(step.byteLabel != 0) : ConnectionText(step.byteEnhanceConnection));
}

namespace {

// Digits after the point of a number as shown in a cell.
int DecimalsShown(std::string_view text) {
    const std::string t = Trim(text);
    const std::size_t dot = t.find('.');
    if (dot == std::string::npos) return 0;
    std::size_t end = dot + 1;
    while (end < t.size() && t[end] >= '0' && t[end] <= '9') ++end;
    // "12.50" gives 2, "12." gives 0 and "12.5e3" gives 1, as counting stops at the first
    // character that is not a digit.
    return static_cast<int>(end - dot - 1);
}

}  // namespace

// The step must still hold the value the row was filled from. With 12.4 shown as "12", an
// untouched cell keeps 12.4, while typing "12.0" compares against "12.4", differs and stores 12.
void ReadRow(const CGridCtrl& grid, int row, CONTOURSTEPVALUE& step, bool numeric) {
    const std::string text = grid.GetItemText(row, kColValue);
    step.SetText(text);
    // The cell shows the value rounded to the label decimals. Left as shown, it keeps the
    // exact value: reading the rounded text back would turn 12.4 into 12 and make 12 and
    // 12.5 equal at 0 decimals.
    if (numeric && !(std::isfinite(step.dValue) && FormatFixed(step.dValue, DecimalsShown(text)) == Trim(text)))
        step.dValue = AtoF(text);
    grid.GetItemLOGGRAPH(row, kColPen, step.LogPen);
    step.byteLineColorCal = GridFlagValue(grid.GetItemText(row, kColLineFlag)) ? 1 : 0;
    grid.GetItemLOGGRAPH(row, kColBrush, step.LogBrush);
    step.byteFillColorCal = GridFlagValue(grid.GetItemText(row, kColFillFlag)) ? 1 : 0;
    const std::string last = grid.GetItemText(row, kColLast);
    if (numeric) step.byteLabel = GridFlagValue(last) ? 1 : 0;
    else step.byteEnhanceConnection = ConnectionLevel(last);
}

COLORREF BlendColor(COLORREF a, COLORREF b, float wa, float wb) {
    COLORREF out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const float ca = static_cast<float>((a >> shift) & 0xFF);
        const float cb = static_cast<float>((b >> shift) & 0xFF);
        const float mixed = wa * ca + wb * cb;
        // Weights that add up to 1 keep the channel within 0 to 255. Others wrap: 200 and 100 with
        // both weights 1 give 300, stored as 44.
        const auto channel = static_cast<COLORREF>(static_cast<int>(mixed) & 0xFF);
        out |= channel << shift;
    }
    return out;
}

void CalculateLineColor(std::vector<CONTOURSTEPVALUE>& steps) { PenGradient(steps, &CONTOURSTEPVALUE::byteLineColorCal); }

void CalculateFillColor(std::vector<CONTOURSTEPVALUE>& steps) { BrushGradient(steps, &CONTOURSTEPVALUE::byteFillColorCal); }

bool ToggleFlagColumn(CGridCtrl& grid, int col) {
    if (grid.GetRowCount() <= 3) return false;
    // Row 0 is the header and row 1 the first step, whose flag the gradient forces to 0. Row 2 is
    // an inner step, so its flag can tell the column's state.
    const char* text = GridFlagValue(grid.GetItemText(2, col)) ? "FALSE" : "TRUE";
    for (int row = 1; row < grid.GetRowCount(); ++row) grid.SetItemText(row, col, text);
    return true;
}

}  // namespace stepgrid
