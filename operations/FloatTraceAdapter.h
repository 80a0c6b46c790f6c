#pragma once
// The numeric branch of the trace adapters: loads numbers into value column 0 of the data
// set, from a point-data set or from a well table, under the missing-value mode.
#include <string>

#include "operations/TraceAdapter.h"

class CFloatTraceAdapter : public CTraceAdapter {
public:
    CFloatTraceAdapter() = default;
    ~CFloatTraceAdapter() override;

    // 0 when there is no set of that name (or the value settings cannot be used), else 1.
    int LoadFromPointData(const std::string& name, int first) override;
    // Every well gets a row. 0 only when the value settings cannot be used.
    int LoadFromWellTable(const std::string& source, int stratum, int first) override;

protected:
    // The fixed value of mode 1 and a null value that is set must be numbers: otherwise the
    // text would be taken as 0 and every 0 would count as missing, or every gap become 0.
    int CheckValueSettings() override;

    // One loaded value at a row that has its map position: stored, stored as a blank point,
    // or handled as missing (SetNullValue).
    void SetValue(int row, const FLOATPOINT& position, double value, double nullValue, double fixedValue);
    // A missing value: the fixed value in mode 1, else the row loses its point.
    void SetNullValue(int row, const FLOATPOINT& position, double fixedValue);

private:
    bool HasNullValue() const;
};

// No members and no operations of its own: the base of the contour adapters.
class CContourTraceAdapter : public CFloatTraceAdapter {};
