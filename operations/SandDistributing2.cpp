/*
 * Follows sand connections from well to well inside one unit, gathers linked sands into bodies,
 * sorts the bodies into classes by the lowest and highest sand ordinal they reach, and traces one
 * area map per class into a shared target layer. TraceSandDistributing runs InitWellSands,
 * InitWellConts and BuildStatistics in that order, since ordinals are final only once the bodies
 * are known. TraceEveryConnect then codes the wells, draws on a temporary layer and has
 * MoveToTarget relabel and move the result. The sands, the twin pairs and the scatter data share
 * one well index, the position in the well-head table.
 */
#include "operations/SandDistributing2.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>

#include "dialogs/SandDialogs.h"
#include "model/ScatteredData.h"
#include "operations/SandTracer.h"
#include "operations/TraceAdapter.h"
#include "platform/config/WorkPath.h"
#include "platform/framework/Encoding.h"
#include "platform/framework/Exceptions.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapFill.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/mapdoc/ObjectFactory.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Services.h"
#include "platform/welldb/WellDataManager.h"

namespace {

constexpr const char* kWellLayer = "Well";
constexpr const char* kBoundaryLayer = "Boundary";
constexpr const char* kNoConnectionMessage = "没有连通关系数据！";
constexpr const char* kNoWellLayerMessage = "井位图层不存在！";
// Type names of the objects in the target layer. The dotted-copy step compares a line's type with
// the solid names to choose its dotted type and pen, so the tracing and copying steps must use the
// same constants.
constexpr const char* kSandFill = "砂体填充";
constexpr const char* kSandLine = "砂体实线边界";
constexpr const char* kSandDotted = "砂体虚线边界";
constexpr const char* kValidFill = "有效区域";
constexpr const char* kValidLine = "有效实线边界";
constexpr const char* kValidDotted = "有效虚线边界";

// One setting for the whole process, shared by the instances and created on first use. An empty
// path means that none was set.
std::filesystem::path& DumpSetting() {
    static std::filesystem::path path;
    return path;
}

// Identifies a sand by well name and the exact bits of its two depths; the zero byte keeps the
// name from running into the depth bytes. Depths must therefore be computed the same way
// everywhere: InitWellSands and InUnit both take topDepth + thickness, and a different rounding in
// one of them would make the same sand look like two.
std::string SandKey(const std::string& well, double top, double bottom) {
    std::string key = well;
    key.push_back('\0');
    key.append(reinterpret_cast<const char*>(&top), sizeof top);
    key.append(reinterpret_cast<const char*>(&bottom), sizeof bottom);
    return key;
}

// MoveToTarget leaves the type name of these lines unchanged, so the test works on the temporary
// layers and on the target alike.
bool IsBorderLine(const CQWObject* o) {
    return o->GetTypeName() == OUT_BORDER_TYPE_NAME || o->GetTypeName() == INNER_BORDER_TYPE_NAME;
}

}  // namespace

CSandDistributing2::CSandDistributing2(CWellDataManager* wells, CScatteredData* data) : CSandDistributing(wells, data) {
    // A null manager gives empty tables here, and TraceSandDistributing returns before using it.
    const int n = wells ? wells->GetWellPosition()->GetRecordCount() : 0;
    m_sands.resize(static_cast<std::size_t>(n));
    m_setOf.resize(static_cast<std::size_t>(n));
}

CSandDistributing2::~CSandDistributing2() = default;

void CSandDistributing2::SetTwinsDumpPath(const std::filesystem::path& path) { DumpSetting() = path; }

std::filesystem::path CSandDistributing2::TwinsDumpPath() {
    // The work path is asked for on each call, so the default follows it; setting an empty path
    // brings the default back.
    return DumpSetting().empty() ? AfxGetWorkPath() / "testStatTwins.txt" : DumpSetting();
}

// Line position for class i, where z counts the classes whose lowest ordinal is 0. The last of
// those gets 0.8, each class before it 0.1 less, and the classes after it 0.9. With z = 2, classes
// 0, 1 and 2 get 0.7, 0.8 and 0.9; class 3 would reach 1.0 and is held at 0.9.
float CSandDistributing2::RelativePosition(int i, int z) {
    const double base = 0.8f;
    float r = static_cast<float>(base - 0.1 * (z - 1 - i));
    if (!(r > 0.2f)) r = 0.2f;
    // A line past the far corner would leave its triangle: classes far above stay inside.
    if (r > 0.9f) r = 0.9f;
    return r;
}

// The set orders the classes by lowest, then highest ordinal, and drops repeats: (0,0), (1,1),
// (0,1), (0,0) becomes (0,0), (0,1), (1,1). A class's position in this list chooses its style, its
// label and its line position.
std::vector<POINT> CSandDistributing2::Classes(const std::vector<StatConnect>& stats) {
    std::set<std::pair<int, int>> distinct;
    for (const StatConnect& s : stats) distinct.insert({s.lowest, s.highest});
    std::vector<POINT> classes;
    for (const auto& [lo, hi] : distinct) classes.push_back(POINT{lo, hi});
    return classes;
}

// The sand argument is the position in the well's sand list, not its ordinal, which several sands
// may share. The reference holds until InitWellConts rebuilds the list.
const SANDCONNECTSET& CSandDistributing2::GetSet(int well, int sand) const {
    CheckIndex("well", well, static_cast<int>(m_setOf.size()));
    const auto& sets = m_setOf[static_cast<std::size_t>(well)];
    CheckIndex("sand", sand, static_cast<int>(sets.size()));
    return m_setList[static_cast<std::size_t>(sets[static_cast<std::size_t>(sand)])];
}

// ---- sands and sets ----

void CSandDistributing2::InitWellSands(int p) {
    m_unitPosition = p;
    const CWellPosition* heads = m_pWellDataManager->GetWellPosition();
    // Starts from empty lists, one per well head, so wells without fine strata keep an empty entry
    // and the indices stay aligned with the head table.
    m_sands.assign(static_cast<std::size_t>(heads->GetRecordCount()), {});
    for (int w = 0; w < heads->GetRecordCount(); ++w) {
        const CWellFineStratum* fine = m_pWellDataManager->GetWellFineSedimentUnit(w);
        if (!fine) continue;
        auto& sands = m_sands[static_cast<std::size_t>(w)];
        for (int r = 0; r < fine->GetRecordCount(); ++r) {
            const WELLFINESTRATUM& rec = fine->GetRecord(r);
            // Skips records outside the unit and those without a usable top: zero, negative, NaN
            // or NO_VALUE. The negated comparison is what catches NaN.
            if (!rec.ContainsUnit(p) || !(rec.topDepth >= 1e-7) || rec.topDepth == NO_VALUE) continue;
            OneWellOneObjSand s;
            // Ordinals start as 0, 1, 2 in record order; InitWellConts lowers them later where
            // neighbouring sands prove to be one body.
            s.ordinal = static_cast<int>(sands.size());
            s.netValid = static_cast<float>(rec.GetTotalNetValidThickOfSandStratum());
            s.top = rec.topDepth;
            s.bottom = rec.topDepth + rec.thickness;
            sands.push_back(s);
        }
    }
}

// Finds the sand at a connection's depth and returns its full interval, so that a depth anywhere
// inside the sand leads to the same key. The outputs are set only when the result is true.
bool CSandDistributing2::InUnit(const CWellFineStratum* fine, double depth, double& top, double& bottom) const {
    const int r = fine->FindSandStratumByDepth(depth);
    if (r < 0) return false;
    const WELLFINESTRATUM& rec = fine->GetRecord(r);
    if (!rec.ContainsUnit(m_unitIndex)) return false;
    top = rec.topDepth;
    bottom = rec.topDepth + rec.thickness;
    return true;
}

// Depths are compared exactly, which works because they come from the same records by the same
// sum.
bool CSandDistributing2::IfHasFound(const SANDCONNECTSET& set, const std::string& well, double top, double bottom) {
    for (const OneSandOneConnect& m : set) {
        if (m.well != well) continue;
        for (std::size_t k = 0; k < m.tops.size(); ++k)
            if (m.tops[k] == top && m.bottoms[k] == bottom) return true;
    }
    return false;
}

// True when the two sets share at least one sand. Hashing one side keeps the cost near the sum of
// the two sizes instead of their product.
bool CSandDistributing2::IsSameWellSandConnect(const SANDCONNECTSET& set, const SANDCONNECTSET& other) {
    std::unordered_set<std::string> inSet;
    for (const OneSandOneConnect& m : set)
        for (std::size_t k = 0; k < m.tops.size(); ++k) inSet.insert(SandKey(m.well, m.tops[k], m.bottoms[k]));
    for (const OneSandOneConnect& m : other)
        for (std::size_t k = 0; k < m.tops.size(); ++k)
            if (inSet.count(SandKey(m.well, m.tops[k], m.bottoms[k]))) return true;
    return false;
}

// Adds to the set every sand reachable from the given one through connections that stay in the
// unit. The caller puts the starting sand into the set first; otherwise a loop of connections
// would lead back to it and list it again.
void CSandDistributing2::FindWellConts(SANDCONNECTSET& set, const std::string& well, double top, double bottom) {
    const CWellDataManager& db = *m_pWellDataManager;
    const CWellConnectionManager& connections = *db.GetWellConnectionManager();
    std::unordered_set<std::string> seen;
    for (const OneSandOneConnect& m : set)
        for (std::size_t k = 0; k < m.tops.size(); ++k) seen.insert(SandKey(m.well, m.tops[k], m.bottoms[k]));

    // Depth first, as a recursion would go, but on an explicit stack: a body may span
    // thousands of wells.
    struct Frame {
        Frame(std::string w, double t, double b, std::vector<const CWellConnection*> c)
            : well(std::move(w)), top(t), bottom(b), connections(std::move(c)) {}
        std::string well;
        double top, bottom;
        std::vector<const CWellConnection*> connections;
        std::size_t next = 0;
        // The member being descended into: its sands still to visit.
        std::vector<std::pair<double, double>> pending;
        std::string pendingWell;
        std::size_t pendingNext = 0;
    };
    // A frame is one sand being explored. It first works off the sands found through its latest
    // connection, then takes the next connection, and is popped when both are used up.
    std::vector<Frame> stack;
    stack.emplace_back(well, top, bottom, connections.GetConnectionsOfOneWell(well));
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.pendingNext < f.pending.size()) {
            const auto [t, b] = f.pending[f.pendingNext++];
            // The name is copied because emplace_back may move the frames and leave f dangling; f
            // must not be used after the push.
            const std::string o = f.pendingWell;
            stack.emplace_back(o, t, b, connections.GetConnectionsOfOneWell(o));
            continue;
        }
        if (f.next >= f.connections.size()) {
            stack.pop_back();
            continue;
        }
        const CWellConnection* con = f.connections[f.next++];
        const std::string other = con->GetWellName0() == f.well ? con->GetWellName1() : con->GetWellName0();
        const CWellFineStratum* fine = db.GetWellFineSedimentUnit(other);
        // A neighbour without fine strata cannot be matched to a sand, so the path ends there.
        if (!fine) continue;
        OneSandOneConnect member;
        member.well = other;
        // One connection can join this sand to several sands of the other well, so the search
        // resumes after each matching pair until no more is found.
        for (int pair = con->FindConnectionFrom(0, f.well, f.top, f.bottom); pair >= 0;
             pair = con->FindConnectionFrom(pair + 1, f.well, f.top, f.bottom)) {
            double t, b;
            if (!InUnit(fine, con->GetDepth(pair, other), t, b)) continue;
            // Sands are marked when found, not when visited. Each one is thus pushed at most once,
            // and the walk ends even where wells are connected in a ring.
            if (!seen.insert(SandKey(other, t, b)).second) continue;
            member.tops.push_back(t);
            member.bottoms.push_back(b);
        }
        // No new sand means nothing to descend into, and an empty member would break
        // BuildStatistics, which reads the first depth of each member.
        if (member.tops.empty()) continue;
        f.pending.clear();
        for (std::size_t k = 0; k < member.tops.size(); ++k) f.pending.push_back({member.tops[k], member.bottoms[k]});
        f.pendingWell = other;
        f.pendingNext = 0;
        // Sands found through one connection form one member, so a well reached by several paths
        // can appear in the set more than once.
        set.push_back(std::move(member));
    }
}

// Gives each sand of m_sands the index of its body and settles the ordinals. Needs the lists of
// InitWellSands; m_setOf[w][j] belongs to m_sands[w][j].
void CSandDistributing2::InitWellConts() {
    const CWellPosition* heads = m_pWellDataManager->GetWellPosition();
    m_setList.clear();
    m_setOfSand.clear();
    m_setOf.assign(m_sands.size(), {});
    for (std::size_t w = 0; w < m_sands.size(); ++w) {
        const std::string& name = heads->GetName(static_cast<int>(w));
        auto& sands = m_sands[w];
        for (std::size_t j = 0; j < sands.size(); ++j) {
            const std::string key = SandKey(name, sands[j].top, sands[j].bottom);
            int index;
            // The sand was already reached from another well, so its body is reused and the walk
            // runs once per body, not once per sand.
            if (auto known = m_setOfSand.find(key); known != m_setOfSand.end()) {
                index = known->second;
            } else {
                // A sand without connections still forms a set, with itself as the only member.
                SANDCONNECTSET set{OneSandOneConnect{name, {sands[j].top}, {sands[j].bottom}}};
                FindWellConts(set, name, sands[j].top, sands[j].bottom);
                index = static_cast<int>(m_setList.size());
                // Registers the whole body at once, for the wells still to come. emplace keeps an
                // earlier index if a sand already has one.
                for (const OneSandOneConnect& m : set)
                    for (std::size_t k = 0; k < m.tops.size(); ++k) m_setOfSand.emplace(SandKey(m.well, m.tops[k], m.bottoms[k]), index);
                m_setList.push_back(std::move(set));
            }
            // The sand joins the body of the sand above it: it takes that sand's ordinal.
            if (j > 0 && index == m_setOf[w][j - 1])
                for (std::size_t k = j; k < sands.size(); ++k) --sands[k].ordinal;
            m_setOf[w].push_back(index);
        }
    }
}

// ---- statistics ----

int CSandDistributing2::GetSandIndex(const std::string& well, double top, double bottom) const {
    // Despite the name, the result is the ordinal, not the list position. It is -1 for an unknown
    // well or for depths that match no listed sand exactly.
    const int w = m_pWellDataManager->GetWellPosition()->FindData(well);
    if (w < 0 || w >= static_cast<int>(m_sands.size())) return -1;
    for (const OneWellOneObjSand& s : m_sands[static_cast<std::size_t>(w)])
        if (s.top == top && s.bottom == bottom) return s.ordinal;
    return -1;
}

// Testing one direction is enough, because the sizes are equal and BuildStatistics lists a well
// once per statistic: [A, B] against [B, C] already fails on A.
bool CSandDistributing2::IsTwoConSame(const StatConnect& a, const StatConnect& b) {
    if (a.lowest != b.lowest || a.highest != b.highest || a.wells.size() != b.wells.size()) return false;
    std::unordered_set<std::string> names(b.wells.begin(), b.wells.end());
    return std::all_of(a.wells.begin(), a.wells.end(), [&](const std::string& w) { return names.count(w) > 0; });
}

// Turns each body into its wells, their ordinals and the range these span: A at 0, B at 1 and C at
// 0 give lowest 0 and highest 1. Must run after InitWellConts, which still changes ordinals.
std::vector<StatConnect> CSandDistributing2::BuildStatistics() const {
    std::vector<StatConnect> stats;
    // Equal statistics by lowest, highest and their sorted wells: the same test as comparing
    // with every earlier one, without the scan.
    std::unordered_set<std::string> kept;
    // Many sands point to the same body; this flag lets it be counted once, at its first sand in
    // well order.
    std::vector<bool> done(m_setList.size(), false);
    for (const auto& sets : m_setOf)
        for (int index : sets) {
            if (done[static_cast<std::size_t>(index)]) continue;
            done[static_cast<std::size_t>(index)] = true;
            const SANDCONNECTSET& set = m_setList[static_cast<std::size_t>(index)];
            if (set.empty()) continue;
            StatConnect stat;
            std::unordered_set<std::string> listed;
            for (const OneSandOneConnect& m : set) {
                // A well counts once, with the ordinal of the sand through which it was first
                // reached, even if the body holds more of its sands.
                if (!listed.insert(m.well).second) continue;
                const int ordinal = GetSandIndex(m.well, m.tops.front(), m.bottoms.front());
                stat.wells.push_back(m.well);
                stat.ordinals.push_back(ordinal);
                stat.lowest = std::min(stat.lowest, ordinal);
                stat.highest = std::max(stat.highest, ordinal);
            }
            std::vector<std::string> sorted = stat.wells;
            std::sort(sorted.begin(), sorted.end());
            // The sorted names make the key independent of the order of the walk. A body joining
            // A0 to B1 and another joining A1 to B0 both have range 0 to 1 and wells A and B, so
            // only the first is kept.
            std::string key = std::to_string(stat.lowest) + "," + std::to_string(stat.highest);
            for (const std::string& w : sorted) key += '\0' + w;
            if (kept.insert(key).second) stats.push_back(std::move(stat));
        }
    return stats;
}

// The result is the position plus one, leaving 0 free for a well that is in no statistic of the
// class. The first match wins, as in the lookup table of InitScatterData.
int CSandDistributing2::GetIndex(const std::vector<StatConnect>& stats, int lo, int hi, const std::string& well) {
    for (std::size_t k = 0; k < stats.size(); ++k) {
        const StatConnect& s = stats[k];
        if (s.lowest != lo || s.highest != hi) continue;
        if (std::find(s.wells.begin(), s.wells.end(), well) != s.wells.end()) return static_cast<int>(k) + 1;
    }
    return 0;
}

// The code for the effective-area pass: 0 unless the well's sand in this body has net valid
// thickness. It is one above GetIndex, so the statistic at position 2 gives 4; wells of one
// statistic still share a code.
int CSandDistributing2::GetYXIndex(const std::vector<StatConnect>& stats, int lo, int hi, const std::string& well) const {
    const int k = GetIndex(stats, lo, hi, well);
    if (k == 0) return 0;
    const StatConnect& s = stats[static_cast<std::size_t>(k - 1)];
    const auto at = std::find(s.wells.begin(), s.wells.end(), well);
    const int ordinal = s.ordinals[static_cast<std::size_t>(at - s.wells.begin())];
    const int w = m_pWellDataManager->GetWellPosition()->FindData(well);
    if (w < 0 || w >= static_cast<int>(m_sands.size())) return 0;
    // Adds up the sands with the same ordinal, because merged neighbours count as one sand.
    double net = 0;
    for (const OneWellOneObjSand& sand : m_sands[static_cast<std::size_t>(w)])
        if (sand.ordinal == ordinal) net += sand.netValid;
    return net > 1e-8 ? k + 1 : 0;
}

// ---- twin pairs ----

int CSandDistributing2::IfDirectConnect(int e, int f, int oe, int of) const {
    // Tells whether a stored depth pair joins a sand of ordinal oe in well e to one of ordinal of
    // in well f. Unknown wells, passed as -1, and wells without a connection give 0.
    if (e < 0 || f < 0 || e >= static_cast<int>(m_sands.size()) || f >= static_cast<int>(m_sands.size())) return 0;
    const CWellPosition* heads = m_pWellDataManager->GetWellPosition();
    const std::string& we = heads->GetName(e);
    const std::string& wf = heads->GetName(f);
    const CWellConnection* con = m_pWellDataManager->GetWellConnectionManager()->GetConnectionOfTwoWell(we, wf);
    if (!con) return 0;
    // Each depth pair is stored in the connection's own well order.
    const bool eFirst = con->GetWellName0() == we;
    // An ordinal can cover several sands, so each combination is tried until one is connected.
    for (const OneWellOneObjSand& s : m_sands[static_cast<std::size_t>(e)]) {
        if (s.ordinal != oe) continue;
        for (const OneWellOneObjSand& t : m_sands[static_cast<std::size_t>(f)]) {
            if (t.ordinal != of) continue;
            const int found = eFirst ? con->FindConnection(s.top, s.bottom, t.top, t.bottom)
                                     : con->FindConnection(t.top, t.bottom, s.top, s.bottom);
            if (found >= 0) return 1;
        }
    }
    return 0;
}

// Stores a pair of head positions once, whichever well comes first. Wells 7 and 3 give the key 3 *
// 2^32 + 7, and so do 3 and 7, while the stored pair keeps the order of the first call.
void CSandDistributing2::AddOneConnectTwin(const std::string& a, const std::string& b) {
    if (a == b) return;
    const CWellPosition* heads = m_pWellDataManager->GetWellPosition();
    const int ia = heads->FindData(a), ib = heads->FindData(b);
    const long long lo = std::min(ia, ib), hi = std::max(ia, ib);
    if (!m_twinKeys.insert(lo * 4294967296LL + hi).second) return;
    m_twins.push_back(POINT{ia, ib});
}

// Rebuilds m_twins for one class; TraceNextConnect passes them to the tracer. The pairs are head
// positions, which match the data rows because InitScatterData makes one row per head.
void CSandDistributing2::GetTwinsConnection(const std::vector<StatConnect>& stats, int lo, int hi) {
    m_twins.clear();
    m_twinKeys.clear();
    const CWellPosition* heads = m_pWellDataManager->GetWellPosition();
    const CWellConnectionManager& connections = *m_pWellDataManager->GetWellConnectionManager();
    for (const StatConnect& s : stats) {
        if (s.lowest != lo || s.highest != hi) continue;
        // Only connected wells can be twins: the pairs (i, j) come from each well's
        // connections, in the order of i, then j.
        std::unordered_map<std::string, int> position;
        for (std::size_t i = 0; i < s.wells.size(); ++i) position.emplace(s.wells[i], static_cast<int>(i));
        for (std::size_t i = 0; i < s.wells.size(); ++i) {
            std::vector<int> partners;
            for (const CWellConnection* con : connections.GetConnectionsOfOneWell(s.wells[i])) {
                const std::string& other = con->GetWellName0() == s.wells[i] ? con->GetWellName1() : con->GetWellName0();
                auto j = position.find(other);
                // Taking only later wells yields a pair from one side instead of both, and leaves
                // out wells that belong to other bodies.
                if (j != position.end() && j->second > static_cast<int>(i)) partners.push_back(j->second);
            }
            // Sorting gives the tracer a fixed order that does not depend on how the connections
            // are stored.
            std::sort(partners.begin(), partners.end());
            partners.erase(std::unique(partners.begin(), partners.end()), partners.end());
            for (int j : partners)
                if (IfDirectConnect(heads->FindData(s.wells[i]), heads->FindData(s.wells[static_cast<std::size_t>(j)]),
                                    s.ordinals[i], s.ordinals[static_cast<std::size_t>(j)]))
                    AddOneConnectTwin(s.wells[i], s.wells[static_cast<std::size_t>(j)]);
        }
    }
    testWriteTwins();
}

void CSandDistributing2::testWriteTwins() const {
    // A diagnostic: a file that cannot be written never stops the map.
    std::ofstream out(TwinsDumpPath(), std::ios::binary | std::ios::trunc);
    if (!out) return;
    const CWellPosition* heads = m_pWellDataManager->GetWellPosition();
    auto name = [&](int i) {
        const std::string& n = heads->GetName(i);
        // A name that code page 936 cannot hold is written in its original encoding instead of
        // ending the dump.
        try {
            return Utf8ToCp936(n);
        } catch (const CException&) {
            return n;
        }
    };
    // The file is truncated on each call, so after a run it holds the pairs of the last class
    // traced.
    for (const POINT& p : m_twins) out << name(p.x) << "   " << name(p.y) << "\r\n";
}

// ---- the map ----

std::string CSandDistributing2::FreeLayerName(const CQWMap& map, const std::string& base) const {
    // A temporary layer is deleted after its pass: it must never be one of the user's.
    std::string name = base;
    // If "Sand0" exists the result is "Sand0_1", then "Sand0_2", until a name is free.
    for (int k = 1; map.GetLayer(name); ++k) name = base + "_" + std::to_string(k);
    return name;
}

// Checks its inputs and asks for the settings first, and starts computing only when nothing can
// stop it for want of data. Each early exit after the null check leaves its reason in m_outcome
// through Stop.
void CSandDistributing2::TraceSandDistributing() {
    if (!m_pWellDataManager || !m_pScatteredData) return;
    if (m_pWellDataManager->GetWellConnectionManager()->GetConnectionCount() == 0) {
        AfxMessageBox(kNoConnectionMessage);
        Stop(kNoConnectionMessage);
        return;
    }
    CQWMapFile* file = m_pScatteredData->GetMapFile();
    CQWMap* map = file ? file->GetActiveMap() : nullptr;
    if (!map) {
        Stop("no active map");
        return;
    }
    CDialogTransMutiSand dialog;
    dialog.SetWellDataManager(m_pWellDataManager);
    dialog.iGrade = m_pScatteredData->GetStratumGrade();
    dialog.strStratumName = m_pScatteredData->GetStratumName();
    for (int i = 0; i < map->GetLayerCount(); ++i) dialog.LayerNames.push_back(map->GetLayer(i)->GetName());
    if (dialog.DoModal() != IDOK) {
        Stop("the connectivity dialog was cancelled");
        return;
    }
    CQWLayer* boundary = map->GetLayer(kBoundaryLayer);
    if (!boundary) boundary = map->NewLayer(kBoundaryLayer, QW_COORDINATE_MAP);
    // A default boundary is made only when the layer is empty; lines already there are used as
    // they are.
    if (boundary->GetObjectCount() == 0 && CreateDefaultBoundary(*map, *boundary) != DefaultBoundaryResult::Made) {
        Stop("no boundary: nothing was traced");
        return;
    }
    m_unitPosition = dialog.iStratum;
    m_useBoundary = dialog.bUseBoundary;
    m_useFault = dialog.bUseFault;
    // The three names start equal. TraceEveryConnect later points the line and fill names at
    // temporary layers, while m_targetLayer stays fixed.
    m_targetLayer = m_lineLayer = m_fillLayer = dialog.strLayerName;
    m_grade = dialog.iGrade;
    m_clearLineLayer = m_clearFillLayer = 1;
    // InUnit tests against this index, so it must be set before InitWellConts follows any
    // connection.
    m_unitIndex = m_pWellDataManager->FindStratum(m_grade, dialog.strStratumName);
    if (m_unitIndex < 0) {
        Stop("the stratum \"" + dialog.strStratumName + "\" is not one of the grade's strata");
        return;
    }
    // Checked once, before the target is emptied: without wells no pass draws anything.
    if (!map->GetLayer(kWellLayer)) {
        AfxMessageBox(kNoWellLayerMessage);
        Stop(kNoWellLayerMessage);
        return;
    }
    InitWellSands(m_unitPosition);
    InitWellConts();
    GetOrCreateLayer(*map, m_targetLayer, 0);
    std::vector<StatConnect> stats = BuildStatistics();
    TraceEveryConnect(stats);
}

// Draws the classes one after another, each with its own style, then adds the dotted boundaries.
// The style list is indexed by class, so the dialog is told the class count before it opens.
void CSandDistributing2::TraceEveryConnect(std::vector<StatConnect>& stats) {
    if (stats.empty()) {
        Stop("no connected sand body in the unit");
        return;
    }
    const std::vector<POINT> classes = Classes(stats);
    const int n = static_cast<int>(classes.size());
    // Classes with lowest ordinal 0 come first in the sorted list, so this count is also the index
    // at which the deeper ones begin.
    const int z = static_cast<int>(std::count_if(classes.begin(), classes.end(), [](const POINT& c) { return c.x == 0; }));
    CDialogTraceSand2 dialog;
    dialog.SetSandCount(n);
    if (dialog.DoModal() != IDOK) {
        Stop("the class dialog was cancelled");
        return;
    }
    std::vector<SANDTRACEVALUE> styles;
    dialog.GetSandTraceValues(styles);
    m_computeArea = dialog.bCalcArea;
    const int effective = dialog.bTraceValidBoundary;

    CQWMap& map = *m_pScatteredData->GetMapFile()->GetActiveMap();
    CQWLayer* target = GetOrCreateLayer(map, m_targetLayer, 0);
    // The old map is deleted only after the class dialog is confirmed, so cancelling it leaves
    // these objects in place.
    target->DeleteAllObject();
    // These pointers refer to lines owned by the target layer, which has just been emptied; old
    // ones would dangle.
    m_keptBorders.clear();
    m_drawnFills = 0;
    std::vector<SCatterWell> wells;
    // Runs from the last class to the first, so the objects of class 1 are added to the target
    // last.
    for (int i = n - 1; i >= 0; --i) {
        const POINT cls = classes[static_cast<std::size_t>(i)];
        const float r = RelativePosition(i, z);
        const std::string base = FreeLayerName(map, m_targetLayer + std::to_string(i));
        m_lineLayer = m_fillLayer = base;
        CONTOURSTEPVALUE style;
        style.LogBrush = styles[static_cast<std::size_t>(i)].logbrush;
        style.LogPen = styles[static_cast<std::size_t>(i)].logpen;
        // The label is the class number counted from 1. The dotted-copy step reads it back from
        // the object's name to find the style.
        const std::string label = std::to_string(i + 1);
        InitScatterData(wells, stats, cls.x, cls.y, 0);
        TraceNextConnect(style, wells, r);
        MoveToTarget(map, base, label, kSandFill, kSandLine);
        // The second pass uses the same class and twins but codes only wells with net valid
        // thickness. Half the line position, 0.4 instead of 0.8, makes its area differ from the
        // first one.
        if (effective) {
            const std::string valid = FreeLayerName(map, base + "yx");
            m_lineLayer = m_fillLayer = valid;
            InitScatterData(wells, stats, cls.x, cls.y, 1);
            style.LogBrush = styles[static_cast<std::size_t>(i)].validlogbrush;
            style.LogPen = styles[static_cast<std::size_t>(i)].validlogpen;
            TraceNextConnect(style, wells, r * 0.5f);
            MoveToTarget(map, valid, label, kValidFill, kValidLine);
        }
    }

    // Dotted copies of the boundaries of every class but the first.
    target = map.GetLayer(m_targetLayer);
    // The count is taken before copies are added; otherwise the loop would also visit the copies.
    const int existing = target->GetObjectCount();
    for (int k = 0; k < existing; ++k) {
        const auto* line = dynamic_cast<const CQWObjectPolyline*>(target->GetObjectG(k));
        if (!line || IsBorderLine(line)) continue;
        // A name that does not start with a number gives 0. Such a line is still copied but keeps
        // its own pen, as no style belongs to it.
        const int cls = std::atoi(line->GetName().c_str());
        if (cls == 1) continue;
        CQWObjectPolyline* copy = AfxGetObjectFactory()->CreateLine();
        std::vector<QWPOINT> nodes;
        line->GetControlNodePointArray(nodes);
        copy->SetLayer(target);
        copy->SetPoint(nodes.data(), static_cast<int>(nodes.size()));
        copy->SetClose(line->GetClose());
        copy->SetSmooth(line->GetSmooth());
        copy->SetName(line->GetName());
        copy->SetTypeName(line->GetTypeName());
        copy->SetLogPen(line->GetLogPen());
        const bool known = cls >= 1 && cls <= n;
        if (line->GetTypeName() == kSandLine) {
            copy->SetTypeName(kSandDotted);
            if (known) copy->SetLogPen(styles[static_cast<std::size_t>(cls - 1)].dotlogpen);
        } else if (line->GetTypeName() == kValidLine) {
            copy->SetTypeName(kValidDotted);
            if (known) copy->SetLogPen(styles[static_cast<std::size_t>(cls - 1)].dotvalidlogpen);
        }
        target->AddObject(copy);
    }
    m_outcome.drawn = m_drawnFills > 0 ? 1 : 0;
    m_outcome.message = m_outcome.drawn ? std::string() : "the connectivity map drew no area";
}

namespace {

// A copy of a fill whose borrowed pieces of the lines `from` are taken from the lines `to`
// (the same lines drawn by an earlier pass), so that it no longer needs the lines of its own.
std::unique_ptr<CQWObjectFill> FillOnLines(const CQWObjectFill& fill, const std::vector<const CQWObject*>& from,
                                           const std::vector<CQWObjectLine*>& to) {
    // The lists from and to must be parallel: entry i of both is the same boundary line, since
    // lines are matched by position alone.
    auto copy = std::make_unique<CQWObjectFill>();
    copy->SetLogBrush(fill.GetLogBrush());
    QWLOGPEN pen;
    if (fill.GetLogPen(pen)) copy->SetLogPen(pen);
    copy->SetName(fill.GetName());
    copy->SetTypeName(fill.GetTypeName());
    for (int b = 0; b < fill.GetBoundaryCount(); ++b) {
        const CQWFillBoundary* ring = fill.GetBoundary(b);
        auto out = std::make_unique<CQWFillBoundary>();
        for (int k = 0; k < ring->GetObjectCount(); ++k) {
            CQWObjectLine* line = ring->GetObjectG(k);
            double head, end;
            if (ring->IsLinePiece(k, head, end)) {
                // Line pieces only refer to a line they do not own, so the pointer is swapped and
                // the range on the line stays the same. A line not found in from is kept as it is.
                if (!line) continue;
                auto it = std::find(from.begin(), from.end(), line);
                out->AddLinePiece(it == from.end() ? line : to[static_cast<std::size_t>(it - from.begin())], head, end);
            } else if (auto* polyline = dynamic_cast<CQWObjectPolyline*>(line)) {
                // Other edges belong to the ring and are copied. The polyline test comes first,
                // because copying one as a plain line would lose its polyline part.
                out->AddObject(std::unique_ptr<CQWObjectLine>(new CQWObjectPolyline(*polyline)));
            } else if (line) {
                out->AddObject(std::make_unique<CQWObjectLine>(*line));
            }
        }
        copy->AddBoundary(std::move(out));
    }
    return copy;
}

}  // namespace

// Moves one pass's drawing to the target, names the sand objects by class, sets their types, and
// deletes the temporary layer.
void CSandDistributing2::MoveToTarget(CQWMap& map, const std::string& temporary, const std::string& label,
                                      const char* fillType, const char* lineType) {
    CQWLayer* from = map.GetLayer(temporary);
    CQWLayer* target = map.GetLayer(m_targetLayer);
    if (!from || !target) return;
    // One copy of the boundary lines, from the first pass: later passes draw the same
    // lines, and their fills are moved onto the first ones.
    std::vector<const CQWObject*> ownBorders;
    for (int i = 0; i < from->GetObjectCount(); ++i)
        if (IsBorderLine(from->GetObjectG(i))) ownBorders.push_back(from->GetObjectG(i));
    // The first pass has nothing to reuse and supplies the lines that are kept. If a later pass
    // draws a different number of lines, matching by position would be wrong, so its own lines
    // move over with its fills.
    const bool reuse = !m_keptBorders.empty() && m_keptBorders.size() == ownBorders.size();
    while (from->GetObjectCount() > 0) {
        std::unique_ptr<CQWObject> o = from->RemoveObject(0);
        if (IsBorderLine(o.get())) {
            if (reuse) {
                // Held until the loop ends, because fills not yet rebuilt still refer to these
                // lines.
                m_discardedBorders.push_back(std::move(o));
                continue;
            }
            // A borrowed pointer; the target layer takes ownership below. Objects leave the layer
            // from the front, so the order equals that of ownBorders.
            m_keptBorders.push_back(static_cast<CQWObjectLine*>(o.get()));
        } else {
            o->SetName(label);
            if (o->IsKindOf(RUNTIME_CLASS(CQWObjectFill))) {
                // The new fill is complete before the assignment destroys the old one it was
                // copied from.
                if (reuse) o = FillOnLines(static_cast<const CQWObjectFill&>(*o), ownBorders, m_keptBorders);
                o->SetTypeName(fillType);
                // This count decides whether the outcome is reported as drawn.
                ++m_drawnFills;
            } else {
                o->SetTypeName(lineType);
            }
        }
        o->SetLayer(target);
        target->AddObject(std::move(o));
    }
    m_discardedBorders.clear();
    map.DeleteLayer(temporary);
}

// Prepares one pass: a row per well head with position and code, and the twin pairs of the class.
// It must run before TraceNextConnect, which uses both.
void CSandDistributing2::InitScatterData(std::vector<SCatterWell>& wells, const std::vector<StatConnect>& stats, int lo,
                                         int hi, int effective) {
    const CWellPosition* heads = m_pWellDataManager->GetWellPosition();
    // Fresh rows start at NO_VALUE, which TraceNextConnect takes as the sign of a well without a
    // map point.
    wells.assign(static_cast<std::size_t>(heads->GetRecordCount()), SCatterWell{});
    const CQWLayer* wellLayer = m_pScatteredData->GetMapFile()->GetActiveMap()->GetLayer(kWellLayer);
    // First statistic of the class for each well, so that coding is not a scan per well.
    std::unordered_map<std::string, int> first;
    for (std::size_t k = 0; k < stats.size(); ++k)
        if (stats[k].lowest == lo && stats[k].highest == hi)
            for (const std::string& w : stats[k].wells) first.emplace(w, static_cast<int>(k) + 1);
    for (int i = 0; i < heads->GetRecordCount(); ++i) {
        SCatterWell& w = wells[static_cast<std::size_t>(i)];
        w.name = heads->GetName(i);
        WellPointPosition(wellLayer, w.name, w.x, w.y);
        auto it = first.find(w.name);
        const int k = it == first.end() ? 0 : it->second;
        // Code 0 means the well is not in this class, or, in the effective pass, has no net valid
        // thickness there.
        w.value = effective && k ? GetYXIndex(stats, lo, hi, w.name) : k;
    }
    GetTwinsConnection(stats, lo, hi);
}

// Loads the rows into the scattered data and runs the tracer once, replacing what the previous
// pass had loaded.
void CSandDistributing2::TraceNextConnect(const CONTOURSTEPVALUE& style, std::vector<SCatterWell>& wells, float r) {
    CScatteredData& data = *m_pScatteredData;
    data.Clear();
    data.Initialize(static_cast<int>(wells.size()), 1);
    for (std::size_t i = 0; i < wells.size(); ++i) {
        const SCatterWell& w = wells[i];
        // A well without a point in the well layer takes no part.
        if (w.x == NO_VALUE || w.y == NO_VALUE) {
            data.SetData(static_cast<int>(i), 0, NO_VALUE);
            continue;
        }
        data.SetPoint(static_cast<int>(i), w.x, w.y);
        // Wells of the same statistic get the same text, such as "C3", and so form one category.
        // The others still take part, as "NULL", unlike those without a map point.
        const std::string text = w.value > 0 ? "C" + std::to_string(w.value) : "NULL";
        data.SetStringData(static_cast<int>(i), 0, text.c_str());
    }
    CQWMap& map = *data.GetMapFile()->GetActiveMap();
    CQWLayer* layer = GetOrCreateLayer(map, m_lineLayer, m_clearLineLayer);
    CSandTracer* tracer = data.GetSandTracer();
    SANDTRACESETTINGS settings;
    settings.relativePos = r;
    settings.oilWater = 0;
    settings.directEnhance = AfxGetUserName() == kGeneralEnhanceUser ? 0 : 1;
    tracer->SetSettings(settings);
    tracer->SetDirectConnect(m_twins);
    // Lines and fills go to one layer, so MoveToTarget has a single layer to empty.
    tracer->SetContourLineLayer(layer);
    tracer->SetContourPolygonLayer(layer);
    // A local copy is passed, so m_useBoundary stays as chosen in the dialog for the passes that
    // follow.
    int useBoundary = m_useBoundary;
    data.AddBorderToTracer(tracer, useBoundary, m_useFault);
    tracer->SetCurrentDataType(0);
    tracer->TraceStringData2(style, m_computeArea);
}

// The map object lives only for this call and works on this data set, so its outcome is copied
// before it goes. The return value is 1 even when tracing stopped early; callers learn the result
// from m_lastSandOutcome.
int CScatteredData::TraceMultiSandDistributing() {
    Clear();
    CSandDistributing2 sand(m_pWellDataManager, this);
    sand.TraceSandDistributing();
    m_lastSandOutcome = sand.GetOutcome();
    return 1;
}
