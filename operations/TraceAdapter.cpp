/*
 * Carries a tracing run from stored settings to drawn layers, and fills the data set from one or
 * two sources. Trace copies shared options into the members, lets the derived dialog change them,
 * stores them back, then prepares layers and borders and starts the tracer. FillScatteredData is a
 * separate path: it plans the sources, makes its refusals before clearing anything, then calls the
 * derived loaders. The free functions hold the position, boundary and layer rules, which need no
 * adapter.
 */
#include "operations/TraceAdapter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>

#include "engine/ScatteredTracer.h"
#include "model/ScatteredData.h"
#include "platform/datastore/GeneralDataManager.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/Strings.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapFill.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/mapdoc/MapObject.h"
#include "platform/mapdoc/ObjectFactory.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/MessageBox.h"
#include "platform/welldb/WellDataManager.h"

namespace {

// Fault lines are thinned by this distance (map units) before they reach the tracer.
constexpr double kFaultThinDistance = 10.0;

bool EndsWith(const std::string& text, const std::string& ending) {
    // The size test comes first because the unsigned subtraction would wrap for a shorter text,
    // such as 3 characters against an ending of 5.
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// A side of the map rectangle at the far end of the float range: the map has no objects.
bool IsNoValueSide(double v) {
    // Doubles just below FLT_MAX lie about 2^75 apart, far more than FLT_EPSILON, so the second
    // test holds only for exactly plus or minus FLT_MAX. Infinity and NaN are caught by the first.
    return !std::isfinite(v) || std::fabs(std::fabs(v) - static_cast<double>(FLT_MAX)) < FLT_EPSILON;
}

// A world or map coordinate that can place a point.
bool IsUsableCoordinate(double v) { return std::isfinite(v) && std::fabs(v) < FLT_MAX; }

}  // namespace

// ---- shared rules -------------------------------------------------------------------------

std::vector<QWPOINT> ThinnedFaultNodes(const CQWObjectLine& line) {
    std::vector<QWPOINT> points;
    if (line.IsKindOf(RUNTIME_CLASS(CQWObjectPolyline))) {
        std::unique_ptr<CQWObject> copy = line.Clone();
        auto* polyline = static_cast<CQWObjectPolyline*>(copy.get());
        polyline->DeleteNearPoint(kFaultThinDistance);
        polyline->GetControlNodePointArray(points);
    } else {
        line.GetControlNodePointArray(points);
    }
    return points;
}

std::vector<QWPOINT> FaultBlockOutline(const CQWObjectBlock& block) {
    std::vector<QWPOINT> points;
    CQWObject* member = block.GetObjectByTypeName(FAULT_POLYGON_TYPE_NAME);
    if (!member || !member->IsKindOf(RUNTIME_CLASS(CQWObjectFill))) return points;
    CQWFillBoundary* boundary = static_cast<CQWObjectFill*>(member)->GetBoundary(0);
    if (!boundary) return points;
    // A boundary with one piece gives just that wall. The walls are joined in their stored
    // direction and the first point is not repeated, so the closing edge depends on the closed
    // flag, which CollectBorders sets to 1 for blocks.
    for (int i = 0; i < 2 && i < boundary->GetObjectCount(); ++i) {
        CQWObjectLine* wall = boundary->GetObjectG(i);
        if (!wall) continue;  // a borrowed piece whose line is gone
        std::vector<QWPOINT> part = ThinnedFaultNodes(*wall);
        points.insert(points.end(), part.begin(), part.end());
    }
    return points;
}


TRACEDATASOURCE SplitDataSource(const std::string& source) {
    TRACEDATASOURCE out;
    std::vector<std::string> parts = Tokenize(source, ".");
    // Parts after the second are ignored: "T.a.b" reads as table T and column a. With fewer than
    // two parts both strings stay empty, even when one name was given.
    if (parts.size() >= 2) {
        out.table = parts[0];
        out.column = parts[1];
        out.complete = true;
    }
    return out;
}

bool IsBoundaryTable(const std::string& table) { return EndsWith(table, BOUNDARY_TABLE_ENDING); }

bool ComputeDefaultBoundaryRect(const FLOATRECT& mapRect, FLOATRECT& out) {
    FLOATRECT r = mapRect;
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top < r.bottom) std::swap(r.top, r.bottom);
    if (IsNoValueSide(r.left) || IsNoValueSide(r.right) || IsNoValueSide(r.top) || IsNoValueSide(r.bottom))
        return false;
    // The larger side sets the margin: a map of one vertical line still gets a real area.
    const double margin = std::max(r.right - r.left, r.top - r.bottom) / 40.0;
    if (!(margin > 0)) return false;  // every object at one point
    // With left 0, right 400, top 100 and bottom 0 the margin is 400 / 40 = 10, which gives left
    // -10, top 110, right 410 and bottom -10.
    out = FLOATRECT(r.left - margin, r.top + margin, r.right + margin, r.bottom - margin);
    return true;
}

DefaultBoundaryResult CreateDefaultBoundary(CQWMap& map, CQWLayer& boundaryLayer) {
    if (AfxMessageBox("没有边界，是否自动创建一个缺省边界？", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return DefaultBoundaryResult::Declined;
    FLOATRECT r;
    if (!ComputeDefaultBoundaryRect(map.GetMapRect(), r)) {
        AfxMessageBox("没有对象，创建边界失败!", MB_OK);
        return DefaultBoundaryResult::NoExtent;
    }
    std::unique_ptr<CQWObjectPolyline> line(AfxGetObjectFactory()->CreateLine());
    line->SetLayer(&boundaryLayer);
    // The first corner is repeated as the fifth point, so the outline ends where it starts besides
    // carrying the close flag.
    const FLOATPOINT corners[5] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom},
                                   {r.left, r.top}};
    line->AddPoint(corners, 5);
    line->SetClose(1);
    line->NoSmoothLine();
    boundaryLayer.AddObject(std::move(line));
    return DefaultBoundaryResult::Made;
}

CQWLayer* GetOrCreateLayer(CQWMap& map, const std::string& name, int clear) {
    CQWLayer* layer = map.GetLayer(name);
    if (!layer) {
        layer = map.NewLayer(name, QW_COORDINATE_WORLD);
        layer->SetCoordinateType(QW_COORDINATE_MAP);
        map.SetLayerOrder(name, 0);
        return layer;
    }
    // An existing layer keeps its place in the order and its coordinate type; only its objects can
    // go.
    if (clear) layer->DeleteAllObject();
    return layer;
}

std::string OutputLayerRefusal(const std::string& output, const std::vector<std::string>& inputs) {
    if (output.empty()) return {};
    for (const std::string& input : inputs)
        if (!input.empty() && input == output) return "输出图层\"" + output + "\"是输入图层，不能覆盖!";
    return {};
}

bool GetWellMapPosition(const CQWMap* map, const CWellDataManager& wells, const CQWLayer* wellLayer,
                        WellLayerMatch match, int well, int stratum, int grade, double& x, double& y) {
    const CWellPosition* heads = wells.GetWellPosition();
    if (well < 0 || well >= heads->GetRecordCount()) return false;

    if (wellLayer) {
        const std::string& name = heads->GetName(well);
        const CQWObject* found = nullptr;
        if (match == WellLayerMatch::WellPointType) {
            // The lookup returns a general object, so its class is checked before the cast below.
            // An object of another class counts as not found, and the position then comes from the
            // well data.
            found = wellLayer->GetObjectG(name, WELL_POINT_TYPE_NAME);
            if (found && !found->IsKindOf(RUNTIME_CLASS(CQWObjectPoint))) found = nullptr;
        } else {
            for (int i = 0; i < wellLayer->GetObjectCount() && !found; ++i) {
                const CQWObject* o = wellLayer->GetObjectG(i);
                if (o->GetName() == name && o->IsKindOf(RUNTIME_CLASS(CQWObjectPoint))) found = o;
            }
        }
        // This position is in map coordinates already, so it returns before the translation below,
        // which would move the well.
        if (found) {
            const FLOATPOINT p = static_cast<const CQWObjectPoint*>(found)->GetPosition();
            x = p.x;
            y = p.y;
            return true;
        }
    }

    double wx = heads->GetX(well);
    double wy = heads->GetY(well);
    // The head position is the fallback: it stays when no stratum is given, the well has no strata
    // in this grade, or neither search finds a valid index.
    if (stratum >= 0) {
        if (const CWellStratum* strata = wells.GetWellStratum(grade, well)) {
            int index = strata->GetFirstValidStratumIndex(stratum);
            if (index < 0) index = strata->GetLastValidStratumIndex(stratum);
            if (index >= 0) {
                const double depth = strata->GetTopDepth(index);
                wx = heads->GetX(well, depth);
                wy = heads->GetY(well, depth);
            }
        }
    }
    // A well without coordinates has no place on the map.
    if (!IsUsableCoordinate(wx) || !IsUsableCoordinate(wy)) return false;
    if (map) {
        map->WorldToMap(wx, wy, x, y);
    } else {
        x = wx;
        y = wy;
    }
    return true;
}

bool IsCellValue(const CQWVariant& cell) {
    // Invalid and null cells are excluded first, and text is fetched only from a string cell. A
    // number counts whatever it is, so 0 is a value while a text of blanks is not.
    if (!cell.IsValid() || cell.IsNull()) return false;
    return !cell.IsString() || !TrimView(cell.GetStringValue()).empty();
}

// ---- the adapter --------------------------------------------------------------------------

CTraceAdapter::CTraceAdapter() = default;
CTraceAdapter::~CTraceAdapter() = default;

void CTraceAdapter::SetLayerNames(const std::string& well, const std::string& fault, const std::string& boundary) {
    m_strWellLayer = well;
    m_strFaultLayer = fault;
    m_strBoundaryLayer = boundary;
}

// Replaces the source settings as a group, including those of B when bUseB is 0. The boundary flag
// and the well, fault and boundary layer names are not part of it and keep their values.
void CTraceAdapter::ApplySourceSettings(const TRACESOURCESETTINGS& s) {
    m_bUseFault = s.bUseFault;
    m_strLineLayer = s.strLineLayer;
    m_strFillLayer = s.strFillLayer;
    m_iDealNull = s.iDealNull;
    m_strSubValue = s.strSubValue;
    m_strNullValue = s.strNullValue;
    m_strFieldA = s.strFieldA;
    m_iUnitA = s.iUnitA;
    m_bUseB = s.bUseB;
    m_strFieldB = s.strFieldB;
    m_iUnitB = s.iUnitB;
}

AbsenceMode CTraceAdapter::GetAbsenceMode() const {
    // The check comes before the cast, so an unknown stored mode such as 7 gives Ignore and not an
    // enum value that no switch handles.
    return CScatteredDataOption::IsValidAbsenceMode(m_iDealNull) ? static_cast<AbsenceMode>(m_iDealNull)
                                                                  : AbsenceMode::Ignore;
}

CWellDataManager* CTraceAdapter::Wells() const {
    return m_pWellDataManager ? m_pWellDataManager : CWellDataManager::Instance();
}

CQWMap* CTraceAdapter::ActiveMap() const { return m_pMapFile ? m_pMapFile->GetActiveMap() : nullptr; }

int CTraceAdapter::Trace(int /*unused*/) {
    if (!m_pTracer) return 0;
    CScatteredDataOption& option = CScatteredData::m_option;
    // The options are shared between adapters and overwrite what the setters or
    // ApplySourceSettings put in the same members. The null text, the stratum of A, source B and
    // the fault flag are not read here and keep their values.
    m_strFieldA = option.strTraceContourDataName;
    m_strLineLayer = option.strTraceContourLineLayer;
    m_strFillLayer = option.strTraceContourPolygonLayer;
    m_iDealNull = option.iTraceContourAbsence;
    m_strSubValue = option.strTraceContourAbsenceValue;
    m_bUseBoundary = option.bTraceContourUseBoundary;

    if (!AskParameters()) return 0;

    // Written back only after the dialog is accepted, so a cancel leaves the options alone. An
    // accepted choice stays stored even when the map or the borders then stop this run.
    option.strTraceContourDataName = m_strFieldA;
    option.strTraceContourLineLayer = m_strLineLayer;
    option.strTraceContourPolygonLayer = m_strFillLayer;
    option.iTraceContourAbsence = m_iDealNull;
    option.strTraceContourAbsenceValue = m_strSubValue;
    option.bTraceContourUseBoundary = m_bUseBoundary;

    CQWMap* map = ActiveMap();
    if (!map) return 0;
    // The clear argument is 0 because the border step can still refuse the run; a missing layer is
    // created at this point all the same.
    CQWLayer* lineLayer = ::GetOrCreateLayer(*map, m_strLineLayer, 0);
    CQWLayer* fillLayer = ::GetOrCreateLayer(*map, m_strFillLayer, 0);
    m_pTracer->SetContourLineLayer(lineLayer);
    m_pTracer->SetContourPolygonLayer(fillLayer);

    if (!SetupBorders(m_pTracer)) return 0;

    // Emptied only now: a run refused at the border step keeps the map it had.
    if (EmptiesLayersBeforeTracing()) {
        if (option.bClearLineLayer) lineLayer->DeleteAllObject();
        if (option.bClearFillLayer) fillLayer->DeleteAllObject();
    }

    m_pTracer->SetCurrentDataType(0);
    CWaitCursor wait;
    m_pTracer->ScatterTrace();
    return 1;
}

bool CTraceAdapter::CollectBorders(BORDERS& out) {
    out = {};
    CQWMap* map = ActiveMap();
    if (!map) return false;

    CQWLayer* faultLayer = map->GetLayer(m_strFaultLayer);
    CQWLayer* boundaryLayer = map->GetLayer(m_strBoundaryLayer);
    // A missing layer is made only when a boundary is required, so boundaryLayer can be used in
    // the count below. When none is required, an absent or empty layer just gives no outer
    // outlines and the user is not asked.
    if (!boundaryLayer && m_bUseBoundary)
        boundaryLayer = map->NewLayer(m_strBoundaryLayer.empty() ? "Boundary" : m_strBoundaryLayer, QW_COORDINATE_MAP);

    if (m_bUseBoundary && boundaryLayer->GetObjectCount() == 0) {
        if (CreateDefaultBoundary(*map, *boundaryLayer) != DefaultBoundaryResult::Made) return false;
    }

    if (boundaryLayer) {
        for (int i = 0; i < boundaryLayer->GetObjectCount(); ++i) {
            const CQWObject* o = boundaryLayer->GetObjectG(i);
            // Both accepted classes are read through CQWObjectLine below, so a class added to this
            // test must derive from it.
            if (!o->IsKindOf(RUNTIME_CLASS(CQWObjectPolyline)) && !o->IsKindOf(RUNTIME_CLASS(CQWObjectRect))) continue;
            BORDER border;
            static_cast<const CQWObjectLine*>(o)->GetControlNodePointArray(border.points);
            // Fewer than three points enclose no area. Leaving them out can make the outer list
            // empty although the layer holds objects.
            if (border.points.size() < 3) continue;
            border.closed = 1;  // an outer boundary is always closed
            out.outer.push_back(std::move(border));
        }
    }

    if (m_bUseFault && faultLayer) {
        for (int i = 0; i < faultLayer->GetObjectCount(); ++i) {
            const CQWObject* o = faultLayer->GetObjectG(i);
            BORDER border;
            // A polyline keeps its own closed flag, so an open fault stays an open line, while a
            // block is an area and is closed. An object of any other class leaves border empty and
            // is left out by the last test.
            if (o->IsKindOf(RUNTIME_CLASS(CQWObjectPolyline))) {
                const auto* line = static_cast<const CQWObjectPolyline*>(o);
                border.points = ThinnedFaultNodes(*line);
                border.closed = line->GetClose();
            } else if (o->IsKindOf(RUNTIME_CLASS(CQWObjectBlock))) {
                border.points = FaultBlockOutline(*static_cast<const CQWObjectBlock*>(o));
                border.closed = 1;
            }
            if (!border.points.empty()) out.inner.push_back(std::move(border));
        }
    }
    return true;
}

int CTraceAdapter::SetupBorders(CScatteredTracer* tracer) {
    if (!tracer) return 0;
    BORDERS borders;
    // CollectBorders also returns true without an outer outline when no boundary is required. The
    // second test turns that into a refusal before the tracer has received anything.
    if (!CollectBorders(borders) || borders.outer.empty()) return 0;
    for (const BORDER& b : borders.outer)
        tracer->AddOutBorder(b.points.data(), static_cast<int>(b.points.size()), 1);
    for (const BORDER& b : borders.inner)
        tracer->AddInnerBorder(b.points.data(), static_cast<int>(b.points.size()), b.closed);
    return 1;
}

CTraceAdapter::SOURCEPLAN CTraceAdapter::PlanSource(const std::string& source) const {
    SOURCEPLAN plan;
    plan.pointData = CGeneralDataManager::Instance()->GetPointDataManager()->FindPointData(source) >= 0;
    plan.count = GetPointDataCount(source);
    // A well table takes one row per well, with or without a value, to match the rows
    // LoadWellCells writes.
    if (plan.count <= 0) plan.count = GetWellCount();
    return plan;
}

int CTraceAdapter::FillScatteredData() {
    if (!m_pScatteredData) return 0;
    const bool useB = m_bUseB != 0;

    // A point-data set is used by its whole name, dots or none.
    const SOURCEPLAN planA = PlanSource(m_strFieldA);
    const TRACEDATASOURCE a = SplitDataSource(m_strFieldA);
    if (!planA.pointData && !a.complete) {
        AfxMessageBox("数据表A的数据填写不完整!", MB_OK);
        return 0;
    }
    SOURCEPLAN planB;
    TRACEDATASOURCE b;
    if (useB) {
        planB = PlanSource(m_strFieldB);
        b = SplitDataSource(m_strFieldB);
        if (!planB.pointData && !b.complete) {
            AfxMessageBox("数据表B的数据填写不完整!", MB_OK);
            return 0;
        }
    }
    const bool loadB = useB && !m_strFieldB.empty();
    const int countA = planA.count;
    const int countB = loadB ? planB.count : 0;
    if (countA + countB <= 0) {
        AfxMessageBox("没有选择有效的数据，数据点个数为0!", MB_OK);
        return 0;
    }
    // The stratum checks that used to come after loading A: made first, so a refusal leaves
    // the data set whole.
    if (!planA.pointData && m_iUnitA < 0 && a.table != WELL_HEAD_TABLE) {
        AfxMessageBox("表A的层号不能为空", MB_OK);
        return 0;
    }
    if (loadB && !planB.pointData && m_iUnitB < 0 && b.table != WELL_HEAD_TABLE) {
        AfxMessageBox("表B的层号不能为空", MB_OK);
        return 0;
    }
    // This has to stay the last check before Clear: derived classes can refuse their value
    // settings here while the old rows still exist.
    if (!CheckValueSettings()) return 0;

    m_pScatteredData->Clear();
    // B follows A without a gap: 50 rows of A and 30 of B make 80, with A in rows 0 to 49 and B in
    // 50 to 79. The size is set before loading because BeginLoad checks the rows against it.
    m_pScatteredData->Initialize(countA + countB, 1);
    // A result of 0 means there is no set of that name and selects the well table, so a point-data
    // set wins over a table source spelled the same.
    if (!LoadFromPointData(m_strFieldA, 0)) LoadFromWellTable(m_strFieldA, m_iUnitA, 0);
    if (loadB && !LoadFromPointData(m_strFieldB, countA)) LoadFromWellTable(m_strFieldB, m_iUnitB, countA);
    return 1;
}

// Repeats the source checks of FillScatteredData without messages and without touching the data
// set. The missing-value settings are not consulted.
int CTraceAdapter::HasValidData() {
    const SOURCEPLAN planA = PlanSource(m_strFieldA);
    if (!planA.pointData && !SplitDataSource(m_strFieldA).complete) return 0;
    SOURCEPLAN planB;
    if (m_bUseB) {
        planB = PlanSource(m_strFieldB);
        if (!planB.pointData && !SplitDataSource(m_strFieldB).complete) return 0;
    }
    const int countB = (m_bUseB && !m_strFieldB.empty()) ? planB.count : 0;
    if (planA.count + countB <= 0) return 0;

    if (!PointDataHasValue(m_strFieldA) && !WellTableHasValue(m_strFieldA, m_iUnitA)) return 0;
    // With B in use each source needs a value of its own; a full A does not make up for an empty
    // B.
    if (m_bUseB && !PointDataHasValue(m_strFieldB) && !WellTableHasValue(m_strFieldB, m_iUnitB)) return 0;
    return 1;
}

CQWLayer* CTraceAdapter::GetOrCreateLayer(const std::string& name, int clear) {
    CQWMap* map = ActiveMap();
    return map ? ::GetOrCreateLayer(*map, name, clear) : nullptr;
}

int CTraceAdapter::GetWellLocation(int stratum, double* x, double* y, int well, int grade) {
    if (!x || !y) return 0;
    // The null well layer skips the search for a well object, so the position comes from the well
    // data and the match argument has no effect.
    return GetWellMapPosition(ActiveMap(), *Wells(), nullptr, WellLayerMatch::WellPointType, well,
                              stratum, grade, *x, *y)
               ? 1
               : 0;
}

int CTraceAdapter::GetWellCount() const { return Wells()->GetWellPosition()->GetRecordCount(); }

int CTraceAdapter::GetPointDataCount(const std::string& name) const {
    const CPointData* set = CGeneralDataManager::Instance()->GetPointDataManager()->GetPointData(name);
    return set ? set->GetRecordCount() : 0;
}

int CTraceAdapter::PointDataHasValue(const std::string& name) const {
    const CPointData* set = CGeneralDataManager::Instance()->GetPointDataManager()->GetPointData(name);
    if (!set) return 0;
    for (int i = 0; i < set->GetRecordCount(); ++i) {
        const double v = set->GetRecord(i).value;
        if (std::isfinite(v) && v != POINTDATA_NO_VALUE) return 1;
    }
    return 0;
}

void CTraceAdapter::GetWellValue(const std::string& table, const std::string& column, int stratum,
                                 CQWVariant* value, int well) const {
    if (!value) return;
    // Cleared first because the callers reuse one variant for many wells; a well without a record
    // would otherwise show the value of the well before it.
    value->Clear();
    const CWellDataManager* wells = Wells();
    if (table == WELL_HEAD_TABLE) {
        wells->GetWellPosition()->GetFieldValue(well, column, value);
        return;
    }
    if (!IsBoundaryTable(table)) return;
    const int grade = CWellDataManager::ConvertStratumTypeToStratumGrade(table);
    if (stratum < 0 || stratum >= wells->GetStratumCount(grade)) return;
    if (const CWellStratum* strata = wells->GetWellStratum(grade, well)) strata->GetFieldValue(stratum, column, value);
}

int CTraceAdapter::WellTableHasValue(const std::string& source, int stratum) const {
    const TRACEDATASOURCE s = SplitDataSource(source);
    if (!s.complete) return 0;
    // GetWellValue would leave every cell cleared for such a stratum, so the scan could find
    // nothing.
    if (stratum < 0 && s.table != WELL_HEAD_TABLE) return 0;
    CQWVariant cell;
    const int wells = GetWellCount();
    for (int i = 0; i < wells; ++i) {
        GetWellValue(s.table, s.column, stratum, &cell, i);
        if (IsCellValue(cell)) return 1;
    }
    return 0;
}

void CTraceAdapter::ListWellTableColumns(std::vector<std::string>* out, const std::string& table, char type) const {
    if (!out) return;
    const CTableDefinition* definition = Wells()->GetTableDefinitionManager()->GetTableDefinition(table);
    if (!definition) return;
    for (int i = 0; i < definition->GetColumnDefinitionCount(); ++i) {
        const CColumnDefinition* column = definition->GetColumnDefinition(i);
        // Table and alias are joined in the form SplitDataSource takes apart, so an entry can
        // serve as a source name as long as neither part contains a dot.
        if (column->GetType() == type) out->push_back(table + "." + column->GetAliasName());
    }
}

void CTraceAdapter::ListPointDataNames(std::vector<std::string>* out, char type) const {
    if (!out) return;
    const CPointDataManager* sets = CGeneralDataManager::Instance()->GetPointDataManager();
    for (int i = 0; i < sets->GetPointDataCount(); ++i)
        if (sets->GetPointDataType(i) == type) out->push_back(sets->GetPointDataName(i));
}

void CTraceAdapter::ListLayerNames(std::vector<std::string>* out, int type) const {
    if (!out) return;
    const CQWMap* map = ActiveMap();
    if (!map) return;
    for (int i = 0; i < map->GetLayerCount(); ++i) {
        const CQWLayer* layer = map->GetLayer(i);
        if (layer->GetLayerType() == type) out->push_back(layer->GetName());
    }
}

bool CTraceAdapter::WorldToMap(double wx, double wy, FLOATPOINT& out) const {
    // The limits are those GetWellMapPosition applies to wells. On false, out keeps its old
    // content and must not be taken as a position.
    if (!IsUsableCoordinate(wx) || !IsUsableCoordinate(wy)) return false;
    if (const CQWMap* map = ActiveMap()) {
        map->WorldToMap(wx, wy, out.x, out.y);
    } else {
        out = FLOATPOINT(wx, wy);
    }
    return true;
}

void CTraceAdapter::BeginLoad(int first, int count) {
    if (!m_pScatteredData) throw CInvalidArgException("trace adapter has no data set");
    // An empty load skips the check, so it may start just past the last row, for instance at 50 in
    // a set of 50. With first 50 and count 30, rows 50 and 79 are checked; long long keeps that
    // sum from overflowing.
    if (count > 0) {
        CheckIndex("first loaded row", first, m_pScatteredData->GetDataCount());
        CheckIndex("last loaded row", static_cast<long long>(first) + count - 1, m_pScatteredData->GetDataCount());
    }
    // A load that ended in an exception never reached EndLoad, and its leftover rows must not
    // change kinds in this one.
    m_pendingBlank.clear();
    m_pendingDrop.clear();
}

void CTraceAdapter::KeepPoint(int row, const FLOATPOINT& position) {
    m_pScatteredData->SetPoint(row, position.x, position.y);
}

void CTraceAdapter::BlankPoint(int row, const FLOATPOINT& position) {
    // The row is an origin point for now, which is the kind EndLoad looks for when it turns
    // pending rows blank.
    m_pScatteredData->SetPoint(row, position.x, position.y);
    m_pendingBlank.push_back(row);
}

void CTraceAdapter::DropPoint(int row) {
    CScatteredPoint point;
    m_pScatteredData->GetPoint(row, point);
    // A row that has no point already needs no change, and leaving it out lets EndLoad return
    // early when nothing is pending.
    if (point.kind != 0) m_pendingDrop.push_back(row);
}

void CTraceAdapter::EndLoad() {
    if (m_pendingBlank.empty() && m_pendingDrop.empty()) return;
    CScatteredPoint* points = m_pScatteredData->GetPointBuf();
    // A blank point that a later row at the same place voided stays voided.
    for (int row : m_pendingBlank)
        if (points[row].kind == SPK_ORIGIN) points[row].kind = SPK_BLANK;
    // Drops are applied last, so a row in both lists ends with kind 0.
    for (int row : m_pendingDrop) points[row].kind = 0;
    m_pendingBlank.clear();
    m_pendingDrop.clear();
}

void CTraceAdapter::LoadWellCells(
    const std::string& source, int stratum, int first,
    const std::function<void(int row, const FLOATPOINT* position, const CQWVariant& cell)>& store) {
    const TRACEDATASOURCE s = SplitDataSource(source);
    const int grade = CWellDataManager::ConvertStratumTypeToStratumGrade(s.table);
    const int count = GetWellCount();
    BeginLoad(first, count);
    CQWVariant cell;
    for (int i = 0; i < count; ++i) {
        const int row = first + i;
        double x = NO_VALUE, y = NO_VALUE;
        if (!GetWellLocation(stratum, &x, &y, i, grade)) {
            // The row is dropped before store runs, so the callback has only the row's value to
            // write. The cell is cleared as well, or store would receive the value of the previous
            // well.
            DropPoint(row);
            cell.Clear();
            store(row, nullptr, cell);
            continue;
        }
        const FLOATPOINT position(x, y);
        GetWellValue(s.table, s.column, stratum, &cell, i);
        store(row, &position, cell);
    }
    EndLoad();
}
