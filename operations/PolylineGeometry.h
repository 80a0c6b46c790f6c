#pragma once
// Plane geometry on point lists for the fault and boundary checks. Exact double arithmetic
// without tolerances. A position on a polyline is the segment index plus the fraction along it.
#include <vector>

#include "model/ScatteredRecords.h"

// One intersection or overlap between two lines: one pair of positions for a single contact,
// two pairs (the ends) for an overlap.
class CRelatingPoint {
public:
    int m_kind = 1;  // orientation of the contact, see IntersectSegments
    std::vector<double> m_first;   // positions on the first line
    std::vector<double> m_second;  // positions on the second line, paired by index

    void AddPosition(double first, double second) {
        m_first.push_back(first);
        m_second.push_back(second);
    }
    double GetFirstPosition(int i) const;
    double GetSecondPosition(int i) const;
    int GetPositionCount() const { return static_cast<int>(m_first.size()); }
};

struct BOUNDINGBOX {
    double x = 0, y = 0, width = 0, height = 0;  // minimum corner and extents
};

BOUNDINGBOX GetBoundingBox(const FLOATPOINT* points, int count);
// Signed distance of P from the line A->B (positive to the left); foot receives the foot point.
double PerpendicularFoot(FLOATPOINT& foot, const FLOATPOINT& a, const FLOATPOINT& b, const FLOATPOINT& p);
double XProjectionParameter(const FLOATPOINT& a, const FLOATPOINT& b, const FLOATPOINT& p);
double ProjectionParameter(const FLOATPOINT& a, const FLOATPOINT& b, const FLOATPOINT& p);
void LerpPoint(FLOATPOINT& out, const FLOATPOINT& a, const FLOATPOINT& b, double t);
void PointAtPosition(FLOATPOINT& out, const FLOATPOINT* points, int count, double position);
int EdgeCrossingTest(const FLOATPOINT& a, const FLOATPOINT& b, const FLOATPOINT& p);
int PointToSegmentDistance(double& t, double& distance, const FLOATPOINT& a, const FLOATPOINT& b,
                           const FLOATPOINT& p);
double PointToPolylineDistance(const FLOATPOINT* points, int count, bool closed, const FLOATPOINT& p);
double NearestPositionsOnPolyline(std::vector<double>& positions, const FLOATPOINT* points, int count,
                                  bool closed, const FLOATPOINT& p);
// 1 inside, 0 on an edge (position receives where), -1 outside or fewer than 3 points.
int PointInPolygonTest(double& position, const FLOATPOINT& p, const FLOATPOINT* points, int count);
// PointInPolygonTest for many points against one polygon: the edges are bucketed by the x
// strips they span, so a point looks only at the edges over its x (the others cannot cross its
// vertical ray). The answers, positions included, are PointInPolygonTest's.
class CPolygonStrips {
public:
    CPolygonStrips(std::vector<FLOATPOINT> points);
    int Test(double& position, const FLOATPOINT& p) const;

private:
    std::size_t Strip(double x) const;
    std::vector<FLOATPOINT> m_points;
    double m_x0 = 0, m_scale = 0;
    std::size_t m_strips = 1;
    std::vector<std::size_t> m_first;  // per strip, its first entry in m_edges
    std::vector<int> m_edges;          // edge k (from vertex k - 1, cyclic, to k), by strip, in order
};

// Case code 0 to 6, see the definition.
int IntersectSegments(CRelatingPoint& r, const FLOATPOINT& a1, const FLOATPOINT& a2, const FLOATPOINT& b1,
                      const FLOATPOINT& b2);
int IntersectPolylineSegment(std::vector<CRelatingPoint>& list, const FLOATPOINT* points, int count, bool closed,
                             const FLOATPOINT& s1, const FLOATPOINT& s2);
int IntersectPolylines(std::vector<CRelatingPoint>& list, const FLOATPOINT* a, int countA, bool closedA,
                       const FLOATPOINT* b, int countB, bool closedB);
