#pragma once
// Contour levels from a start, an end and an interval, shared by the step dialogs.
#include <vector>

// Above this many levels a map is unreadable and the lists unmanageable: refused.
constexpr int kMaxContourLevels = 10000;
// Shown when a request would give more than kMaxContourLevels levels.
extern const char* const kTooManyLevelsMessage;

enum class LevelsResult { Ok, NoLevel, TooMany };

// Level k is start + k * |interval| (never a running sum, which drifts and drops the last
// level), for every k whose level lies at or below end allowing for rounding; a last level
// within rounding of end is end itself. NoLevel for a zero or non-finite interval, a
// non-finite bound or start above end; TooMany above kMaxContourLevels. `levels` is filled
// only on Ok.
LevelsResult MakeContourLevels(double start, double end, double interval, std::vector<double>& levels);
