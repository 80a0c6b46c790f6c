// The single stages of the outside library: the network alone, the interpolation alone on a
// saved network, the contours and fills alone of a saved property grid, and the formula
// calculator; the host's entries and the registration of what a stage made.
#include <cmath>
#include <memory>
#include <utility>

#include "dialogs/ContourDialogLists.h"
#include "dialogs/DlgContourNet.h"
#include "dialogs/DlgInterploate.h"
#include "dialogs/DlgLineFill.h"
#include "dialogs/SimplexParserDlg.h"
#include "model/ContourConfig.h"
#include "model/ScatteredData.h"
#include "operations/OvTraceAdapter.h"
#include "operations/OvTracerUser.h"
#include "platform/datastore/GeneralDataManager.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/ui/MessageBox.h"
#include "platform/welldb/WellDataManager.h"

namespace {

constexpr const char* kLoadFailed = "数据获取失败!";

CTriangleGridManager* GridManager() { return CGeneralDataManager::Instance()->GetGridDataManager(); }
CTriangleGridManager* PropManager() { return CGeneralDataManager::Instance()->GetPropDataManager(); }

// Registers the grid under its name, replacing a grid of the same name, as the current entry.
void Register(CTriangleGridManager* manager, std::unique_ptr<CTriangleGrid> grid) {
    if (!manager || !grid) return;
    if (manager->FindGrid(grid->GetName()) >= 0) manager->DeleteGrid(grid->GetName());
    manager->AddGrid(std::move(grid));
    manager->SetCurrentGrid(manager->GetGridCount() - 1);
}

}  // namespace

bool COvTraceAdapter::BeginSingleStage() {
    if (m_pTracerUser->IsBusy()) {
        AfxMessageBox(TRACE_BUSY_MESSAGE, MB_OK);
        return false;
    }
    FinishStage();
    return true;
}

bool COvTraceAdapter::FinishStage() {
    if (m_pTracerUser->IsBusy()) return false;
    const PendingStage stage = std::exchange(m_pendingStage, PendingStage::None);
    std::unique_ptr<CTriangleGrid> grid = std::move(m_pendingGrid);
    const bool succeeded = m_pTracerUser->WaitForWorker() == 2;
    switch (stage) {
        case PendingStage::None: break;
        case PendingStage::Network:
            if (succeeded) {
                auto copy = std::make_unique<CTriangleGrid>();
                {
                    auto lock = m_network.LockContent();
                    m_network.CopyTo(copy.get());
                }
                copy->SetName(m_pendingName);
                Register(GridManager(), std::move(copy));
            } else {
                // The problem report stays in the runner's progress object until the next stage.
                SelectReportedFaults();
            }
            break;
        case PendingStage::Property:
            if (succeeded && grid) {
                grid->SetName(m_pendingName);
                Register(PropManager(), std::move(grid));
            }
            break;
        case PendingStage::Contour: break;  // the copy it read goes
    }
    m_pendingName.clear();
    return true;
}

int COvTraceAdapter::OnlyCreateTriNet() {
    if (!BeginSingleStage()) return 0;
    ClearLibraryData();
    {
        auto lock = m_pMapFile ? m_pMapFile->Lock() : std::unique_lock<std::recursive_mutex>();
        m_reportedPolylines.clear();
    }
    if (!LoadBoundaries(1)) {
        AfxMessageBox("当前图没有边界，不能构网!");
        return 0;
    }
    CContourConfig& config = *CContourConfig::Instance();
    CDlgContourNet dialog;
    dialog.m_dMinX = m_boundaryBox.minX;
    dialog.m_dMaxX = m_boundaryBox.maxX;
    dialog.m_dMinY = m_boundaryBox.minY;
    dialog.m_dMaxY = m_boundaryBox.maxY;
    std::vector<std::string> layers;
    FillContourDialogLists(*this, layers, dialog.m_DataNames);
    for (;;) {
        if (!GridManager() || dialog.DoModal() != IDOK) return 0;
        if (GridManager()->FindGrid(config.strGridName) < 0) break;
        if (AfxMessageBox("相同名称的网格已经存在，是否覆盖？", MB_OKCANCEL) == IDOK) break;
    }
    SetUseBoundary(1);
    SetUseFault(config.bUseFault);
    m_traceParam.bUseOrigionPt = config.bUseOrigionPt;
    m_traceParam.dGridStep = config.dGridStep;
    // The data come before the borders, as in the whole run: the blank-value barriers are
    // made from the blank points of the loaded data.
    if (config.bUseOrigionPt) {
        SetDataSourceA(config.strCurFieldA, config.iCurUnitA);
        SetDataSourceB(config.bUseB, config.strCurFieldB, config.iCurUnitB);
        // The remembered missing-value settings: a fresh adapter holds none, and without
        // them "leave blank" would never fence its points off.
        SetMissingValue(config.iSelDealNull, config.strSubValue, config.strNullValue);
        if (!FillScatteredData()) {
            AfxMessageBox(kLoadFailed);
            return 0;
        }
        CopyDataPoints();
    }
    SetupBorders(nullptr);
    {
        auto lock = m_network.LockContent();
        m_network.Clear();
    }
    if (!m_pTracerUser->BuildTriNet(this, &m_network, 1)) return 0;
    m_pendingStage = PendingStage::Network;
    m_pendingName = config.strGridName;
    return 1;
}

int COvTraceAdapter::OnlyInterploate() {
    if (!BeginSingleStage()) return 0;
    ClearLibraryData();
    CContourConfig& config = *CContourConfig::Instance();
    CDlgInterploate dialog;
    dialog.SetTraceAdapter(this);
    FillContourDialogLists(*this, dialog.m_LayerNames, dialog.m_DataNames);
    while (GridManager() && PropManager()) {
        if (dialog.DoModal() != IDOK) return 0;
        if (PropManager()->FindGrid(config.strPropName) >= 0 &&
            AfxMessageBox("相同名称的属性已经存在，是否覆盖？", MB_OKCANCEL) != IDOK)
            continue;
        SetUseFault(config.bUseFault);
        m_traceParam.dCoefA = config.dCoefA;
        m_traceParam.dCoefB = config.dCoefB;
        m_traceParam.dSmoothCoef = config.dSmoothCoef;
        m_traceParam.iSelMethod = config.iSelMethod;
        m_traceParam.iSmoothtimes = config.iSmoothtimes;
        m_traceParam.iSmoothCoef = static_cast<int>(config.dSmoothCoef);
        const CTriangleGrid* chosen = GridManager()->GetGrid(dialog.m_nNetIndex);
        if (!chosen) return 0;
        // The chosen network keeps its values: the stage works on a copy of it.
        auto copy = std::make_unique<CTriangleGrid>();
        {
            auto lock = chosen->LockContent();
            chosen->CopyTo(copy.get());
        }
        if (!FillScatteredData()) {
            AfxMessageBox(kLoadFailed);
            return 0;
        }
        CollectRegionDataPoints(copy.get());
        MarkFixedNodes(copy.get(), config.strControlLayer);
        const double a = m_traceParam.dCoefA, b = m_traceParam.dCoefB;
        double lo = m_pScatteredData->GetMinValue(0) * a + b;
        double hi = m_pScatteredData->GetMaxValue(0) * a + b;
        if (hi < lo) std::swap(lo, hi);
        copy->SetValueRange(lo, hi);
        copy->SetName(config.strPropName);
        CTriangleGrid* target = copy.get();
        m_pendingGrid = std::move(copy);
        if (!m_pTracerUser->Interpolate(this, target, 1)) {
            m_pendingGrid.reset();
            return 0;
        }
        m_pendingStage = PendingStage::Property;
        m_pendingName = config.strPropName;
        return 1;
    }
    return 0;
}

int COvTraceAdapter::OnlyContourLineFill() {
    if (!BeginSingleStage()) return 0;
    ClearLibraryData();
    CContourConfig& config = *CContourConfig::Instance();
    CDlgLineFill dialog;
    ListLayerNames(&dialog.m_LayerNames, kContourLayerKind);
    while (PropManager()) {
        if (dialog.DoModal() != IDOK || dialog.m_nPropIndex < 0) return 0;
        // The contour call takes its point spacing from the grid step: a step the whole run
        // would refuse stops here too, before any layer is touched.
        if (!(config.dGridStep > 0) || !std::isfinite(config.dGridStep)) {
            AfxMessageBox("网格步长必须大于0!");
            continue;
        }
        bool refused = false;
        for (const std::string& output : {config.strCurLineLayer, config.strCurFillLayer}) {
            const std::string why = OutputLayerRefusal(output, {GetBoundaryLayerName(), GetFaultLayerName(), GetWellLayerName()});
            if (!why.empty() && !refused) {
                AfxMessageBox(why);
                refused = true;
            }
        }
        if (refused) continue;
        FillContourTraceParameters(config, m_traceParam);
        SetOutputLayerNames(config.strCurLineLayer, config.strCurFillLayer);
        CopyContourValues();
        const CTriangleGrid* property = PropManager()->GetGrid(dialog.m_nPropIndex);
        if (!property) return 0;
        // The worker reads its own copy, so the saved grid may be replaced or deleted meanwhile.
        auto copy = std::make_unique<CTriangleGrid>();
        {
            auto lock = property->LockContent();
            property->CopyTo(copy.get());
        }
        CTriangleGrid* target = copy.get();
        m_pendingGrid = std::move(copy);
        if (m_pTracerUser->TraceAndFill(this, target, 1)) {
            m_pendingStage = PendingStage::Contour;
            return 1;
        }
        m_pendingGrid.reset();
    }
    return 0;
}

int COvTraceAdapter::OnlyPropCalculate() {
    // A property grid that a finished interpolation made is offered too.
    if (!m_pTracerUser->IsBusy()) FinishStage();
    CSimplexParserDlg dialog;
    dialog.DoModal();
    return 1;
}

// ---- the host's entries ------------------------------------------------------------------

int CScatteredData::OnlyCreateTriNet() {
    COvTraceAdapter* adapter = SetUpOvTraceAdapter(*this);
    return adapter ? adapter->OnlyCreateTriNet() : 0;
}

int CScatteredData::OnlyInterploate() {
    COvTraceAdapter* adapter = SetUpOvTraceAdapter(*this);
    return adapter ? adapter->OnlyInterploate() : 0;
}

int CScatteredData::OnlyContourLineFill() {
    COvTraceAdapter* adapter = SetUpOvTraceAdapter(*this);
    return adapter ? adapter->OnlyContourLineFill() : 0;
}

int CScatteredData::OnlyPropCalculate() {
    // The calculator reads no input of the adapter: a running worker is no reason to refuse,
    // only to leave the adapter and the data set alone.
    COvTraceAdapter* adapter = GetOvTraceAdapter();
    if (!adapter->GetTracerUser()->IsBusy()) SetUpOvTraceAdapter(*this);
    return adapter->OnlyPropCalculate();
}
