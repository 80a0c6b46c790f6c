#pragma once
// The oil-water distribution map of one sand unit: wells joined by sand connections in the
// unit form groups; every group and every unconnected sand well gets a code, and each well's
// category is its code joined with the fluid its electrical-log interpretation found. The
// sand tracer in oil-water mode draws every category in the style of its fluid.
//
// The multi-class connectivity map derives from it, and the batch tool's sand-control map
// uses the grouping (GetConnectGroups) and the coding (SetScatterWellValue).
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/ScatteredData.h"
#include "model/ScatteredRecords.h"

class CDialogTraceSand;
class CQWLayer;
class CQWMap;
class CScatteredData;
class CWellDataManager;

// One well of a sand map.
struct SCatterWell {
    double x = NO_VALUE;  // map position of the well's point in the "Well" layer; NO_VALUE when none
    double y = NO_VALUE;
    int value = 0;        // first the has-sand flag, then the well's code
    std::string name;
};

// Groups of wells joined by connections, each the names of its wells in the order they
// joined. Names are found through an index, so building the groups is not a scan of the
// groups per connection.
class CConnectGroups {
public:
    int GetCount() const { return static_cast<int>(m_order.size()); }
    // The names of group i, in order.
    const std::vector<std::string>& GetGroup(int i) const;
    // Index of the group holding the name, else -1.
    int Find(const std::string& name) const;
    // Joins a and b: a new group [a, b]; the other one added to the group of the one known;
    // two groups merged into a's (b's names appended), b's group removed from the list.
    void Join(const std::string& a, const std::string& b);
    void Clear();

private:
    int Position(int slot) const;
    std::vector<std::vector<std::string>> m_slots;         // groups by creation; merged ones emptied
    std::vector<int> m_order;                               // live slots in list order
    std::unordered_map<std::string, int> m_slotOf;          // name -> slot
    mutable std::vector<int> m_positionOfSlot;              // cache of Position, rebuilt when stale
    mutable bool m_positionsStale = true;
};

class CSandDistributing {
public:
    CSandDistributing(CWellDataManager* wells, CScatteredData* data);
    virtual ~CSandDistributing();
    CSandDistributing(const CSandDistributing&) = default;
    CSandDistributing& operator=(const CSandDistributing&) = default;

    virtual void TraceSandDistributing();

    // The groups of the wells that connections join in the unit of that name (a stratum of
    // the sediment-unit grade).
    void GetConnectGroups(CConnectGroups& groups, const std::string& unitName);
    // Wells with sand get i + 1 (i their position) outside a group, n + group + 1 inside one
    // (n wells); wells without sand keep 0. The groups are emptied.
    void SetScatterWellValue(std::vector<SCatterWell>& wells, CConnectGroups& groups);
    static void AddStringsToArrArr(const std::string& a, const std::string& b, CConnectGroups& groups) {
        groups.Join(a, b);
    }
    static int GetGroupIndex(const std::string& name, const CConnectGroups& groups) { return groups.Find(name); }

    // The category of a well: code and fluid ("C%d%20s"), "NULL" without a fluid, and
    // "NULL" for a well without sand (code 0), which is part of no sand body.
    static std::string WellCategory(int code, const std::string& fluid);

    const SANDMAPOUTCOME& GetOutcome() const { return m_outcome; }

protected:
    // 1 to go on, 0 to stop.
    int BeginSandTrace(std::vector<SCatterWell>& wells, std::string& unitName, CDialogTraceSand& dialog);
    void CreateOGWMap(std::vector<SCatterWell>& wells, CDialogTraceSand& dialog);
    // The map position of the well's point object in the well layer; false without one.
    static bool WellPointPosition(const CQWLayer* wellLayer, const std::string& name, double& x, double& y);
    void Stop(const std::string& message);

    CWellDataManager* m_pWellDataManager;  // borrowed
    CScatteredData* m_pScatteredData;      // borrowed
    SANDMAPOUTCOME m_outcome;
};
