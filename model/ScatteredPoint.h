#pragma once
// One point of the data set: map coordinates, what kind of point it is, and a walk mark.
#include <cstdint>

#include "model/ScatteredRecords.h"

enum SCATTEREDPOINTKIND : BYTE {
    SPK_ORIGIN = 1,    // loaded from a data source; only these enter the nearest-data index
    SPK_BORDER = 2,    // added by a tracer on a boundary line
    SPK_CELLNODE = 4,  // grid node added by a tracer while building its network
    SPK_APPENDED = 8,  // virtual well; always together with SPK_ORIGIN
    SPK_BLANK = 16,    // value equalled the null value under the leave-blank mode
};

struct CScatteredPoint {
    double x = NO_VALUE;
    double y = NO_VALUE;
    BYTE kind = 0;  // SCATTEREDPOINTKIND bits; 0 = removed
    BYTE mark = 0;  // set and cleared by tracers during their walks

    void SetFlag() { mark = 1; }
    void ClearFlag() { mark = 0; }
    int GetFlag() const { return mark != 0 ? 1 : 0; }
    int IsOriginPoint() const { return kind & SPK_ORIGIN; }
    int IsBorderPoint() const { return kind & SPK_BORDER; }
    int IsCellNodePoint() const { return kind & SPK_CELLNODE; }
    int IsAppendedPoint() const { return kind & SPK_APPENDED; }
    int IsValidPoint() const { return kind; }
};
