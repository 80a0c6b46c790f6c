#pragma once
// The index records of the scattered data and the plane records they travel with.
// Plain values, exported with the library so the host can build and pass them too.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <iosfwd>

#include "platform/framework/FloatTypes.h"
#include "platform/framework/WinTypes.h"

// The no-value marker of coordinates, values and triangle corners.
constexpr double NO_VALUE = FLT_MAX;

// Entry of every nearest-data list. The index is 32-bit: lattice networks pass 32,767 points.
struct SCATTEREDDATAINDEX {
    std::int32_t index;  // data-set row; -1 = empty entry
    double distance;
};

struct SCATTEREDPOINTINDEX {
    int index = -1;
    double value = NO_VALUE;
};

