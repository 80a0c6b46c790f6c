#pragma once
// The zoning tracer: divides the map into the areas of the categories of a text-valued
// property, with a boundary line between neighbouring categories and a fill per category.
#include <vector>

#include "operations/CategoryTracer.h"

class CRegionTracer final : public CCategoryTracer {
public:
    explicit CRegionTracer(CScatteredData* data = nullptr) : CCategoryTracer(data) {}

    // The zoning run's trace: TraceStringData with precision 2 (minimum angle 20.7 degrees).
    void ScatterTrace() override;
    // Steps from the current column's categories, edited in the step dialog, then traced.
    // 1 when a map was traced; 0 for a column without categories, Cancel in the step dialog
    // or a network that could not be built.
    int TraceStringData(int precision);
    // Traces the given steps (their values are overwritten by their categories' positions).
    // The layers are emptied only when there is a step to trace. 1 when traced.
    int TraceStringDataWithStep(std::vector<CONTOURSTEPVALUE>& steps, int precision, int calcArea);

    // What the last ScatterTrace did: 1 a map was traced, 0 not.
    int GetLastTraceResult() const { return m_lastTraceResult; }

private:
    int m_lastTraceResult = 0;
};
