#pragma once
// Triangle grids of the general-data store: a triangulated network built region by region
// (one region per boundary polygon), with a value at every node. The same class holds the
// plain networks and the property grids; each kind has its own manager.
#include <cfloat>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/framework/FlatRecords.h"

class CTriangleGridManager;

// A point as the outside algorithm library passes it: x, y, then z or more values.
using GRIDPOINT = std::vector<double>;
using GRIDLINE = std::vector<GRIDPOINT>;
using GRIDINDEXLIST = std::vector<long>;
// A region's nodes {x, y, z, kind} and triangle records, as the outside library passes them.
using GRIDNODES = NetNodeRecords;
using GRIDTRIANGLES = NetTriangleRecords;

class CTriangleGrid {
public:
    // The manager is the one that keeps the grid; null for a free-standing grid.
    explicit CTriangleGrid(CTriangleGridManager* manager = nullptr) : m_manager(manager) {}
    CTriangleGrid(const CTriangleGrid& other);
    CTriangleGrid& operator=(const CTriangleGrid& other);

    CTriangleGridManager* GetDataManager() const { return m_manager; }
    void SetDataManager(CTriangleGridManager* manager) { m_manager = manager; }

    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    // Empties the network, the boundaries, the reverse-fault pairs and the value range.
    void Clear();
    // The target gets this grid's network, values and name; its manager stays its own. The
    // regions are shared until either grid changes one (through a non-const accessor), so a
    // stored copy of a big network costs no memory while neither changes it.
    void CopyTo(CTriangleGrid* target) const;
    // The same as CopyTo from `source`, by moving: `source` is left empty. Neither lock is taken.
    void TakeFrom(CTriangleGrid& source);

    // Regions.
    int GetRegionCount() const { return static_cast<int>(m_regions.size()); }
    // Appends a region; returns its index.
    int AddRegion(GRIDNODES nodes, std::vector<GRIDINDEXLIST> indexLists, GRIDTRIANGLES triangles);
    // Raise CInvalidArgException for a region outside 0..count-1. The non-const ones first give
    // this grid a region of its own when it shares it with a copy.
    GRIDNODES& GetNodes(int region);
    const GRIDNODES& GetNodes(int region) const;
    std::vector<GRIDINDEXLIST>& GetNodeIndexLists(int region);
    const std::vector<GRIDINDEXLIST>& GetNodeIndexLists(int region) const;
    // One record per triangle; elements 0, 3 and 6 are the corner node indexes.
    GRIDTRIANGLES& GetTriangles(int region);
    const GRIDTRIANGLES& GetTriangles(int region) const;
    int GetNodeCount(int region) const { return static_cast<int>(GetNodes(region).size()); }
    // The node's value (its third element), FLT_MAX when the node has none.
    double GetNodeValue(int region, int node) const;
    void SetNodeValue(int region, int node, double value);

    // The boundary polygons the regions were built in, one per region, without closing point.
    std::vector<GRIDLINE>& GetBoundaryPolygons() { return m_boundaries; }
    const std::vector<GRIDLINE>& GetBoundaryPolygons() const { return m_boundaries; }
    // Reverse faults: each a pair of walls, hanging wall first.
    std::vector<std::vector<GRIDLINE>>& GetReverseFaultPairs() { return m_reverseFaults; }
    const std::vector<std::vector<GRIDLINE>>& GetReverseFaultPairs() const { return m_reverseFaults; }

    double GetMinValue() const { return m_minValue; }
    double GetMaxValue() const { return m_maxValue; }
    void SetValueRange(double minValue, double maxValue) {
        m_minValue = minValue;
        m_maxValue = maxValue;
    }
    // Sets the range from the node values that are not FLT_MAX; (FLT_MAX, -FLT_MAX) when none.
    void UpdateValueRange();

    // The stored form (a versioned little-endian byte string) and back. Load raises
    // CFileException on damaged data and then leaves the grid unchanged.
    std::string SaveToBytes() const;
    void LoadFromBytes(std::string_view bytes);

    bool HasSameContent(const CTriangleGrid& other) const;

    // A grid is registered with its manager while a worker may still be filling it. Whoever
    // fills or reads a registered grid on another thread holds this lock; the store's Save
    // takes it for every grid it writes. No member takes it by itself.
    std::unique_lock<std::mutex> LockContent() const { return std::unique_lock<std::mutex>(m_contentLock); }

private:
    // Everything but the name and the manager, by moving.
    void MoveContentFrom(CTriangleGrid& other);

    mutable std::mutex m_contentLock;
    CTriangleGridManager* m_manager = nullptr;
    std::string m_name;
    std::vector<GRIDLINE> m_boundaries;
    struct Region {
        GRIDNODES nodes;
        std::vector<GRIDINDEXLIST> indexLists;
        GRIDTRIANGLES triangles;
        bool operator==(const Region&) const = default;
    };
    const Region& ReadRegion(int region) const;
    Region& OwnRegion(int region);
    std::vector<std::shared_ptr<Region>> m_regions;  // shared with copies until changed
    std::vector<std::vector<GRIDLINE>> m_reverseFaults;
    double m_minValue = FLT_MAX;
    double m_maxValue = -FLT_MAX;
};

std::ostream& operator<<(std::ostream& os, const CTriangleGrid& grid);

// Holds grids in order, owns them, and remembers one current entry. Safe to call from a
// worker thread while the caller's thread reads.
class CTriangleGridManager {
public:
    int GetGridCount() const;
    // Raises CInvalidArgException outside 0..count-1.
    std::string GetGridName(int i) const;
    // Index of the first grid of that name, negative when absent.
    int FindGrid(std::string_view name) const;
    // Null when there is none.
    CTriangleGrid* GetGrid(int i) const;
    // The manager keeps the grid (and becomes its manager); returns its index.
    int AddGrid(std::unique_ptr<CTriangleGrid> grid);
    int AddGrid(CTriangleGrid* grid) { return AddGrid(std::unique_ptr<CTriangleGrid>(grid)); }
    // Deletes the grids of that name; false when there was none. The current entry follows
    // its grid, or becomes -1 when that grid is gone.
    bool DeleteGrid(std::string_view name);
    bool DeleteGrid(int i);
    // Negative, or an index outside the list, makes no entry current.
    void SetCurrentGrid(int i);
    int GetCurrentGridIndex() const;
    CTriangleGrid* GetCurrentGrid() const;
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::vector<std::unique_ptr<CTriangleGrid>> m_grids;
    int m_current = -1;
};
