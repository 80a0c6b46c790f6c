/*
 * Lets pipeline code run against functions set by a test in place of real meshing and contouring.
 * The library side is plain function pointers, which cannot carry an object, so static functions
 * find the live ScriptedMeshline through Current(). Each of them records its input under the
 * mutex, releases it and then runs the script held in net, interpolate or contour. The object must
 * therefore outlive every call made through the table from Calls(). As the scripts are members, a
 * test can replace them after the table has been installed.
 */
#pragma once
// A scripted stand-in of the outside library's three calls: each call goes to a function the
// test sets, and every call is recorded (which region, with what). Install it on a runner
// with Calls(); one script per test (the calls are plain function pointers).
#include <functional>
#include <mutex>
#include <vector>

#include "operations/OvTracerUser.h"

namespace zeltest {

struct NetCall {
    MlLine boundary;
    std::size_t faultLines = 0;
    std::size_t reverseFaults = 0;
    std::size_t dataPoints = 0;
    double step = 0;
};
struct InterpolationCall {
    std::size_t nodes = 0;
    std::vector<int> fixed;
    std::vector<MlPoint> hardData;
    unsigned method = 0;
    int useFaults = 0;
    unsigned smoothFactor = 0;
    int smoothCount = 0;
};
struct ContourCall {
    std::size_t nodes = 0;
    std::vector<double> values;
    double step = 0;
};

class ScriptedMeshline {
public:
    using NetFn = std::function<int(const MlLine& boundary, MlNodes& nodes, MlIndexLists& lists,
                                    MlTriangles& triangles)>;
    using InterpolationFn = std::function<int(const MlNodes& nodes, std::vector<double>& values)>;
    using ContourFn = std::function<int(const MlNodes& nodes, std::vector<MlPoint>& points,
                                        std::vector<std::vector<int>>& lines, std::vector<double>& lineValues,
                                        std::vector<std::vector<int>>& rings, std::vector<double>& ringValues)>;

    // Construction makes this object the target of the static functions, and destruction clears
    // the target. With two alive at once the later one would receive all calls, and the end of
    // either would leave none registered.
    ScriptedMeshline() { Current() = this; }
    ~ScriptedMeshline() { Current() = nullptr; }
    ScriptedMeshline(const ScriptedMeshline&) = delete;
    ScriptedMeshline& operator=(const ScriptedMeshline&) = delete;

    NetFn net = [](const MlLine& boundary, MlNodes& nodes, MlIndexLists& lists, MlTriangles& tris) {
        // One node per boundary corner and a fan of triangles.
        std::vector<long> all;
        for (const MlPoint& p : boundary) {
            all.push_back(static_cast<long>(nodes.size()));
            nodes.push_back({p[0], p[1], 0.0, 2.0});
        }
        // One index list names every node, in the order of the boundary corners.
        lists.push_back(all);
        // Each triangle takes nine numbers, with node indexes in the first, fourth and seventh
        // place. Four corners give the triangles 0 1 2 and 0 2 3. The fan starts at node 0, so it
        // relies on nodes arriving empty.
        for (int k = 1; k + 1 < static_cast<int>(nodes.size()); ++k) tris.push_back({0, -1, 1, k, -1, 1, k + 1, -1, 1});
        return 1;
    };
    InterpolationFn interpolate = [](const MlNodes& nodes, std::vector<double>& values) {
        values.assign(nodes.size(), 1.0);
        return 1;
    };
    // Reports success with no lines or rings; a test that needs output sets its own script.
    ContourFn contour = [](const MlNodes&, std::vector<MlPoint>&, std::vector<std::vector<int>>&,
                           std::vector<double>&, std::vector<std::vector<int>>&, std::vector<double>&) { return 1; };

    // The getters return copies made under the lock, so a test can go through them while other
    // threads are still recording.
    std::vector<NetCall> NetCalls() const { std::lock_guard<std::mutex> g(m_mutex); return m_net; }
    std::vector<InterpolationCall> InterpolationCalls() const { std::lock_guard<std::mutex> g(m_mutex); return m_interp; }
    std::vector<ContourCall> ContourCalls() const { std::lock_guard<std::mutex> g(m_mutex); return m_contour; }

    static MESHLINECALLS Calls() {
        MESHLINECALLS calls;
        calls.generateTriangleNet = &Net;
        calls.interpolateTriangleNet = &Interp;
        calls.generateAndFillContour = &Contour;
        return calls;
    }

private:
    // A static inside the function gives the header one shared pointer without a definition in a
    // source file.
    static ScriptedMeshline*& Current() {
        static ScriptedMeshline* current = nullptr;
        return current;
    }
    static int Net(const std::vector<MlLine>& faults, const std::vector<MlLinePair>& reverse, const MlLine& boundary,
                   const std::vector<MlPoint>& data, double step, MlNodes& nodes, MlIndexLists& lists,
                   MlTriangles& tris) {
        ScriptedMeshline* s = Current();
        {
            // The inner block ends the lock before the script runs. A script can therefore call
            // NetCalls() without locking the mutex twice, but scripts called from several threads
            // must guard their own data.
            std::lock_guard<std::mutex> g(s->m_mutex);
            s->m_net.push_back({boundary, faults.size(), reverse.size(), data.size(), step});
        }
        return s->net(boundary, nodes, lists, tris);
    }
    static int Interp(const std::vector<MlLinePair>&, const MlNodes& nodes, const MlIndexLists&,
                      const MlTriangles&, const std::vector<int>& fixed, const std::vector<MlPoint>& hard,
                      unsigned method, int useFaults, unsigned smoothFactor, int smoothCount,
                      std::vector<double>& values) {
        ScriptedMeshline* s = Current();
        {
            std::lock_guard<std::mutex> g(s->m_mutex);
            s->m_interp.push_back({nodes.size(), fixed, hard, method, useFaults, smoothFactor, smoothCount});
        }
        return s->interpolate(nodes, values);
    }
    static int Contour(const MlNodes& nodes, const MlIndexLists&, const MlTriangles&,
                       const std::vector<double>& values, double step, std::vector<MlPoint>& points,
                       std::vector<std::vector<int>>& lines, std::vector<double>& lineValues,
                       std::vector<std::vector<int>>& rings, std::vector<double>& ringValues) {
        ScriptedMeshline* s = Current();
        {
            std::lock_guard<std::mutex> g(s->m_mutex);
            s->m_contour.push_back({nodes.size(), values, step});
        }
        return s->contour(nodes, points, lines, lineValues, rings, ringValues);
    }

    mutable std::mutex m_mutex;
    std::vector<NetCall> m_net;
    std::vector<InterpolationCall> m_interp;
    std::vector<ContourCall> m_contour;
};

// A square boundary polygon [x, y, 0] of side `size` at (x0, y0), without closing point.
inline MlLine Square(double x0, double y0, double size) {
    // Square(10, 20, 5) gives (10,20), (15,20), (15,25), (10,25), which is counter-clockwise with
    // y pointing up.
    return {{x0, y0, 0}, {x0 + size, y0, 0}, {x0 + size, y0 + size, 0}, {x0, y0 + size, 0}};
}

}  // namespace zeltest
