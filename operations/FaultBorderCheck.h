#pragma once
// The geometric toolbox of the boundary and fault checks and of the fault standardisation:
// self-intersection, mutual intersection, containment and overlap of outlines, and the
// turning of fault traces into clean polygons or open lines. It holds no state.
#include <memory>
#include <vector>

#include "platform/framework/QWTypes.h"
#include "platform/style/QWPolygon.h"

using QWPolygonArray = std::vector<std::unique_ptr<CQWPolygon>>;

class CFaultBorderCheck {
public:
    CFaultBorderCheck() = default;
    CFaultBorderCheck(const CFaultBorderCheck&) {}
    virtual ~CFaultBorderCheck() = default;

    // A closed outline is passed with its first point repeated at its end.
    int IntersectToSelf(const std::vector<QWPOINT>& points, int closed) const;
    int IntersectToOther(const std::vector<QWPOINT>& a, const std::vector<QWPOINT>& b) const;
    int IncludeOther(const std::vector<QWPOINT>& a, const std::vector<QWPOINT>& b) const;
    int EqualToOther(const std::vector<QWPOINT>& a, int closedA, const std::vector<QWPOINT>& b, int closedB) const;
    double PointToPolyline(const std::vector<QWPOINT>& points, int closed, double x, double y) const;
    int PointInPolyline(const std::vector<std::vector<double>>& polygon, double x, double y) const;

    // A fault drawn as two wall traces becomes closed polygons (not cleaned).
    int StandDoubleFault(const std::vector<QWPOINT>& upper, const std::vector<QWPOINT>& lower,
                         QWPolygonArray& polygons) const;
    // An open fault line, cleaned. A last point equal to the first is removed from `points`.
    int StandPolylneFault(std::vector<QWPOINT>& points, CQWPolygon& polygon) const;
    // A closed fault outline into cleaned simple polygons. A closing copy is removed from `points`.
    int StandPolygonFault(std::vector<QWPOINT>& points, QWPolygonArray& polygons) const;

    // Removes near-repeated vertices and spikes where the outline turns back on itself.
    static void CleanFaultPolygon(CQWPolygon& polygon);

private:
    int StandPolygonFault(const FLOATPOINT* points, int count, QWPolygonArray& polygons, int unused) const;
};
