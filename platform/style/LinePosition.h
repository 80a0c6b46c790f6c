#pragma once
// A position along a line: the index i of the node where a stretch starts plus the
// fraction (0..1) of the way to the next node, measured along the curve as drawn
// (for a smoothed stretch the fraction is the curve's own parameter). On a closed
// line of n nodes the closing stretch is n-1 → node 0, so positions run over [0, n];
// n and 0 name the same point. Every producer (flattening, label placement, pieces
// of rings, fill areas) and every consumer uses these helpers, so they agree.
#include <cmath>
#include <vector>

#include "platform/framework/FloatTypes.h"

namespace linepos {

// The stretch a position lies on; a position at a node's end (fraction 1) belongs to
// the stretch that ends there only for the very last position of the line.
inline int Segment(double position) { return static_cast<int>(std::floor(position)); }
inline double Fraction(double position) { return position - std::floor(position); }
inline double Make(int segment, double fraction) { return segment + fraction; }

// Number of stretches of a line of nodeCount nodes.
inline int SegmentCount(int nodeCount, bool closed) {
    if (nodeCount < 2) return 0;
    return closed ? nodeCount : nodeCount - 1;
}
// Largest position on the line: node count for a closed line, last node for an open one.
inline double EndPosition(int nodeCount, bool closed) {
    return closed ? static_cast<double>(nodeCount) : static_cast<double>(nodeCount > 0 ? nodeCount - 1 : 0);
}

// Point at `position` on a line given as flattened points with their positions
// (ascending, as ConvertBezierToPolylineAutoStep produces them). For a closed line the
// first point is taken again at the end position. Positions outside are clamped.
FLOATPOINT PointAt(const std::vector<FLOATPOINT>& points, const std::vector<double>& positions,
                   bool closed, double endPosition, double position);

// The piece of a flattened line from head to end (either direction). A closed line's
// piece across node 0 is written with its far end beyond the node count (3.5 to 4.5 on a
// line of 4 nodes runs through node 0 to 0.5). The piece starts and ends exactly at the
// interpolated end points and holds every flattened point between them.
void Piece(const std::vector<FLOATPOINT>& points, const std::vector<double>& positions, bool closed,
           double endPosition, double head, double end, std::vector<FLOATPOINT>& out);

}  // namespace linepos
