/*
 * Turns a prepared neighbour list into one value at a position. Interpolate picks a method by its
 * code; nearest reads the first list entry directly, while the two weighted means and the trend
 * surface first go through Gather. Gather either settles the answer itself, which ends the call,
 * or hands back neighbours that all have a value and a non-zero distance, so the callers may
 * divide by it. The list must be filled before the call, since nothing here searches for points.
 */
#include "model/Interpolator.h"

#include <algorithm>
#include <cmath>

#include "model/ScatteredData.h"
#include "platform/framework/Exceptions.h"
#include "platform/toolbelt/LinearSolver.h"

namespace {

constexpr int kDefaultNeighbours = 5;

double SquaredDistance(double ax, double ay, double bx, double by) {
    const double dx = ax - bx, dy = ay - by;
    return dx * dx + dy * dy;
}

}  // namespace

CInterpolator::CInterpolator() : m_list(kDefaultNeighbours, SCATTEREDDATAINDEX{-1, 0.0}) {}

void CInterpolator::SetInterpolatePoint(int n) {
    if (n < 0) ThrowInvalidArg("neighbour count", n, 0);
    // Replaces the old entries completely; the generation step after it lets a caller that had
    // filled the list notice this.
    m_list.assign(static_cast<std::size_t>(n), SCATTEREDDATAINDEX{-1, 0.0});
    ++m_listGeneration;
}

// A given values array wins over the table and is indexed by list position k, not by data row.
double CInterpolator::ValueOf(int k, int column, const double* values) const {
    if (values) return values[k];
    if (!m_pData) return NO_VALUE;
    return m_pData->GetData(m_list[static_cast<std::size_t>(k)].index, column);
}

double CInterpolator::Interpolate(double x, double y, int column, const double* values) const {
    switch (m_method) {
        case IM_NEAREST: return Interpolate0(x, y, column, values);
        case IM_INVERSE_DISTANCE_SQUARED: return Interpolate1(x, y, column, values);
        case IM_INVERSE_DISTANCE: return Interpolate2(x, y, column, values);
        case IM_TREND_SURFACE: return Interpolate3(x, y, column, values);
        default: return NO_VALUE;
    }
}

// The position is not needed: list order alone decides which point is nearest. If that point has
// no value, NO_VALUE is returned and the second entry is not tried.
double CInterpolator::Interpolate0(double, double, int column, const double* values) const {
    if (m_list.empty() || m_list[0].index < 0) return NO_VALUE;
    return ValueOf(0, column, values);
}

bool CInterpolator::Gather(double x, double y, int column, const double* values, std::vector<Neighbour>& used,
                           double& result) const {
    used.clear();
    int withoutValue = 0;
    // The first negative index ends the list, so a list of five with two filled entries yields two
    // neighbours.
    for (std::size_t k = 0; k < m_list.size() && m_list[k].index >= 0; ++k) {
        const int row = m_list[k].index;
        Neighbour nb{NO_VALUE, NO_VALUE, ValueOf(static_cast<int>(k), column, values), m_list[k].distance};
        if (m_pData) {
            nb.x = m_pData->GetX(row);
            nb.y = m_pData->GetY(row);
        }
        if (nb.value == NO_VALUE) ++withoutValue;
        used.push_back(nb);
    }
    const int m = static_cast<int>(used.size());
    if (m == 0) {
        result = NO_VALUE;
        return false;
    }
    // This comes before the rules on missing values, so a first neighbour on the position, or a
    // lone one, answers even when its own value is NO_VALUE.
    if (used[0].distance == 0.0 || m == 1) {
        result = used[0].value;
        return false;
    }
    if (withoutValue == m) {
        result = NO_VALUE;
        return false;
    }
    if (withoutValue > 0) {
        // A position takes no value when a neighbour without one lies at least as close as
        // every neighbour with one.
        for (const auto& empty : used) {
            if (empty.value != NO_VALUE) continue;
            // Closeness is measured from the coordinates, not from the listed distance. With a
            // valueless neighbour at distance 2, a valued one at 1 covers it and work goes on; if
            // the nearest valued one is at 3, the answer is NO_VALUE.
            const double limit = SquaredDistance(empty.x, empty.y, x, y);
            const bool covered = std::any_of(used.begin(), used.end(), [&](const Neighbour& nb) {
                return nb.value != NO_VALUE && SquaredDistance(nb.x, nb.y, x, y) < limit;
            });
            if (!covered) {
                result = NO_VALUE;
                return false;
            }
        }
        // At least one neighbour survives, because the case where none has a value returned
        // earlier.
        std::erase_if(used, [](const Neighbour& nb) { return nb.value == NO_VALUE; });
    }
    // Lists from a network search need not be sorted: a later neighbour on the position
    // gives its value instead of a division by zero.
    for (const auto& nb : used)
        if (nb.distance == 0.0) {
            result = nb.value;
            return false;
        }
    return true;
}

double CInterpolator::Interpolate1(double x, double y, int column, const double* values) const {
    std::vector<Neighbour> used;
    double result = NO_VALUE;
    if (!Gather(x, y, column, values, used, result)) return result;
    double num = 0.0, den = 0.0;
    for (const auto& nb : used) {
        const double w = 1.0 / (nb.distance * nb.distance);
        num += nb.value * w;
        den += w;
    }
    return num / den;
}

// Weights are 1/d, so distant points count for more than under the squared rule: 10 and 20 at
// distances 1 and 2 give 20 / 1.5 = 13.33.
double CInterpolator::Interpolate2(double x, double y, int column, const double* values) const {
    std::vector<Neighbour> used;
    double result = NO_VALUE;
    if (!Gather(x, y, column, values, used, result)) return result;
    double num = 0.0, den = 0.0;
    for (const auto& nb : used) {
        const double w = 1.0 / nb.distance;
        num += nb.value * w;
        den += w;
    }
    return num / den;
}

// Splits the gathered neighbours into parallel arrays for the static overload; distances play no
// part in the fit.
double CInterpolator::Interpolate3(double x, double y, int column, const double* values) const {
    std::vector<Neighbour> used;
    double result = NO_VALUE;
    if (!Gather(x, y, column, values, used, result)) return result;
    std::vector<double> xs, ys, vs;
    xs.reserve(used.size());
    ys.reserve(used.size());
    vs.reserve(used.size());
    for (const auto& nb : used) {
        xs.push_back(nb.x);
        ys.push_back(nb.y);
        vs.push_back(nb.value);
    }
    return Interpolate3(x, y, xs.data(), ys.data(), vs.data(), static_cast<int>(used.size()));
}

double CInterpolator::Interpolate3(double x, double y, const double* xs, const double* ys, const double* vs,
                                   int count) {
    if (count <= 0) return NO_VALUE;
    if (count == 1) return vs[0];
    if (count == 2) return (vs[0] + vs[1]) * 0.5;

    double minX = xs[0], minY = ys[0], maxX = xs[0], maxY = ys[0];
    for (int k = 1; k < count; ++k) {
        minX = std::min(minX, xs[k]);
        minY = std::min(minY, ys[k]);
        maxX = std::max(maxX, xs[k]);
        maxY = std::max(maxY, ys[k]);
    }
    // Shifted to the smallest corner and scaled to a unit extent, so the normal equations
    // stay well scaled at field coordinates near 1e6 and the solver's relative pivot test
    // sees a true rank deficiency. The fitted surface is the same polynomial either way.
    double scale = std::max(maxX - minX, maxY - minY);
    // Points that all coincide have extent 0; dividing by 1 instead keeps the basis finite.
    if (!(scale > 0.0) || !std::isfinite(scale)) scale = 1.0;

    // Normal equations of the fit: a is the 6 by 6 matrix, row by row, and b the right-hand side,
    // both summed point by point.
    double a[36] = {};
    double b[6] = {};
    double sum = 0.0;
    int valued = 0;
    for (int k = 0; k < count; ++k) {
        // Direct callers have not been through Gather, so missing values are skipped here too.
        if (vs[k] == NO_VALUE) continue;
        sum += vs[k];
        ++valued;
        const double X = (xs[k] - minX) / scale, Y = (ys[k] - minY) / scale;
        const double basis[6] = {1.0, X, X * X, Y, X * Y, Y * Y};
        for (int r = 0; r < 6; ++r) {
            for (int s = 0; s < 6; ++s) a[r * 6 + s] += basis[r] * basis[s];
            b[r] += basis[r] * vs[k];
        }
    }
    double c[6];
    if (Gauss(a, b, 6, c)) {
        // The position needs the same shift and scale as the points, and the terms must follow the
        // order of basis, or the coefficients would not match.
        const double X = (x - minX) / scale, Y = (y - minY) / scale;
        return c[0] + c[1] * X + c[2] * X * X + c[3] * Y + c[4] * X * Y + c[5] * Y * Y;
    }
    return valued > 0 ? sum / valued : NO_VALUE;
}
