// The whole contour map of the outside library: the host's entry, the settings dialog, the
// library input and the start of the worker.
#include <memory>
#include <utility>

#include "dialogs/ContourDialogLists.h"
#include "dialogs/DialogContour.h"
#include "model/ContourConfig.h"
#include "model/ScatteredData.h"
#include "operations/OvTraceAdapter.h"
#include "operations/OvTracerUser.h"
#include "platform/ui/MessageBox.h"
#include "platform/welldb/WellDataManager.h"

// Takes a whole contour run from the host's call to the start of the worker. TraceContour has
// SetUpOvTraceAdapter point the data set's adapter at its current sources, then Trace asks for
// settings, loads boundaries, sets up borders and hands over to RunAll. Settings travel from the
// dialog through the shared CContourConfig into m_traceParam, which the later steps read, so
// AskParameters has to come first.
void FillContourTraceParameters(const CContourConfig& c, TRACE_PARA& p) {
    p.bLabel = 1;
    p.dLabelDistance = static_cast<double>(c.iInterval);
    p.dStartDistance = static_cast<double>(c.iBeginPos);
    p.iDotCount = c.iDotCount;
    p.dStartValue = c.dStartValue;
    p.dStopValue = c.dStopValue;
    p.dGridStep = c.dGridStep;
    p.dLineStep = c.dLineStep;
    p.StepValue = c.StepValue;
    p.LabelFont = c.LabelFont;
}

namespace {

// Adds the interpolation and saving settings to the shared contour part; OnlyContourLineFill fills
// the contour part alone and leaves these fields as they were.
void FillTraceParameters(const CContourConfig& c, TRACE_PARA& p) {
    FillContourTraceParameters(c, p);
    p.dCoefA = c.dCoefA;
    p.dCoefB = c.dCoefB;
    p.bUseOrigionPt = c.bUseOrigionPt;
    p.dSmoothCoef = c.dSmoothCoef;
    // The cast drops the fraction: 2.7 arrives here as 2, while dSmoothCoef keeps 2.7.
    p.iSmoothCoef = static_cast<int>(c.dSmoothCoef);
    p.iSelMethod = c.iSelMethod;
    p.bSaveGrid = c.bSaveGrid;
    p.bSaveProp = c.bSaveProp;
    p.strGridName = c.strGridName;
    p.strPropName = c.strPropName;
    p.iSmoothtimes = c.iSmoothtimes;
}

}  // namespace

int COvTraceAdapter::Trace(int) {
    ClearLibraryData();
    if (!AskParameters()) return 0;
    if (!LoadBoundaries(1)) return 0;
    SetupBorders(nullptr);
    CopyContourValues();
    if (m_traceParam.bUseOrigionPt) CopyDataPoints();
    m_reportedPolylines.clear();
    return RunAll();
}

// Returns 0 on cancel; after OK the result is that of FillScatteredData, or 1 if the dialog had
// already loaded the data.
int COvTraceAdapter::AskParameters() {
    CDialogContour dialog;
    dialog.SetTraceAdapter(this);
    FillContourDialogLists(*this, dialog.m_LayerNames, dialog.m_DataNames);
    if (dialog.DoModal() != IDOK) return 0;
    const CContourConfig& config = *CContourConfig::Instance();
    FillTraceParameters(config, m_traceParam);
    SetUseFault(config.bUseFault);
    // The statistics button has loaded the very sources OK handed over; loading again
    // would only repeat the work.
    if (!dialog.m_bDataLoaded) return FillScatteredData();
    return 1;
}

int COvTraceAdapter::RunAll() {
    m_network.Clear();
    const double a = m_traceParam.dCoefA, b = m_traceParam.dCoefB;
    double lo = m_pScatteredData->GetMinValue(0) * a + b;
    double hi = m_pScatteredData->GetMaxValue(0) * a + b;
    // A negative factor turns the range round: data from 10 to 50 with a = -1 and b = 100 give lo
    // = 90 and hi = 50, swapped here to 50 and 90.
    if (hi < lo) std::swap(lo, hi);
    m_network.SetValueRange(lo, hi);
    return m_pTracerUser->RunAll(this, &m_network, 1);
}

// ---- the host's entry --------------------------------------------------------------------

void CScatteredData::OvTraceAdapterDeleter::operator()(COvTraceAdapter* adapter) const { delete adapter; }

// Created on the first call and owned by the data set, so callers must not delete it, and its
// settings and network carry over between runs.
COvTraceAdapter* CScatteredData::GetOvTraceAdapter() {
    if (!m_pOvTraceAdapter) m_pOvTraceAdapter.reset(new COvTraceAdapter());
    return m_pOvTraceAdapter.get();
}

// Returns null while a worker is busy, so callers that go on to use the result must test it first.
COvTraceAdapter* SetUpOvTraceAdapter(CScatteredData& data, bool clear) {
    COvTraceAdapter* adapter = data.GetOvTraceAdapter();
    // Refused before anything changes: a running worker reads this data set and the adapter's input.
    if (adapter->GetTracerUser()->IsBusy()) {
        AfxMessageBox(TRACE_BUSY_MESSAGE, MB_OK);
        return nullptr;
    }
    if (clear) data.Clear();
    adapter->SetMapFile(data.GetMapFile());
    adapter->SetWellDataManager(data.GetWellDataManager());
    adapter->SetScatteredData(&data);
    adapter->SetLayerNames("Well", "Fault", "Boundary");
    return adapter;
}

// A result of 0 can mean a busy worker, a cancelled dialog or a failed load.
int CScatteredData::TraceContour() {
    COvTraceAdapter* adapter = SetUpOvTraceAdapter(*this);
    return adapter ? adapter->Trace(1) : 0;
}
