// OvGenerateAndFillContour: the library call over the flat-array band tracer.
#include <climits>
#include <exception>
#include <new>
#include <string>

#include "platform/meshline/ContourBands.h"
#include "platform/meshline/Meshline.h"
#include "platform/meshline/StageTimer.h"

namespace {

void Report(const std::string& text) {
    if (IProgressMess* progress = g_pIProgress) progress->ReportProblem(kProblemInput, 0, text);
}

// The records read in place as the tracer's arrays (a node's x, y and z at 0, 1 and 2 of its four
// values; a triangle's corner i at 3i and its neighbour at 3i + 1 of its nine): a copy would
// cost the network's size again. False with a message when they are malformed.
bool View(const MlNodes& nodes, const MlTriangles& triangles, meshline::ContourMeshView& mesh, std::string& error) {
    const size_t nv = nodes.size(), nt = triangles.size();
    for (size_t t = 0; t < nt; ++t) {
        const auto rec = triangles[t];
        for (int i = 0; i < 3; ++i) {
            const long c = rec[3 * i];
            if (c < 0 || c >= long(nv)) {
                error = "triangle " + std::to_string(t) + " names a node that does not exist";
                return false;
            }
            if (rec[3 * i + 1] >= long(nt)) {
                error = "triangle " + std::to_string(t) + " names a neighbour that does not exist";
                return false;
            }
        }
    }
    const double* n = nodes.data();
    const int32_t* r = triangles.data();
    mesh.x = {n, nv, MlNodes::kWidth};
    mesh.y = {n + 1, nv, MlNodes::kWidth};
    mesh.z = {n + 2, nv, MlNodes::kWidth};
    mesh.corners = {r, 3 * nt, 3};
    mesh.neighbours = {r + 1, 3 * nt, 3};
    return true;
}

}  // namespace

// The step (a tenth of the network spacing) would allow thinning points closer
// than it; lines keep every crossing so that each segment stays inside one
// triangle and the rings reuse the line points exactly.
int OvGenerateAndFillContour(const MlNodes& nodes, const MlIndexLists& /*nodeIndexLists*/,
                             const MlTriangles& triangles, const std::vector<double>& contourValues,
                             double /*step*/, std::vector<MlPoint>& points, std::vector<std::vector<int>>& lines,
                             std::vector<double>& lineValues, std::vector<std::vector<int>>& fillRings,
                             std::vector<double>& fillValues) {
    const meshline::StageTimer timer(&MeshlineStageSeconds::contour);
    points.clear();
    lines.clear();
    lineValues.clear();
    fillRings.clear();
    fillValues.clear();
    IProgressMess* progress = g_pIProgress;
    try {
        if (nodes.size() >= size_t(INT_MAX) || triangles.size() >= size_t(INT_MAX / 3)) {
            Report("network too large for contouring");
            return 0;
        }
        if (progress) progress->Start(3, 1, "追踪等值线...");
        meshline::ContourMeshView mesh;
        std::string error;
        if (!View(nodes, triangles, mesh, error)) {
            Report(error);
            return 0;
        }
        if (progress) progress->Step(1);
        meshline::ContourResult result;
        meshline::CContourBandTracer tracer;
        if (!tracer.Trace(mesh, contourValues, result, error)) {
            Report(error);
            return 0;
        }
        if (progress) progress->Step(1);
        points.resize(result.px.size());
        for (size_t p = 0; p < points.size(); ++p) points[p] = {result.px[p], result.py[p], result.pz[p]};
        lines = std::move(result.lines);
        lineValues = std::move(result.lineValues);
        fillRings = std::move(result.rings);
        fillValues = std::move(result.ringValues);
        if (progress) {
            progress->Step(1);
            progress->SetText("追踪等值线完毕");
        }
        return 1;
    } catch (const std::bad_alloc&) {
        points.clear();
        lines.clear();
        lineValues.clear();
        fillRings.clear();
        fillValues.clear();
        Report("not enough memory for the contours");
        return 0;
    }
}
