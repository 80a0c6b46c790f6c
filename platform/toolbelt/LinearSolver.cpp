/*
 * Reduces private copies of the matrix and right side to upper triangular form, then solves from
 * the last unknown back to the first.
 */
#include "platform/toolbelt/LinearSolver.h"

#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

int Gauss(const double* a, const double* b, int n, double* x, double relTolerance) {
    if (n < 1 || a == nullptr || b == nullptr || x == nullptr) return 0;
    const auto N = static_cast<std::size_t>(n);
    std::vector<double> m(a, a + N * N);
    std::vector<double> r(b, b + N);

    double largest = 0.0;
    for (double v : m) {
        if (!std::isfinite(v)) return 0;
        largest = std::fmax(largest, std::fabs(v));
    }
    for (double v : r)
        if (!std::isfinite(v)) return 0;
    if (largest == 0.0) return 0;
    const double tiny = relTolerance * largest;

    for (std::size_t k = 0; k < N; ++k) {
        std::size_t pivot = k;
        for (std::size_t i = k + 1; i < N; ++i)
            if (std::fabs(m[i * N + k]) > std::fabs(m[pivot * N + k])) pivot = i;
        // The negated comparison also refuses a NaN pivot, which overflow during elimination can
        // produce.
        if (!(std::fabs(m[pivot * N + k]) > tiny)) return 0;
        if (pivot != k) {
            // Columns before k are already zero in both rows, so the swap can start at k.
            for (std::size_t j = k; j < N; ++j) std::swap(m[k * N + j], m[pivot * N + j]);
            std::swap(r[k], r[pivot]);
        }
        const double p = m[k * N + k];
        for (std::size_t i = k + 1; i < N; ++i) {
            const double f = m[i * N + k] / p;
            if (f == 0.0) continue;
            m[i * N + k] = 0.0;
            for (std::size_t j = k + 1; j < N; ++j) m[i * N + j] -= f * m[k * N + j];
            r[i] -= f * r[k];
        }
    }

    // Results gather in s, so a failure halfway through leaves x untouched.
    std::vector<double> s(N);
    // The index is unsigned; testing before the decrement visits N - 1 down to 0 without wrapping.
    for (std::size_t k = N; k-- > 0;) {
        double v = r[k];
        for (std::size_t j = k + 1; j < N; ++j) v -= m[k * N + j] * s[j];
        s[k] = v / m[k * N + k];
        if (!std::isfinite(s[k])) return 0;
    }
    for (std::size_t k = 0; k < N; ++k) x[k] = s[k];
    return 1;
}
