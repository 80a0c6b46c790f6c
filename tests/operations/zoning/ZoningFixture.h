/*
 * Puts a small hand-made network straight into the tracer, so that tests can count lines and areas
 * that are known beforehand. A test calls BuildLattice first; then it either runs Trace and looks
 * at the two layers through Lines, Fills and FillArea, or drives single tracer steps through the
 * opened members. Lines and fills go to separate layers, and the readers scan them at the moment
 * of the call.
 */
#pragma once
// The shared category tracing on hand-made lattices: a tracer with its steps, network and
// search state open to the tests, and readers of the lines and fills it draws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/ScatteredData.h"
#include "operations/CategoryTracer.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapFill.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "tests/support/HandNetwork.h"
#include "tests/support/NetworkChecks.h"

namespace zoning_test {

class OpenCategoryTracer : public CCategoryTracer {
public:
    using CCategoryTracer::CCategoryTracer;
    using CCategoryTracer::InterpolateValue;
    using CCategoryTracer::TraceStringDataLine;
    using CCategoryTracer::TraceStringDataSearchStart;
    std::vector<CScatteredTriangle>& Triangles() { return m_triangles; }
    // Setting the pass back to 0 lets a search called by hand start as a new step would, not where
    // the previous search stopped.
    void SetCurrent(double value) {
        m_currentStepValue = value;
        m_startSearchPass = 0;
    }
    int Pass() const { return m_startSearchPass; }
};

inline CONTOURSTEPVALUE Category(double value, const char* text) {
    CONTOURSTEPVALUE s;
    s.dValue = value;
    s.SetText(text);
    return s;
}

class ZoningFixture : public ::testing::Test {
protected:
    ZoningFixture() : tracer(&data) {
        data.Initialize(0, 1);
        layer = map.NewLayer("区划填充", QW_COORDINATE_MAP);
        lineLayer = map.NewLayer("区划线", QW_COORDINATE_MAP);
        layer->SetSmooth(0);
        lineLayer->SetSmooth(0);
        tracer.SetContourPolygonLayer(layer);
        tracer.SetContourLineLayer(lineLayer);
        tracer.SetProcessBar(0);
    }

    // nx and ny count points, not squares: 4 by 4 points give 3 by 3 unit squares, an area of 9.
    // `value` is called with column and row.
    template <class Value>
    void BuildLattice(int nx, int ny, Value value) {
        hand_network::Build(hand_network::Lattice(nx, ny, 1.0, value), data, *layer, tracer.Triangles());
        tracer.AddDataValueToTriangle();
        EXPECT_EQ(network_checks::CheckNetwork(tracer.GetTriangleArray(), tracer.GetTriangleCount(), data, 1e-9), "");
    }

    // The no-value lines, lines, then cells, bands and fills, as the zoning run does after
    // the corner fill and the connection.
    void Trace(const std::vector<CONTOURSTEPVALUE>& steps) {
        tracer.SetStepValueArray(steps);
        tracer.TraceNoneValueBoundary();
        tracer.TraceStringDataLine();
        tracer.BuildPolygon();
        tracer.CreateFill();
    }

    std::vector<CQWObjectPolyline*> Lines() const {
        std::vector<CQWObjectPolyline*> out;
        for (int i = 0; i < lineLayer->GetObjectCount(); ++i)
            if (auto* line = dynamic_cast<CQWObjectPolyline*>(lineLayer->GetObjectG(i))) out.push_back(line);
        return out;
    }

    std::vector<CQWObjectFill*> Fills() const {
        std::vector<CQWObjectFill*> out;
        for (int i = 0; i < layer->GetObjectCount(); ++i)
            if (auto* fill = dynamic_cast<CQWObjectFill*>(layer->GetObjectG(i))) out.push_back(fill);
        return out;
    }

    // Adds up separate fills of one name. A name that no fill carries gives 0, the same as a
    // category without area.
    double FillArea(const std::string& name) const {
        double area = 0;
        for (CQWObjectFill* fill : Fills())
            if (fill->GetName() == name) area += fill->GetArea();
        return area;
    }

    // The tracer is built from the address of `data`, so `data` stays declared before it: made
    // first and destroyed last.
    CScatteredData data;
    CQWMap map;
    CQWLayer* layer = nullptr;
    CQWLayer* lineLayer = nullptr;
    OpenCategoryTracer tracer;
};

}  // namespace zoning_test
