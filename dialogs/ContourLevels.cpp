/*
 * Works out how many levels fit before touching the output, so a refused request leaves the
 * caller's list as it was.
 */
#include "dialogs/ContourLevels.h"

#include <cmath>

const char* const kTooManyLevelsMessage = "等值线数目超过10000条，请加大间隔!";

LevelsResult MakeContourLevels(double start, double end, double interval, std::vector<double>& levels) {
    const double step = std::fabs(interval);
    if (!std::isfinite(start) || !std::isfinite(end) || !std::isfinite(step) || step == 0.0 || start > end)
        return LevelsResult::NoLevel;
    const double span = (end - start) / step;
    // Must come before the cast to long, which an infinite or huge span would overflow.
    if (!std::isfinite(span) || span >= kMaxContourLevels) return LevelsResult::TooMany;
    // 0 to 1 by 0.1 is 10.000000000000002 or 9.999999999999998 intervals depending on the
    // operands: a small relative tolerance keeps the end level.
    const double tolerance = 1e-9 * (span > 1.0 ? span : 1.0);
    const long count = static_cast<long>(std::floor(span + tolerance)) + 1;
    // Rounding can still add a level: a span of 9999.9999999 passes the check above but counts as
    // 10001 levels.
    if (count > kMaxContourLevels) return LevelsResult::TooMany;
    levels.clear();
    levels.reserve(static_cast<std::size_t>(count));
    for (long k = 0; k < count; ++k) levels.push_back(start + static_cast<double>(k) * step);
    if (std::fabs(levels.back() - end) <= tolerance * step) levels.back() = end;
    return LevelsResult::Ok;
}
