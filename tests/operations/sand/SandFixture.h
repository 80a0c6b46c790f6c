#pragma once
// Small sand-map fixtures: a map with a line and a fill layer, a data set of wells with
// text categories inside a square boundary, a sand tracer that opens its network to the
// tests, and the plane checks of the traced lines and fills.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/ScatteredData.h"
#include "operations/SandTracer.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapFill.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/style/GraphUtility.h"

namespace sandtest {

class SandProbe : public CSandTracer {
public:
    using CSandTracer::CSandTracer;
    std::vector<CScatteredTriangle>& Triangles() { return m_triangles; }
    int BuildPlain() {
        NETWORKBUILD build;
        build.switches = "pzn";
        return BuildNetwork(build);
    }
};

struct Well {
    double x, y;
    const char* category;
};

// Even-odd inside test over a fill's rings; a point on a ring counts as inside.
inline bool InsideFill(const CQWObjectFill& fill, FLOATPOINT p) {
    int crossings = 0;
    for (const auto& ring : fill.GetOutlines()) {
        double pos;
        const int r = CGraphUtility::PointInRegion(ring.data(), static_cast<int>(ring.size()), p, pos);
        if (r == 1) return true;  // on the ring
        if (r == 2) ++crossings;
    }
    return crossings % 2 == 1;
}

inline double DistanceToRings(const CQWObjectFill& fill, FLOATPOINT p) {
    double best = HUGE_VAL;
    for (const auto& ring : fill.GetOutlines())
        for (std::size_t i = 0; i < ring.size(); ++i) {
            FLOATPOINT foot;
            best = std::min(best, CGraphUtility::GetPointAndLineDistance(ring[i], ring[(i + 1) % ring.size()], p, foot));
        }
    return best;
}

inline std::vector<const CQWObjectFill*> FillsNamed(const CQWLayer& layer, const std::string& name) {
    std::vector<const CQWObjectFill*> out;
    for (int i = 0; i < layer.GetObjectCount(); ++i)
        if (const auto* f = dynamic_cast<const CQWObjectFill*>(layer.GetObjectG(i)))
            if (name.empty() || f->GetName() == name) out.push_back(f);
    return out;
}

inline std::vector<const CQWObjectPolyline*> LinesNamed(const CQWLayer& layer, const std::string& name) {
    std::vector<const CQWObjectPolyline*> out;
    for (int i = 0; i < layer.GetObjectCount(); ++i)
        if (const auto* l = dynamic_cast<const CQWObjectPolyline*>(layer.GetObjectG(i)))
            if (l->GetName() == name) out.push_back(l);
    return out;
}

class SandTracerFixture : public ::testing::Test {
protected:
    SandTracerFixture() : tracer(&data) {
        lines = map.NewLayer("lines", QW_COORDINATE_MAP);
        fills = map.NewLayer("fills", QW_COORDINATE_MAP);
        // Straight lines, so that positions and areas can be checked exactly.
        lines->SetSmooth(0);
        fills->SetSmooth(0);
        tracer.SetContourLineLayer(lines);
        tracer.SetContourPolygonLayer(fills);
        tracer.SetProcessBar(0);
    }

    // The wells as origin points with their categories, and a clockwise outer boundary.
    void Load(const std::vector<Well>& wells, const std::vector<QWPOINT>& boundary) {
        data.Initialize(static_cast<int>(wells.size()), 1);
        for (std::size_t i = 0; i < wells.size(); ++i) {
            data.SetPoint(static_cast<int>(i), wells[i].x, wells[i].y);
            data.SetStringData(static_cast<int>(i), 0, wells[i].category);
        }
        tracer.AddOutBorder(boundary.data(), static_cast<int>(boundary.size()), 1);
        tracer.SetCurrentDataType(0);
    }

    static CONTOURSTEPVALUE Step(const std::string& text, COLORREF fill = RGB(200, 200, 0)) {
        CONTOURSTEPVALUE s;
        s.SetText(text);
        s.LogBrush.lbColor = s.LogBrush.lbColor2 = fill;
        return s;
    }

    CScatteredData data;
    CQWMap map;
    CQWLayer* lines = nullptr;
    CQWLayer* fills = nullptr;
    SandProbe tracer;
};

}  // namespace sandtest
