#pragma once
// The zoning map run: the zoning dialog "生成区划图" over the text columns and text
// point-data sets, the category texts loaded into value column 0, then the zoning tracer
// (which asks for the steps). CScatteredData::TraceRegion makes one for each run.
#include "operations/StringTraceAdapter.h"

class CRegionTracer;

// What a zoning run leaves for its caller besides its result.
struct REGIONRUNREPORT {
    // The precision the dialog ended with when the user changed it: the zoning map always
    // uses the high precision, so the choice has no effect. -1 when unchanged.
    int ignoredPrecision = -1;
};

class CRegionTraceAdapter : public CStringTraceAdapter {
public:
    CRegionTraceAdapter() = default;
    ~CRegionTraceAdapter() override;

    // The run; 1 when the zoning map was traced, 0 when refused, cancelled or nothing traced.
    int Trace(int unused = 0) override;
    // The zoning dialog, preset from and stored into the zoning group of the options, then
    // the loading of the chosen data. 0 on Cancel, a refused layer or failed loading.
    int AskParameters() override;

    // The precision the dialog ended with, when the user changed it; else -1.
    int GetIgnoredPrecision() const { return m_ignoredPrecision; }

protected:
    // The zoning tracer empties the layers itself, once the user has chosen the steps.
    bool EmptiesLayersBeforeTracing() const override { return false; }

private:
    int m_ignoredPrecision = -1;
};
