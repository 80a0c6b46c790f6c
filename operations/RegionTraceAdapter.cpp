/*
 * Carries a zoning run from the dialog to the tracer's result. CScatteredData::TraceRegion clears
 * the old data and steps, connects a fresh adapter to the tracer, map file and wells, and calls
 * Trace. AskParameters supplies the layers, missing-value rule and data column for that run and
 * loads the data. The dialog's choices live on in the shared options, while the adapter itself
 * lasts for one run.
 */
#include "operations/RegionTraceAdapter.h"

#include "dialogs/ContourDialogLists.h"
#include "dialogs/TraceContourDialog.h"
#include "model/ScatteredData.h"
#include "operations/RegionTracer.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr const char* ZONING_DIALOG_TITLE = "生成区划图";

}  // namespace

CRegionTraceAdapter::~CRegionTraceAdapter() = default;

int CRegionTraceAdapter::Trace(int unused) {
    // A tracer that is not set or is of another kind ends the run here, before the base run
    // starts.
    auto* tracer = dynamic_cast<CRegionTracer*>(m_pTracer);
    if (!tracer) return 0;
    if (!CStringTraceAdapter::Trace(unused)) return 0;
    // A base run that went through is not enough for 1: the step dialog may still have been
    // cancelled inside the tracer, and only its own result tells.
    return tracer->GetLastTraceResult();
}

int CRegionTraceAdapter::AskParameters() {
    CTraceContourDialog dialog;
    dialog.m_strTitle = ZONING_DIALOG_TITLE;
    FillContourDialogLists(*this, dialog.m_LayerNames, dialog.m_DataNames, COLUMN_TYPE_TEXT);
    if (m_pScatteredData) dialog.m_strStratumName = m_pScatteredData->GetStratumName();
    CScatteredDataOption& option = CScatteredData::m_option;
    dialog.m_strDataName = option.strTraceRegionDataName;
    dialog.m_strLineLayer = option.strTraceRegionLineLayer;
    dialog.m_strFillLayer = option.strTraceRegionPolygonLayer;
    dialog.m_iAbsence = option.iTraceRegionAbsence;
    dialog.m_strAbsenceValue = option.strTraceRegionAbsenceValue;
    dialog.m_bUseBoundary = option.bTraceRegionUseBoundary;
    dialog.m_bClearLineLayer = option.bClearLineLayer;
    dialog.m_bClearFillLayer = option.bClearFillLayer;
    // Read after the presets and before the dialog runs, as the reference for the user's change.
    // If 1 was shown and 2 chosen, the ignored precision becomes 2; if 1 was left alone, it is -1.
    const int shownPrecision = dialog.m_iPrecision;
    if (dialog.DoModal() != IDOK) return 0;

    // Both output layers are emptied by the tracer: neither may be a layer the run reads.
    const std::vector<std::string> inputs = {m_strBoundaryLayer, m_strFaultLayer, m_strWellLayer};
    for (const std::string* layer : {&dialog.m_strLineLayer, &dialog.m_strFillLayer}) {
        const std::string refusal = OutputLayerRefusal(*layer, inputs);
        // Tested before the options are written, so a refused layer name does not become the next
        // preset.
        if (!refusal.empty()) {
            AfxMessageBox(refusal, MB_OK);
            return 0;
        }
    }

    option.strTraceRegionDataName = dialog.m_strDataName;
    option.strTraceRegionLineLayer = dialog.m_strLineLayer;
    option.strTraceRegionPolygonLayer = dialog.m_strFillLayer;
    option.iTraceRegionAbsence = dialog.m_iAbsence;
    option.strTraceRegionAbsenceValue = dialog.m_strAbsenceValue;
    option.bTraceRegionUseBoundary = dialog.m_bUseBoundary;
    option.bClearLineLayer = dialog.m_bClearLineLayer;
    option.bClearFillLayer = dialog.m_bClearFillLayer;

    // The zoning tracer always refines with the high precision; the choice is kept apart
    // so that a caller can say so.
    m_ignoredPrecision = dialog.m_iPrecision != shownPrecision ? dialog.m_iPrecision : -1;
    m_bUseBoundary = dialog.m_bUseBoundary;
    m_bUseFault = dialog.m_bUseFault;
    SetOutputLayerNames(dialog.m_strLineLayer, dialog.m_strFillLayer);
    SetMissingValue(dialog.m_iAbsence, dialog.m_strAbsenceValue, dialog.m_strNullValue);
    SetDataSourceA(dialog.m_strDataName, dialog.m_iStratumIndex);
    SetDataSourceB(0, "", 0);
    return FillScatteredData();
}

// ---- the host's entry ---------------------------------------------------------------------

void CScatteredData::RegionTracerDeleter::operator()(CRegionTracer* tracer) const { delete tracer; }

CRegionTracer* CScatteredData::GetRegionTracer() {
    // Made on first use and kept for later runs, which is why TraceRegion has to clear its steps
    // each time.
    if (!m_pRegionTracer) m_pRegionTracer.reset(new CRegionTracer(this));
    return m_pRegionTracer.get();
}

int CScatteredData::TraceRegion(REGIONRUNREPORT* report) {
    Clear();
    CRegionTracer* tracer = GetRegionTracer();
    // The steps of an earlier run go with the data they were made for.
    tracer->Clear();
    CRegionTraceAdapter adapter;
    adapter.SetTracer(tracer);
    adapter.SetMapFile(m_pMapFile);
    adapter.SetWellDataManager(m_pWellDataManager);
    adapter.SetScatteredData(this);
    adapter.SetLayerNames("Well", "Fault", "Boundary");
    const int result = adapter.Trace();
    // Filled in whatever the result was. After Cancel or a refused layer it still holds -1,
    // because the adapter sets the value only past those exits.
    if (report) report->ignoredPrecision = adapter.GetIgnoredPrecision();
    return result;
}
