#pragma once
// The parameters of one numeric contour run. The numeric-data tracer owns one, which the
// batch tool fills; the outside-library adapter keeps its own, filled from the contour
// configuration. Each filler sets only the fields its reader uses, so every field starts
// value-initialised: a reader of a field its filler skipped (the batch contour map reads
// bUseOrigionPt) sees 0 instead of stack garbage.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "model/StepValue.h"
#include "platform/style/LogStyle.h"

struct TRACE_PARA {
    int iNeighborCount = 0;        // neighbour count for node interpolation
    double dGridStep = 0.0;        // grid step; the lattice spacing
    int bLabel = 0;                // label switch, copied into the tracer base
    QWLOGFONT LabelFont{};         // contour label font
    double dLabelDistance = 0.0;   // spacing of labels along a contour line
    double dStartDistance = 0.0;   // distance of the first label from the line start
    int iDotCount = 0;             // decimals of labels
    double dCoefA = 0.0;           // value scale a (new value = a * value + b)
    double dCoefB = 0.0;           // value offset b
    double dStartValue = 0.0;      // first level
    double dStopValue = 0.0;       // last level
    double dInterval = 0.0;        // level interval
    int bUseOrigionPt = 0;         // network nodes: 0 the lattice replaces the data points, else data points plus lattice
    double dSmoothCoef = 0.0;      // smoothing weight w; smoothing runs when w < 1
    int iSelMethod = 0;            // interpolation method code of the outside library
    int iSmoothCoef = 0;           // dSmoothCoef truncated to an integer
    double dLineStep = 0.0;        // point spacing on contour lines
    int iSmoothtimes = 0;          // smoothing count
    int bSaveGrid = 0;             // save the network as a named grid
    int bSaveProp = 0;             // save the property as a named property grid
    std::string strGridName;       // name of the saved grid
    std::string strPropName;       // name of the saved property
    std::vector<CONTOURSTEPVALUE> StepValue;  // the levels, ascending by value
};

// The matching tolerance of point thinning and node matching of a contour run: 0.1 in map
// metres, but never more than a thousandth of the grid step, so maps in kilometres or degrees
// keep their shape.
inline double PointMatchTolerance(double gridStep) {
    if (!(gridStep > 0) || !std::isfinite(gridStep)) return 0.1;
    return std::min(0.1, gridStep * 1e-3);
}
