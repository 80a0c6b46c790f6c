/*
 * Holds a size, a point and a rectangle in doubles, with in-place arithmetic, exact comparison and
 * narrowing to the integer records. Adding a size or a point to a rectangle goes through one
 * private helper that shifts it. No operation reorders a rectangle's sides: its width and height
 * are absolute values, while the hit test needs left <= right and bottom <= top to find anything.
 */
#pragma once
// Plane records in double precision, shared by the host's map model, its geometry library and
// the system. Plain values: trivially copyable, no ownership. y grows upwards.
#include <cfloat>
#include <cmath>
#include <iosfwd>

#include "platform/framework/WinTypes.h"

struct FLOATSIZE {
    double cx = 0;
    double cy = 0;

    FLOATSIZE() = default;
    FLOATSIZE(double cx_, double cy_) : cx(cx_), cy(cy_) {}
    // Exact comparison with no tolerance, so results of different roundings may differ; a NaN
    // member makes a value unequal even to itself.
    bool operator==(const FLOATSIZE& o) const { return cx == o.cx && cy == o.cy; }
    bool operator!=(const FLOATSIZE& o) const { return !(*this == o); }
    // The casts drop the fraction towards zero: 2.9 gives 2 and -2.9 gives -2. The values must fit
    // an int, as the cast is undefined beyond that.
    SIZE ConvertToSIZE() const { return {static_cast<int>(cx), static_cast<int>(cy)}; }
};

struct FLOATPOINT {
    double x = 0;
    double y = 0;

    FLOATPOINT() = default;
    FLOATPOINT(double x_, double y_) : x(x_), y(y_) {}
    bool operator==(const FLOATPOINT& o) const { return x == o.x && y == o.y; }
    bool operator!=(const FLOATPOINT& o) const { return !(*this == o); }
    FLOATPOINT& operator+=(const FLOATPOINT& o) { x += o.x; y += o.y; return *this; }
    FLOATPOINT& operator+=(const FLOATSIZE& s) { x += s.cx; y += s.cy; return *this; }
    FLOATPOINT& operator*=(double f) { x *= f; y *= f; return *this; }
    POINT ConvertToPOINT() const { return {static_cast<int>(x), static_cast<int>(y)}; }
};

struct FLOATRECT {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    FLOATRECT() = default;
    FLOATRECT(double l, double t, double r, double b) : left(l), top(t), right(r), bottom(b) {}
    bool operator==(const FLOATRECT& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const FLOATRECT& o) const { return !(*this == o); }
    double GetWidth() const { return std::fabs(right - left); }
    // Top 7 with bottom 2 and top 2 with bottom 7 both give 5.
    double GetHeight() const { return std::fabs(top - bottom); }
    FLOATSIZE GetSize() const { return {GetWidth(), GetHeight()}; }
    FLOATPOINT GetCenter() const { return {(left + right) / 2, (top + bottom) / 2}; }
    // Inclusive on every edge; a rectangle with swapped sides is taken as it is.
    int PointInRect(const FLOATPOINT& p) const {
        return (left <= p.x && p.x <= right && bottom <= p.y && p.y <= top) ? 1 : 0;
    }
    FLOATRECT& operator+=(const FLOATSIZE& s) { return Move(s.cx, s.cy); }
    FLOATRECT& operator+=(const FLOATPOINT& p) { return Move(p.x, p.y); }
    // Scales about the origin, so the position changes too: left 2 and right 4 times 3 become 6
    // and 12. A negative factor swaps the sides.
    FLOATRECT& operator*=(double f) { left *= f; top *= f; right *= f; bottom *= f; return *this; }
    RECT ConvertToRECT() const {
        return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom)};
    }
    // Corners clockwise from the top left.
    void GetNodePointArray(FLOATPOINT out[4]) const {
        out[0] = {left, top};
        out[1] = {right, top};
        out[2] = {right, bottom};
        out[3] = {left, bottom};
    }

private:
    FLOATRECT& Move(double dx, double dy) { left += dx; right += dx; top += dy; bottom += dy; return *this; }
};

std::ostream& operator<<(std::ostream& os, const FLOATPOINT& p);
std::ostream& operator<<(std::ostream& os, const FLOATRECT& r);
