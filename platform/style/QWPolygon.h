#pragma once
// A plain polygon record: points, closed flag and the bounding rectangle.
#include <iosfwd>
#include <memory>
#include <vector>

#include "platform/framework/FloatTypes.h"

class CQWPolygon {
public:
    CQWPolygon() = default;
    CQWPolygon(const FLOATPOINT* points, int count, int closed = 1);

    void SetPointArray(const FLOATPOINT* points, int count);
    void AddPoint(FLOATPOINT point);
    const FLOATPOINT* GetPointArray() const { return m_points.data(); }
    FLOATPOINT* GetPointArray() { return m_points.data(); }
    int GetPointCount() const { return static_cast<int>(m_points.size()); }
    const std::vector<FLOATPOINT>& Points() const { return m_points; }

    void SetClose(int closed) { m_closed = closed ? 1 : 0; }
    int GetClose() const { return m_closed; }

    // Bounding rectangle, top the larger y; all sides 0 without points.
    const FLOATRECT& GetRect() const { return m_rect; }
    void UpdateRect();

    // 1 when the outline runs clockwise (y up), 0 when counter-clockwise or without area.
    int GetDirection() const;
    void ReversePointArray();
    // Signed area, positive counter-clockwise.
    double GetArea() const;

    // Splits a closed, possibly self-crossing outline at its crossings into simple
    // polygons, appended to `out`; pieces without area are dropped. Returns how many
    // were appended.
    int Normalize(std::vector<std::unique_ptr<CQWPolygon>>& out) const;

private:
    std::vector<FLOATPOINT> m_points;
    int m_closed = 1;
    FLOATRECT m_rect;
};

std::ostream& operator<<(std::ostream& os, const CQWPolygon& polygon);
