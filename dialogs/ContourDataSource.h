#pragma once
// What the contour dialogs ask of the trace adapter that opened them: take the data sources,
// layers and missing-value settings, load the data set, and tell whether the sources hold
// any value. The dialogs see the adapter only through this, so they never depend on a
// concrete adapter; the adapter base class implements it (or an adapter wraps itself in it).
#include <string>

class CContourConfig;
class CScatteredData;

// The adapter's settings that the dialogs hand over (the adapter base's fields of the same
// meaning).
struct TRACESOURCESETTINGS {
    int bUseFault = 0;            // faults are handed to the tracer
    std::string strLineLayer;     // layer of the lines
    std::string strFillLayer;     // layer of the fills
    int iDealNull = 0;            // missing-value mode 0, 1 or 2
    std::string strSubValue;      // fixed value of mode 1, as text
    std::string strNullValue;     // the value that counts as missing, as text
    std::string strFieldA;        // data source A: "<table>.<column>" or a point-data set
    int iUnitA = 0;               // stratum number of A
    int bUseB = 0;                // a second source B is loaded after A
    std::string strFieldB;
    int iUnitB = 0;
};

// The source settings as the contour settings remember them.
TRACESOURCESETTINGS ContourConfigSourceSettings(const CContourConfig& config);

class CContourDataSource {
public:
    virtual ~CContourDataSource() = default;
    virtual void ApplySourceSettings(const TRACESOURCESETTINGS& settings) = 0;
    // 1 loaded, 0 refused (the adapter has shown its message).
    virtual int FillScatteredData() = 0;
    // 1 when source A (and B when used) holds at least one valid value.
    virtual int HasValidData() = 0;
    // The data set that FillScatteredData fills.
    virtual CScatteredData* GetScatteredData() = 0;
};
