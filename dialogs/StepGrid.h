#pragma once
// The step grid shared by the step dialogs: how a CONTOURSTEPVALUE shows in a grid row, how
// a row reads back, the colour gradient between anchor steps and the flag-column toggle.
//
// Columns: 0 row number, 1 value (numeric: fixed notation; text: the category), 2 pen,
// 3 line-gradient flag, 4 brush, 5 fill-gradient flag, 6 label flag (numeric) or
// connection strength (text).
#include <cstddef>
#include <string_view>
#include <vector>

#include "model/StepValue.h"

class CGridCtrl;

namespace stepgrid {

constexpr int kColNumber = 0;
constexpr int kColValue = 1;
constexpr int kColPen = 2;
constexpr int kColLineFlag = 3;
constexpr int kColBrush = 4;
constexpr int kColFillFlag = 5;
constexpr int kColLast = 6;

// Connection strength: 0 "一般", 1 "中", 2 "高", anything else "最高".
const char* ConnectionText(BYTE level);
// The reverse; any text other than the three lower ones reads as 3.
BYTE ConnectionLevel(std::string_view text);
// The drop-down list of the connection column.
const std::vector<std::string>& ConnectionChoices();

// Row `row` shows the step in columns 1 to 6.
void FillRow(CGridCtrl& grid, int row, const CONTOURSTEPVALUE& step, bool numeric, int decimals);
// Reads columns 1 to 6 of `row` into the step. Numeric mode takes the value from the text's
// leading number (0 when it has none), unless the text is the step's own value as shown;
// the text itself always goes into strValue.
void ReadRow(const CGridCtrl& grid, int row, CONTOURSTEPVALUE& step, bool numeric);

// Colours of the steps whose flag is 1 interpolated between the anchors (flag 0) round them;
// the first and last steps become anchors. Channels are weighted in single precision and
// truncated, as stored maps expect (anchors 0 and 4, red 0 to 255 give 63, 127, 191).
void CalculateLineColor(std::vector<CONTOURSTEPVALUE>& steps);
void CalculateFillColor(std::vector<CONTOURSTEPVALUE>& steps);

// Channel-wise wa * a + wb * b, truncated, with a zero top byte.
COLORREF BlendColor(COLORREF a, COLORREF b, float wa, float wb);

// The gradient rule on any step list: `flag(step)` is the step's gradient flag (a reference),
// `get` and `put` its colour.
template <class Step, class Flag, class Get, class Put>
void Gradient(std::vector<Step>& steps, Flag flag, Get get, Put put) {
    if (steps.empty()) return;
    flag(steps.front()) = 0;
    flag(steps.back()) = 0;
    std::size_t a = 0;
    for (std::size_t b = 1; b < steps.size(); ++b) {
        if (flag(steps[b]) != 0) continue;
        const COLORREF ca = get(steps[a]);
        const COLORREF cb = get(steps[b]);
        const float span = static_cast<float>(b - a);
        for (std::size_t i = a + 1; i < b; ++i) {
            const float wa = static_cast<float>(b - i) / span;
            const float wb = static_cast<float>(i - a) / span;
            put(steps[i], BlendColor(ca, cb, wa, wb));
        }
        a = b;
    }
}

// The gradient of the pens (brushes) by the flag member `flag`; the second colour word
// follows the first.
template <class Step, class Flag>
void PenGradient(std::vector<Step>& steps, Flag Step::*flag) {
    Gradient(
        steps, [flag](Step& s) -> Flag& { return s.*flag; }, [](const Step& s) { return s.LogPen.lopnColor; },
        [](Step& s, COLORREF c) { s.LogPen.lopnColor = s.LogPen.lopnColor2 = c; });
}
template <class Step, class Flag>
void BrushGradient(std::vector<Step>& steps, Flag Step::*flag) {
    Gradient(
        steps, [flag](Step& s) -> Flag& { return s.*flag; }, [](const Step& s) { return s.LogBrush.lbColor; },
        [](Step& s, COLORREF c) { s.LogBrush.lbColor = s.LogBrush.lbColor2 = c; });
}

// Header click on a flag column: every data row gets "FALSE" when row 2 reads "TRUE", else
// "TRUE". Needs at least 3 steps (more than 3 rows); false when nothing changed.
bool ToggleFlagColumn(CGridCtrl& grid, int col);

}  // namespace stepgrid
