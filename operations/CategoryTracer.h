#pragma once
// The category tracing that the zoning and sand tracers share: corner values filled from
// the nearest data along the network, the search for where a category's boundary line
// starts, and the walk of that line through the network with the splitting of the
// contour cells on either side of it.
//
// Corner values of a category column are the categories' positions in the column's
// enumeration; a step traces the category whose position is its value. A derived tracer
// changes only where a line crosses an edge (CrossingPoint) and the progress title.
#include <string>
#include <vector>

#include "engine/ScatteredTracer.h"

class CQWObjectPolyline;

class CCategoryTracer : public CScatteredTracer {
public:
    explicit CCategoryTracer(CScatteredData* data) : CScatteredTracer(data) {}

    // One step per category of `categories`: the steps given, extended with default steps
    // or cut at the end, each named after its category (cut at a character boundary when
    // the text does not fit the step).
    static void MatchStepsToCategories(std::vector<CONTOURSTEPVALUE>& steps,
                                       const std::vector<std::string>& categories);
    // Each step's value := the position of its category in the current column's enumeration,
    // -1 for a text that names none. A step whose text was cut to fit names the category that
    // it is the cut form of; steps that share one cut text take such categories in order.
    // Returns the message that names categories told apart only by their order (empty when
    // there are none).
    std::string SetStepValuesFromCategories(std::vector<CONTOURSTEPVALUE>& steps) const;

protected:
    // Where a line crosses an edge, given the corner on the traced category's side and the
    // other corner: the midpoint here.
    virtual FLOATPOINT CrossingPoint(const FLOATPOINT& categoryCorner, const FLOATPOINT& otherCorner) const;
    // The crossing on `edge` of `triangle` measured from corner `from` of that edge (the
    // traced category's corner) towards corner `to`.
    virtual FLOATPOINT EdgeCrossing(int triangle, int from, int to) const;
    // Where the cells are cut on `edge` of `triangle`, in key direction, for a line that
    // crosses it from the traced category's corner `categoryCorner`: the middle here.
    virtual double CellCutPosition(int triangle, int edge, int categoryCorner) const;
    // Title of the progress window while lines are traced.
    virtual const char* LineTraceTitle() const { return "追踪区域边界线......"; }

    // Corner fill: every corner without a value at a point the triangulation made (a border
    // or cell-node point) takes the value of the nearest data point by path through the
    // network. The interpolator's method is left at nearest point.
    void InterpolateValue();
    // The start of the next line of the current step; triangle -1 when there is none. Moves
    // the start-search pass forward when a pass finds nothing.
    void TraceStringDataSearchStart(int& triangle, BYTE& edge);
    // One contour cell per triangle, then every step's lines, each splitting the cells it
    // passes through into the traced category's part and the rest.
    void TraceStringDataLine();

private:
    void MakeTriangleCells();
    // Walks one line from `triangle`, entering over `edge`.
    void TraceOneLine(int triangle, BYTE edge, CQWObjectPolyline* line);
protected:
    FLOATPOINT CornerPoint(int triangle, int corner) const;

private:
    bool IsCurrent(int triangle, int corner) const;
    bool AllCornersValued(int triangle) const;
    bool Flagged(int triangle, int edge) const;
};
