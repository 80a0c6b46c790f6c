#pragma once
// Proposed contour defaults: a grid step from the mean spacing of the data points, the
// decimals that a level value needs, and a rounded level interval with the range widened to
// multiples of it. The data set is borrowed and may be null when only the last two are used.
class CScatteredData;

class CContourDefaultParameter {
public:
    explicit CContourDefaultParameter(CScatteredData* data) : m_pData(data) {}

    // 0.5 * sqrt(box area / n): n counts every point, the box only the points still in use.
    // FLT_MAX without points (or without a data set); a huge value when no point is in use.
    double GetMeanPointSpacing() const;

    // Decimals of x as printed with six significant digits, counted in fixed notation
    // (1e-05 needs 5), at most kMaxDecimalCount. 0 for a value that is not finite.
    static int GetDecimalCount(double x);
    static int GetMaxDecimalCount(double a, double b, double c);

    // A tidy interval of 1, 2 or 5 times a power of ten near (max - min) / 10, with start and
    // end widened to multiples of it. With a no-value bound or max == min the outputs are
    // min, max and (max - min) / 10.
    static void GetNiceInterval(double max, double min, double* start, double* end, double* interval);

    // Beyond this, fixed-notation labels carry only digits that six significant ones never gave.
    static constexpr int kMaxDecimalCount = 20;

private:
    CScatteredData* m_pData;  // measured, not owned
};
