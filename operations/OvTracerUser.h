#pragma once
// The runner of the outside library: makes its three calls region by region for one
// adapter, on the caller's thread or on a worker thread it owns, and reports failures in
// message boxes. Only one piece of work runs at a time: a request while a worker runs is
// refused with a message (waiting would freeze the caller while the worker may itself be
// waiting for the user to close a message box).
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/meshline/Meshline.h"

class COvTraceAdapter;
class CTriangleGrid;
class CProgressMess;

// The library's three calls. Tests put a scripted stand-in in their place.
struct MESHLINECALLS {
    decltype(&OvGenerateTriangleNet) generateTriangleNet = &OvGenerateTriangleNet;
    decltype(&OvInterploateTrangleNet) interpolateTriangleNet = &OvInterploateTrangleNet;
    decltype(&OvGenerateAndFillContour) generateAndFillContour = &OvGenerateAndFillContour;
};

// 0 while a work body runs (in any runner), 1 otherwise. Nested bodies (the whole run's
// stages) leave it 0 until the outermost one ends.
extern std::atomic<int> g_bTraceFinished;

// The library's method code of an interpolation method index; -1 maps to nothing.
unsigned MeshlineMethodCode(int methodIndex);

// The request refused while a worker runs.
inline constexpr const char* TRACE_BUSY_MESSAGE = "上一次计算还没有结束，请稍候再试!";

class COvTracerUser {
public:
    explicit COvTracerUser(COvTraceAdapter* adapter);
    virtual ~COvTracerUser();  // waits for the worker
    COvTracerUser(const COvTracerUser&) = delete;
    COvTracerUser& operator=(const COvTracerUser&) = delete;

    // asynchronous 0: the work now, 1 iff it succeeded. Otherwise a worker starts and the
    // result is 1, or 0 when refused because a worker still runs.
    virtual int RunAll(COvTraceAdapter* adapter, CTriangleGrid* network, int asynchronous);
    virtual int BuildTriNet(COvTraceAdapter* adapter, CTriangleGrid* network, int asynchronous);
    virtual int Interpolate(COvTraceAdapter* adapter, CTriangleGrid* network, int asynchronous);
    virtual int TraceAndFill(COvTraceAdapter* adapter, CTriangleGrid* network, int asynchronous);
    virtual void ShowProgress();
    virtual void HideProgress();

    // Wait cursor and progress window around one stage; EndStage closes them, shows the
    // stage's failure message when it failed, with the library's reports of that stage (for
    // region `region`, -1 unknown), and gives the body's result (2 or 1).
    void BeginStage();
    int EndStage(int last, const char* failure, int region = -1);
    std::string FailureWithReports(const char* failure, int region) const;

    // The work bodies: 2 success, 1 failure; the whole run returns 0 (its outcome is kept
    // in GetLastResult).
    int RunAllWork();
    int BuildTriNetWork();
    int InterpolateWork();
    int TraceAndFillWork();

    bool IsBusy() const { return m_busy.load(); }
    // Waits for a started worker to end; the result of the last work done (2 or 1), 0 when
    // none has been done.
    int WaitForWorker();
    int GetLastResult() const { return m_lastResult.load(); }

    void SetLibraryCalls(const MESHLINECALLS& calls) { m_calls = calls; }
    CProgressMess* GetProgress() const { return m_pProgress.get(); }
    COvTraceAdapter* GetAdapter() const { return m_pAdapter; }
    CTriangleGrid* GetNetwork() const { return m_pNetwork; }

private:
    using Body = int (COvTracerUser::*)();
    int Run(COvTraceAdapter* adapter, CTriangleGrid* network, int asynchronous, Body body, bool wholeRun);
    // The body on the worker, with every exception stopped at the thread's root.
    void ThreadProc(Body body, bool wholeRun);
    int RunWholeStages();

    COvTraceAdapter* m_pAdapter;
    CTriangleGrid* m_pNetwork = nullptr;
    std::unique_ptr<CProgressMess> m_pProgress;
    MESHLINECALLS m_calls;
    std::mutex m_startLock;      // one request at a time
    std::thread m_worker;
    std::atomic<bool> m_busy{false};
    std::atomic<int> m_lastResult{0};
    int m_wholeRunOutcome = 0;   // 2 when every stage of the whole run succeeded
    std::string m_controlLayer;  // of the contour configuration, taken when the whole run is requested
};
