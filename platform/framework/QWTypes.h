#pragma once
// The map model's plane records and the identity of a point series and of one point in it.
// Plain values: trivially copyable, no ownership. y grows upwards (top is the larger y).
#include <cmath>
#include <iosfwd>

#include "platform/framework/WinTypes.h"

struct QWSIZE {
    double cx = 0;
    double cy = 0;

    QWSIZE() = default;
    QWSIZE(double cx_, double cy_) : cx(cx_), cy(cy_) {}
    bool operator==(const QWSIZE& o) const { return cx == o.cx && cy == o.cy; }
    bool operator!=(const QWSIZE& o) const { return !(*this == o); }
    SIZE ConvertToSIZE() const { return {static_cast<int>(cx), static_cast<int>(cy)}; }
};

struct QWPOINT {
    double x = 0;
    double y = 0;
    BYTE attribute = 0;        // map model's per-point flags, not interpreted here
    BYTE secondAttribute = 0;

    QWPOINT() = default;
    QWPOINT(double x_, double y_, BYTE attr = 0) : x(x_), y(y_), attribute(attr) {}
    // Only the coordinates take part in comparison.
    bool operator==(const QWPOINT& o) const { return x == o.x && y == o.y; }
    bool operator!=(const QWPOINT& o) const { return !(*this == o); }
    QWPOINT& operator+=(const QWPOINT& o) { x += o.x; y += o.y; return *this; }
    QWPOINT& operator+=(const QWSIZE& s) { x += s.cx; y += s.cy; return *this; }
    QWPOINT& operator*=(double f) { x *= f; y *= f; return *this; }
    POINT ConvertToPOINT() const { return {static_cast<int>(x), static_cast<int>(y)}; }
};

struct QWPOINT3D {
    double x = 0;
    double y = 0;
    double z = 0;

    QWPOINT3D() = default;
    QWPOINT3D(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
};

struct QWRECT {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    QWRECT() = default;
    QWRECT(double l, double t, double r, double b) : left(l), top(t), right(r), bottom(b) {}
    bool operator==(const QWRECT& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const QWRECT& o) const { return !(*this == o); }
    double GetWidth() const { return std::fabs(right - left); }
    double GetHeight() const { return std::fabs(top - bottom); }
    QWSIZE GetSize() const { return {GetWidth(), GetHeight()}; }
    QWPOINT GetCenter() const { return QWPOINT((left + right) / 2, (top + bottom) / 2); }
    // Inclusive on every edge; the rectangle is taken as it is, not normalised.
    int PointInRect(const QWPOINT& p) const {
        return (left <= p.x && p.x <= right && bottom <= p.y && p.y <= top) ? 1 : 0;
    }
    QWRECT& operator+=(const QWSIZE& s) { return Move(s.cx, s.cy); }
    QWRECT& operator+=(const QWPOINT& p) { return Move(p.x, p.y); }
    QWRECT& operator*=(double f) { left *= f; top *= f; right *= f; bottom *= f; return *this; }
    RECT ConvertToRECT() const {
        return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom)};
    }

private:
    QWRECT& Move(double dx, double dy) { left += dx; right += dx; top += dy; bottom += dy; return *this; }
};

// Three words that together name one point series of the map document.
struct POINTSERIESID {
    int id1 = 0;
    int id2 = 0;
    int id3 = 0;

    POINTSERIESID() = default;
    POINTSERIESID(int a, int b, int c) : id1(a), id2(b), id3(c) {}
    bool operator==(const POINTSERIESID& o) const { return id1 == o.id1 && id2 == o.id2 && id3 == o.id3; }
    bool operator!=(const POINTSERIESID& o) const { return !(*this == o); }
    bool operator<(const POINTSERIESID& o) const {
        if (id1 != o.id1) return id1 < o.id1;
        if (id2 != o.id2) return id2 < o.id2;
        return id3 < o.id3;
    }
};

struct POINTINDEX {
    POINTSERIESID series;
    int index = 0;  // position of the point in its series

    POINTINDEX() = default;
    POINTINDEX(POINTSERIESID s, int i) : series(s), index(i) {}
    bool operator==(const POINTINDEX& o) const { return series == o.series && index == o.index; }
    bool operator!=(const POINTINDEX& o) const { return !(*this == o); }
};

std::ostream& operator<<(std::ostream& os, const QWPOINT& p);
std::ostream& operator<<(std::ostream& os, const QWRECT& r);
std::ostream& operator<<(std::ostream& os, const POINTSERIESID& s);
