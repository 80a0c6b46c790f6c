/*
 * Makes the map of one batch entry and proposes steps, level ranges and colours for it. A map run
 * starts in CScatteredData::MultiContour. CreateContour checks the entry and then branches by
 * calculation type to a method that works on the data set's own tracers and active map. Failures
 * go through Refuse, which keeps the text that GetLastMessage returns. The proposals need no data
 * set: they search the entry's well or point data and either fill lists for the caller or change
 * the entry itself. Both sides share the borrowed entry, so it has to be set before either is
 * used.
 */
#include "operations/MutiContourTool.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "model/ScatteredData.h"
#include "model/StepValue.h"
#include "dialogs/StepGrid.h"
#include "engine/DataTracer.h"
#include "operations/FaciesTracer.h"
#include "operations/RegionTracer.h"
#include "operations/SandTracer.h"
#include "operations/DataContourRun.h"
#include "operations/MutiContourLoad.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapFile.h"
#include "operations/TraceAdapter.h"
#include "platform/framework/Numbers.h"
#include "platform/framework/Strings.h"
#include "platform/ui/MessageBox.h"
#include "platform/welldb/WellDataManager.h"
#include "platform/welldb/WellRecords.h"
#include "platform/datastore/GeneralDataManager.h"
#include "platform/datastore/PointData.h"

// ---- colours --------------------------------------------------------------------------------

COLORREF MultiRampColor(int index) {
    // COLORREF holds red in the lowest byte, then green, then blue. Index 0 gives pure blue, 127
    // gives (254, 254, 255), 128 gives white (511 - 256 = 255) and 255 gives (255, 1, 1). Indexes
    // outside the ramp take the colour at its nearer end.
    const int i = std::clamp(index, 0, 255);
    if (i < 128) {
        const COLORREF c = static_cast<COLORREF>(2 * i);
        return c | (c << 8) | (255u << 16);
    }
    const COLORREF c = static_cast<COLORREF>(511 - 2 * i);
    return 255u | (c << 8) | (c << 16);
}

COLORREF MultiStepColor(int k, int n) {
    // A real quotient: with whole numbers every step of a list longer than 256 would be blue.
    if (n <= 0) return MultiRampColor(0);
    // Step 0 gives -1, which MultiRampColor clamps to 0. With n = 4 the steps take the indexes 0,
    // 63, 127 and 191, so a short list ends well before full red.
    const int index = static_cast<int>(static_cast<double>(k) * (256.0 / n)) - 1;
    return MultiRampColor(index);
}

// ---- the entry check ------------------------------------------------------------------------

const char* MultiCalcTypeName(int type) {
    switch (type) {
    case 0: return "等值图";
    case 1: return "区划图";
    case 2: return "沉积相图";
    case 3: return "连通分布图";
    default: return "?";
    }
}

namespace {

bool IsNumber(const std::string& text) { return ParseDouble(text).has_value(); }

}  // namespace

// Returns the first problem found. The type is tested first because the later texts name its map
// kind and the rules depend on it.
std::string CheckMutiContourEntry(const MutiContourSinglePara& entry) {
    const int type = entry.iCalcType;
    if (type < 0 || type > 3) return "计算类型 " + FormatInt(type) + " 不是 0 到 3";
    if (type == static_cast<int>(MultiCalcType::Facies)) return {};  // the remembered facies settings run it

    const std::string kind = MultiCalcTypeName(type);
    if (!CScatteredDataOption::IsValidAbsenceMode(entry.iSelDealNull))
        return kind + "的空值处理 " + FormatInt(entry.iSelDealNull) + " 不是 0 到 2";
    const multicontour::ENTRYSOURCE source = multicontour::SplitEntrySource(entry.strWellData);
    // An empty source passes here, since a contour entry may draw from point data alone. Whether
    // there are any rows at all is decided later, by the method that makes the map.
    if (!entry.strWellData.empty() && !source.complete)
        return kind + "的井数据 \"" + entry.strWellData + "\": " +
               (type == 0 ? MULTI_NOT_CONTOUR_DATA_MESSAGE : MULTI_NOT_STRING_DATA_MESSAGE);
    if (type == static_cast<int>(MultiCalcType::Contour)) {
        // atof would take any other text as 0 and turn every 0 into a missing value.
        if (!entry.strNullValue.empty() && !IsNumber(entry.strNullValue))
            return kind + "的空值 \"" + entry.strNullValue + "\" 不是数";
        // The substitute is needed only in fixed-value mode. Unlike the null value above, it gets
        // no exemption when it is empty.
        if (entry.iSelDealNull == static_cast<int>(AbsenceMode::FixedValue) && !IsNumber(entry.strSubValue))
            return kind + "的替代值 \"" + entry.strSubValue + "\" 不是数";
        // Written as a negated comparison so that NaN is refused too; infinity passes the
        // comparison and is caught by isfinite.
        if (!(entry.fGridStep > 0.0f) || !std::isfinite(entry.fGridStep))
            return kind + "的网格步长 " + FormatG(entry.fGridStep, 9) + " 不是正数";
    }
    if (entry.strLineLayer.empty()) return kind + "的线图层为空";
    if (entry.strFillLayer.empty()) return kind + "的填充图层为空";
    const std::vector<std::string> inputs = {"Well", "Fault", "Boundary"};
    // The run reads its wells, faults and borders from the input layers, so neither output layer
    // may be one of them.
    for (const std::string* layer : {&entry.strLineLayer, &entry.strFillLayer}) {
        const std::string refusal = OutputLayerRefusal(*layer, inputs);
        if (!refusal.empty()) return kind + ": " + refusal;
    }
    return {};
}

// ---- the tool -------------------------------------------------------------------------------

CMutiContourTool::~CMutiContourTool() = default;

const CWellDataManager& CMutiContourTool::Wells() const {
    return m_pWellDataManager ? *m_pWellDataManager : *CWellDataManager::Instance();
}

// Returns 0, the result for "no map", so that a caller can store the reason and leave in one
// statement.
int CMutiContourTool::Refuse(std::string message) {
    m_message = std::move(message);
    return 0;
}

int CMutiContourTool::CreateContour() {
    // Refuse is the only other place that sets the message, so it is still empty after a run that
    // returns 1.
    m_message.clear();
    if (!m_pPara) return Refuse("没有批量成图参数");
    if (!m_pScatteredData) return Refuse("没有数据集");
    const std::string check = CheckMutiContourEntry(*m_pPara);
    if (!check.empty()) return Refuse(check);
    switch (static_cast<MultiCalcType>(m_pPara->iCalcType)) {
    case MultiCalcType::Contour: return CreateFloatContour();
    case MultiCalcType::Zoning: return CreateRegionContour();
    case MultiCalcType::Facies: return CreateFaciesContour();
    case MultiCalcType::SandControl: return CreateSandCtrlContour();
    }
    return Refuse("计算类型 " + FormatInt(m_pPara->iCalcType) + " 不是 0 到 3");
}

// The tracers of the four kinds are wired in as they land; until then a kind refuses before
// anything is loaded or emptied, since no map is better than a wrong one.
CQWMap* CMutiContourTool::ActiveMap() const {
    // Dereferences the data set, so it may be called only after CreateContour has found one.
    return m_pScatteredData->GetMapFile() ? m_pScatteredData->GetMapFile()->GetActiveMap() : nullptr;
}

int CMutiContourTool::CreateFloatContour() {
    const MutiContourSinglePara& entry = *m_pPara;
    // Nothing to draw: the layers stay as they are.
    if (multicontour::CountEntryRows(Wells(), entry) == 0) return Refuse("等值图: 没有井数据和散点数据");
    DATACONTOURREQUEST request;
    request.lineLayer = entry.strLineLayer;
    request.fillLayer = entry.strFillLayer;
    request.useBoundary = entry.bUseBoundary;
    request.useFault = entry.bUseFault;
    request.para = BatchContourParameters(entry);
    // The row count, this check and the map check all come before a layer is added, so an entry
    // refused by them leaves the map unchanged.
    if (const std::string why = CDataTracer::CheckParameters(request.para); !why.empty()) return Refuse("等值图: " + why);
    CQWMap* map = ActiveMap();
    if (!map) return Refuse("没有打开的图!");
    // Missing layers are added fills first, so that the lines are drawn above the fills.
    for (const std::string* name : {&entry.strFillLayer, &entry.strLineLayer})
        if (!map->GetLayer(*name)) map->NewLayer(*name, QW_COORDINATE_MAP);
    const CWellDataManager& wells = Wells();
    // The values are loaded inside the run, through this callback, which turns the number of
    // loaded values into 1 or 0. It captures locals by reference and must not outlive this call.
    const int done = RunDataContour(*m_pScatteredData, request, [&](CScatteredData& data) {
        return multicontour::LoadEntryValues(data, wells, map, entry) > 0 ? 1 : 0;
    });
    if (!done) return Refuse("等值图: 没有画图");
    return 1;
}

// The active map is used without a null test, so callers check ActiveMap first. The layers are
// looked up by name again after the adding, so new and existing ones reach the tracer the same
// way.
CQWMap* CMutiContourTool::PrepareLayers(CScatteredTracer& tracer) {
    CQWMap* map = ActiveMap();
    // Missing layers are added fills first, so that the lines are drawn above the fills.
    for (const std::string* name : {&m_pPara->strFillLayer, &m_pPara->strLineLayer})
        if (!map->GetLayer(*name)) map->NewLayer(*name, QW_COORDINATE_MAP);
    tracer.SetContourLineLayer(map->GetLayer(m_pPara->strLineLayer));
    tracer.SetContourPolygonLayer(map->GetLayer(m_pPara->strFillLayer));
    return map;
}

int CMutiContourTool::CreateRegionContour() {
    const MutiContourSinglePara& entry = *m_pPara;
    if (!ActiveMap()) return Refuse("没有打开的图!");
    // Rows and levels are both checked before LoadEntryValues changes the data set and before
    // PrepareLayers can add layers.
    if (multicontour::CountEntryRows(Wells(), entry) == 0) return Refuse("区划图: 没有井数据");
    std::vector<CONTOURSTEPVALUE> levels = multicontour::EntryLevels(entry);
    // Without a step nothing would replace the layers' contents.
    if (levels.empty()) return Refuse("区划图: 没有分级 (生成等间隔序列)");
    multicontour::LoadEntryValues(*m_pScatteredData, Wells(), ActiveMap(), entry);
    CRegionTracer* tracer = m_pScatteredData->GetRegionTracer();
    // The tracer outlives the entry: the borders of an earlier entry must not add up.
    tracer->Clear();
    PrepareLayers(*tracer);
    int useBoundary = entry.bUseBoundary;
    m_pScatteredData->AddBorderToTracer(tracer, useBoundary, entry.bUseFault);
    tracer->SetCurrentDataType(0);
    if (!tracer->TraceStringDataWithStep(levels, 1, 0)) return Refuse("区划图: 没有画图");
    return 1;
}

int CMutiContourTool::CreateFaciesContour() {
    // Everything but the unit comes from the remembered facies settings.
    m_pScatteredData->GetFaciesTracer()->Clear();
    m_pScatteredData->Clear();
    // The grade is read back from the data set and passed on as it is; only the unit name comes
    // from the entry.
    m_pScatteredData->SetStratum(m_pScatteredData->GetStratumGrade(), m_pPara->strUnitName.c_str());
    if (!m_pScatteredData->TraceFacies()) return Refuse("沉积相图: 没有画图");
    return 1;
}

int CMutiContourTool::CreateSandCtrlContour() {
    const MutiContourSinglePara& entry = *m_pPara;
    CQWMap* map = ActiveMap();
    if (!map) return Refuse("没有打开的图!");
    // Wells() gives read-only access, so the same fallback to the process-wide database is spelled
    // out here for a reference that can be modified.
    CWellDataManager& wells = m_pWellDataManager ? *m_pWellDataManager : *CWellDataManager::Instance();
    std::vector<CONTOURSTEPVALUE> levels;
    // Fills levels as well as the data set. Only a negative result, for a unit missing from the
    // source's grade, is refused here; an entry that yields nothing to draw shows up in the fill
    // count below.
    if (multicontour::LoadSandControlWells(*m_pScatteredData, wells, map, entry, levels) < 0)
        return Refuse("连通分布图: 井数据 \"" + entry.strWellData + "\" 的分层级别里没有单元 \"" + entry.strUnitName + "\"");
    CSandTracer* tracer = m_pScatteredData->GetSandTracer();
    // These three settings are the same for every sand-control entry; nothing in the entry changes
    // them.
    tracer->SetSubCount(20);
    tracer->SetOilWater(1);
    tracer->SetRelativePos(0.7f);
    PrepareLayers(*tracer);
    // The entry's own boundary and fault switches are not this map's: it always takes the
    // boundaries and never the faults.
    int useBoundary = 1;
    m_pScatteredData->AddBorderToTracer(tracer, useBoundary, 0);
    tracer->SetCurrentDataType(0);
    tracer->TraceStringDataWithStep(levels, 0);
    // Success is judged by the fills made, not by the trace call's return value as in the zoning
    // map.
    if (tracer->GetMadeFillCount() == 0) return Refuse("连通分布图: 没有画图");
    return 1;
}

// ---- proposals ------------------------------------------------------------------------------

int CMutiContourTool::CreateStepValue(std::vector<std::string>& texts, std::vector<COLORREF>& colours) {
    // The helpers append to these lists, so they are emptied here first. Callers must go by the
    // returned count: when more than 10000 distinct texts are found the result is -1, yet the
    // texts are still in the list. After a positive count the entry has no steps left, and the
    // caller has to build them from the two lists.
    texts.clear();
    colours.clear();
    if (!m_pPara) return -1;
    int n = -1;
    switch (m_pPara->iCalcType) {
    case 0: n = CreateContourValue(texts, colours); break;
    case 1:
    case 3: n = CreateRegionValue(texts, colours); break;
    case 2: n = CreateFaciesValue(texts, colours); break;
    default: return -1;
    }
    // A refused proposal keeps the steps the entry had.
    if (n > 0) m_pPara->StepValues.clear();
    return n;
}

int CMutiContourTool::CreateContourValue(std::vector<std::string>& texts, std::vector<COLORREF>& colours) {
    const MutiContourSinglePara& p = *m_pPara;
    const double quotient = static_cast<double>(static_cast<float>(
        (static_cast<double>(p.fStopValue) - p.fStartValue) / p.fInterval));
    // A zero interval gives infinity or NaN and is refused here. A falling range with a negative
    // interval is accepted: 10 to 0 by -5 has the quotient 2 and gives 10, 5, 0. The upper bound
    // keeps the later conversion to an integer in range.
    if (!std::isfinite(quotient) || quotient < -0.5 || quotient > 1e7) return -1;
    // Float levels rarely divide exactly (0 to 0.9 by 0.3 gives 2.9999998): a quotient within
    // a millionth of a whole count counts as that count.
    const double whole = std::floor(quotient + 1e-6 * std::max(1.0, std::fabs(quotient)));
    // Both ends count, hence the added one: 0 to 0.9 by 0.3 counts as 3 intervals and gives the
    // four levels 0, 0.3, 0.6 and 0.9. A quotient slightly below zero floors to -1, gives n = 0
    // and is refused next.
    const long long n = static_cast<long long>(whole) + 1;
    if (n < 1 || n > 10000) return -1;
    for (int k = 0; k < n; ++k) {
        // Each level is computed from the start value rather than from the level before it, so
        // rounding errors do not add up along the list.
        const float v = static_cast<float>(k * p.fInterval + p.fStartValue);
        // A decimals setting outside 0 to 3 falls back to six decimals.
        const int decimals = (p.iDecimals >= 0 && p.iDecimals <= 3) ? p.iDecimals : 6;
        texts.push_back(FormatFixed(v, decimals));
        colours.push_back(MultiStepColor(k, static_cast<int>(n)));
    }
    return static_cast<int>(n);
}

// One step for each distinct text, in the order the wells first show it. An incomplete source
// leaves the list empty and so ends as -1.
int CMutiContourTool::CreateRegionValue(std::vector<std::string>& texts, std::vector<COLORREF>& colours) {
    GetStringValue(texts);
    const int n = static_cast<int>(texts.size());
    if (n < 1 || n > 10000) return -1;
    for (int k = 0; k < n; ++k) colours.push_back(MultiStepColor(k, n));
    return n;
}

int CMutiContourTool::CreateFaciesValue(std::vector<std::string>& texts, std::vector<COLORREF>& colours) {
    // The facies of the sediment units: "单元界限数据" names them in a database that has such a
    // table; ours holds the five grade tables, so the units' own grade table stands for it.
    const std::string kept = m_pPara->strWellData;
    std::string source = MULTI_FACIES_SOURCE;
    // A table that is not one of the stratum grades is replaced by the sediment units' grade
    // table, with the column kept. If that grade has no table name, the original source stays and
    // is searched as it is.
    if (CWellDataManager::ConvertStratumTypeToStratumGrade(multicontour::SplitEntrySource(source).table) < 0) {
        const std::string table = CWellDataManager::GetStratumTableName(Wells().GetSedimentUnitGrade());
        if (!table.empty()) source = table + "." + multicontour::SplitEntrySource(MULTI_FACIES_SOURCE).column;
    }
    // GetStringValue takes its source only from the entry, so the entry is changed for the length
    // of this call and must be restored whatever the count is.
    m_pPara->strWellData = source;
    const int n = CreateRegionValue(texts, colours);
    // The facies entry keeps its own source: it was the user's.
    m_pPara->strWellData = kept;
    return n;
}

// ---- value search ---------------------------------------------------------------------------

void CMutiContourTool::GetStringValue(std::vector<std::string>& texts) {
    const multicontour::ENTRYSOURCE source = multicontour::SplitEntrySource(m_pPara->strWellData);
    if (!source.complete) {
        AfxMessageBox(MULTI_NOT_STRING_DATA_MESSAGE, MB_OK);
        return;
    }
    const multicontour::ENTRYSTRATUM stratum = multicontour::FindEntryStratum(Wells(), source, m_pPara->strUnitName);
    CQWVariant cell;
    const int count = Wells().GetWellPosition()->GetRecordCount();
    for (int i = 0; i < count; ++i) {
        multicontour::ReadWellValue(Wells(), source, stratum, i, cell);
        if (!cell.IsValid() || cell.IsNull()) continue;
        const std::string text = cell.GetStringValue();
        // Compared as text, so a null value of "0" does not skip a cell reading "0.0".
        // GetContourMaxMin compares numbers instead.
        if (!m_pPara->strNullValue.empty() && text == m_pPara->strNullValue) continue;
        if (std::find(texts.begin(), texts.end(), text) == texts.end()) texts.push_back(text);
    }
}

int CMutiContourTool::GetContourMaxMin(float& max, float& min) {
    // Starting from the opposite extremes lets the first value replace both bounds. They are
    // overwritten even when nothing is found, so callers pass their own variables and look at the
    // result first.
    max = -FLT_MAX;
    min = FLT_MAX;
    bool found = false;
    auto count = [&](double value) {
        const float v = static_cast<float>(value);
        min = std::min(min, v);
        max = std::max(max, v);
        found = true;
    };
    const MutiContourSinglePara& p = *m_pPara;
    const bool hasNull = !p.strNullValue.empty();
    const float nullValue = static_cast<float>(AtoF(p.strNullValue));
    // Well data and point data are both optional, and their values widen one common range. An
    // incomplete well source ends the search before the point data is looked at.
    if (!p.strWellData.empty()) {
        const multicontour::ENTRYSOURCE source = multicontour::SplitEntrySource(p.strWellData);
        if (!source.complete) {
            AfxMessageBox(MULTI_NOT_CONTOUR_DATA_MESSAGE, MB_OK);
            return -1;
        }
        const multicontour::ENTRYSTRATUM stratum = multicontour::FindEntryStratum(Wells(), source, p.strUnitName);
        CQWVariant cell;
        const int wells = Wells().GetWellPosition()->GetRecordCount();
        for (int i = 0; i < wells; ++i) {
            multicontour::ReadWellValue(Wells(), source, stratum, i, cell);
            if (!cell.IsValid() || cell.IsNull() || !cell.IsNumber()) continue;
            const double v = cell.GetNumberValue();
            // Both sides are narrowed to float, so a stored double matches the null value parsed
            // from text even where the two differ beyond float precision.
            if (hasNull && static_cast<float>(v) == nullValue) continue;
            count(v);
        }
    }
    if (!p.strPointData.empty()) {
        const CPointDataManager* sets = CGeneralDataManager::Instance()->GetPointDataManager();
        for (int s = 0; s < sets->GetPointDataCount(); ++s) {
            const CPointData* set = sets->GetPointData(s);
            // The loop goes on after a match, so several sets of the same name all count.
            if (!set || set->GetName() != p.strPointData) continue;
            for (int r = 0; r < set->GetRecordCount(); ++r) {
                const double v = set->GetRecord(r).value;
                // Point records mark a missing value with their own constant; the entry's null
                // value is not applied to them.
                if (v != POINTDATA_NO_VALUE && std::isfinite(v)) count(v);
            }
        }
    }
    return found ? 1 : 0;
}

bool CMutiContourTool::GetMaxMin(float& max, float& min, float& step) {
    if (!m_pPara) return false;
    float foundMax = 0, foundMin = 0;
    // Without a value the search's starting bounds mean nothing: the range stays.
    const int found = GetContourMaxMin(foundMax, foundMin);
    if (found == 0) AfxMessageBox(MULTI_NO_VALUE_MESSAGE, MB_OK);
    if (found <= 0) return false;

    static constexpr float kSteps[] = {0.00001f, 0.00002f, 0.00005f, 0.0001f, 0.0002f, 0.0005f, 0.001f,
                                       0.002f,   0.005f,   0.01f,    0.02f,   0.05f,   0.1f,    0.2f,
                                       0.5f,     1.0f,     2.0f,     5.0f,    10.0f,   25.0f,   50.0f,
                                       100.0f,   200.0f,   500.0f,   1000.0f, 2000.0f, 5000.0f};
    constexpr int kCount = static_cast<int>(std::size(kSteps));
    // Aims at about eight intervals and takes the first listed step larger than an eighth of the
    // range, so the table must stay in ascending order. Values from 12.3 to 87.6 give 9.41 and the
    // step 10. Equal values give 0 and the smallest step; a range too wide for the table gets the
    // last one.
    const float raw = static_cast<float>(static_cast<float>(foundMax - foundMin) * 0.125f);
    int t = kCount - 1;
    for (int i = 0; i < kCount; ++i) {
        if (kSteps[i] > raw) {
            t = i;
            break;
        }
    }
    step = kSteps[t];
    // Index 15 is the step 1.0, and three entries make one power of ten. Division truncates
    // towards zero, so the steps 0.2 to 5 all widen to whole units. Step 10 has index 18, so d = 1
    // and u = 10, and 12.3 to 87.6 becomes 0 to 90.
    const int d = (t - 15) / 3;
    const double u = std::pow(10.0, d);
    // In doubles, so that bounds beyond 32 bits still widen instead of overflowing.
    const float newMin = static_cast<float>((std::trunc(foundMin / u) - 1.0) * u);
    const float newMax = static_cast<float>((std::trunc(foundMax / u) + 1.0) * u);
    // Widening must not carry the range across zero when the data does not cross it. Values from 3
    // to 87 get step 25 and u = 10, so the minimum would become -10 and is set to 0 instead; the
    // maximum is treated in mirror image. The small tolerance lets a rounding error just below
    // zero count as zero.
    constexpr double kThreshold = -1e-11;
    min = (foundMin > kThreshold && !(newMin > kThreshold)) ? 0.0f : newMin;
    max = (!(foundMax > kThreshold) && newMax > kThreshold) ? 0.0f : newMax;
    return true;
}

// ---- the rest -------------------------------------------------------------------------------

void CMutiContourTool::GetMapLayers(std::vector<std::string>& names) const {
    names.clear();
    const CWellDataManager& wells = Wells();
    for (int i = 0; i < wells.GetSedimentUnitCount(); ++i) names.push_back(wells.GetSedimentUnitName(i));
}

// Only the database's name is trimmed, so the name passed in must have no surrounding blanks. The
// first match wins, and -1 means none.
int CMutiContourTool::GetSedimentUnitIndex(const std::string& name) const {
    const CWellDataManager& wells = Wells();
    for (int i = 0; i < wells.GetSedimentUnitCount(); ++i)
        if (Trim(wells.GetSedimentUnitName(i)) == name) return i;
    return -1;
}

// p is the last flagged step seen, and the steps between it and the next flagged one are blended
// from those two. Flagged steps keep their own colours, as do the steps before the first flag and
// after the last one.
void CMutiContourTool::ReCaculateColor() {
    if (!m_pPara) return;
    auto& steps = m_pPara->StepValues;
    int p = -1;
    for (int q = 0; q < static_cast<int>(steps.size()); ++q) {
        if (!steps[static_cast<std::size_t>(q)].bFillColorCal) continue;
        if (p >= 0) {
            const COLORREF cp = steps[static_cast<std::size_t>(p)].LogBrush.lbColor;
            const COLORREF cq = steps[static_cast<std::size_t>(q)].LogBrush.lbColor;
            for (int j = p + 1; j < q; ++j) {
                // The nearer flagged step weighs more, and the weights add up to 1. With flags on
                // steps 0 and 4, step 1 takes 3/4 of step 0 and 1/4 of step 4.
                const float wp = static_cast<float>(q - j) / static_cast<float>(q - p);
                const float wq = static_cast<float>(j - p) / static_cast<float>(q - p);
                const COLORREF c = stepgrid::BlendColor(cp, cq, wp, wq);
                steps[static_cast<std::size_t>(j)].LogBrush.lbColor = c;
            }
        }
        p = q;
    }
}

// ---- host entry -----------------------------------------------------------------------------

int CScatteredData::MultiContour(MutiContourSinglePara* entry, std::string* message) {
    // The data set is emptied before the entry is checked, so even a refused entry leaves nothing
    // of an earlier run in it. A null entry is allowed and ends as a refusal in CreateContour.
    Clear();
    CMutiContourTool tool;
    tool.SetMutiContourSinglePara(entry);
    tool.SetFaciesPlane(GetWellDataManager(), this);
    const int done = tool.CreateContour();
    if (message) *message = tool.GetLastMessage();
    return done;
}
