#pragma once
// The text branch of the trace adapters: loads category texts into the string enumeration
// of value column 0, from a point-data set or from a well table, under the missing-value mode.
#include <string>

#include "operations/TraceAdapter.h"

class CStringTraceAdapter : public CTraceAdapter {
public:
    CStringTraceAdapter() = default;
    ~CStringTraceAdapter() override;

    // 0 when there is no set of that name, else 1.
    int LoadFromPointData(const std::string& name, int first) override;
    // Every well gets a row; always 1.
    int LoadFromWellTable(const std::string& source, int stratum, int first) override;

protected:
    // One loaded text at a row that has its map position. An empty text and a text equal
    // to the null text are missing.
    void SetValue(int row, const FLOATPOINT& position, const std::string& text);
    // A missing text: the fixed text in mode 1; an empty text in mode 2, keeping the point;
    // in mode 0 the row loses its point.
    void SetNullValue(int row, const FLOATPOINT& position);
};
