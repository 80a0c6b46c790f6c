#include "operations/OvTracerUser.h"

#include <algorithm>
#include <exception>
#include <string>

#include "model/ContourConfig.h"
#include "operations/OvTraceAdapter.h"
#include "operations/ProgressMess.h"
#include "platform/datastore/GeneralDataManager.h"
#include "platform/datastore/TriangleGrid.h"
#include "platform/framework/Exceptions.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/MessageBox.h"

std::atomic<int> g_bTraceFinished{1};

namespace {

std::atomic<int> g_traceBodyDepth{0};

// Marks a work body as running for its lifetime; the flag comes back only when the
// outermost body (of every runner) has ended.
class TraceBodyScope {
public:
    TraceBodyScope() {
        g_traceBodyDepth.fetch_add(1);
        g_bTraceFinished.store(0);
    }
    ~TraceBodyScope() {
        if (g_traceBodyDepth.fetch_sub(1) == 1) g_bTraceFinished.store(1);
    }
    TraceBodyScope(const TraceBodyScope&) = delete;
    TraceBodyScope& operator=(const TraceBodyScope&) = delete;
};

std::string ExceptionText() {
    try {
        throw;
    } catch (const CException& e) {
        return e.GetErrorMessage();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "未知错误";
    }
}

std::vector<MlLinePair> ToLibraryPairs(const std::vector<std::vector<GRIDLINE>>& pairs) {
    std::vector<MlLinePair> out;
    out.reserve(pairs.size());
    for (const auto& pair : pairs)
        out.emplace_back(pair.size() > 0 ? pair[0] : MlLine{}, pair.size() > 1 ? pair[1] : MlLine{});
    return out;
}

std::vector<std::vector<GRIDLINE>> ToGridPairs(const std::vector<MlLinePair>& pairs) {
    std::vector<std::vector<GRIDLINE>> out;
    out.reserve(pairs.size());
    for (const auto& pair : pairs) out.push_back({pair.first, pair.second});
    return out;
}

// Registers a copy of the network under its name, replacing a grid of the same name.
void RegisterGrid(CTriangleGridManager* manager, const CTriangleGrid& network, const std::string& name) {
    if (!manager) return;
    auto grid = std::make_unique<CTriangleGrid>();
    network.CopyTo(grid.get());
    grid->SetName(name);
    if (manager->FindGrid(name) >= 0) manager->DeleteGrid(name);
    manager->AddGrid(std::move(grid));
    manager->SetCurrentGrid(manager->GetGridCount() - 1);
}

struct REGIONCONTOURS {
    std::vector<MlPoint> points;
    std::vector<std::vector<int>> lines;
    std::vector<double> lineValues;
    std::vector<std::vector<int>> rings;
    std::vector<double> ringValues;
};

}  // namespace

unsigned MeshlineMethodCode(int methodIndex) {
    switch (methodIndex) {
    case 1: return kMethodThinPlateSpline;
    case 2: return kMethodKriging;
    case 4: return kMethodInverseDistance;
    default: return kMethodDiscreteSmooth;  // 0, 3 (the trend surface goes the same way) and unknown
    }
}

COvTracerUser::COvTracerUser(COvTraceAdapter* adapter)
    : m_pAdapter(adapter), m_pProgress(std::make_unique<CProgressMess>()) {
    g_pIProgress = m_pProgress.get();
}

COvTracerUser::~COvTracerUser() {
    WaitForWorker();
    // Another runner may have published its own receiver since: leave that one alone.
    if (g_pIProgress == m_pProgress.get()) g_pIProgress = nullptr;
}

int COvTracerUser::WaitForWorker() {
    std::lock_guard<std::mutex> guard(m_startLock);
    if (m_worker.joinable()) m_worker.join();
    return m_lastResult.load();
}

int COvTracerUser::RunAll(COvTraceAdapter* adapter, CTriangleGrid* network, int asynchronous) {
    return Run(adapter, network, asynchronous, &COvTracerUser::RunAllWork, true);
}
int COvTracerUser::BuildTriNet(COvTraceAdapter* adapter, CTriangleGrid* network, int asynchronous) {
    return Run(adapter, network, asynchronous, &COvTracerUser::BuildTriNetWork, false);
}
int COvTracerUser::Interpolate(COvTraceAdapter* adapter, CTriangleGrid* network, int asynchronous) {
    return Run(adapter, network, asynchronous, &COvTracerUser::InterpolateWork, false);
}
int COvTracerUser::TraceAndFill(COvTraceAdapter* adapter, CTriangleGrid* network, int asynchronous) {
    return Run(adapter, network, asynchronous, &COvTracerUser::TraceAndFillWork, false);
}

void COvTracerUser::ShowProgress() {
    g_pIProgress = m_pProgress.get();
    m_pProgress->Create();
}

void COvTracerUser::HideProgress() { m_pProgress->Close(); }

void COvTracerUser::BeginStage() {
    AfxSetCursor(IDC_WAIT);
    ShowProgress();
}

int COvTracerUser::EndStage(int last, const char* failure, int region) {
    // The window and the cursor go before the failure is shown.
    HideProgress();
    AfxSetCursor(IDC_ARROW);
    if (!last) AfxMessageBox(FailureWithReports(failure, region), MB_OK);
    return last ? 2 : 1;
}

std::string COvTracerUser::FailureWithReports(const char* failure, int region) const {
    // The library says why; a bare failure would leave the user guessing which input to mend.
    std::string text = failure;
    const CProgressMess* reports = m_pProgress.get();
    if (!reports) return text;
    const std::vector<int>* faults = m_pAdapter ? &m_pAdapter->GetFaultIndexes() : nullptr;
    for (std::size_t k = 0; k < reports->m_problemCodes.size(); ++k) {
        const unsigned code = reports->m_problemCodes[k];
        const unsigned index = k < reports->m_problemIndexes.size() ? reports->m_problemIndexes[k] : 0;
        text += "\n";
        if (region >= 0) text += "区域" + std::to_string(region + 1) + ": ";
        text += k < reports->m_problemTexts.size() ? reports->m_problemTexts[k] : std::string();
        text += " (问题" + std::to_string(code);
        if (code == kProblemFault && faults && index < faults->size())
            text += ", 断层图层第" + std::to_string((*faults)[index] + 1) + "个对象";
        else if (code == kProblemDataPoint)
            text += ", 数据点" + std::to_string(index + 1);
        text += ")";
    }
    return text;
}

int COvTracerUser::Run(COvTraceAdapter* adapter, CTriangleGrid* network, int asynchronous, Body body,
                       bool wholeRun) {
    {
        std::lock_guard<std::mutex> guard(m_startLock);
        if (m_busy.load()) {
            AfxMessageBox(TRACE_BUSY_MESSAGE, MB_OK);
            return 0;
        }
        if (m_worker.joinable()) m_worker.join();
        m_pAdapter = adapter;
        m_pNetwork = network;
        if (wholeRun) m_controlLayer = CContourConfig::Instance()->strControlLayer;
        m_busy.store(true);
        if (asynchronous) {
            m_worker = std::thread(&COvTracerUser::ThreadProc, this, body, wholeRun);
            return 1;
        }
    }
    ThreadProc(body, wholeRun);
    return m_lastResult.load() == 2 ? 1 : 0;
}

void COvTracerUser::ThreadProc(Body body, bool wholeRun) {
    int result = 1;
    try {
        result = (this->*body)();
        if (wholeRun) result = m_wholeRunOutcome;
    } catch (...) {
        // Nothing may end the process from here: the bodies report their own failures, so
        // this is only what escaped them.
        const std::string text = ExceptionText();
        try {
            AfxMessageBox(text, MB_OK);
        } catch (...) {
        }
        result = 1;
    }
    m_lastResult.store(result);
    m_busy.store(false);
}

int COvTracerUser::BuildTriNetWork() {
    TraceBodyScope running;
    BeginStage();
    COvTraceAdapter* adapter = m_pAdapter;
    CTriangleGrid* network = m_pNetwork;
    const std::vector<MlLine>& boundaries = adapter->GetBoundaryPolygons();
    int last = 0;
    int built = 0;
    bool failedByException = false;
    try {
        for (const MlLine& boundary : boundaries) {
            MlNodes nodes;
            MlIndexLists lists;
            MlTriangles triangles;
            last = m_calls.generateTriangleNet(adapter->GetFaultLines(), adapter->GetReverseFaults(), boundary,
                                               adapter->GetDataPoints(), adapter->GetTraceParameters().dGridStep,
                                               nodes, lists, triangles);
            if (!last) break;
            auto lock = network->LockContent();
            network->AddRegion(std::move(nodes), std::move(lists), std::move(triangles));
            ++built;
        }
    } catch (...) {
        failedByException = true;
        last = 0;
        AfxMessageBox("构三角网异常 ", MB_OK);
    }
    {
        auto lock = network->LockContent();
        if (failedByException) {
            // Regions without their boundaries would mislead the later stages: drop them.
            const double minValue = network->GetMinValue(), maxValue = network->GetMaxValue();
            network->Clear();
            network->SetValueRange(minValue, maxValue);
        } else {
            // One boundary per region built, so every per-region list lines up.
            network->GetBoundaryPolygons().assign(boundaries.begin(), boundaries.begin() + built);
        }
        if (last) network->GetReverseFaultPairs() = ToGridPairs(adapter->GetReverseFaults());
    }
    {
        // The network view draws these under the document's lock.
        CQWMapFile* file = adapter->GetMapFile();
        auto lock = file ? file->Lock() : std::unique_lock<std::recursive_mutex>();
        adapter->GetReportedPolylines() = m_pProgress->m_problemLines;
    }
    return EndStage(last, "构网失败!", last ? -1 : built);
}

int COvTracerUser::InterpolateWork() {
    TraceBodyScope running;
    BeginStage();
    COvTraceAdapter* adapter = m_pAdapter;
    CTriangleGrid* network = m_pNetwork;
    const TRACE_PARA& para = adapter->GetTraceParameters();
    int last = 0;
    int failedRegion = -1;
    try {
        std::vector<MlLinePair> reverseFaults;
        int regions = 0;
        {
            auto lock = network->LockContent();
            reverseFaults = ToLibraryPairs(network->GetReverseFaultPairs());
            regions = network->GetRegionCount();
        }
        const std::vector<int> noFlags;
        const std::vector<MlPoint> noData;
        for (int r = 0; r < regions; ++r) {
            // The network is the adapter's own (or the whole run's), which only this worker
            // writes while it runs: the library reads it in place, and the values are written
            // under the lock at the end, for the views that draw it meanwhile. Read through a
            // const grid: a region shared with a stored copy stays shared until the values come.
            const CTriangleGrid& source = *network;
            const MlNodes& nodes = source.GetNodes(r);
            const MlIndexLists& lists = source.GetNodeIndexLists(r);
            const MlTriangles& triangles = source.GetTriangles(r);
            const auto& flags = adapter->GetFixedFlags();
            const auto& hard = adapter->GetHardData();
            std::vector<double> values;
            const double smooth = para.dSmoothCoef > 0 ? para.dSmoothCoef : 0.0;
            last = m_calls.interpolateTriangleNet(
                reverseFaults, nodes, lists, triangles, r < static_cast<int>(flags.size()) ? flags[r] : noFlags,
                r < static_cast<int>(hard.size()) ? hard[r] : noData, MeshlineMethodCode(para.iSelMethod),
                adapter->GetUseFault(), static_cast<unsigned>(smooth), para.iSmoothtimes, values);
            if (!last) {
                if (failedRegion < 0) failedRegion = r;
                continue;
            }
            auto lock = network->LockContent();
            GRIDNODES& target = network->GetNodes(r);
            // The library may answer with more values than nodes; never write past them.
            const std::size_t n = std::min(values.size(), target.size());
            for (std::size_t k = 0; k < n; ++k) target[k][2] = values[k] * para.dCoefA + para.dCoefB;
        }
    } catch (...) {
        AfxMessageBox("场数据插值异常: " + ExceptionText(), MB_OK);
    }
    return EndStage(last, "插值失败!", failedRegion);
}

int COvTracerUser::TraceAndFillWork() {
    TraceBodyScope running;
    BeginStage();
    COvTraceAdapter* adapter = m_pAdapter;
    CTriangleGrid* network = m_pNetwork;
    const TRACE_PARA& para = adapter->GetTraceParameters();
    int last = 0;
    if (!adapter->GetFillLayerName().empty() && para.StepValue.empty()) {
        // Fills need a step to take their brush from; say so before any layer is touched.
        AfxMessageBox("没有等值线分级，无法填充!", MB_OK);
    } else {
        // Every region is traced before anything is written, so the layers are emptied only
        // when there is something to put in their place.
        std::vector<REGIONCONTOURS> traced;
        try {
            int regions = 0;
            {
                auto lock = network->LockContent();
                regions = network->GetRegionCount();
            }
            for (int r = 0; r < regions; ++r) {
                // Read in place (only this worker writes the network while it runs), through a
                // const grid, which never copies a shared region.
                const CTriangleGrid& source = *network;
                const MlNodes& nodes = source.GetNodes(r);
                const MlIndexLists& lists = source.GetNodeIndexLists(r);
                const MlTriangles& triangles = source.GetTriangles(r);
                REGIONCONTOURS out;
                last = m_calls.generateAndFillContour(nodes, lists, triangles, adapter->GetContourValues(),
                                                      para.dGridStep / 10.0, out.points, out.lines, out.lineValues,
                                                      out.rings, out.ringValues);
                if (last) traced.push_back(std::move(out));
            }
        } catch (...) {
            AfxMessageBox("追踪等值线异常: " + ExceptionText(), MB_OK);
        }
        if (!traced.empty()) {
            try {
                adapter->CreateColorLegend();
                bool first = true;
                for (REGIONCONTOURS& region : traced) {
                    adapter->GetContourPoints() = std::move(region.points);
                    adapter->GetContourLines() = std::move(region.lines);
                    adapter->GetContourLineValues() = std::move(region.lineValues);
                    adapter->GetFillRings() = std::move(region.rings);
                    adapter->GetFillValues() = std::move(region.ringValues);
                    adapter->OutputContours(first ? 1 : 0, m_pProgress.get());
                    first = false;
                }
            } catch (...) {
                last = 0;
                AfxMessageBox("追踪等值线异常: " + ExceptionText(), MB_OK);
            }
        }
    }
    return EndStage(last, "填充失败!");
}

int COvTracerUser::RunAllWork() {
    TraceBodyScope running;
    m_wholeRunOutcome = RunWholeStages();
    return 0;
}

int COvTracerUser::RunWholeStages() {
    COvTraceAdapter* adapter = m_pAdapter;
    CTriangleGrid* given = m_pNetwork;
    const TRACE_PARA& para = adapter->GetTraceParameters();
    CTriangleGrid local;
    {
        auto lock = given->LockContent();
        given->CopyTo(&local);
    }
    struct Restore {
        COvTracerUser* user;
        CTriangleGrid* network;
        ~Restore() { user->m_pNetwork = network; }
    } restore{this, given};
    m_pNetwork = &local;

    if (BuildTriNetWork() != 2) return 1;
    if (para.bSaveGrid)
        RegisterGrid(CGeneralDataManager::Instance()->GetGridDataManager(), local, para.strGridName);
    adapter->CollectRegionDataPoints(&local);
    adapter->MarkFixedNodes(&local, m_controlLayer);
    if (InterpolateWork() != 2) return 1;
    {
        // Handed over, not copied: the interpolated network becomes the adapter's, and the
        // lines are traced from it there.
        auto lock = given->LockContent();
        given->TakeFrom(local);
    }
    m_pNetwork = given;
    const int traced = TraceAndFillWork();
    // Registered after the tracing, so that the stored copy and the tracing's own memory are
    // not held at once.
    if (para.bSaveProp)
        RegisterGrid(CGeneralDataManager::Instance()->GetPropDataManager(), *given, para.strPropName);
    return traced == 2 ? 2 : 1;
}
