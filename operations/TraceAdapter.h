#pragma once
// Base of the map-operation adapters: one adapter gathers the parameters of one run, loads
// the values of one or two data sources into the data set, hands the boundary and fault
// outlines of the map to a tracer and lets it draw into the output layers.
//
// Also the home of the rules several operations share: the default boundary rectangle, the
// well map position, the output-layer rule and the missing-value modes.
#include <functional>
#include <string>
#include <vector>

#include "dialogs/ContourDataSource.h"
#include "model/ScatteredDataOption.h"
#include "platform/framework/FloatTypes.h"
#include "platform/framework/QWTypes.h"

class CQWMapFile;
class CQWMap;
class CQWLayer;
class CQWObjectBlock;
class CQWObjectLine;
class CQWVariant;
class CScatteredData;
class CScatteredTracer;
class CWellDataManager;

// ---- shared rules -------------------------------------------------------------------------

// The well-head table and the ending of the stratum-boundary tables.
inline constexpr const char* WELL_HEAD_TABLE = "井位数据";
inline constexpr const char* BOUNDARY_TABLE_ENDING = "界限数据";
// Type name of a well's point object in the well layer.
inline constexpr const char* WELL_POINT_TYPE_NAME = "井位";
// Type name of the fault polygon member of a fault block.
inline constexpr const char* FAULT_POLYGON_TYPE_NAME = "断层多边形";

// A data-source name "<table>.<column>": the first two parts between dots. Empty parts do not
// count, so "井位数据." is incomplete.
struct TRACEDATASOURCE {
    std::string table;
    std::string column;
    bool complete = false;  // both parts are there
};
TRACEDATASOURCE SplitDataSource(const std::string& source);
bool IsBoundaryTable(const std::string& table);

// The default boundary rectangle of a map rectangle: normalised, then widened on every side
// by a fortieth of its larger side. False when the map has no extent (no objects, or all of
// them at one point), in which case `out` is unchanged.
bool ComputeDefaultBoundaryRect(const FLOATRECT& mapRect, FLOATRECT& out);

enum class DefaultBoundaryResult {
    Declined,  // the user answered "No"
    NoExtent,  // the map gave no rectangle; the user was told
    Made,      // the rectangle is in the boundary layer
};
// Asks whether to make the default boundary, and makes it in `boundaryLayer` (a closed,
// unsmoothed five-point polyline) from the extent of `map`.
DefaultBoundaryResult CreateDefaultBoundary(CQWMap& map, CQWLayer& boundaryLayer);

// The output-layer rule: the map's layer of that name, emptied when `clear` is set; a missing
// layer is created in map coordinates and put first in the layer order.
CQWLayer* GetOrCreateLayer(CQWMap& map, const std::string& name, int clear);

// An output layer is emptied before it is written, so it must not be one of the run's input
// layers (boundary, fault, well or any other the run reads): that would lose them. Returns
// the message to show when `output` names one of `inputs` (empty names are ignored), else
// an empty text. Every run that writes layers asks this before it empties anything.
std::string OutputLayerRefusal(const std::string& output, const std::vector<std::string>& inputs);

// Which object of the well layer gives a well's position.
enum class WellLayerMatch {
    WellPointType,  // the object of the well's name with type name "井位", when it is a point
    AnyPoint,       // the first point object of the well's name, whatever its type name
};
// The well's map position by the shared rule: the point object of the well layer (already in
// map coordinates); else the well's position at the top of the stratum (first valid stratum
// at or below it, else the last at or above it) when a stratum is given and the well has
// strata in that grade; else the well head, translated from world to map coordinates.
// Null `wellLayer` skips the first step; null `map` keeps world coordinates. False, with x
// and y unchanged, for an unknown well or one without coordinates.
bool GetWellMapPosition(const CQWMap* map, const CWellDataManager& wells, const CQWLayer* wellLayer,
                        WellLayerMatch match, int well, int stratum, int grade, double& x, double& y);

// A cell of a well table holds a value: read, not null, and not empty text.
bool IsCellValue(const CQWVariant& cell);

// The nodes of a line after the map library's near-point removal (distance 10), applied to a
// copy so the map keeps its points.
std::vector<QWPOINT> ThinnedFaultNodes(const CQWObjectLine& line);
// The closed outline of a fault block: wall line 0 followed by wall line 1 of the first
// boundary of its "断层多边形" fill; empty when the block has none.
std::vector<QWPOINT> FaultBlockOutline(const CQWObjectBlock& block);

// ---- the adapter --------------------------------------------------------------------------

class CTraceAdapter : public CContourDataSource {
public:
    CTraceAdapter();
    ~CTraceAdapter() override;
    CTraceAdapter(const CTraceAdapter&) = delete;
    CTraceAdapter& operator=(const CTraceAdapter&) = delete;

    // The run: settings from the options, the dialog, settings back, borders, output layers,
    // tracing. 1 done, 0 refused or cancelled. The argument is not used.
    virtual int Trace(int unused = 0);
    // The parameter dialog; 0 when cancelled.
    virtual int AskParameters() = 0;
    // 0 when there is no point-data set of that name, else 1.
    virtual int LoadFromPointData(const std::string& name, int first) = 0;
    virtual int LoadFromWellTable(const std::string& source, int stratum, int first) = 0;
    // 1 iff at least one outer border was given to the tracer.
    virtual int SetupBorders(CScatteredTracer* tracer);

    void SetTracer(CScatteredTracer* tracer) { m_pTracer = tracer; }
    void SetMapFile(CQWMapFile* mapFile) { m_pMapFile = mapFile; }
    void SetWellDataManager(CWellDataManager* manager) { m_pWellDataManager = manager; }
    void SetScatteredData(CScatteredData* data) { m_pScatteredData = data; }
    void SetLayerNames(const std::string& well, const std::string& fault, const std::string& boundary);

    // CContourDataSource: what the contour dialogs hand over and ask for.
    void ApplySourceSettings(const TRACESOURCESETTINGS& settings) override;
    // Loads source A from row 0 and B after it. Every check runs before the data set is
    // emptied, so a refused call (after its message) leaves the data set as it was.
    int FillScatteredData() override;
    int HasValidData() override;
    CScatteredData* GetScatteredData() override { return m_pScatteredData; }

    // The output-layer rule on the active map; null without one.
    CQWLayer* GetOrCreateLayer(const std::string& name, int clear);
    // The well's map position at the stratum (else the well head); 1 when translated.
    int GetWellLocation(int stratum, double* x, double* y, int well, int grade);
    int GetWellCount() const;
    // 0 when there is no set of that name.
    int GetPointDataCount(const std::string& name) const;
    // 1 iff the set exists and some record has a value.
    int PointDataHasValue(const std::string& name) const;
    // Clears the variant, then reads one cell of the well-head table or of the well's stratum
    // record in a boundary table; anything else leaves it cleared.
    void GetWellValue(const std::string& table, const std::string& column, int stratum, CQWVariant* value,
                      int well) const;
    // 1 iff some well's cell of the source holds a value.
    int WellTableHasValue(const std::string& source, int stratum) const;
    // Append "<table>.<alias>" of every column of that type, the name of every point-data set
    // of that type, the name of every layer of that kind of the active map.
    void ListWellTableColumns(std::vector<std::string>* out, const std::string& table, char type) const;
    void ListPointDataNames(std::vector<std::string>* out, char type) const;
    void ListLayerNames(std::vector<std::string>* out, int type) const;

    // Settings.
    const std::string& GetDataSourceA() const { return m_strFieldA; }
    void SetDataSourceA(const std::string& source, int stratum) { m_strFieldA = source; m_iUnitA = stratum; }
    int GetStratumA() const { return m_iUnitA; }
    const std::string& GetDataSourceB() const { return m_strFieldB; }
    void SetDataSourceB(int use, const std::string& source, int stratum) {
        m_bUseB = use;
        m_strFieldB = source;
        m_iUnitB = stratum;
    }
    int GetUseB() const { return m_bUseB; }
    int GetStratumB() const { return m_iUnitB; }
    const std::string& GetLineLayerName() const { return m_strLineLayer; }
    const std::string& GetFillLayerName() const { return m_strFillLayer; }
    void SetOutputLayerNames(const std::string& line, const std::string& fill) {
        m_strLineLayer = line;
        m_strFillLayer = fill;
    }
    // Missing-value settings: mode 0, 1 or 2 (AbsenceMode), the fixed value of mode 1 and
    // the value that counts as missing (empty: none), both as text.
    void SetMissingValue(int mode, const std::string& fixedText, const std::string& nullText) {
        m_iDealNull = mode;
        m_strSubValue = fixedText;
        m_strNullValue = nullText;
    }
    int GetMissingValueMode() const { return m_iDealNull; }
    const std::string& GetFixedValueText() const { return m_strSubValue; }
    const std::string& GetNullValueText() const { return m_strNullValue; }
    int GetUseFault() const { return m_bUseFault; }
    void SetUseFault(int use) { m_bUseFault = use; }
    int GetUseBoundary() const { return m_bUseBoundary; }
    void SetUseBoundary(int use) { m_bUseBoundary = use; }
    const std::string& GetWellLayerName() const { return m_strWellLayer; }
    const std::string& GetFaultLayerName() const { return m_strFaultLayer; }
    const std::string& GetBoundaryLayerName() const { return m_strBoundaryLayer; }
    CQWMapFile* GetMapFile() const { return m_pMapFile; }
    CWellDataManager* GetWellDataManager() const { return m_pWellDataManager; }
    CScatteredTracer* GetTracer() const { return m_pTracer; }

    // The outlines SetupBorders hands to a tracer, for callers that hand them on themselves.
    struct BORDER {
        std::vector<QWPOINT> points;
        int closed = 1;
    };
    struct BORDERS {
        std::vector<BORDER> outer;  // always closed
        std::vector<BORDER> inner;  // faults, with their own closed flags
    };
    // The boundary step of SetupBorders without the tracer: offers and makes the default
    // rectangle when needed, then reads the outlines. False when the step ends without a
    // boundary (declined, no extent, no active map); `out` may then hold nothing.
    bool CollectBorders(BORDERS& out);

protected:
    // Trace empties the output layers (by the clear-layer options) just before the tracer
    // runs; a run whose tracer still asks the user and empties them itself says false.
    virtual bool EmptiesLayersBeforeTracing() const { return true; }
    // The missing-value mode, with a mode that no run knows taken as "ignore".
    AbsenceMode GetAbsenceMode() const;
    // Checks of the value settings before anything is loaded; shows its message and
    // returns 0 when they cannot be used. The text branch takes any text.
    virtual int CheckValueSettings() { return 1; }
    // The adapter's well database, else the process-wide one.
    CWellDataManager* Wells() const;
    CQWMap* ActiveMap() const;
    // World to map coordinates by the active map (as they are without one); false for a
    // position that cannot place a point.
    bool WorldToMap(double wx, double wy, FLOATPOINT& map) const;

    // Row storage of the loaders. A row gets its position only when it keeps a point, so a
    // row whose value is missing cannot void an earlier point at the same place. Raises the
    // invalid-argument exception, before anything changes, when rows first..first+count-1
    // are not all in the data set.
    void BeginLoad(int first, int count);
    void KeepPoint(int row, const FLOATPOINT& position);   // an origin point
    void BlankPoint(int row, const FLOATPOINT& position);  // a blank point (SPK_BLANK alone)
    void DropPoint(int row);                               // no point (kind 0)
    // Sets the kinds of the blank and dropped rows, all at once.
    void EndLoad();
    // One load from a well table: for every well, rows first on, its map position (null when
    // the well has none; the row is then dropped) and its cell, between BeginLoad and EndLoad.
    void LoadWellCells(const std::string& source, int stratum, int first,
                       const std::function<void(int row, const FLOATPOINT* position, const CQWVariant& cell)>& store);

    std::string m_strFieldA;          // data source A
    int m_iUnitA = 0;                 // stratum of A; negative = none
    int m_bUseB = 0;                  // a second source B is loaded after A
    std::string m_strFieldB;
    int m_iUnitB = 0;
    std::string m_strLineLayer;       // receives the lines
    std::string m_strFillLayer;       // receives the fills
    int m_iDealNull = 0;              // missing-value mode
    std::string m_strSubValue = "-9999";  // fixed value of mode 1, as text
    std::string m_strNullValue;       // value that counts as missing; empty = none
    int m_bUseFault = 0;              // faults are handed to the tracer
    int m_bUseBoundary = 0;           // a boundary is required
    std::string m_strFaultLayer;
    std::string m_strBoundaryLayer;
    std::string m_strWellLayer;
    CQWMapFile* m_pMapFile = nullptr;             // borrowed
    CWellDataManager* m_pWellDataManager = nullptr;  // borrowed
    CScatteredData* m_pScatteredData = nullptr;   // borrowed
    CScatteredTracer* m_pTracer = nullptr;        // borrowed

private:
    // What FillScatteredData will do with one source, decided before anything changes.
    struct SOURCEPLAN {
        bool pointData = false;  // a point-data set of that name exists
        int count = 0;           // rows it takes
    };
    SOURCEPLAN PlanSource(const std::string& source) const;

    // Rows of the current load whose kind changes at EndLoad: changing kinds one by one would
    // make the data set re-index its points once per row.
    std::vector<int> m_pendingBlank;
    std::vector<int> m_pendingDrop;
};
