#include "dialogs/ContourDefaultParameter.h"

#include "platform/toolbelt/StepValueTools.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/ScatteredData.h"

double CContourDefaultParameter::GetMeanPointSpacing() const {
    const int n = m_pData ? m_pData->GetDataCount() : 0;
    if (n < 1) return FLT_MAX;
    double xmin = FLT_MAX, xmax = -FLT_MAX, ymin = FLT_MAX, ymax = -FLT_MAX;
    const CScatteredPoint* points = m_pData->GetPointBuf();
    for (int i = 0; i < n; ++i) {
        const CScatteredPoint& p = points[i];
        if (!p.IsValidPoint()) continue;
        xmin = std::min(xmin, p.x);
        xmax = std::max(xmax, p.x);
        ymin = std::min(ymin, p.y);
        ymax = std::max(ymax, p.y);
    }
    // Without a point in use the box stays inverted at +-FLT_MAX and the product is huge
    // and positive; callers treat a huge spacing as "no measure".
    return 0.5 * std::sqrt((ymax - ymin) * (xmax - xmin) / n);
}

int CContourDefaultParameter::GetDecimalCount(double x) {
    static_assert(kMaxDecimalCount == 20, "the cap is the toolbelt's");
    return AfxGetFixedDecimalCount(x);
}

int CContourDefaultParameter::GetMaxDecimalCount(double a, double b, double c) {
    return std::max({GetDecimalCount(a), GetDecimalCount(b), GetDecimalCount(c)});
}

void CContourDefaultParameter::GetNiceInterval(double max, double min, double* start, double* end,
                                               double* interval) {
    double s = min, e = max, step = (max - min) / 10.0;
    const double noValue = FLT_MAX;
    const bool unusable = min == noValue || min == -noValue || max == noValue || max == -noValue || step == 0.0 ||
                          !std::isfinite(step);
    if (!unusable) {
        const double lg = std::log10(std::fabs(step));
        // Round half up above 1, floor (one lower for an exact power) below it.
        const double n = lg >= 0.0 ? std::trunc(lg + 0.5) : std::trunc(lg) - 1.0;
        double f = std::pow(10.0, n);
        if (max < min) f = -f;
        double l = f;
        if (std::fabs(f - step) > std::fabs(2.0 * f - step)) l = 2.0 * f;
        if (std::fabs(l - step) > std::fabs(5.0 * f - step)) l = 5.0 * f;
        // Whole multiples in double: the same as a 32-bit integer part where that fits, and
        // still right where the ratio to the interval would overflow one.
        const double o = std::trunc(min / l);
        const double u = std::trunc(max / l);
        s = l * o;
        e = l * u;
        if (max > min) {
            if (s > min) s -= l;
            if (e < max) e += l;
        } else {
            if (s < min) s += l;
            if (e > max) e -= l;
        }
        step = l;
    }
    if (start) *start = s;
    if (end) *end = e;
    if (interval) *interval = step;
}
