/*
 * Draws the oil-water map of one stratum, in which connected wells with the same fluid share a
 * category. TraceSandDistributing asks for the stratum and layers, joins wells into groups by
 * their connections, turns each well's flag into a code and hands the categories to the sand
 * tracer. The well list carries the state between these steps: its value is first a 0 or 1 flag
 * and later a code, so the order is fixed. How the run ended is kept in the outcome, which
 * CScatteredData copies for its callers.
 */
#include "operations/SandDistributing.h"

#include <algorithm>

#include "dialogs/SandDialogs.h"
#include "model/ScatteredData.h"
#include "operations/SandText.h"
#include "operations/SandTracer.h"
#include "operations/TraceAdapter.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/Strings.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapObject.h"
#include "platform/ui/MessageBox.h"
#include "platform/welldb/WellDataManager.h"

namespace {

constexpr const char* kWellLayer = "Well";
constexpr const char* kInterpretation = "电测解释";
constexpr const char* kNoConnectionMessage = "没有连通关系数据！";
constexpr const char* kNoWellLayerMessage = "井位图层不存在！";

}  // namespace

// ---- groups ----

const std::vector<std::string>& CConnectGroups::GetGroup(int i) const {
    // The index counts living groups in m_order; it is not a slot number, since merged slots stay
    // behind empty.
    CheckIndex("group", i, GetCount());
    return m_slots[static_cast<std::size_t>(m_order[static_cast<std::size_t>(i)])];
}

int CConnectGroups::Position(int slot) const {
    // Rebuilt only on demand after groups were added, merged or cleared. With m_order {0, 2} the
    // table reads 0, -1, 1: slot 1 was merged away, and no name refers to it any more.
    if (m_positionsStale) {
        m_positionOfSlot.assign(m_slots.size(), -1);
        for (std::size_t i = 0; i < m_order.size(); ++i) m_positionOfSlot[static_cast<std::size_t>(m_order[i])] = static_cast<int>(i);
        m_positionsStale = false;
    }
    return m_positionOfSlot[static_cast<std::size_t>(slot)];
}

int CConnectGroups::Find(const std::string& name) const {
    auto it = m_slotOf.find(name);
    return it == m_slotOf.end() ? -1 : Position(it->second);
}

// Merges the groups of two names, creating what is absent. Joining A-B and C-D gives two groups;
// B-C then moves C and D behind A and B and leaves one group. The group of the first name
// survives, and repeating a pair changes nothing.
void CConnectGroups::Join(const std::string& a, const std::string& b) {
    auto ia = m_slotOf.find(a), ib = m_slotOf.find(b);
    const bool hasA = ia != m_slotOf.end(), hasB = ib != m_slotOf.end();
    if (!hasA && !hasB) {
        const int slot = static_cast<int>(m_slots.size());
        m_slots.push_back({a});
        m_slotOf[a] = slot;
        // A name joined with itself forms a group of one instead of being listed twice.
        if (b != a) {
            m_slots.back().push_back(b);
            m_slotOf[b] = slot;
        }
        m_order.push_back(slot);
        m_positionsStale = true;
        return;
    }
    if (hasA && !hasB) {
        // Growing an existing group moves no group, so the position table stays valid here and in
        // the mirrored case below.
        m_slots[static_cast<std::size_t>(ia->second)].push_back(b);
        m_slotOf[b] = ia->second;
        return;
    }
    if (!hasA) {
        m_slots[static_cast<std::size_t>(ib->second)].push_back(a);
        m_slotOf[a] = ib->second;
        return;
    }
    const int sa = ia->second, sb = ib->second;
    if (sa == sb) return;
    std::vector<std::string>& into = m_slots[static_cast<std::size_t>(sa)];
    for (std::string& name : m_slots[static_cast<std::size_t>(sb)]) {
        // The name must be looked up before it is moved from in the next statement.
        m_slotOf[name] = sa;
        into.push_back(std::move(name));
    }
    // The slot is emptied but not erased, because m_slotOf and m_order hold slot numbers that
    // would shift. Only its entry in m_order goes, which moves later groups down by one.
    m_slots[static_cast<std::size_t>(sb)].clear();
    m_order.erase(std::find(m_order.begin(), m_order.end(), sb));
    m_positionsStale = true;
}

void CConnectGroups::Clear() {
    m_slots.clear();
    m_order.clear();
    m_slotOf.clear();
    m_positionsStale = true;
}

// ---- the oil-water map ----

CSandDistributing::CSandDistributing(CWellDataManager* wells, CScatteredData* data)
    : m_pWellDataManager(wells), m_pScatteredData(data) {}

CSandDistributing::~CSandDistributing() = default;

void CSandDistributing::Stop(const std::string& message) {
    m_outcome.drawn = 0;
    m_outcome.message = message;
}

std::string CSandDistributing::WellCategory(int code, const std::string& fluid) {
    // Wells without the stratum or without a fluid text get "NULL", the word CreateOGWMap keeps
    // out of its category list.
    if (fluid.empty() || code <= 0) return "NULL";
    return SandCategory(code, fluid);
}

bool CSandDistributing::WellPointPosition(const CQWLayer* wellLayer, const std::string& name, double& x, double& y) {
    // Set first, so that a well missing from the layer, or drawn as something other than a point,
    // leaves with NO_VALUE. BeginSandTrace relies on this and does not look at the result.
    x = y = NO_VALUE;
    if (!wellLayer) return false;
    const CQWObject* o = wellLayer->GetObjectG(name);
    if (!o || !o->IsKindOf(RUNTIME_CLASS(CQWObjectPoint))) return false;
    const FLOATPOINT p = static_cast<const CQWObjectPoint*>(o)->GetPosition();
    x = p.x;
    y = p.y;
    return true;
}

void CSandDistributing::TraceSandDistributing() {
    CDialogTraceSand dialog;
    std::vector<SCatterWell> wells;
    std::string unitName;
    if (!BeginSandTrace(wells, unitName, dialog)) return;
    CConnectGroups groups;
    GetConnectGroups(groups, unitName);
    SetScatterWellValue(wells, groups);
    CreateOGWMap(wells, dialog);
}

int CSandDistributing::BeginSandTrace(std::vector<SCatterWell>& wells, std::string& unitName,
                                      CDialogTraceSand& dialog) {
    if (!m_pWellDataManager || !m_pScatteredData) return 0;
    if (m_pWellDataManager->GetWellConnectionManager()->GetConnectionCount() == 0) {
        AfxMessageBox(kNoConnectionMessage);
        Stop(kNoConnectionMessage);
        return 0;
    }
    CQWMapFile* file = m_pScatteredData->GetMapFile();
    CQWMap* map = file ? file->GetActiveMap() : nullptr;
    if (!map) {
        Stop("no active map");
        return 0;
    }
    for (int i = 0; i < map->GetLayerCount(); ++i) {
        const CQWLayer* layer = map->GetLayer(i);
        // Layers with coordinate type 0 are not offered as output.
        if (layer->GetCoordinateType() != 0) dialog.LayerNames.push_back(layer->GetName());
    }
    dialog.SetWellDataManager(m_pWellDataManager);
    dialog.iGrade = m_pScatteredData->GetStratumGrade();
    dialog.strStratumName = m_pScatteredData->GetStratumName();
    CScatteredDataOption& option = CScatteredData::m_option;
    dialog.strLineLayer = option.strTraceContourLineLayer;
    dialog.strFillLayer = option.strTraceContourPolygonLayer;
    if (dialog.DoModal() != IDOK) {
        Stop("the oil-water dialog was cancelled");
        return 0;
    }
    // Stored as soon as the dialog is confirmed, so the layer names are kept even if the stratum
    // turns out to be unknown.
    option.strTraceContourLineLayer = dialog.strLineLayer;
    option.strTraceContourPolygonLayer = dialog.strFillLayer;
    const int unit = m_pWellDataManager->FindStratum(dialog.iGrade, dialog.strStratumName);
    if (unit < 0) {
        Stop("the stratum \"" + dialog.strStratumName + "\" is not one of the grade's strata");
        return 0;
    }
    const CWellPosition* heads = m_pWellDataManager->GetWellPosition();
    // One entry per well head, in the same order. The index serves later as the well's code and as
    // its point number, so entries must not be removed or sorted.
    wells.assign(static_cast<std::size_t>(heads->GetRecordCount()), SCatterWell{});
    const CQWLayer* wellLayer = map->GetLayer(kWellLayer);
    if (!wellLayer) {
        AfxMessageBox(kNoWellLayerMessage);
        Stop(kNoWellLayerMessage);
        return 0;
    }
    for (int i = 0; i < heads->GetRecordCount(); ++i) {
        SCatterWell& w = wells[static_cast<std::size_t>(i)];
        w.name = heads->GetName(i);
        WellPointPosition(wellLayer, w.name, w.x, w.y);
        w.value = 0;
        // The flag becomes 1 at the first record that covers the stratum with a top depth above
        // practically zero; a record with depth 0 does not count. A well without fine strata keeps
        // 0.
        if (const CWellFineStratum* fine = m_pWellDataManager->GetWellFineStratum(dialog.iGrade, i))
            for (int r = 0; r < fine->GetRecordCount() && !w.value; ++r) {
                const WELLFINESTRATUM& rec = fine->GetRecord(r);
                if (rec.ContainsUnit(unit) && rec.topDepth >= 1e-7) w.value = 1;
            }
    }
    unitName = dialog.strStratumName;
    return 1;
}

void CSandDistributing::GetConnectGroups(CConnectGroups& groups, const std::string& unitName) {
    if (!m_pWellDataManager) return;
    const CWellDataManager& db = *m_pWellDataManager;
    // The name is looked up in the sediment unit grade here, while BeginSandTrace used the
    // dialog's grade, so the two unit numbers are not interchangeable.
    const int unit = db.FindStratum(db.GetSedimentUnitGrade(), unitName);
    const CWellConnectionManager& connections = *db.GetWellConnectionManager();
    auto inUnit = [unit](const CWellFineStratum* fine, double depth) {
        // A depth that falls in no sand record gives a negative index and counts as outside the
        // unit.
        const int r = fine->FindSandStratumByDepth(depth);
        return r >= 0 && fine->GetRecord(r).ContainsUnit(unit);
    };
    for (int c = 0; c < connections.GetConnectionCount(); ++c) {
        const CWellConnection* con = connections.GetConnection(c);
        const CWellFineStratum* a = db.GetWellFineSedimentUnit(con->GetWellName0());
        const CWellFineStratum* b = db.GetWellFineSedimentUnit(con->GetWellName1());
        if (!a || !b) continue;
        for (int d = 0; d < con->GetDepthCount(); ++d) {
            const WELLCONNECTIONDEPTH& pair = con->GetDataBuf()[d];
            // One depth pair with both ends in the unit is enough to join the wells, so the
            // remaining pairs are skipped.
            if (inUnit(a, pair.depth0) && inUnit(b, pair.depth1)) {
                groups.Join(con->GetWellName0(), con->GetWellName1());
                break;
            }
        }
    }
}

void CSandDistributing::SetScatterWellValue(std::vector<SCatterWell>& wells, CConnectGroups& groups) {
    const int n = static_cast<int>(wells.size());
    for (int i = 0; i < n; ++i) {
        SCatterWell& w = wells[static_cast<std::size_t>(i)];
        // Wells flagged 0 keep it, even if a connection put them in a group.
        if (w.value <= 0) continue;
        const int g = groups.Find(w.name);
        // Single wells take 1 to n and groups start at n + 1, so the codes cannot collide. With 5
        // wells, a lone well at index 2 gets 3, and all flagged wells of group 0 get 6.
        w.value = g < 0 ? i + 1 : n + g + 1;
    }
    groups.Clear();
}

// Needs a successful BeginSandTrace before it: the data object, the well manager and the active
// map are used here without another check.
void CSandDistributing::CreateOGWMap(std::vector<SCatterWell>& wells, CDialogTraceSand& dialog) {
    CScatteredData& data = *m_pScatteredData;
    data.Clear();
    data.Initialize(static_cast<int>(wells.size()), 1);
    std::vector<std::string> fluids, categories;
    for (std::size_t i = 0; i < wells.size(); ++i) {
        const SCatterWell& w = wells[i];
        data.SetPoint(static_cast<int>(i), w.x, w.y);
        std::string fluid;
        // The fluid stays empty when the well has no stratum data, no stratum index was chosen, or
        // the cell is absent or null; WellCategory turns that into "NULL".
        if (const CWellStratum* stratum = m_pWellDataManager->GetWellStratum(dialog.iGrade, w.name)) {
            CQWVariant cell;
            if (dialog.iStratum >= 0 && stratum->GetFieldValue(dialog.iStratum, kInterpretation, &cell) && !cell.IsNull())
                fluid = cell.GetStringValue();
        }
        const std::string category = WellCategory(w.value, fluid);
        if (category != "NULL") {
            // Both lists keep the order of first appearance and hold a text once, however many
            // wells share it.
            if (std::find(fluids.begin(), fluids.end(), fluid) == fluids.end()) fluids.push_back(fluid);
            if (std::find(categories.begin(), categories.end(), category) == categories.end())
                categories.push_back(category);
        }
        // "NULL" is stored too, so every well keeps its point and the numbering has no gaps.
        data.SetStringData(static_cast<int>(i), 0, category.c_str());
    }

    CQWMap& map = *data.GetMapFile()->GetActiveMap();
    // Not emptied here: the tracer empties both layers once the styles are confirmed, so a
    // declined boundary or a cancelled step dialog leaves the map as it was.
    CQWLayer* lineLayer = GetOrCreateLayer(map, dialog.strLineLayer, 0);
    CQWLayer* fillLayer = GetOrCreateLayer(map, dialog.strFillLayer, 0);
    CSandTracer* tracer = data.GetSandTracer();
    SANDTRACESETTINGS settings;
    settings.subCount = 20;
    settings.oilWater = 1;
    settings.relativePos = 0.7f;
    tracer->SetSettings(settings);
    tracer->SetContourLineLayer(lineLayer);
    tracer->SetContourPolygonLayer(fillLayer);
    int useBoundary = dialog.bUseBoundary;
    if (!data.AddBorderToTracer(tracer, useBoundary, dialog.bUseFault)) {
        Stop("no boundary: nothing was traced");
        return;
    }
    tracer->SetCurrentDataType(0);
    tracer->TraceStringDataWithStepDialog(fluids, categories);
    // Success is judged by the fills made, so a trace that ended without any area is reported as
    // not drawn.
    m_outcome.drawn = tracer->GetMadeFillCount() > 0 ? 1 : 0;
    m_outcome.message = m_outcome.drawn ? std::string() : "the oil-water map drew no area";
}

int CScatteredData::TraceSandDistributing() {
    Clear();
    CSandDistributing sand(m_pWellDataManager, this);
    sand.TraceSandDistributing();
    // The return value is 1 however the run ended; whether a map was drawn, and why not, can be
    // read only from this copy.
    m_lastSandOutcome = sand.GetOutcome();
    return 1;
}
