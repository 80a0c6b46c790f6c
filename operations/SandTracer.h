#pragma once
// The tracer of sand-body category maps: every well carries a text category (the code of the
// connected sand body, or that code joined with the well's fluid), and each category's area
// is outlined and filled. It traces as the category tracer of the zoning map does, with four
// differences: a network without quality refinement; patches of one category joined along
// given well pairs (direct enhancement) or by the general connection enhancement; outside
// the oil-water mode every triangle split into four at its edge midpoints; and boundary
// lines that cross the edges at a settable relative position instead of the midpoint.
//
// Callers set the data set, the line and polygon layers, the borders, the value column and
// all four settings (SetSettings) before every entry: the settings outlive runs.
#include <string>
#include <vector>

#include <unordered_map>

#include "operations/CategoryTracer.h"
#include "model/StepValue.h"
#include "platform/framework/WinTypes.h"

// The four settings of a sand run. A new tracer holds these values; a caller that names
// only some of them gets the others from here, so no map depends on the maps before it.
struct SANDTRACESETTINGS {
    int directEnhance = 0;     // 1: join the direct-connect pairs; 0: general connection enhancement
    int subCount = 1;          // trailing characters of a category that name its fluid (oil-water)
    int oilWater = 0;          // 1: oil-water mode, no midpoint refinement
    float relativePos = 0.5f;  // where a boundary line crosses an edge, from the traced category's corner
};

class CSandTracer : public CCategoryTracer {
public:
    explicit CSandTracer(CScatteredData* data = nullptr);
    // Virtual from here: the data set deletes its sand tracer through this type.
    virtual ~CSandTracer();

    void Clear() override;
    // The network of a virtual call: valid points but the virtual wells, the direct-connect
    // pairs as lines that place points but cut nothing, switches by precision. The sand
    // pipeline itself builds with the base network.
    int CreateTriangle(int precision) override;
    static const char* GetSandTriangulationSwitches(int precision);

    void SetDirectEnhance(int enhance) { m_directEnhance = enhance; }
    void SetSubCount(int count) { m_subCount = count; }
    void SetOilWater(int oilWater) { m_oilWater = oilWater; }
    void SetRelativePos(float position) { m_relativePos = position; }
    void SetSettings(const SANDTRACESETTINGS& settings);
    SANDTRACESETTINGS GetSettings() const;
    // Pairs of point indexes (x first point, y second point), replaced by a copy.
    void SetDirectConnect(const std::vector<POINT>& pairs) { m_directConnect = pairs; }
    const std::vector<POINT>& GetDirectConnect() const { return m_directConnect; }

    // Entries.
    // Traces the given steps; their values are set to their categories' indexes.
    void TraceStringDataWithStep(std::vector<CONTOURSTEPVALUE>& steps, int calcArea);
    // One step per category of the value column but "NULL", all in the given style.
    void TraceStringData2(const CONTOURSTEPVALUE& style, int calcArea);
    // The oil-water entry: the user styles the fluids in the step dialog "生成油水分布图", and
    // every category is drawn in the style of the fluid its last sub-count characters name.
    void TraceStringDataWithStepDialog(const std::vector<std::string>& fluids,
                                       const std::vector<std::string>& categories);
    // Steps from the value column's categories, edited in the step dialog "生成连通分布图".
    void TraceStringData();

    // Fills the last trace made.
    int GetMadeFillCount() const { return static_cast<int>(m_fillsMade.size()); }

    // Pipeline stages, public for the tests that pin them down.
    void EnhanceDirectConnect();
    void DealWithIndivide();
    // Lines cross an edge at the relative position from the traced category's corner, and
    // the cells are cut there too. Computed the first time a line reaches the edge and kept,
    // so a later line that ends on the edge, and both triangles' cells, meet it there.
    FLOATPOINT EdgeCrossing(int triangle, int from, int to) const override;
    double CellCutPosition(int triangle, int edge, int categoryCorner) const override;

private:
    void TraceOneStringData2(int calcArea);
    // The direct-connect line from point p to point q, through the wells that lie on it.
    std::vector<REAL_POINT> DirectLine(int p, int q) const;
    // Steps start from the tracer's current ones by position, one per text.
    std::vector<CONTOURSTEPVALUE> StepsForTexts(const std::vector<std::string>& texts, bool trim) const;
    // The steps of the texts without the first "NULL" one; false, with the message, when
    // there is no text.
    bool StepsNamed(const std::vector<std::string>& texts, bool trim, std::vector<CONTOURSTEPVALUE>& steps) const;
    std::vector<std::string> Categories() const;
    // Values := category indexes; steps that name no category (-1) are left out, so that
    // no triangle the midpoint refinement gave -1 is traced by them.
    std::vector<CONTOURSTEPVALUE> IndexSteps(std::vector<CONTOURSTEPVALUE>& steps) const;
    const char* LineTraceTitle() const override { return "追踪聚类分布图......"; }

    int m_directEnhance = 0;
    int m_subCount = 1;
    int m_oilWater = 0;
    float m_relativePos = 0.5f;
    std::vector<POINT> m_directConnect;
    mutable std::unordered_map<EDGEKEY, double> m_edgeCut;  // key-direction cut of every crossed edge
};

// The first step whose text is exactly "NULL" is removed (only the first).
void RemoveFirstNullStep(std::vector<CONTOURSTEPVALUE>& steps);
