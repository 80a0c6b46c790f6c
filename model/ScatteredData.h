#pragma once
// The store of scattered data and the host's entry into the system: points with map
// coordinates, a row-major value table, text categories per column, facies codes and the
// running minimum and maximum of every column.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/Interpolator.h"
#include "model/PointDuplicateIndex.h"
#include "model/PointSearcher.h"
#include "model/ScatteredPoint.h"
#include "model/ScatteredDataOption.h"
#include "model/ScatteredRecords.h"

class CAppendControlPointManager;
class CFaciesTracer;
class COvTraceAdapter;
class CDC;
class CView;
class CDataTracer;
class CQWMapFile;
class CQWMap;
class CRegionTracer;
class CSandTracer;
class CScatteredTracer;
class CWellDataManager;
struct MutiContourSinglePara;
struct REGIONRUNREPORT;

// What the last sand map made, for the host: the sand operations return 1 either way.
struct SANDMAPOUTCOME {
    int drawn = 0;         // some area was drawn
    std::string message;   // why nothing was, when so
};

class CScatteredData {
public:
    CScatteredData();
    ~CScatteredData();
    CScatteredData(const CScatteredData&) = delete;
    CScatteredData& operator=(const CScatteredData&) = delete;

    // Sizing
    void Initialize(int pointCount, int columnCount);
    void Clear();
    void SetDataReserve(int count);

    // Points
    int GetDataCount() const { return static_cast<int>(m_points.size()); }
    // Writable access may move points behind the duplicate index: it is rebuilt before the next add.
    CScatteredPoint* GetPointBuf();
    const CScatteredPoint* GetPointBuf() const { return m_points.data(); }
    void GetPoint(int row, CScatteredPoint& out) const;
    double GetX(int row) const;
    double GetY(int row) const;
    void SetPoint(int row, double x, double y);
    int AddBorderPoint(double x, double y);
    int AddCellNodePoint(double x, double y);
    int AddOriginPoint(double x, double y);
    int AddAppendedPoint(double x, double y);
    void ExchangeData(int a, int b);
    void ClearPointFlag();

    // Values
    int GetTypeCount() const { return m_columnCount; }
    double* GetDataBuf();
    const double* GetDataBuf() const { return m_values.data(); }
    void SetData(int row, int column, double value);
    double GetData(int row, int column) const;
    double GetMinValue(int column) const;
    double GetMaxValue(int column) const;

    // String (category) columns
    void SetStringData(int row, int column, const char* text);
    std::string GetStringData(int row, int column) const;
    void AddStringDataEnum(int column, const char* text);
    int GetStringDataEnumCount(int column) const;
    int GetStringDataEnumIndex(int column, const char* text) const;
    void GetStringDataTypeArray(int column, std::vector<std::string>& out) const;
    void SetStringDataTypeArray(int column, const std::vector<std::string>& in);
    int IsStringData(int column) const;
    double ConvertStringDataToData(int column, const char* text) const;
    std::string ConvertDataToStringData(int column, double value) const;

    // Facies codes
    void SetFacies(int row, int code);
    int GetFacies(int row) const;
    void SetFacies(const int* codes, int count);

    // The value at (x, y) by the interpolator's current method; NO_VALUE without a usable neighbour.
    double Interpolate(double x, double y, int column, int faciesKey, int skipMissing, int useFacies,
                       int checkSeparation);

    // Embedded engine objects
    CPointSearcher* GetPointSearcher() { return &m_pointSearcher; }
    CInterpolator* GetInterpolator() { return &m_interpolator; }

    // Context borrowed from the host
    void SetMapFile(CQWMapFile* mapFile) { m_pMapFile = mapFile; }
    CQWMapFile* GetMapFile() const { return m_pMapFile; }
    void SetWellDataManager(CWellDataManager* manager) { m_pWellDataManager = manager; }
    CWellDataManager* GetWellDataManager() const { return m_pWellDataManager; }
    void SetStratum(int grade, const char* name);
    int GetStratumGrade() const { return m_stratumGrade; }
    std::string GetStratumName() const { return m_stratumName; }

    // Bumped whenever points are added, removed, moved or re-kinded; caches keyed on the
    // point set compare it instead of trusting their own copies.
    std::uint64_t GetPointGeneration() const { return m_pointGeneration; }
    // Bumped whenever a value or a facies code may have changed.
    std::uint64_t GetValueGeneration() const { return m_valueGeneration; }

    // Host operations, each defined beside the map operation it runs.
    // The whole contour map: its settings dialog, then the outside library on a worker.
    // 1 once the worker was started (it decides the map's outcome), 0 when refused.
    int TraceContour();
    // The single stages of the outside library, each with its own dialog: a network saved
    // under a name, a property grid interpolated on a saved network, the contours and fills
    // of a saved property grid. 1 once the worker was started, 0 when refused or cancelled.
    // The result is registered by COvTraceAdapter::FinishStage once the worker has ended.
    int OnlyCreateTriNet();
    int OnlyInterploate();
    int OnlyContourLineFill();
    // The formula calculator over the saved property grids; always 1.
    int OnlyPropCalculate();
    // Draws the adapter's last network (triangles, the first corner's value) and the
    // polylines the library reported as problems, through map's view translation. The view
    // argument is not used.
    void DrawOvmesh(CDC* dc, CView* view, CQWMap* map);
    // Checks the "Boundary" and then the "Fault" layer's outlines, selecting what is wrong;
    // 1 when a problem was found. Clears the data set first.
    int CheckBorder();
    // Replaces the "Fault" layer's polylines by standardised outlines; 0. Keeps the data set.
    int FaultPolygonSmt();

    // The map of one batch entry (the entry stays the caller's). 1 when it was traced, 0 when
    // the entry was refused or drew nothing; the reason then goes to `message` when given.
    int MultiContour(MutiContourSinglePara* entry, std::string* message = nullptr);

    // Hands the "Boundary" layer's outlines (after offering the default rectangle when the
    // layer is empty) and, with useFault, the "Fault" layer's footwall lines and fault blocks
    // to one of the own tracers. useBoundary is output only: 1 iff outer boundaries were
    // handed over. Returns 1 when they were, or when the map has nothing to frame; else 0.
    int AddBorderToTracer(CScatteredTracer* tracer, int& useBoundary, int useFault);

    // The zoning map: the zoning dialog, the step dialog, then the zoning tracer. 1 when a
    // map was traced, 0 when refused, cancelled or nothing was traced. `report`, when given,
    // receives what the run leaves for its caller.
    int TraceRegion(REGIONRUNREPORT* report = nullptr);
    // The embedded zoning tracer, made on first use.
    CRegionTracer* GetRegionTracer();
    // The oil-water map (TraceSandDistributing) and the multi-class sand connectivity map
    // (TraceMultiSandDistributing); both always return 1.
    int TraceSandDistributing();
    int TraceMultiSandDistributing();
    const SANDMAPOUTCOME& GetLastSandOutcome() const { return m_lastSandOutcome; }

    // The embedded sand tracer, made on first use; Clear empties it with the data.
    CSandTracer* GetSandTracer();

    // The embedded outside-library adapter, made on first use and owned by the data set.
    COvTraceAdapter* GetOvTraceAdapter();
    // The numeric-data tracer, made on first use, owned by the data set and cleared with it.
    CDataTracer* GetDataTracer();

    // The facies map: its dialog, whose answers are remembered in m_option (1 confirmed,
    // 0 cancelled), and the map traced from those remembered settings without a question
    // (1 drawn; 0 when the source is unusable, the well group is gone, an output layer is an
    // input layer or the boundary step refused, and then both layers are as they were).
    int SetupTraceFacies();
    int TraceFacies();
    // The virtual wells' display dialog: the circle radius in millimetres; 1 on OK.
    static int ShowOption();
    // The facies tracer and the virtual-well editor, owned by the data set.
    CFaciesTracer* GetFaciesTracer();
    CAppendControlPointManager* GetAppendControlPointManager();
    // The active map of the map document; null without one.
    CQWMap* GetMap() const;

    // Process-wide remembered settings of the map operations.
    static CScatteredDataOption m_option;

private:
    int AddPoint(double x, double y, double tolerance, BYTE kind, bool mergeIntoExisting);
    void CheckTableIndex(int row, int column) const;
    void EnsureDuplicateIndex();
    void ForgetQuery() { m_query.valid = false; }
    void PointsChanged() { ++m_pointGeneration; ForgetQuery(); }
    void ValuesChanged() { ++m_valueGeneration; ForgetQuery(); }
    // Fills the interpolator's neighbour list for Interpolate.
    void SearchData(double x, double y, int column, int faciesKey, int skipMissing, int useFacies,
                    int checkSeparation);

    // Engine objects first, in this order: the searcher sits at the very start of the object.
    CPointSearcher m_pointSearcher;
    CInterpolator m_interpolator;

    int m_columnCount = 1;
    std::vector<CScatteredPoint> m_points;
    std::vector<double> m_values;                     // row-major, row * column count + column
    std::vector<int> m_facies;                        // one code per point made
    std::vector<int> m_stringFlags;                   // 1 for a category column
    std::vector<std::vector<std::string>> m_enums;    // distinct texts in order of first appearance
    std::vector<double> m_minValues;
    std::vector<double> m_maxValues;

    // Arguments of the last nearest-data search; invalid after any change of points or values.
    struct RememberedQuery {
        bool valid = false;
        double x = NO_VALUE, y = NO_VALUE;
        int column = 0, faciesKey = 0, skipMissing = 0, useFacies = 0, checkSeparation = 0;
        std::uint64_t listGeneration = 0;  // the interpolator's list as this search left it
    } m_query;

    CQWMapFile* m_pMapFile = nullptr;
    CWellDataManager* m_pWellDataManager = nullptr;
    int m_stratumGrade = 0;
    std::string m_stratumName;

    CPointDuplicateIndex m_duplicates;
    bool m_duplicatesStale = false;
    std::uint64_t m_pointGeneration = 0;
    std::uint64_t m_valueGeneration = 0;

    struct RegionTracerDeleter {
        void operator()(CRegionTracer* tracer) const;
    };
    std::unique_ptr<CRegionTracer, RegionTracerDeleter> m_pRegionTracer;
    // Saves the virtual wells while the facies network still exists, then forgets both.
    void ClearFaciesMap();
    struct FaciesTracerDeleter {
        void operator()(CFaciesTracer* tracer) const;
    };
    struct AppendControlPointManagerDeleter {
        void operator()(CAppendControlPointManager* manager) const;
    };
    std::unique_ptr<CFaciesTracer, FaciesTracerDeleter> m_pFaciesTracer;
    struct SandTracerDeleter {
        void operator()(CSandTracer* tracer) const;
    };
    std::unique_ptr<CSandTracer, SandTracerDeleter> m_pSandTracer;
    struct DataTracerDeleter {
        void operator()(CDataTracer* tracer) const;
    };
    std::unique_ptr<CDataTracer, DataTracerDeleter> m_pDataTracer;
    // After the tracer, so it goes before it: its last save reads the tracer's network.
    std::unique_ptr<CAppendControlPointManager, AppendControlPointManagerDeleter> m_pAppendControlPointManager;
    void ClearTracers();
    SANDMAPOUTCOME m_lastSandOutcome;

    // Last, so it goes first: its worker reads everything above.
    struct OvTraceAdapterDeleter {
        void operator()(COvTraceAdapter* adapter) const;
    };
    std::unique_ptr<COvTraceAdapter, OvTraceAdapterDeleter> m_pOvTraceAdapter;
};
