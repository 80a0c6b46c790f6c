/*
 * Prints points and labelled rectangle sides on one line, using whatever precision the stream
 * already has.
 */
#include "platform/framework/FloatTypes.h"

#include <ostream>

std::ostream& operator<<(std::ostream& os, const FLOATPOINT& p) { return os << '(' << p.x << ", " << p.y << ')'; }
std::ostream& operator<<(std::ostream& os, const FLOATRECT& r) {
    return os << "[l " << r.left << " t " << r.top << " r " << r.right << " b " << r.bottom << ']';
}
