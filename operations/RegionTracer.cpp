/*
 * Divides the map by the text categories of the current column. ScatterTrace fixes the precision
 * and keeps the result for the adapter; TraceStringData derives steps from the categories and has
 * them confirmed; TraceStringDataWithStep then empties the layers and builds network, boundary
 * lines and fills, in an order where later stages use what earlier ones left.
 */
#include "operations/RegionTracer.h"

#include "dialogs/ContourDialog.h"
#include "model/ScatteredData.h"
#include "platform/framework/Exceptions.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr const char* ZONING_TITLE = "生成区划图";
constexpr const char* EMPTY_CATEGORIES_MESSAGE = "所选的数据都是空值!";
constexpr int kZoningPrecision = 2;

}  // namespace

void CRegionTracer::ScatterTrace() { m_lastTraceResult = TraceStringData(kZoningPrecision); }

int CRegionTracer::TraceStringData(int precision) {
    std::vector<std::string> categories;
    if (m_pData) m_pData->GetStringDataTypeArray(m_currentColumn, categories);
    // Without a data object the list also stays empty, so both cases end with the same message.
    if (categories.empty()) {
        AfxMessageBox(EMPTY_CATEGORIES_MESSAGE, MB_OK);
        return 0;
    }
    std::vector<CONTOURSTEPVALUE> steps;
    GetStepValueArray(steps);
    MatchStepsToCategories(steps, categories);

    CContourDialog dialog;
    dialog.SetTitle(ZONING_TITLE);
    dialog.SetFloatValue(0);
    dialog.SetStepValueArray(steps);
    if (dialog.DoModal() != IDOK) return 0;
    dialog.GetStepValueArray(steps);
    return TraceStringDataWithStep(steps, precision, dialog.m_bCalculateArea);
}

int CRegionTracer::TraceStringDataWithStep(std::vector<CONTOURSTEPVALUE>& steps, int precision, int calcArea) {
    if (!m_pContourLineLayer || !m_pContourPolygonLayer) throw CInvalidArgException("tracer has no output layers");
    // Without a step nothing would replace the map: the layers keep what they hold.
    if (steps.empty()) return 0;
    m_pContourLineLayer->DeleteAllObject();
    m_pContourPolygonLayer->DeleteAllObject();
    CreateBorderLine();

    // This writes the step values, so it must precede SetStepValueArray. A returned text is only
    // shown; the trace goes on.
    const std::string shared = SetStepValuesFromCategories(steps);
    if (!shared.empty()) AfxMessageBox(shared, MB_OK);
    ClearContour();
    SetStepValueArray(steps);
    if (m_pContourPolygonLayer->GetObjectCount() == 0) CreateDefaultBorder();

    // A failure here returns 0 with the former map already deleted from both layers.
    if (!CreateTriangle(precision)) return 0;
    CheckTriangleNeighbor();
    AddDataValueToTriangle();
    InterpolateValue();
    SimpleEnhanceConnection();
    CheckTriangleNeighbor();
    TraceNoneValueBoundary();
    TraceStringDataLine();
    BuildPolygon();
    CreateFill();
    CheckLineCloseOrNot();
    if (calcArea) CalculateArea();
    return 1;
}
