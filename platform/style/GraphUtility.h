#pragma once
// Plane geometry shared by the map model and its callers. Coordinates are map units
// with y up. A line's control-point buffer holds three points per node: the incoming
// control point, the node, the outgoing control point; a stretch whose two control
// points sit on its nodes is straight.
#include <memory>
#include <vector>

#include "platform/framework/FloatTypes.h"
#include "platform/framework/QWTypes.h"

class CQWPolygon;

class CGraphUtility {
public:
    // Point in region: 0 outside, 1 on the outline, 2 inside. On the outline `position`
    // receives the position along the outline (see LinePosition.h); else it is -1.
    static int PointInRegion(const FLOATPOINT* polygon, int count, FLOATPOINT point, double& position);
    static int PointInRegion(const QWPOINT* polygon, int count, FLOATPOINT point, double& position);
    // The same against the drawn curve of a closed line given by its control-point buffer.
    static int PointInBezierRegion(const QWPOINT* controlPoints, int nodeCount, FLOATPOINT point,
                                   double& position);

    // Flattens the drawn line into points about `step` apart (straight stretches are cut
    // evenly, curved ones evenly in their parameter, by their control-polygon length). Each point's position
    // goes to `positions` when given. A closed line does not repeat its first point;
    // an open line ends on its last node. step <= 0 keeps straight stretches whole.
    static void ConvertBezierToPolylineAutoStep(const QWPOINT* controlPoints, int nodeCount, int closed,
                                                std::vector<FLOATPOINT>& out, double step,
                                                std::vector<double>* positions = nullptr);
    // Point of the drawn line at a position.
    static FLOATPOINT GetBezierPoint(const QWPOINT* controlPoints, int nodeCount, int closed, double position);

    // Distance from p to the segment a-b; `foot` receives the nearest point of the segment.
    static double GetPointAndLineDistance(FLOATPOINT a, FLOATPOINT b, FLOATPOINT p, FLOATPOINT& foot);
    static double TwoPointDistance(FLOATPOINT a, FLOATPOINT b);
    // a + t (b - a).
    static FLOATPOINT GetPointInLine(FLOATPOINT a, FLOATPOINT b, double t);
    // Cosine of the angle at `vertex` between the directions to `previous` and `next`:
    // -1 for a straight run, +1 for a line that folds back. A zero-length side gives 1.
    static double cosa(FLOATPOINT previous, FLOATPOINT vertex, FLOATPOINT next);
    // Angle in radians, counter-clockwise, from the direction centre→reference to the
    // direction centre→point, in (-pi, pi]. 0 when either direction has no length.
    static double rotateangle(FLOATPOINT point, FLOATPOINT centre, FLOATPOINT reference);

    // Signed area by the shoelace rule: positive for a counter-clockwise outline.
    static double CalculateArea(const FLOATPOINT* points, int count);
    static double CalculateArea(const QWPOINT* points, int count);
    // Signed area enclosed by the drawn curve of a closed line.
    static double CalculateBezierArea(const QWPOINT* controlPoints, int nodeCount);

    // Nonzero when the two rectangles overlap or touch (sides in any order).
    static int HaveIntersection(const FLOATRECT& a, const FLOATRECT& b);
    // Nonzero when the segment a-b meets the outline through the points. flag 0 takes the
    // points as a polygon (its closing side included), as the separating polygons need;
    // any other flag as an open line.
    static int IfHaveInterPoint(const FLOATPOINT* points, int count, int flag, FLOATPOINT a, FLOATPOINT b);
    static int IfBezierHaveInterPoint(const QWPOINT* controlPoints, int nodeCount, int closed, FLOATPOINT p1,
                                      FLOATPOINT p2);
    // Nonzero when the closed segments a1-a2 and b1-b2 have a point in common.
    static int SegmentsIntersect(FLOATPOINT a1, FLOATPOINT a2, FLOATPOINT b1, FLOATPOINT b2);

    // Outline of a rectangle object: centre, half width A, half height B, rotation in
    // degrees counter-clockwise, corner rounding radius (0 = sharp). Sharp corners give
    // (left, top), (right, top), (right, bottom), (left, bottom) before rotation.
    static void ConvertRectToPolyline(FLOATPOINT centre, double radiusA, double radiusB, double angle,
                                      double roundSize, std::vector<FLOATPOINT>& out);

    // Relation of two closed polygons: 0 apart, 1 outlines cross or touch, 2 a lies
    // inside b, 3 b lies inside a. Positive means they overlap.
    static int PolygonInPolygon(const CQWPolygon& a, const CQWPolygon& b);
    // The outline of the area that two closed polygons cover together, whatever their
    // directions: the outer outline first (counter-clockwise), then any enclosed holes
    // (clockwise), appended to `out`. Two polygons apart give nothing. Returns the count.
    static int SubPolygon(const CQWPolygon& a, const CQWPolygon& b, std::vector<std::unique_ptr<CQWPolygon>>& out);
};
