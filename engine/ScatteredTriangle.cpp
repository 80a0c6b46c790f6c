/*
 * Prints a triangle on one line for reading: each edge's points, its link and the value at its
 * starting corner.
 */
#include "engine/ScatteredTriangle.h"

#include <ostream>

std::ostream& operator<<(std::ostream& os, const CScatteredTriangle& t) {
    os << "tri{";
    for (int k = 0; k < 3; ++k) {
        const CScatteredBorder& b = t.m_borders[k];
        os << (k ? " | " : "") << b.m_startPoint << "->" << b.m_endPoint << " nb " << b.m_neighbor << '/'
           << int(b.m_neighborEdge) << " v " << t.m_values[k];
    }
    return os << '}';
}
