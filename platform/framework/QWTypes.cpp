/*
 * Prints points, rectangles and series ids on one line. A point's attribute bytes are left out, so
 * points differing only there print alike.
 */
#include "platform/framework/QWTypes.h"

#include <ostream>

std::ostream& operator<<(std::ostream& os, const QWPOINT& p) { return os << '(' << p.x << ", " << p.y << ')'; }
std::ostream& operator<<(std::ostream& os, const QWRECT& r) {
    return os << "[l " << r.left << " t " << r.top << " r " << r.right << " b " << r.bottom << ']';
}
std::ostream& operator<<(std::ostream& os, const POINTSERIESID& s) {
    return os << '{' << s.id1 << ',' << s.id2 << ',' << s.id3 << '}';
}
