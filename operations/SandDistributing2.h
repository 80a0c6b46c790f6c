#pragma once
// The multi-class sand connectivity map of one unit: each well's sand layers in the unit are
// numbered in the order of its records (ordinals); sand layers that the connections join
// form connected sets; sets are grouped into classes by the lowest and highest ordinal they
// span, and every class is traced in its own styles, higher ordinals first with larger
// areas. Each class also gets an effective outline from the wells whose sand has net valid
// thickness, and the boundary lines of all classes but the first a dotted copy.
//
// Every class pass writes the pairs of directly connected wells to the twin dump
// (TwinsDumpPath): a setting, by default testStatTwins.txt in the work path.
#include <climits>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "dialogs/SandTraceValue.h"
#include "model/StepValue.h"
#include "operations/SandDistributing.h"
#include "platform/framework/WinTypes.h"

class CQWLayer;
class CQWMap;
class CQWObject;
class CQWObjectLine;
class CWellFineStratum;

struct OneWellOneObjSand {
    int ordinal = 0;         // starts as the position in the well's list
    float netValid = 0;      // net valid thickness
    double top = 0;
    double bottom = 0;       // top + thickness
};

// The sands of one well in a connected set.
struct OneSandOneConnect {
    std::string well;
    std::vector<double> tops;
    std::vector<double> bottoms;
};
using SANDCONNECTSET = std::vector<OneSandOneConnect>;

// The wells one connected set spans, with the ordinal of each.
struct StatConnect {
    int lowest = INT_MAX;
    int highest = -INT_MAX;
    std::vector<std::string> wells;  // each once
    std::vector<int> ordinals;       // of each listed well
};

class CSandDistributing2 : public CSandDistributing {
public:
    CSandDistributing2(CWellDataManager* wells, CScatteredData* data);
    ~CSandDistributing2() override;

    void TraceSandDistributing() override;

    // The user name whose runs join patches by the general connection enhancement instead
    // of the twin pairs.
    static constexpr const char* kGeneralEnhanceUser = "Korvanta";
    // The twin dump; an empty setting is the default under the work path.
    static void SetTwinsDumpPath(const std::filesystem::path& path);
    static std::filesystem::path TwinsDumpPath();

    // Relative position of class i when z classes start at ordinal 0: 0.8 for class z-1,
    // 0.1 less for each class below, more above; at least 0.2, at most 0.9.
    static float RelativePosition(int i, int z);
    // The distinct (lowest, highest) pairs, ascending.
    static std::vector<POINT> Classes(const std::vector<StatConnect>& stats);

    // Steps, in calling order (public for the tests that pin them down).
    void SetUnit(int grade, int unitIndex) {
        m_grade = grade;
        m_unitIndex = unitIndex;
    }
    void InitWellSands(int unitPosition);
    void InitWellConts();
    // The connected set of (well, top, bottom), depth-first.
    void FindWellConts(SANDCONNECTSET& set, const std::string& well, double top, double bottom);
    static bool IfHasFound(const SANDCONNECTSET& set, const std::string& well, double top, double bottom);
    static bool IsSameWellSandConnect(const SANDCONNECTSET& set, const SANDCONNECTSET& other);
    // The statistics of all sets, duplicates dropped.
    std::vector<StatConnect> BuildStatistics() const;
    int GetSandIndex(const std::string& well, double top, double bottom) const;
    static bool IsTwoConSame(const StatConnect& a, const StatConnect& b);
    // Codes of a class: 1 + the first statistic of the class holding the well, else 0.
    static int GetIndex(const std::vector<StatConnect>& stats, int lo, int hi, const std::string& well);
    int GetYXIndex(const std::vector<StatConnect>& stats, int lo, int hi, const std::string& well) const;
    void GetTwinsConnection(const std::vector<StatConnect>& stats, int lo, int hi);
    int IfDirectConnect(int e, int f, int oe, int of) const;
    void AddOneConnectTwin(const std::string& a, const std::string& b);
    void testWriteTwins() const;

    const std::vector<std::vector<OneWellOneObjSand>>& GetSands() const { return m_sands; }
    // The connected set of sand `sand` of well `well`; the sands of one body share one.
    const SANDCONNECTSET& GetSet(int well, int sand) const;
    const std::vector<POINT>& GetTwins() const { return m_twins; }

private:
    void TraceEveryConnect(std::vector<StatConnect>& stats);
    // False when the well layer is missing (nothing is drawn).
    void InitScatterData(std::vector<SCatterWell>& wells, const std::vector<StatConnect>& stats, int lo, int hi,
                         int effective);
    void TraceNextConnect(const CONTOURSTEPVALUE& style, std::vector<SCatterWell>& wells, float r);
    // Moves the pass's objects into the target under the class label; the boundary lines
    // only once per run.
    void MoveToTarget(CQWMap& map, const std::string& temporary, const std::string& label, const char* fillType,
                      const char* lineType);
    std::string FreeLayerName(const CQWMap& map, const std::string& base) const;
    bool InUnit(const CWellFineStratum* fine, double depth, double& top, double& bottom) const;

    int m_unitPosition = -1;
    std::string m_lineLayer;  // temporary layer of one pass (lines and fills)
    std::string m_fillLayer;
    std::string m_targetLayer;
    int m_useBoundary = 1;
    int m_useFault = 0;
    int m_clearLineLayer = 1;
    int m_clearFillLayer = 1;
    int m_computeArea = 0;
    int m_grade = 0;
    int m_unitIndex = -1;
    std::vector<std::vector<OneWellOneObjSand>> m_sands;  // per well
    // Connected sets, each once: a sand reached from an earlier sand's search belongs to
    // that set (the connections join both ways), so no body is searched twice.
    std::vector<SANDCONNECTSET> m_setList;
    std::vector<std::vector<int>> m_setOf;                // per well and sand, into m_setList
    std::unordered_map<std::string, int> m_setOfSand;     // sand key -> set
    std::vector<POINT> m_twins;
    std::unordered_set<long long> m_twinKeys;
    std::vector<CQWObjectLine*> m_keptBorders;  // the boundary lines in the target (borrowed)
    std::vector<std::unique_ptr<CQWObject>> m_discardedBorders;  // a later pass's, until its fills moved
    int m_drawnFills = 0;
};
