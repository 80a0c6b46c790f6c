#pragma once
// A numeric-data tracer over a small data set and two map layers (polygons and lines, both
// unsmoothed so that lines and fills are the polylines themselves), with helpers to place
// data, frame the field, set levels and value the network by a function.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/DataTracer.h"
#include "model/ScatteredData.h"
#include "platform/mapdoc/Map.h"
#include "platform/mapdoc/MapLayer.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/mapdoc/ObjectFactory.h"
#include "tests/support/MapContourChecks.h"
#include "tests/support/NetworkChecks.h"
#include "tests/support/ScriptedUi.h"

namespace data_tracer_test {

using Field = std::function<double(double x, double y)>;

inline std::string Text(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

class DataTracerFixture : public ::testing::Test {
public:
    DataTracerFixture() : tracer(&data) {
        CTrianglePointTable::ResetInstance();
        data.Initialize(0, 1);
        polygons = map.NewLayer("填充", QW_COORDINATE_MAP);
        lines = map.NewLayer("等值线", QW_COORDINATE_MAP);
        polygons->SetSmooth(0);
        lines->SetSmooth(0);
        tracer.SetContourPolygonLayer(polygons);
        tracer.SetContourLineLayer(lines);
        tracer.SetProcessBar(0);
        Para().iNeighborCount = 5;
        Para().dCoefA = 1.0;
        Para().dSmoothCoef = 1.0;
        Para().dGridStep = 10.0;
    }
    ~DataTracerFixture() override { CTrianglePointTable::ResetInstance(); }

    TRACE_PARA& Para() { return *tracer.GetParameter(); }

    int Origin(double x, double y, double value) {
        const int row = data.AddOriginPoint(x, y);
        data.SetData(row, 0, value);
        return row;
    }
    // A grid of data points over the box (corners included), valued by the field.
    void DataGrid(double x0, double y0, double x1, double y1, int n, const Field& f) {
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const double x = x0 + (x1 - x0) * i / (n - 1) + (i > 0 && i < n - 1 ? 0.37 * ((i * 3 + j) % 5 - 2) : 0);
                const double y = y0 + (y1 - y0) * j / (n - 1) + (j > 0 && j < n - 1 ? 0.29 * ((i + 2 * j) % 5 - 2) : 0);
                Origin(x, y, f(x, y));
            }
    }
    void Frame(double x0, double y0, double x1, double y1) {
        const QWPOINT pts[4] = {QWPOINT(x0, y0), QWPOINT(x0, y1), QWPOINT(x1, y1), QWPOINT(x1, y0)};
        tracer.AddOutBorder(pts, 4, 1);
    }
    void Cut(std::initializer_list<FLOATPOINT> points) {
        std::vector<QWPOINT> pts;
        for (const FLOATPOINT& p : points) pts.emplace_back(p.x, p.y);
        tracer.AddInnerBorder(pts.data(), static_cast<int>(pts.size()), 0);
    }
    void Levels(std::initializer_list<double> values) {
        Para().StepValue.clear();
        int i = 0;
        for (double v : values) {
            CONTOURSTEPVALUE s;
            s.dValue = v;
            s.SetText(Text(v));
            s.LogBrush.lbColor = RGB(10 * i, 0, 255 - 10 * i);
            s.byteLabel = static_cast<BYTE>(i % 2);
            Para().StepValue.push_back(s);
            ++i;
        }
    }
    // The network of the parameters, with its validity checked.
    void BuildNetwork() {
        tracer.CreateBorderLine();
        ASSERT_EQ(tracer.CreateTriangle(2), 1);
        tracer.CheckTriangleNeighbor();
        EXPECT_EQ(network_checks::CheckNetwork(tracer.GetTriangleArray(), tracer.GetTriangleCount(), data, 1e-9), "");
    }
    // Every node valued by the field, in the network and in the data set.
    void Value(const Field& f) {
        for (int t = 0; t < tracer.GetTriangleCount(); ++t)
            for (int k = 0; k < 3; ++k) {
                const int p = tracer.GetTriangleArray()[t].GetPointIndex(static_cast<BYTE>(k));
                const double v = f(Point(p).x, Point(p).y);
                tracer.GetTriangleArray()[t].SetValue(static_cast<BYTE>(k), v);
                data.SetData(p, 0, v);
            }
    }
    // The tracing steps of a run over a network valued by hand.
    void TraceValued() {
        std::vector<CONTOURSTEPVALUE> steps = Para().StepValue;
        std::stable_sort(steps.begin(), steps.end(), [](const auto& a, const auto& b) { return a.dValue < b.dValue; });
        tracer.SetStepValueArray(steps);
        tracer.TraceNoneValueBoundary();
        tracer.TraceFloatDataLine();
        tracer.BuildPolygon();
        tracer.CreateFill();
        tracer.CheckLineCloseOrNot();
    }

    // The network corner nearest (x, y): {triangle, corner, point}.
    struct Corner {
        int triangle = -1, corner = 0, point = -1;
    };
    Corner NearestCorner(double x, double y) const {
        Corner best;
        double nearest = HUGE_VAL;
        for (int t = 0; t < tracer.GetTriangleCount(); ++t)
            for (int k = 0; k < 3; ++k) {
                const int p = tracer.GetTriangleArray()[t].GetPointIndex(static_cast<BYTE>(k));
                const double d = std::hypot(Point(p).x - x, Point(p).y - y);
                if (d < nearest) {
                    nearest = d;
                    best = {t, k, p};
                }
            }
        return best;
    }
    // Puts the node nearest (x, y) exactly on `value`; returns its point.
    int PutNodeOn(double x, double y, double value) {
        const Corner c = NearestCorner(x, y);
        tracer.SetTriangleValue(c.triangle, static_cast<unsigned char>(c.corner), value);
        data.SetData(c.point, 0, value);
        return c.point;
    }

    const CScatteredPoint& Point(int row) const {
        const CScatteredData& d = data;
        return d.GetPointBuf()[row];
    }

    // The map checks every contour test makes: fills tile the rectangle less `holes`, no two
    // overlap, segments lie in triangles (within the line-point tolerance), no cut is crossed.
    void CheckMap(double x0, double y0, double x1, double y1, double holes = 0,
                  const std::vector<std::vector<FLOATPOINT>>& cuts = {}) {
        using namespace map_contour_checks;
        const double region = (x1 - x0) * (y1 - y0) - holes;
        EXPECT_EQ(FillsAddUp(*polygons, region), "");
        EXPECT_EQ(FillsDoNotOverlap(*polygons, FLOATRECT(x0, y1, x1, y0), 40, [](FLOATPOINT) { return true; }), "");
        EXPECT_EQ(SegmentsInTriangles(*lines, tracer, PointMatchTolerance(Para().dGridStep) * 2), "");
        EXPECT_EQ(NoLineCrossesCuts(*lines, cuts), "");
    }

    std::vector<const CQWObjectPolyline*> ContourLines() const { return map_contour_checks::ContourLines(*lines); }

    zeltest::ScriptedUi ui;
    CScatteredData data;
    CQWMap map;
    CQWLayer* polygons = nullptr;
    CQWLayer* lines = nullptr;
    CDataTracer tracer;
};

}  // namespace data_tracer_test
