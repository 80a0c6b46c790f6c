#pragma once
// A tracer over a small data set and a map layer, with helpers to place points and
// boundary polylines and to build the network with its validity checked.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/ScatteredTracer.h"
#include "model/ScatteredData.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/mapdoc/ObjectFactory.h"
#include "tests/support/NetworkChecks.h"

namespace tracer_test {

using XY = std::pair<double, double>;

class TracerFixture : public ::testing::Test {
protected:
    TracerFixture() : tracer(&data) {
        data.Initialize(0, 1);
        layer = map.NewLayer("多边形", QW_COORDINATE_MAP);
        lineLayer = map.NewLayer("线", QW_COORDINATE_MAP);
        // Straight boundaries, so that positions along a line name points of its chords.
        layer->SetSmooth(0);
        tracer.SetContourPolygonLayer(layer);
        tracer.SetContourLineLayer(lineLayer);
        tracer.SetProcessBar(0);
    }

    int Origin(double x, double y, double value = 1.0) {
        const int row = data.AddOriginPoint(x, y);
        data.SetData(row, 0, value);
        return row;
    }

    CQWObjectPolyline* Line(std::initializer_list<XY> xy, bool closed, const char* typeName,
                            const std::string& name = {}) {
        std::vector<FLOATPOINT> pts;
        for (auto [x, y] : xy) pts.emplace_back(x, y);
        CQWObjectPolyline* line = AfxGetObjectFactory()->CreateLine();
        line->SetLayer(layer);
        line->SetClose(closed ? 1 : 0);
        line->SetPoint(pts.data(), static_cast<int>(pts.size()));
        line->SetTypeName(typeName);
        line->SetName(name);
        layer->AddObject(line);
        return line;
    }

    CQWObjectPolyline* Outer(double x0, double y0, double x1, double y1) {
        return Line({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}, true, OUT_BORDER_TYPE_NAME);
    }

    // Builds and checks the network; returns CreateTriangle's result.
    int Build(int precision = -1) {
        const int result = tracer.CreateTriangle(precision);
        Check();
        return result;
    }

    void Check() {
        EXPECT_EQ(network_checks::CheckNetwork(tracer.GetTriangleArray(), tracer.GetTriangleCount(), data, 1e-9), "");
    }

    const CScatteredPoint& Point(int row) const {
        const CScatteredData& d = data;
        return d.GetPointBuf()[row];
    }

    // Triangle and corner of the network at a data point, (-1, 0) when none.
    std::pair<int, int> CornerAt(int row) const {
        for (int t = 0; t < tracer.GetTriangleCount(); ++t)
            for (int k = 0; k < 3; ++k)
                if (tracer.GetTriangleArray()[t].GetPointIndex(static_cast<BYTE>(k)) == row) return {t, k};
        return {-1, 0};
    }

    int RowAt(double x, double y) const {
        for (int i = 0; i < data.GetDataCount(); ++i)
            if (Point(i).x == x && Point(i).y == y) return i;
        return -1;
    }

    CScatteredData data;
    CQWMap map;
    CQWLayer* layer = nullptr;
    CQWLayer* lineLayer = nullptr;
    CScatteredTracer tracer;
};

}  // namespace tracer_test
