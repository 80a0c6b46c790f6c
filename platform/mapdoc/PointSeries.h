#pragma once
// Point series: numbered point lists of a map that several lines can be built from
// (a contour line and the fills along it share one series), and segments, a stretch
// of a series with per-point smoothing marks that a polyline takes its nodes from.
#include <map>
#include <memory>
#include <vector>

#include "platform/framework/FloatTypes.h"
#include "platform/framework/QWTypes.h"

class CQWPointSeries {
public:
    explicit CQWPointSeries(POINTSERIESID id) : m_id(id) {}

    const POINTSERIESID& GetID() const { return m_id; }
    // Replaces the points; every point gets `attribute` as its first attribute byte.
    void SetPointArray(const FLOATPOINT* points, int count, int attribute);
    void SetPointArray(const std::vector<QWPOINT>& points) { m_points = points; }
    int GetPointCount() const { return static_cast<int>(m_points.size()); }
    // Raises the invalid-argument exception outside the series.
    const QWPOINT& GetPoint(int index) const;
    const std::vector<QWPOINT>& Points() const { return m_points; }
    int GetAttribute() const { return m_attribute; }

    // Set to 1 when the series is made, for lines to be built on it. It does not keep a
    // series alive: one that no line refers to is dropped by CompactSeries and is not
    // saved, since every line holds its own copy of the points it was built from.
    int m_bShared = 1;

private:
    POINTSERIESID m_id;
    std::vector<QWPOINT> m_points;
    int m_attribute = 0;
};

class CQWPointSeriesManager {
public:
    explicit CQWPointSeriesManager(int mapNumber = 0) : m_mapNumber(mapNumber) {}

    // A new empty series with a fresh identity; the manager owns it.
    CQWPointSeries* NewSeries();
    // Adds a series of a given identity (file loading); null when the identity is taken.
    CQWPointSeries* AddSeries(POINTSERIESID id);
    // Null when absent.
    CQWPointSeries* GetSeries(const POINTSERIESID& id);
    const CQWPointSeries* GetSeries(const POINTSERIESID& id) const;
    int DeleteSeries(const POINTSERIESID& id);
    int GetSeriesCount() const { return static_cast<int>(m_series.size()); }
    // All series in identity order.
    std::vector<const CQWPointSeries*> GetAllSeries() const;
    void Clear();

    // The point a (series, position) names; false when either is unknown.
    bool GetPoint(const POINTINDEX& index, QWPOINT& out) const;

private:
    int m_mapNumber;
    int m_next = 1;
    std::map<POINTSERIESID, std::unique_ptr<CQWPointSeries>> m_series;
};

// A stretch of one series, first to last (inclusive) in the given direction
// (1 forward, -1 backward), with its own per-point "do not smooth" marks.
class CQWSegment {
public:
    CQWSegment(CQWPointSeriesManager* manager, POINTSERIESID series, int first, int last, int direction);

    CQWPointSeriesManager* GetManager() const { return m_manager; }
    const POINTSERIESID& GetSeriesID() const { return m_series; }
    int GetFirst() const { return m_first; }
    int GetLast() const { return m_last; }
    int GetDirection() const { return m_direction; }
    int GetPointCount() const { return static_cast<int>(m_noSmooth.size()); }
    // Point k of the segment and its identity in the series.
    POINTINDEX GetPointIndex(int k) const;
    // Marks point k of the segment (not of the series) as not smoothed.
    void NoSmoothPoint(int index, int flag);
    int IsNoSmoothPoint(int index) const;

private:
    CQWPointSeriesManager* m_manager;
    POINTSERIESID m_series;
    int m_first;
    int m_last;
    int m_direction;
    std::vector<unsigned char> m_noSmooth;
};

class CQWSegmentFactory {
public:
    // Raises the invalid-argument exception for an unknown series or a stretch outside it.
    CQWSegment* NewSegment(CQWPointSeriesManager* manager, CQWPointSeries* series, int first, int last,
                           int direction);
    void DeleteSegment(CQWSegment* segment) { delete segment; }
};

CQWSegmentFactory* AfxGetSegmentFactory();
