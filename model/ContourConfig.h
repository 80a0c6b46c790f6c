#pragma once
// The settings of the main contour map and its single-stage operations (network,
// interpolation, lines and fills): data sources, missing values, network and interpolation
// parameters, steps with their styles, labels and output layers. One instance per process,
// made and loaded from the options file ("ContourConfig" section) on first use. The dialogs
// edit it in place; the outside-library runs copy it before they start.
#include <string>
#include <vector>

#include "model/StepValue.h"
#include "platform/style/LogStyle.h"

class CContourConfig {
public:
    // Created with the defaults and loaded on the first call; the same object afterwards.
    static CContourConfig* Instance();
    // Drops the instance so that the next Instance() starts afresh (tests, a new work path).
    static void ResetInstance();

    CContourConfig();
    virtual ~CContourConfig();
    CContourConfig(const CContourConfig&) = default;
    CContourConfig& operator=(const CContourConfig&) = default;

    // Steps are required: with none, nothing is written, 0 is returned and GetLastError()
    // says why. Otherwise SaveToXML's result.
    int Save();
    // 1 when the section was read, else 0 (the defaults stay).
    int Load();
    // Writes the section and saves the options file: 1, or 0 when the file could not be written.
    int SaveToXML();
    // 0 when the options file or the section is missing, else 1. Missing numbers read 0, as
    // stored files expect; unreadable ones keep their values.
    int ReadFromXML();

    const std::string& GetLastError() const { return m_lastError; }

    // Values read from a file may be anything. A run takes the settings only when this gives
    // an empty text; otherwise the text is the message that stops the run.
    std::string CheckRunSettings() const;

    // A tiny but positive step would lay nodes (or flatten curves into points) beyond any
    // machine's reach: the network stage runs for minutes and then fails. Refused over the
    // run's extent (width x height in map units) with a message naming the step, the extent
    // and the limit; empty when the steps are fine. A field of 1e5 wells at a fifth of their
    // spacing counts about 1.4e7 over its box, and is within reach.
    static constexpr double kMaxGridNodes = 3.0e7;
    static constexpr double kMaxLinePoints = 1.0e6;  // along the extent's perimeter
    std::string CheckStepsForExtent(double width, double height) const;

    // Persisted members, in the order of the section.
    int iInterval = 8;                 // label spacing along contour lines
    int iBeginPos = 4;                 // position of the first label along a line
    int iDotCount = 0;                 // decimals of the value labels
    QWLOGFONT LabelFont = DefaultLabelFont();
    std::string strNullValue = "-9999";  // a data value equal to it counts as missing
    std::string strSubValue = "0";       // replaces a missing value in fixed-value mode
    int iSelDealNull = 0;                // missing-value mode: index into arrDealNullNames
    std::vector<std::string> arrDealNullNames;  // not persisted
    double dGridStep = 100.0;            // grid step of the triangulated network
    int bUseFault = 1;                   // use the faults of the fault layer
    int bUseOrigionPt = 0;               // the data points become nodes of the network
    double dSmoothCoef = 1.0;            // smoothing factor of the interpolation
    int iSmoothtimes = 0;                // smoothing passes
    int iSelMethod = 0;                  // interpolation method: index into arrMethodNames
    std::vector<std::string> arrMethodNames;  // not persisted
    double dCoefA = 1.0;                 // value scale a of Y = aX + b
    double dCoefB = 0.0;                 // value offset b
    double dLineStep = 20.0;             // point spacing on traced lines
    double dStartValue = 0.0;            // first contour level
    double dStopValue = 0.0;             // last contour level
    double dInterval = 0.0;              // level interval
    std::vector<CONTOURSTEPVALUE> StepValue;  // the steps with their pens, brushes and label flags
    int bSaveGrid = 0;                   // keep the network as a named triangle grid
    int bSaveProp = 0;                   // keep the interpolated property as a named property grid
    std::string strGridName = "Default";
    std::string strPropName = "Default";
    int bUseB = 0;                       // a second data source B is used
    int iCurUnitA = 0;                   // stratum of data source A
    int iCurUnitB = 0;                   // stratum of data source B
    std::string strCurFieldA;            // data source A: "<table>.<column>" or a point-data set
    std::string strCurFieldB;
    std::string strCurLineLayer = "Line";  // receives the contour lines
    std::string strCurFillLayer = "Fill";  // receives the fills and the colour legend
    std::string strControlLayer;           // control lines whose names fix node values

private:
    static QWLOGFONT DefaultLabelFont();

    std::string m_lastError;
};
