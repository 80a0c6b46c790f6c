/*
 * Runs a numeric contour map from a request: the request is checked, the data set emptied and
 * loaded, and the tracer given its layers, boundaries and parameters before it traces. Two
 * converters produce the tracer parameters, one from a batch entry and one from the remembered
 * contour settings, and they scale label distances differently. The settings also have a loading
 * function whose 0 on refusal fits the loader that the run calls.
 */
#include "operations/DataContourRun.h"

#include "engine/DataTracer.h"
#include "model/ContourConfig.h"
#include "model/ScatteredData.h"
#include "operations/MutiContourPara.h"
#include "operations/OvTraceAdapter.h"
#include "operations/TraceAdapter.h"
#include "platform/framework/Numbers.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/ui/MessageBox.h"
#include "platform/welldb/WellDataManager.h"

namespace {

// The layers the hand-over reads.
constexpr const char* kBoundaryLayer = "Boundary";
constexpr const char* kFaultLayer = "Fault";
constexpr const char* kWellLayer = "Well";

// Returns 0 so that a caller can show the message and leave in one statement.
int Refuse(const std::string& message) {
    AfxMessageBox(message, MB_OK);
    return 0;
}

CQWLayer* FindOrAddLayer(CQWMap& map, const std::string& name) {
    if (CQWLayer* layer = map.GetLayer(name)) return layer;
    return map.NewLayer(name, QW_COORDINATE_MAP);
}

}  // namespace

int RunDataContour(CScatteredData& data, const DATACONTOURREQUEST& request, const DataContourLoader& load) {
    CQWMap* map = data.GetMapFile() ? data.GetMapFile()->GetActiveMap() : nullptr;
    if (!map) return Refuse("没有打开的图!");
    if (request.lineLayer.empty() || request.fillLayer.empty()) return Refuse("等值线图层和填充图层不能为空!");
    // The fault layer counts as an input only when the request uses faults.
    const std::vector<std::string> inputs = {kBoundaryLayer, request.useFault ? kFaultLayer : "", kWellLayer};
    for (const std::string* output : {&request.lineLayer, &request.fillLayer})
        if (const std::string refusal = OutputLayerRefusal(*output, inputs); !refusal.empty()) return Refuse(refusal);
    if (const std::string refusal = CDataTracer::CheckParameters(request.para); !refusal.empty()) return Refuse(refusal);

    // Everything that can be refused from the request alone has been checked by now, so such a
    // refusal leaves the loaded data untouched. A refused load, in contrast, comes after the data
    // set was emptied.
    data.Clear();
    if (load && !load(data)) return 0;

    CDataTracer* tracer = data.GetDataTracer();
    // Missing layers are created only after the load succeeded, so a refused load adds none to the
    // map.
    tracer->SetContourLineLayer(FindOrAddLayer(*map, request.lineLayer));
    tracer->SetContourPolygonLayer(FindOrAddLayer(*map, request.fillLayer));
    // A declined default boundary still lets the map be traced, over the data's own frame.
    int useBoundary = request.useBoundary;
    // The hand-over may write to its boundary argument, so it gets a local copy and the request
    // stays constant; what it reports is not evaluated.
    data.AddBorderToTracer(tracer, useBoundary, request.useFault);
    tracer->SetCurrentDataType(0);
    *tracer->GetParameter() = request.para;
    tracer->ScatterTrace();
    return tracer->GetTraced();
}

TRACE_PARA BatchContourParameters(const MutiContourSinglePara& entry) {
    TRACE_PARA p;
    p.StepValue.resize(entry.StepValues.size());
    for (std::size_t j = 0; j < entry.StepValues.size(); ++j) {
        const ONE_STEP_VALUE& from = entry.StepValues[j];
        CONTOURSTEPVALUE& step = p.StepValue[j];
        // Value and label come from the same text, so the label keeps the entry's own spelling of
        // the number.
        step.dValue = AtoF(from.strValue);
        step.SetText(from.strValue);
        step.LogPen = from.LogPen;
        step.LogBrush = from.LogBrush;
        step.byteLabel = from.bLabel ? 1 : 0;
    }
    p.iNeighborCount = 5;
    p.dGridStep = entry.fGridStep;
    p.bLabel = 1;
    p.LabelFont = entry.LabelFont;
    // Dividing by 10.0 keeps the fraction: an interval of 25 becomes 2.5.
    p.dLabelDistance = entry.iInterval / 10.0;
    p.dStartDistance = entry.iBeginPos / 10.0;
    p.dCoefA = 1.0;
    p.dCoefB = 0.0;
    p.dStartValue = entry.fStartValue;
    p.dStopValue = entry.fStopValue;
    p.dInterval = entry.fInterval;
    p.dSmoothCoef = 0.2;
    return p;
}

DATACONTOURREQUEST ContourConfigRequest(const CContourConfig& c) {
    DATACONTOURREQUEST request;
    request.lineLayer = c.strCurLineLayer;
    request.fillLayer = c.strCurFillLayer;
    request.useBoundary = 1;
    request.useFault = c.bUseFault;
    TRACE_PARA& p = request.para;
    p.iNeighborCount = 5;
    p.dGridStep = c.dGridStep;
    p.bLabel = 1;
    p.LabelFont = c.LabelFont;
    // The settings keep label distances in hundredths of map units, as the outside-library
    // map reads them.
    p.dLabelDistance = c.iInterval * 100.0;
    p.dStartDistance = c.iBeginPos * 100.0;
    p.iDotCount = c.iDotCount;
    p.dCoefA = c.dCoefA;
    p.dCoefB = c.dCoefB;
    p.dStartValue = c.dStartValue;
    p.dStopValue = c.dStopValue;
    p.dInterval = c.dInterval;
    p.bUseOrigionPt = c.bUseOrigionPt;
    p.dSmoothCoef = c.dSmoothCoef;
    p.iSelMethod = c.iSelMethod;
    p.StepValue = c.StepValue;
    return request;
}

// The adapter is shared through the data set, so map, wells, target and layer names are all set
// again before the source settings are applied and the values loaded.
int LoadContourConfigSources(CScatteredData& data, const CContourConfig& c) {
    COvTraceAdapter* adapter = data.GetOvTraceAdapter();
    adapter->SetMapFile(data.GetMapFile());
    // A data set without its own well database falls back to the common instance.
    adapter->SetWellDataManager(data.GetWellDataManager() ? data.GetWellDataManager() : CWellDataManager::Instance());
    adapter->SetScatteredData(&data);
    adapter->SetLayerNames(kWellLayer, kFaultLayer, kBoundaryLayer);
    adapter->ApplySourceSettings(ContourConfigSourceSettings(c));
    return adapter->FillScatteredData();
}
