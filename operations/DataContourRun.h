#pragma once
// The contour map of the own engine's numeric-data tracer, run the way the batch tool runs
// it: empty the data set, load the values, hand over the boundaries (and faults), take value
// column 0, give the tracer its parameters and let it trace.
#include <functional>
#include <string>

#include "model/TraceParameters.h"

class CContourConfig;
class CScatteredData;
struct MutiContourSinglePara;

struct DATACONTOURREQUEST {
    std::string lineLayer;  // receives the contour lines
    std::string fillLayer;  // receives boundary lines, no-value lines, fills and the legend
    int useBoundary = 1;    // handed to the boundary hand-over, which only reports into it
    int useFault = 0;       // the "Fault" layer's footwall lines and fault blocks cut the network
    TRACE_PARA para;        // everything the tracer reads
};

// Fills the emptied data set: Initialize, points and values in column 0. The data set has its
// map document and well database already. 0 when the load was refused (after its message).
using DataContourLoader = std::function<int(CScatteredData& data)>;

// The contour map of one request on the data set's active map. Layers missing from the map
// are created (the layer order stays); both are emptied by the tracer only once it is sure to
// draw. Refusals (an output layer that is an input layer, parameters the tracer cannot use,
// no value at all) show their message and leave the map as it was. 1 when the map was traced.
int RunDataContour(CScatteredData& data, const DATACONTOURREQUEST& request, const DataContourLoader& load);

// The tracer parameters of a batch contour entry: its steps (value from the step text), grid
// step, font, levels and label distances (a tenth of the entry's), 5 neighbours, no scaling,
// smoothing 0.2, labels on. Every other field keeps its value-initialised default, so the
// lattice replaces the data points as network nodes (bUseOrigionPt 0).
TRACE_PARA BatchContourParameters(const MutiContourSinglePara& entry);

// The request of the remembered contour settings: their layers, faults flag, steps, grid
// step, font, label distances (in map units, as the outside-library map places its labels),
// scale, smoothing and node mode, with 5 neighbours per node.
DATACONTOURREQUEST ContourConfigRequest(const CContourConfig& config);

// Loads data source A (and B when used) of the contour settings with their missing-value
// settings into the data set, as the contour map loads them; 0 when refused (message shown).
int LoadContourConfigSources(CScatteredData& data, const CContourConfig& config);
