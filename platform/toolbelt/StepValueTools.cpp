/*
 * Picks a round interval first, then moves both bounds outward to multiples of it. Label decimals
 * are counted separately, from the printed form of each number.
 */
#include "platform/toolbelt/StepValueTools.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int kMaxDecimals = 20;
}  // namespace

int AfxGetFixedDecimalCount(double x) {
    if (!std::isfinite(x)) return 0;
    char text[64];
    std::snprintf(text, sizeof text, "%g", x);
    const char* exponent = std::strpbrk(text, "eE");
    const char* point = std::strchr(text, '.');
    const char* mantissaEnd = exponent ? exponent : text + std::strlen(text);
    long decimals = (point && point < mantissaEnd) ? mantissaEnd - point - 1 : 0;
    // A negative exponent adds decimals and a positive one removes them: 1.5e-07 gives 1 + 7 = 8,
    // while 1e+06 gives -6, clamped to 0.
    if (exponent) decimals -= std::strtol(exponent + 1, nullptr, 10);
    return static_cast<int>(std::clamp<long>(decimals, 0, kMaxDecimals));
}

void AfxModifyStepValue(double& start, double& end, double& interval) {
    if (!std::isfinite(start) || !std::isfinite(end) || !std::isfinite(interval) || interval == 0.0) return;
    const double magnitude = std::fabs(interval);
    const double power = std::pow(10.0, std::floor(std::log10(magnitude)));
    // Factor 10 lets 8 round up to 10 instead of down to 5. The strict comparison keeps the
    // smaller candidate on a tie, so 1.5 becomes 1.
    double tidy = power;
    for (double factor : {2.0, 5.0, 10.0})
        if (std::fabs(factor * power - magnitude) < std::fabs(tidy - magnitude)) tidy = factor * power;
    const bool ascending = start <= end;
    const double low = ascending ? start : end;
    const double high = ascending ? end : start;
    // A relative slack keeps a bound that is already a multiple (up to rounding) in place.
    const double slack = 1e-9;
    // The triple 3, 47, 8 becomes 0, 50, 10. Without the slack, 0.3 / 0.1 falls just below 3 and
    // would floor to 2.
    double lowMultiple = std::floor(low / tidy + slack) * tidy;
    double highMultiple = std::ceil(high / tidy - slack) * tidy;
    start = ascending ? lowMultiple : highMultiple;
    end = ascending ? highMultiple : lowMultiple;
    interval = interval < 0 ? -tidy : tidy;
}

int AfxGetStepValueLabelDecimalDigits(double start, double end, double interval) {
    return std::max({AfxGetFixedDecimalCount(start), AfxGetFixedDecimalCount(end), AfxGetFixedDecimalCount(interval)});
}
