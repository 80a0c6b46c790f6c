#pragma once
// The facies map's tracer: boundaries between the areas of the facies codes of the scattered
// points, drawn over the triangulated network, and the fills of those areas in the facies
// colours of the well database's catalogue.
//
// Hand edits survive a re-run: every boundary line "等值线" has a hidden twin "等值线备份" with
// the computed points. Before the line layer is emptied, SavePointMoved compares each line
// with its twin and keeps the points the user moved; the next network gets them attached to
// the edges they belong to, and the new boundary runs through them again.
#include <vector>

#include "engine/ScatteredTracer.h"
#include "platform/framework/FloatTypes.h"

class CFaciesTypeManager;

// Type names of a boundary line and of its hidden twin.
inline constexpr const char* FACIES_LINE_TYPE_NAME = "等值线";
inline constexpr const char* FACIES_TWIN_TYPE_NAME = "等值线备份";

// Final: it is destroyed through its own type, the base destructor not being virtual.
class CFaciesTracer final : public CScatteredTracer {
public:
    CFaciesTracer();

    // The base Clear: the saved hand edits stay (SavePointMoved alone renews them).
    void Clear() override;

    void SetFaciesTypeManager(CFaciesTypeManager* types) { m_pFaciesTypeManager = types; }
    CFaciesTypeManager* GetFaciesTypeManager() const { return m_pFaciesTypeManager; }

    // The whole facies map of the current column (category texts). A network left by an
    // earlier call that no Clear removed is reused with its step table.
    void TraceStringData(int precision);
    // Step table, recoding of the data, network and corner values; 1 ready, 0 failed.
    int Prepare(int precision);
    // Nearest-value corner values of the border and node points.
    void InterpolateValue();
    // Start (triangle, edge) of the next boundary chain of the current step; triangle -1 when none.
    void TraceStringDataSearchStart(int& triangle, BYTE& edge);
    void TraceStringDataLine();

    // Where the current step's boundary crosses edge `edge` of `triangle`: the edge's cut
    // position, NO_VALUE when it does not cross. `order` 1 takes corner `edge` as the first
    // value, 0 corner edge+1; `value` receives the first value and `step` the step value.
    double CalculateCutPosition(int triangle, BYTE edge, int order, double& value, double& step) const;
    // The point at the edge's cut position, measured from the end with the smaller point index.
    FLOATPOINT CalculateCutPoint(int triangle, BYTE edge) const;

    // Keeps the points of the line layer's boundary lines that differ from their twins.
    void SavePointMoved();
    // Attaches the kept points to the network's edges.
    void AddSavedPointToTriangle();
    const std::vector<FLOATPOINT>& GetSavedPointsBefore() const { return m_savedBefore; }
    const std::vector<FLOATPOINT>& GetSavedPointsAfter() const { return m_savedAfter; }

private:
    // The category of a corner still inside the cell's ring, NO_VALUE when the ring holds none.
    double CornerValueOfCell(int triangle, const CContourCell& cell) const;

    CFaciesTypeManager* m_pFaciesTypeManager = nullptr;  // borrowed catalogue
    std::vector<FLOATPOINT> m_savedBefore;  // computed positions of the moved points
    std::vector<FLOATPOINT> m_savedAfter;   // where the user moved them; pairs with m_savedBefore
    int m_searchFrom = 0;                   // first triangle the start search still has to look at
};
