/*
 * Draws a contour map synchronously and prepares the settings with which the demo draws one.
 * RunContourMap starts the trace on a data set and blocks until its worker reports an outcome.
 * SetDemoContourSettings fills the process-wide contour configuration, loads the column through a
 * temporary data set to learn its range and well spacing, and derives lattice step, levels and
 * colours from them. The database must be open before either is called.
 */
#include "host/ContourRun.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/ContourDefaultParameter.h"
#include "dialogs/ContourLevels.h"
#include "dialogs/StepGrid.h"
#include "model/ContourConfig.h"
#include "model/ScatteredData.h"
#include "operations/OvTraceAdapter.h"
#include "operations/OvTracerUser.h"
#include "operations/TraceAdapter.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/welldb/WellDataManager.h"

namespace host {

namespace {

constexpr const char* kDemoLineLayer = "Contour";
constexpr const char* kDemoFillLayer = "ContourFill";

// Fill colours of the demo: low values cool, high values warm, through a pale middle.
const COLORREF kLowColour = RGB(43, 92, 182);
const COLORREF kMiddleColour = RGB(240, 236, 170);
const COLORREF kHighColour = RGB(190, 40, 36);

}  // namespace

ContourRunResult RunContourMap(CQWMapFile& map, CScatteredData* given) {
    ContourRunResult result;
    CScatteredData own;
    // `own` serves only when no data set is given. It dies with this function, so the wait for the
    // worker below must come before the return.
    CScatteredData& data = given ? *given : own;
    data.SetMapFile(&map);
    data.SetWellDataManager(CWellDataManager::Instance());
    if (!data.TraceContour()) {
        result.message = "the contour map was not started (cancelled, no data or no boundary)";
        return result;
    }
    // The run's outcome is the worker's: TraceContour only started it.
    result.done = data.GetOvTraceAdapter()->GetTracerUser()->WaitForWorker() == 2;
    if (!result.done) result.message = "the contour map failed (see the messages above)";
    return result;
}

// Writes the configuration as it goes, so a false return leaves it partly changed: the source and
// layers are already set, the levels are not.
bool SetDemoContourSettings(CQWMapFile& map, const std::string& column, std::string& message) {
    CContourConfig& config = *CContourConfig::Instance();
    config.strCurFieldA = std::string(WELL_HEAD_TABLE) + "." + column;
    config.iCurUnitA = 0;
    config.bUseB = 0;
    config.strCurFieldB.clear();
    config.strCurLineLayer = kDemoLineLayer;
    config.strCurFillLayer = kDemoFillLayer;
    config.strControlLayer.clear();
    config.bUseFault = 1;
    config.iSelDealNull = 0;
    config.bUseOrigionPt = 0;
    config.iSelMethod = 2;  // kriging: smooth between wells, exact at them
    config.dSmoothCoef = 1.0;
    config.iSmoothtimes = 0;
    config.dCoefA = 1.0;
    config.dCoefB = 0.0;
    config.bSaveGrid = 0;
    config.bSaveProp = 0;

    // The column's range, loaded the way the run will load it.
    CScatteredData data;
    data.SetMapFile(&map);
    data.SetWellDataManager(CWellDataManager::Instance());
    COvTraceAdapter* adapter = data.GetOvTraceAdapter();
    adapter->SetMapFile(&map);
    adapter->SetWellDataManager(CWellDataManager::Instance());
    adapter->SetScatteredData(&data);
    adapter->SetLayerNames("Well", "Fault", "Boundary");
    TRACESOURCESETTINGS source;
    source.strFieldA = config.strCurFieldA;
    source.iUnitA = config.iCurUnitA;
    source.strLineLayer = config.strCurLineLayer;
    source.strFillLayer = config.strCurFillLayer;
    source.strSubValue = config.strSubValue;
    source.strNullValue = config.strNullValue;
    source.bUseFault = config.bUseFault;
    // The settings must reach the adapter before FillScatteredData, which loads the column they
    // name. They are copied from the configuration so that the measured range belongs to the same
    // source the run will use.
    adapter->ApplySourceSettings(source);
    if (!adapter->FillScatteredData() || !adapter->HasValidData()) {
        message = "the demo column " + column + " holds no value";
        return false;
    }
    const double lo = data.GetMinValue(0), hi = data.GetMaxValue(0);
    // Written as !(hi > lo) so that equal bounds are refused too: a column holding one value
    // everywhere would give an interval of 0 and no levels.
    if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo)) {
        message = "the demo column " + column + " has no spread";
        return false;
    }

    // A spacing of a few cells between wells gives smooth lines without a huge network.
    CContourDefaultParameter defaults(&data);
    const double spacing = defaults.GetMeanPointSpacing();
    // A spacing of 600 gives a lattice step of 120, and 3 gives 0.6, raised to 1. A spacing that
    // is not finite, not positive or 1e6 and above falls back to 100. The line step follows as a
    // fifth: 24 for the first case.
    config.dGridStep = std::isfinite(spacing) && spacing > 0 && spacing < 1e6 ? std::max(spacing / 5.0, 1.0) : 100.0;
    config.dLineStep = config.dGridStep / 5.0;

    double start = lo, stop = hi, interval = (hi - lo) / 10.0;
    // Takes the maximum before the minimum. Start, stop and interval go in as the raw range and a
    // tenth of it, and may come back changed, so the code below uses them and no longer lo and hi.
    CContourDefaultParameter::GetNiceInterval(hi, lo, &start, &stop, &interval);
    std::vector<double> levels;
    if (MakeContourLevels(start, stop, interval, levels) != LevelsResult::Ok || levels.size() < 2) {
        message = "no contour levels over the demo column " + column;
        return false;
    }
    config.dStartValue = start;
    config.dStopValue = stop;
    config.dInterval = interval;
    // The step grid shows and reads back the levels with these decimals: every level needs them.
    config.iDotCount = CContourDefaultParameter::GetMaxDecimalCount(start, stop, interval);
    // Labels a few well spacings apart, small enough to leave the well names readable.
    config.iInterval = 30;
    config.iBeginPos = 10;
    config.LabelFont.lfSize = 34.0f;
    config.LabelFont.lfMapHeight = 0.0f;

    std::vector<CONTOURSTEPVALUE> steps(levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        CONTOURSTEPVALUE& step = steps[i];
        step.dValue = levels[i];
        step.LogPen.lopnColor = step.LogPen.lopnColor2 = RGB(60, 60, 60);
        step.LogPen.lopnWidth = 2.0f;
        // Labels levels 0, 2, 4 and so on, leaving the odd ones plain.
        step.byteLabel = i % 2 == 0 ? 1 : 0;
        step.byteLineColorCal = 0;
        // Each level starts out marked for a computed fill; the three anchors below clear the
        // mark.
        step.byteFillColorCal = 1;
    }
    const std::size_t middle = steps.size() / 2;
    // With 11 levels the anchors are 0, 5 and 10. With two, middle and last are both 1, and the
    // high colour wins because it is written last.
    for (auto [index, colour] : {std::pair{std::size_t{0}, kLowColour}, std::pair{middle, kMiddleColour},
                                 std::pair{steps.size() - 1, kHighColour}}) {
        steps[index].LogBrush.lbColor = steps[index].LogBrush.lbColor2 = colour;
        steps[index].byteFillColorCal = 0;
    }
    // Needs the anchor colours and marks in place, since the remaining fills are computed from
    // them.
    stepgrid::CalculateFillColor(steps);
    config.StepValue = std::move(steps);
    return true;
}

}  // namespace host
