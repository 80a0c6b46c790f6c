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

// Copies the records into flat arrays; false with a message when they are malformed.
bool Flatten(const MlNodes& nodes, const MlTriangles& triangles, meshline::ContourMesh& mesh,
             std::string& error) {
    const size_t nv = nodes.size();
    mesh.x.resize(nv);
    mesh.y.resize(nv);
    mesh.z.resize(nv);
    for (size_t k = 0; k < nv; ++k) {
        const auto p = nodes[k];
        if (p.size() < 3) {
            error = "node " + std::to_string(k) + " has no value";
            return false;
        }
        mesh.x[k] = p[0];
        mesh.y[k] = p[1];
        mesh.z[k] = p[2];
    }
    // Records with their neighbours (9 longs) give the barriers; bare corner
    // records fall back to pairing sides by shared nodes.
    bool withNeighbours = true;
    for (const auto& rec : triangles) {
        if (rec.size() < 7) {
            error = "a triangle record has fewer than three corners";
            return false;
        }
        if (rec.size() < 9) withNeighbours = false;
    }
    const size_t nt = triangles.size();
    mesh.corners.resize(3 * nt);
    if (withNeighbours) mesh.neighbours.resize(3 * nt);
    for (size_t t = 0; t < nt; ++t) {
        const auto& rec = triangles[t];
        for (int i = 0; i < 3; ++i) {
            const long c = rec[3 * i];
            if (c < 0 || c >= long(nv)) {
                error = "triangle " + std::to_string(t) + " names a node that does not exist";
                return false;
            }
            mesh.corners[3 * t + i] = int32_t(c);
            if (withNeighbours) {
                const long n = rec[3 * i + 1];
                if (n >= long(nt)) {
                    error = "triangle " + std::to_string(t) + " names a neighbour that does not exist";
                    return false;
                }
                mesh.neighbours[3 * t + i] = n < 0 ? -1 : int32_t(n);
            }
        }
    }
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
        meshline::ContourMesh mesh;
        std::string error;
        if (!Flatten(nodes, triangles, mesh, error)) {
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
