#pragma once
// The only door to the Triangle mesh generator. It merges coinciding input points, numbers
// every border polyline with an id that travels through Triangle as a point and segment
// marker, and removes the triangles inside closed inner borders itself.
#include <memory>
#include <string>
#include <vector>

#include "model/PointHashGrid.h"

struct REAL_POINT {
    int marker = -1;  // callers pass -1; 0 a kept input point; on output 0 inside, 1 hull, >=2 border id
    double x = 0;
    double y = 0;
};

// Corners clockwise with y up; neighbour k across the edge from corner k to corner k+1.
// After BuildBorderNeighbor an edge on a border segment holds minus that border's id.
struct TRI_RELATION {
    int corner[3] = {-1, -1, -1};
    int neighbour[3] = {-1, -1, -1};
};

struct GRID_SEGMENT {
    int point0 = -1;
    int point1 = -1;
    int marker = 0;  // border id of the group the segment comes from
};

struct AREA_CONTROL {
    double maximumArea = 0;
    double x = 0;
    double y = 0;
};

class CTriAdapter {
public:
    CTriAdapter();
    virtual ~CTriAdapter();
    CTriAdapter(const CTriAdapter&) = delete;
    CTriAdapter& operator=(const CTriAdapter&) = delete;

    void Reset();
    // The input index of every point given (a point merged with an earlier one gets that
    // one's); the output point array keeps the input points at these indexes.
    std::vector<int> AddScatteredPoints(const std::vector<REAL_POINT>& points);
    int AddInnerLine(const std::vector<REAL_POINT>& points);    // open polyline, >= 2 points
    int AddInnerBorder(const std::vector<REAL_POINT>& points);  // closed hole, >= 3 points
    int AddOutBorder(const std::vector<REAL_POINT>& points);    // closed outer border, >= 3 points

    // 1 when at least one triangle remains, else 0. Never hands Triangle fewer than
    // three distinct points, which would end the process.
    int Triangulate(const char* switches);
    void BuildBorderNeighbor(int skip);

    // For each input point, in the order Triangle numbers them: its position among all the
    // points given to AddScatteredPoints (counted over every call), or -1 for a point that
    // only a border brought in. A merged point keeps the position of the first.
    const std::vector<int>& GetInputOrigins() const { return m_inOrigins; }

    std::vector<REAL_POINT>* GetPointArray() { return &m_outPoints; }
    std::vector<TRI_RELATION>* GetTriangleArray() { return &m_outTriangles; }
    std::vector<GRID_SEGMENT>* GetSegmentArray() { return &m_outSegments; }

    // The switch string Triangle is given for a caller's switches: quiet mode is added.
    static std::string LibrarySwitches(const char* switches);
    // The switch string of the last Triangulate call, for checking what was passed.
    const std::string& GetLastLibrarySwitches() const { return m_lastSwitches; }

private:
    struct BorderPair {
        int point;  // input point index
        int id;     // the group's border id
    };
    using Group = std::vector<BorderPair>;

    int FindInputPoint(const REAL_POINT& p) const;
    int AddInputPoint(const REAL_POINT& p, int origin);
    int AddGroup(const std::vector<REAL_POINT>& points, std::size_t minimum,
                 std::vector<std::unique_ptr<Group>>& list);

    std::vector<REAL_POINT> m_outPoints;
    std::vector<TRI_RELATION> m_outTriangles;
    std::vector<GRID_SEGMENT> m_outSegments;
    std::vector<REAL_POINT> m_inPoints;
    std::vector<int> m_inOrigins;               // parallel to m_inPoints
    int m_scatteredGiven = 0;                   // points given to AddScatteredPoints so far
    std::vector<AREA_CONTROL> m_areaControls;  // no caller adds to it
    int m_borderId = 1;                         // incremented before each group: first id is 2
    std::vector<std::unique_ptr<Group>> m_innerLines;
    std::vector<std::unique_ptr<Group>> m_holes;
    std::vector<std::unique_ptr<Group>> m_outBorders;

    CPointHashGrid m_inputGrid{4e-9};  // look-up behind FindInputPoint
    std::string m_lastSwitches;
};
