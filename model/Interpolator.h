#pragma once
// Turns a short list of neighbouring data points, nearest first, into one value at a position.
// It searches nothing itself: the data set's nearest-data search or a tracer's network search
// fills the neighbour list beforehand.
#include <cstdint>
#include <vector>

#include "model/ScatteredRecords.h"

class CScatteredData;

// Method codes of SetCalculateMethod.
enum INTERPOLATEMETHOD : int {
    IM_NEAREST = 0,
    IM_INVERSE_DISTANCE_SQUARED = 1,
    IM_INVERSE_DISTANCE = 2,
    IM_TREND_SURFACE = 3,
};

class CInterpolator {
public:
    CInterpolator();
    ~CInterpolator() = default;
    CInterpolator(const CInterpolator&) = delete;
    CInterpolator& operator=(const CInterpolator&) = delete;

    void SetScatteredData(CScatteredData* data) { m_pData = data; }
    void SetCalculateMethod(int method) { m_method = method; }
    int GetCalculateMethod() const { return m_method; }

    // Makes a new list of n entries, all empty (index -1), so a list read before it is filled
    // ends at once instead of naming stale points. A negative n raises the invalid-argument
    // exception and changes nothing.
    void SetInterpolatePoint(int n);
    int GetInterpolatePoint() const { return static_cast<int>(m_list.size()); }

    // The list, for the caller to fill. Handing it out counts as a change of its contents.
    SCATTEREDDATAINDEX* GetInterpolateDataIndexArray() {
        ++m_listGeneration;
        return m_list.data();
    }
    const SCATTEREDDATAINDEX* GetInterpolateDataIndexArray() const { return m_list.data(); }
    // Bumped whenever the list may have changed; a caller that filled it compares this to
    // know that nobody else has refilled or resized it since.
    std::uint64_t GetListGeneration() const { return m_listGeneration; }

    // The value at (x, y) by the current method; NO_VALUE when no neighbour gives one or the
    // method is unknown. values, when given, holds the value of the k-th list entry at k;
    // otherwise values come from the data set's table in the given column.
    double Interpolate(double x, double y, int column, const double* values) const;

    // Least-squares quadratic trend surface through the c points, evaluated at (x, y); the
    // plain mean when the fit has no unique solution (fewer than six points, points on one conic).
    static double Interpolate3(double x, double y, const double* xs, const double* ys, const double* vs, int count);

private:
    struct Neighbour {
        double x, y, value, distance;
    };

    double Interpolate0(double x, double y, int column, const double* values) const;
    double Interpolate1(double x, double y, int column, const double* values) const;
    double Interpolate2(double x, double y, int column, const double* values) const;
    double Interpolate3(double x, double y, int column, const double* values) const;

    // The shared gathering rules of methods 1 to 3. Returns true with the neighbours in use
    // (list order) when a combination is needed; false with the final answer in `result`.
    bool Gather(double x, double y, int column, const double* values, std::vector<Neighbour>& used,
                double& result) const;
    double ValueOf(int k, int column, const double* values) const;

    CScatteredData* m_pData = nullptr;         // borrowed; coordinates and the value table
    int m_method = IM_INVERSE_DISTANCE_SQUARED;
    std::vector<SCATTEREDDATAINDEX> m_list;    // neighbour list, nearest first
    std::uint64_t m_listGeneration = 0;
};
