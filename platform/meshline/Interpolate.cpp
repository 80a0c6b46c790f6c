// Values on a network's nodes from scattered hard data: inverse distance, ordinary
// kriging, thin-plate spline and discrete smooth interpolation, then smoothing passes.
//
// "Use faults": the network holds no link across a fault (its nodes are split
// there), so neighbourhoods and distances taken along the links never reach across.
// Without it, the copies of a split node act as one node.
#include "platform/meshline/Interpolation.h"
#include "platform/meshline/StageTimer.h"

#include <Eigen/Dense>
#include <Eigen/Sparse>
#include <Eigen/IterativeLinearSolvers>
#include <Eigen/SparseCholesky>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <cstring>
#include <atomic>

#include <numeric>
#include <span>
#include <queue>
#include <thread>
#include <string>
#include <tuple>
#include <unordered_map>

namespace meshline {

namespace {

constexpr int kIdwNeighbours = 12;
constexpr int kLocalSplineNeighbours = 20;
constexpr double kIdwPower = 2.0;
constexpr int kMaxSmoothPasses = 10000;
constexpr int kDirectSolveLimit = 20000;
constexpr int kIterativeSteps = 500;

struct Box {
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    void Add(double x, double y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
};

// Runs body(begin, end) over [0, n) in blocks on MeshlineThreads() threads; the blocks are
// handed out in order, and each node's value depends on that node alone, so the result is
// the same for every thread count. A body returning false stops the others at their next
// block; the result is false then.
// The threads the node loops use.
std::size_t LoopThreads(std::size_t blocks) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const int asked = MeshlineThreads();
    return std::max<std::size_t>(1, std::min<std::size_t>(asked > 0 ? static_cast<std::size_t>(asked) : cores, blocks));
}

constexpr std::size_t kNodeBlock = 256;

// As ForNodeBlocks, with the worker's number (0 .. LoopThreads - 1) for scratch of its own.
template <class Body>
bool ForNodeBlocksOfWorkers(std::size_t n, Body body) {
    const std::size_t blocks = (n + kNodeBlock - 1) / kNodeBlock;
    const std::size_t threads = LoopThreads(blocks);
    if (threads <= 1) return n == 0 || body(std::size_t{0}, n, std::size_t{0});
    std::atomic<std::size_t> next{0};
    std::atomic<bool> ok{true};
    auto work = [&](std::size_t worker) {
        for (std::size_t b; ok.load(std::memory_order_relaxed) && (b = next.fetch_add(1)) < blocks;)
            if (!body(b * kNodeBlock, std::min(n, (b + 1) * kNodeBlock), worker)) ok = false;
    };
    std::vector<std::thread> pool;
    pool.reserve(threads - 1);
    for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(work, t);
    work(0);
    for (std::thread& t : pool) t.join();
    return ok;
}

template <class Body>
bool ForNodeBlocks(std::size_t n, Body body) {
    return ForNodeBlocksOfWorkers(n, [&](std::size_t begin, std::size_t end, std::size_t) { return body(begin, end); });
}

// A square bucket grid sized for about `perCell` items per cell.
void GridShape(const Box& b, std::size_t items, double perCell, double& cell, int& nx, int& ny) {
    const double w = std::max(b.x1 - b.x0, 1e-300), h = std::max(b.y1 - b.y0, 1e-300);
    const double cells = std::max(1.0, static_cast<double>(items) / perCell);
    cell = std::sqrt(w * h / cells);
    if (!(cell > 0) || !std::isfinite(cell)) cell = std::max(w, h);
    cell = std::max(cell, std::max(w, h) / 4096.0);
    nx = std::max(1, static_cast<int>(std::ceil(w / cell)));
    ny = std::max(1, static_cast<int>(std::ceil(h / cell)));
}

int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

// Plain square root of the sum: the coordinates are checked finite and far from overflow, and
// hypot's care costs several times as much in the inner loops.
inline double Distance(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

}  // namespace

PointGrid::PointGrid(const std::vector<HardDatum>& data) : m_data(data) {
    const std::size_t m = data.size();
    m_items.resize(m);
    std::iota(m_items.begin(), m_items.end(), 0);
    if (m > 0) Build(0, static_cast<int>(m), 0);
    m_xy.resize(2 * m);
    for (std::size_t e = 0; e < m; ++e) {
        m_xy[2 * e] = data[m_items[e]].x;
        m_xy[2 * e + 1] = data[m_items[e]].y;
    }
}

// Splits [begin, end) at the median of its wider side; small ranges stay leaves. Every node
// keeps the box of its points, so a search skips a subtree by its true distance (a bound by
// the split line alone lets a query far from the data walk most of the tree).
int PointGrid::Build(int begin, int end, int depth) {
    const int id = static_cast<int>(m_nodes.size());
    m_nodes.push_back({begin, end, -1, -1, 0, 0.0, HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL});
    double x0 = HUGE_VAL, x1 = -HUGE_VAL, y0 = HUGE_VAL, y1 = -HUGE_VAL;
    for (int e = begin; e < end; ++e) {
        const HardDatum& d = m_data[m_items[e]];
        x0 = std::min(x0, d.x), x1 = std::max(x1, d.x), y0 = std::min(y0, d.y), y1 = std::max(y1, d.y);
    }
    m_nodes[id].x0 = x0, m_nodes[id].x1 = x1, m_nodes[id].y0 = y0, m_nodes[id].y1 = y1;
    if (end - begin <= kLeafSize || depth > 60) return id;
    const int axis = (x1 - x0 >= y1 - y0) ? 0 : 1;
    const int mid = begin + (end - begin) / 2;
    auto coord = [&](int i) { return axis == 0 ? m_data[i].x : m_data[i].y; };
    std::nth_element(m_items.begin() + begin, m_items.begin() + mid, m_items.begin() + end,
                     [&](int l, int r) { return coord(l) < coord(r); });
    m_nodes[id].axis = axis;
    m_nodes[id].split = coord(m_items[mid]);
    const int left = Build(begin, mid, depth + 1);
    const int right = Build(mid, end, depth + 1);
    m_nodes[id].left = left;
    m_nodes[id].right = right;
    return id;
}

double PointGrid::BoxDistance2(const Node& n, double x, double y) {
    const double dx = x < n.x0 ? n.x0 - x : (x > n.x1 ? x - n.x1 : 0.0);
    const double dy = y < n.y0 ? n.y0 - y : (y > n.y1 ? y - n.y1 : 0.0);
    return dx * dx + dy * dy;
}

void PointGrid::Nearest(double x, double y, int k, std::vector<std::pair<double, int>>& out) const {
    out.clear();
    if (m_data.empty() || k <= 0) return;
    // Equal distances are ordered by datum index, so the answer is one set wherever the tree
    // happens to meet the data.
    auto before = [](double da, int ia, double db, int ib) { return da < db || (da == db && ia < ib); };
    // A short sorted array beats a heap for a dozen neighbours; many more are taken by a
    // partial sort of them all.
    constexpr int kMaxK = 64;
    if (k > kMaxK) {
        const std::size_t m = m_data.size(), want = std::min<std::size_t>(static_cast<std::size_t>(k), m);
        out.resize(m);
        for (std::size_t e = 0; e < m; ++e) {
            const double dx = m_data[e].x - x, dy = m_data[e].y - y;
            out[e] = {dx * dx + dy * dy, static_cast<int>(e)};
        }
        std::partial_sort(out.begin(), out.begin() + static_cast<long>(want), out.end());
        out.resize(want);
        return;
    }
    double dist[kMaxK + 1];
    int item[kMaxK + 1];
    int found = 0;
    double worst = HUGE_VAL;
    struct Pending {
        int node;
        double bound;  // squared distance to the node's box
    };
    Pending stack[128];
    int top = 0;
    stack[top++] = {0, BoxDistance2(m_nodes[0], x, y)};
    while (top > 0) {
        const Pending p = stack[--top];
        if (p.bound > worst) continue;
        const Node& n = m_nodes[p.node];
        if (n.left < 0) {
            for (int e = n.begin; e < n.end; ++e) {
                const double dx = m_xy[2 * e] - x, dy = m_xy[2 * e + 1] - y, d = dx * dx + dy * dy;
                const int id = m_items[e];
                if (found == k && !before(d, id, dist[k - 1], item[k - 1])) continue;
                int at = found < k ? found++ : k - 1;
                while (at > 0 && before(d, id, dist[at - 1], item[at - 1])) {
                    dist[at] = dist[at - 1];
                    item[at] = item[at - 1];
                    --at;
                }
                dist[at] = d;
                item[at] = id;
                if (found == k) worst = dist[k - 1];
            }
            continue;
        }
        const double bl = BoxDistance2(m_nodes[n.left], x, y), br = BoxDistance2(m_nodes[n.right], x, y);
        // The farther child first on the stack, so the nearer one is searched first.
        if (bl <= br) {
            if (br <= worst) stack[top++] = {n.right, br};
            if (bl <= worst) stack[top++] = {n.left, bl};
        } else {
            if (bl <= worst) stack[top++] = {n.left, bl};
            if (br <= worst) stack[top++] = {n.right, br};
        }
    }
    out.resize(found);
    for (int i = 0; i < found; ++i) out[i] = {dist[i], item[i]};
}

void PointGrid::Within(double x, double y, double r2, std::vector<std::pair<double, int>>& out) const {
    out.clear();
    if (m_data.empty()) return;
    int stack[128];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const Node& n = m_nodes[stack[--top]];
        if (BoxDistance2(n, x, y) > r2) continue;
        if (n.left < 0) {
            for (int e = n.begin; e < n.end; ++e) {
                const double dx = m_xy[2 * e] - x, dy = m_xy[2 * e + 1] - y, d = dx * dx + dy * dy;
                if (d <= r2) out.push_back({d, m_items[e]});
            }
            continue;
        }
        stack[top++] = n.right;
        stack[top++] = n.left;
    }
}

NetGraph NetGraph::FromTriangles(const MlNodes& nodes, const MlTriangles& triangles,
                                 const std::vector<int>* group, int groups, const std::vector<int>* only) {
    const int n = group ? groups : static_cast<int>(nodes.size());
    auto id = [&](long v) { return group ? (*group)[v] : static_cast<int>(v); };
    const long T = static_cast<long>(triangles.size());
    // Each edge once, from one of its triangles: a triangle leaves an edge to the neighbour
    // across it when that neighbour comes first and holds the same two corners (which then
    // keeps it, or hands it on to an earlier one still). A missing or wrong neighbour only
    // makes an edge come twice, and repeats are removed below; so the list is half the size
    // of one that takes every edge from both sides.
    auto emits = [&](long t, int i) {
        const auto r = triangles[static_cast<std::size_t>(t)];
        const long across = r[3 * i + 1];
        if (across < 0 || across >= t) return true;
        const long a = r[3 * i], b = r[3 * ((i + 1) % 3)];
        const auto o = triangles[static_cast<std::size_t>(across)];
        bool hasA = false, hasB = false;
        for (int j = 0; j < 3; ++j) {
            hasA |= o[3 * j] == a;
            hasB |= o[3 * j] == b;
        }
        return !(hasA && hasB);
    };
    // A counting sort by start node (count, then fill), then each node's short list sorted
    // and freed of repeats in place: neighbours in increasing order.
    NetGraph g;
    g.first.assign(static_cast<std::size_t>(n) + 1, 0);
    std::vector<int>& at = g.first;  // per node, where its next neighbour goes
    for (long t = 0; t < T; ++t)
        for (int i = 0; i < 3; ++i) {
            const auto r = triangles[static_cast<std::size_t>(t)];
            const int a = id(r[3 * i]), b = id(r[3 * ((i + 1) % 3)]);
            if (a == b || !emits(t, i)) continue;
            if (!only || (*only)[a] >= 0) ++at[a + 1];
            if (!only || (*only)[b] >= 0) ++at[b + 1];
        }
    for (int v = 0; v < n; ++v) at[v + 1] += at[v];
    g.adj.resize(static_cast<std::size_t>(at[n]));
    for (long t = 0; t < T; ++t)
        for (int i = 0; i < 3; ++i) {
            const auto r = triangles[static_cast<std::size_t>(t)];
            const int a = id(r[3 * i]), b = id(r[3 * ((i + 1) % 3)]);
            if (a == b || !emits(t, i)) continue;
            if (!only || (*only)[a] >= 0) g.adj[at[a]++] = b;
            if (!only || (*only)[b] >= 0) g.adj[at[b]++] = a;
        }
    // Now at[v] is where v's list ends; it becomes where the compacted list starts.
    int begin = 0, write = 0;
    for (int v = 0; v < n; ++v) {
        const int end = at[v];
        std::sort(g.adj.begin() + begin, g.adj.begin() + end);
        const auto last = std::unique(g.adj.begin() + begin, g.adj.begin() + end);
        at[v] = write;
        for (auto it = g.adj.begin() + begin; it != last; ++it) g.adj[write++] = *it;
        begin = end;
    }
    at[n] = write;
    g.adj.resize(static_cast<std::size_t>(write));
    return g;
}

namespace {

// The locator's bucket grid: about one cell per triangle over the nodes' box.
struct CellFrame {
    double x0 = 0, y0 = 0, cell = 1;
    int nx = 1, ny = 1;
};

CellFrame TriangleCells(const MlNodes& nodes, const MlTriangles& triangles) {
    Box b;
    for (const auto p : nodes) b.Add(p[0], p[1]);
    if (nodes.empty()) b = {0, 0, 1, 1};
    CellFrame f;
    GridShape(b, triangles.size(), 1.0, f.cell, f.nx, f.ny);
    f.x0 = b.x0;
    f.y0 = b.y0;
    return f;
}

// Each cell that triangle t's box meets.
template <class Visit>
void ForTriangleCells(const CellFrame& f, const MlNodes& nodes, const MlTriangles& triangles, std::size_t t, Visit visit) {
    Box tb;
    for (int i = 0; i < 3; ++i) tb.Add(nodes[triangles[t][3 * i]][0], nodes[triangles[t][3 * i]][1]);
    const int gx0 = Clamp(static_cast<int>((tb.x0 - f.x0) / f.cell), 0, f.nx - 1);
    const int gx1 = Clamp(static_cast<int>((tb.x1 - f.x0) / f.cell), 0, f.nx - 1);
    const int gy0 = Clamp(static_cast<int>((tb.y0 - f.y0) / f.cell), 0, f.ny - 1);
    const int gy1 = Clamp(static_cast<int>((tb.y1 - f.y0) / f.cell), 0, f.ny - 1);
    for (int gy = gy0; gy <= gy1; ++gy)
        for (int gx = gx0; gx <= gx1; ++gx) visit(gy * f.nx + gx);
}

// The cell a point is looked up in, or -1 beyond the grid's rim.
int PointCell(const CellFrame& f, double x, double y) {
    const int gx = static_cast<int>(std::floor((x - f.x0) / f.cell)), gy = static_cast<int>(std::floor((y - f.y0) / f.cell));
    if (gx < -1 || gy < -1 || gx > f.nx || gy > f.ny) return -1;
    return Clamp(gy, 0, f.ny - 1) * f.nx + Clamp(gx, 0, f.nx - 1);
}

// Barycentric weights of (x, y) in a triangle (corners 0, 3, 6) and the least of them; false
// for a flat triangle.
bool Weigh(const MlNodes& nodes, MlTriangles::ConstRow t, double x, double y, double w[3], double& least) {
    const auto a = nodes[t[0]], b = nodes[t[3]], p = nodes[t[6]];
    const double det = (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]);
    if (det == 0) return false;
    w[1] = ((x - a[0]) * (p[1] - a[1]) - (y - a[1]) * (p[0] - a[0])) / det;
    w[2] = ((b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0])) / det;
    w[0] = 1 - w[1] - w[2];
    least = std::min({w[0], w[1], w[2]});
    return true;
}

constexpr double kOnEdge = -1e-9;  // a point this far outside a triangle still falls in it

}  // namespace

TriangleLocator::TriangleLocator(const MlNodes& nodes, const MlTriangles& triangles)
    : m_nodes(nodes), m_triangles(triangles) {
    const CellFrame f = TriangleCells(nodes, triangles);
    m_x0 = f.x0;
    m_y0 = f.y0;
    m_cell = f.cell;
    m_nx = f.nx;
    m_ny = f.ny;
    // Two passes over the triangles (count, then fill): each cell lists its triangles in
    // increasing order, without sorting millions of entries.
    m_first.assign(static_cast<std::size_t>(m_nx) * m_ny + 1, 0);
    for (std::size_t t = 0; t < triangles.size(); ++t) ForTriangleCells(f, nodes, triangles, t, [&](int c) { ++m_first[c + 1]; });
    for (std::size_t c = 1; c < m_first.size(); ++c) m_first[c] += m_first[c - 1];
    m_items.resize(m_first.back());
    std::vector<int> fill(m_first.begin(), m_first.end() - 1);
    for (std::size_t t = 0; t < triangles.size(); ++t)
        ForTriangleCells(f, nodes, triangles, t, [&](int c) { m_items[fill[c]++] = static_cast<int>(t); });
}

long TriangleLocator::Locate(double x, double y, double w[3]) const {
    const int c = PointCell({m_x0, m_y0, m_cell, m_nx, m_ny}, x, y);
    if (c < 0) return -1;
    long best = -1;
    double bestMin = -HUGE_VAL;
    for (int e = m_first[c]; e < m_first[c + 1]; ++e) {
        double tw[3], least;
        if (!Weigh(m_nodes, m_triangles[m_items[e]], x, y, tw, least)) continue;
        // The triangle that holds the point best; ties on an edge go to the first.
        if (least > bestMin) {
            bestMin = least;
            best = m_items[e];
            std::copy(tw, tw + 3, w);
        }
    }
    if (best < 0 || bestMin < kOnEdge) return -1;
    return best;
}

std::vector<PointLocation> LocatePoints(const MlNodes& nodes, const MlTriangles& triangles,
                                        const std::vector<HardDatum>& points) {
    const CellFrame f = TriangleCells(nodes, triangles);
    std::vector<PointLocation> out(points.size());
    std::vector<double> bestMin(points.size(), -HUGE_VAL);
    std::vector<std::pair<int, int>> byCell;  // (cell, point), by cell
    for (std::size_t p = 0; p < points.size(); ++p) {
        const int c = PointCell(f, points[p].x, points[p].y);
        if (c >= 0) byCell.push_back({c, static_cast<int>(p)});
    }
    std::sort(byCell.begin(), byCell.end());
    std::vector<uint64_t> occupied((static_cast<std::size_t>(f.nx) * f.ny + 63) / 64, 0);
    for (const auto& [c, p] : byCell) occupied[c / 64] |= uint64_t{1} << (c % 64);
    // The triangles in increasing order, as the locator's cells list them: ties go to the first.
    for (std::size_t t = 0; t < triangles.size(); ++t)
        ForTriangleCells(f, nodes, triangles, t, [&](int c) {
            if (!(occupied[c / 64] >> (c % 64) & 1)) return;
            auto it = std::lower_bound(byCell.begin(), byCell.end(), std::pair<int, int>{c, -1});
            for (; it != byCell.end() && it->first == c; ++it) {
                const int p = it->second;
                double w[3], least;
                if (!Weigh(nodes, triangles[t], points[p].x, points[p].y, w, least) || !(least > bestMin[p])) continue;
                bestMin[p] = least;
                out[p].triangle = static_cast<long>(t);
                std::copy(w, w + 3, out[p].w);
            }
        });
    for (std::size_t p = 0; p < points.size(); ++p)
        if (bestMin[p] < kOnEdge) out[p].triangle = -1;
    return out;
}

double Variogram::operator()(double h) const {
    if (h <= 0) return 0;
    const double t = h / range;
    switch (family) {
        case VariogramFamily::Spherical: return nugget + sill * (t >= 1 ? 1.0 : 1.5 * t - 0.5 * t * t * t);
        case VariogramFamily::Gaussian: return nugget + sill * (1 - std::exp(-3 * t * t));
        default: return nugget + sill * (1 - std::exp(-3 * t));
    }
}

const char* FamilyName(VariogramFamily family) {
    switch (family) {
        case VariogramFamily::Spherical: return "球状";
        case VariogramFamily::Gaussian: return "高斯";
        default: return "指数";
    }
}

namespace {

struct DataSpread {
    double diagonal = 0, variance = 0;
};
DataSpread Spread(const std::vector<HardDatum>& data) {
    DataSpread s;
    Box b;
    double mean = 0;
    for (const HardDatum& d : data) b.Add(d.x, d.y), mean += d.v;
    if (data.empty()) return s;
    mean /= static_cast<double>(data.size());
    for (const HardDatum& d : data) s.variance += (d.v - mean) * (d.v - mean);
    s.variance /= static_cast<double>(data.size());
    s.diagonal = std::hypot(b.x1 - b.x0, b.y1 - b.y0);
    return s;
}

// The weighted least-squares fit of one family at one range: nugget and sill >= 0.
struct LagFit {
    Variogram model;
    double error = HUGE_VAL;
};
LagFit FitAtRange(const std::vector<VariogramLag>& lags, VariogramFamily family, double range) {
    const Variogram shape{0, 1, range, family};
    double s00 = 0, s01 = 0, s11 = 0, t0 = 0, t1 = 0;
    for (const VariogramLag& l : lags) {
        const double f = shape(l.h), w = l.pairs / (l.h * l.h);
        s00 += w, s01 += w * f, s11 += w * f * f, t0 += w * l.gamma, t1 += w * f * l.gamma;
    }
    double nugget = 0, sill = 0;
    const double det = s00 * s11 - s01 * s01;
    const bool solved = std::fabs(det) > 1e-300 * std::max(1.0, s00 * s11);
    if (solved) {
        nugget = (t0 * s11 - t1 * s01) / det;
        sill = (s00 * t1 - s01 * t0) / det;
    }
    // The constrained optimum lies on a bound when the free one leaves the quadrant.
    if (!solved || nugget < 0) {
        nugget = 0;
        sill = s11 > 0 ? std::max(0.0, t1 / s11) : 0;
    }
    if (sill <= 0) {
        sill = 0;
        nugget = s00 > 0 ? std::max(0.0, t0 / s00) : 0;
    }
    LagFit fit{{nugget, sill, range, family}, 0};
    for (const VariogramLag& l : lags) {
        const double e = fit.model(l.h) - l.gamma;
        fit.error += l.pairs / (l.h * l.h) * e * e;
    }
    return fit;
}

}  // namespace

std::vector<VariogramLag> ExperimentalVariogram(const std::vector<HardDatum>& data) {
    constexpr int kLags = 15;
    const std::size_t m = data.size();
    const double maxLag = Spread(data).diagonal / 3;
    if (m < 2 || !(maxLag > 0)) return {};
    const double width = maxLag / kLags;
    std::vector<double> sum(kLags, 0), count(kLags, 0), hsum(kLags, 0);
    auto addPair = [&](std::size_t i, std::size_t j) {
        const double h = std::hypot(data[i].x - data[j].x, data[i].y - data[j].y);
        if (h <= 0 || h >= maxLag) return;
        const int k = std::min(kLags - 1, static_cast<int>(h / width));
        const double dv = data[i].v - data[j].v;
        sum[k] += 0.5 * dv * dv;
        hsum[k] += h;
        count[k] += 1;
    };
    const double pairs = 0.5 * static_cast<double>(m) * static_cast<double>(m - 1);
    constexpr std::size_t kMaxPairs = 200000;
    if (pairs <= kMaxPairs) {
        for (std::size_t i = 0; i < m; ++i)
            for (std::size_t j = i + 1; j < m; ++j) addPair(i, j);
    } else {
        uint64_t s = 0x2545F4914F6CDD1Dull;
        for (std::size_t p = 0; p < kMaxPairs; ++p) {
            s ^= s << 13, s ^= s >> 7, s ^= s << 17;
            const std::size_t i = s % m;
            s ^= s << 13, s ^= s >> 7, s ^= s << 17;
            const std::size_t j = s % m;
            if (i != j) addPair(i, j);
        }
    }
    std::vector<VariogramLag> lags;
    for (int k = 0; k < kLags; ++k)
        if (count[k] > 0) lags.push_back({hsum[k] / count[k], sum[k] / count[k], count[k]});
    return lags;
}

std::vector<Variogram> FitVariogramFamilies(const std::vector<HardDatum>& data) {
    const DataSpread spread = Spread(data);
    const Variogram fallback{0, spread.variance > 0 ? spread.variance : 1, spread.diagonal > 0 ? spread.diagonal / 3 : 1,
                             VariogramFamily::Exponential};
    if (data.size() < 3 || !(spread.diagonal > 0) || !(spread.variance > 0)) return {fallback};
    const std::vector<VariogramLag> lags = ExperimentalVariogram(data);
    if (lags.size() < 2) return {fallback};
    // Ranges from one and a half first lags (a shorter range is a nugget to these data) to three
    // times the largest lag, log-spaced, then a golden-section refinement around the best.
    const double lo = 1.5 * lags.front().h, hi = 3 * lags.back().h;
    constexpr int kSteps = 60;
    auto rangeAt = [&](double s) { return lo * std::pow(hi / lo, s / kSteps); };
    std::vector<std::pair<double, Variogram>> fits;
    for (VariogramFamily family : {VariogramFamily::Spherical, VariogramFamily::Exponential, VariogramFamily::Gaussian}) {
        int best = 0;
        double error = HUGE_VAL;
        for (int s = 0; s <= kSteps; ++s) {
            const double e = FitAtRange(lags, family, rangeAt(s)).error;
            if (e < error) error = e, best = s;
        }
        double a = std::max(0, best - 1), b = std::min(kSteps, best + 1);
        const double g = 0.5 * (std::sqrt(5.0) - 1);
        for (int it = 0; it < 40; ++it) {
            const double c = b - g * (b - a), d = a + g * (b - a);
            if (FitAtRange(lags, family, rangeAt(c)).error < FitAtRange(lags, family, rangeAt(d)).error)
                b = d;
            else
                a = c;
        }
        LagFit fit = FitAtRange(lags, family, rangeAt(best));
        const LagFit refined = FitAtRange(lags, family, rangeAt(0.5 * (a + b)));
        if (refined.error < fit.error) fit = refined;
        Variogram& model = fit.model;
        // A pure nugget model makes every estimate the mean; keep a little structure.
        if (model.sill <= 0) model.sill = 1e-6 * std::max(model.nugget, spread.variance);
        // A Gaussian model without nugget makes the kriging system so ill-conditioned that
        // rounding shows in the map as ripples far from the data: keep a nugget of 0.1 %.
        if (family == VariogramFamily::Gaussian) model.nugget = std::max(model.nugget, 1e-3 * model.sill);
        fits.push_back({fit.error, model});
    }
    std::stable_sort(fits.begin(), fits.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<Variogram> models;
    for (const auto& f : fits) models.push_back(f.second);
    return models;
}

Variogram FitVariogram(const std::vector<HardDatum>& data) { return FitVariogramFamilies(data).front(); }

namespace {

// The kriging system of one neighbourhood, factored once: neighbouring nodes often share
// their neighbourhood, and then only the right-hand side changes.
struct KrigeSystem {
    using Matrix = Eigen::MatrixXd;
    using Vector = Eigen::VectorXd;
    std::vector<HardDatum> data;  // in the order the system was built
    Variogram model;
    Eigen::PartialPivLU<Matrix> lu;
    Matrix A;
    Vector dual;  // A^-1 (values, 0): an estimate is then the right-hand side dotted with it
    bool singular = true;

    bool Same(const std::vector<HardDatum>& nb, const Variogram& m) const {
        if (nb.size() != data.size() || m.nugget != model.nugget || m.sill != model.sill || m.range != model.range ||
            m.family != model.family)
            return false;
        for (std::size_t i = 0; i < nb.size(); ++i)
            if (nb[i].x != data[i].x || nb[i].y != data[i].y || nb[i].v != data[i].v) return false;
        return true;
    }
    void Build(const std::vector<HardDatum>& nb, const Variogram& m) {
        data = nb;
        model = m;
        const int k = static_cast<int>(nb.size());
        A.resize(k + 1, k + 1);
        for (int i = 0; i < k; ++i) {
            A(i, i) = model(0.0);
            for (int j = i + 1; j < k; ++j) A(i, j) = A(j, i) = model(Distance(nb[i].x - nb[j].x, nb[i].y - nb[j].y));
            A(i, k) = A(k, i) = 1;
        }
        A(k, k) = 0;
        lu.compute(A);
        singular = !(std::fabs(lu.determinant()) > 0);
        Vector values(k + 1);
        for (int i = 0; i < k; ++i) values(i) = nb[i].v;
        values(k) = 0;
        if (!singular) dual = lu.solve(values);
    }
};

// Recent systems by a hash of their neighbourhood: along a row of nodes the sets repeat those
// of the row before, long after the last node that had them.
class KrigeCache {
public:
    KrigeSystem& For(const std::vector<HardDatum>& nb) {
        if (m_slots.empty()) m_slots.resize(kSlots);
        uint64_t h = 1469598103934665603ull;
        for (const HardDatum& d : nb) {
            uint64_t bits[2];
            std::memcpy(&bits[0], &d.x, sizeof(double));
            std::memcpy(&bits[1], &d.y, sizeof(double));
            h = (h ^ bits[0]) * 1099511628211ull;
            h = (h ^ bits[1]) * 1099511628211ull;
        }
        return m_slots[(h ^ (h >> 29)) % kSlots];
    }

private:
    static constexpr std::size_t kSlots = 1024;
    std::vector<KrigeSystem> m_slots;
};

// The neighbourhood in one order whatever the order it was found in, so that the same set
// gives the same system (and the same value) at every node that has it.
void Canonical(std::vector<HardDatum>& nb) {
    std::sort(nb.begin(), nb.end(), [](const HardDatum& a, const HardDatum& b) {
        return a.x < b.x || (a.x == b.x && (a.y < b.y || (a.y == b.y && a.v < b.v)));
    });
}

bool KrigeWith(KrigeSystem& system, const std::vector<HardDatum>& nb, const Variogram& model, double x, double y,
               double& value) {
    const int k = static_cast<int>(nb.size());
    if (k == 0) return false;
    for (const HardDatum& d : nb)
        if (d.x == x && d.y == y) {
            value = d.v;
            return true;
        }
    if (!system.Same(nb, model)) system.Build(nb, model);
    if (system.singular) return false;
    // The system is symmetric: w . values = rhs . A^-1 (values, 0).
    double v = system.dual(k);
    for (int i = 0; i < k; ++i) v += system.dual(i) * model(Distance(nb[i].x - x, nb[i].y - y));
    if (!std::isfinite(v)) return false;
    value = v;
    return true;
}

}  // namespace

bool OrdinaryKrige(const std::vector<HardDatum>& neighbours, const Variogram& model, double x, double y, double& value) {
    std::vector<HardDatum> nb = neighbours;
    Canonical(nb);
    KrigeSystem system;
    return KrigeWith(system, nb, model, x, y, value);
}

namespace {

constexpr int kAllDataLimit = 500;  // up to this many data, every estimate uses them all
constexpr int kPlanSample = 400;
constexpr int kGrowLimit = 3000;    // beyond this many data, neighbourhoods of 16    // data estimated when neighbourhood sizes are compared

// The leave-one-out errors (estimate - datum) of kriging with every datum, from one inverse
// of the system: with c = A^-1 (values, 0), datum i's error is -c_i / (A^-1)_ii.
bool AllDataErrors(const std::vector<HardDatum>& data, const Variogram& model, std::vector<double>& errors) {
    const int m = static_cast<int>(data.size());
    if (m < 2) return false;
    Eigen::MatrixXd A(m + 1, m + 1);
    for (int i = 0; i < m; ++i) {
        A(i, i) = 0;
        for (int j = i + 1; j < m; ++j) A(i, j) = A(j, i) = model(std::hypot(data[i].x - data[j].x, data[i].y - data[j].y));
        A(i, m) = A(m, i) = 1;
    }
    A(m, m) = 0;
    const Eigen::PartialPivLU<Eigen::MatrixXd> lu(A);
    if (!(std::fabs(lu.determinant()) > 0)) return false;
    const Eigen::MatrixXd inv = lu.inverse();
    Eigen::VectorXd values(m + 1);
    for (int i = 0; i < m; ++i) values(i) = data[i].v;
    values(m) = 0;
    const Eigen::VectorXd c = inv * values;
    errors.resize(m);
    for (int i = 0; i < m; ++i) {
        if (!(std::fabs(inv(i, i)) > 0)) return false;
        errors[i] = -c(i) / inv(i, i);
    }
    return std::all_of(errors.begin(), errors.end(), [](double e) { return std::isfinite(e); });
}

// Leave-one-out errors of a local estimate from the k nearest other data, for the data
// picked by `sample` (every datum when it is 1).
template <class Estimate>
bool LocalErrors(const std::vector<HardDatum>& data, int k, std::size_t every, Estimate estimate,
                 std::vector<double>& errors) {
    const PointGrid grid(data);
    const std::size_t m = data.size();
    errors.assign((m + every - 1) / every, 0.0);
    return ForNodeBlocks(errors.size(), [&](std::size_t begin, std::size_t end) {
        std::vector<std::pair<double, int>> near;
        std::vector<HardDatum> nb;
        for (std::size_t e = begin; e < end; ++e) {
            const std::size_t i = e * every;
            grid.Nearest(data[i].x, data[i].y, k + 1, near);
            nb.clear();
            for (const auto& [d2, d] : near)
                if (static_cast<std::size_t>(d) != i && static_cast<int>(nb.size()) < k) nb.push_back(data[d]);
            double v = 0;
            if (nb.empty() || !estimate(nb, data[i].x, data[i].y, v)) return false;
            errors[e] = v - data[i].v;
        }
        return true;
    });
}

bool KrigeNearest(const std::vector<HardDatum>& nb, const Variogram& model, double x, double y, double& v) {
    return OrdinaryKrige(nb, model, x, y, v);
}

double Rmse(const std::vector<double>& errors) {
    double s = 0;
    for (double e : errors) s += e * e;
    return errors.empty() ? 0 : std::sqrt(s / static_cast<double>(errors.size()));
}

}  // namespace

KrigingPlan PlanKriging(const std::vector<HardDatum>& data) {
    KrigingPlan plan;
    const std::vector<Variogram> models = FitVariogramFamilies(data);
    plan.model = models.front();
    const int m = static_cast<int>(data.size());
    plan.allData = m <= kAllDataLimit;
    plan.neighbours = plan.allData ? std::max(m, 1) : 16;
    if (m < 3) return plan;
    // The family (and beyond a few hundred data, the neighbourhood size) with the least
    // leave-one-out error; a worse-fitting family only for a gain of more than 0.1 %, a larger
    // neighbourhood only for more than 1 %.
    const std::size_t every = std::max<std::size_t>(1, data.size() / kPlanSample);
    // Beyond 32 the neighbour search and the systems cost more than the estimates gain; on
    // fields of many thousand data the search along the network, whose cost grows with the
    // square of the size, keeps to 16.
    const int sizes[] = {16, 24, 32};
    const std::size_t tried = m <= kGrowLimit ? std::size(sizes) : 1;
    double best = HUGE_VAL;
    for (const Variogram& model : models) {
        for (int size : std::span(sizes, tried)) {
            std::vector<double> errors;
            const bool ok = plan.allData
                                ? AllDataErrors(data, model, errors)
                                : LocalErrors(data, size, every, [&](const std::vector<HardDatum>& nb, double x, double y,
                                                                     double& v) { return KrigeNearest(nb, model, x, y, v); },
                                              errors);
            const double rmse = ok ? Rmse(errors) : HUGE_VAL;
            if (rmse < (size > plan.neighbours && !plan.allData ? 0.99 : 0.999) * best) {
                best = rmse;
                plan.model = model;
                if (!plan.allData) plan.neighbours = size;
            }
            if (plan.allData) break;
        }
    }
    plan.crossValidatedRmse = best;
    return plan;
}

std::string DescribePlan(const KrigingPlan& plan) {
    char text[256];
    std::snprintf(text, sizeof text, "克里金: %s模型, 块金 %.6g, 基台 %.6g, 变程 %.6g; 邻域: ", FamilyName(plan.model.family),
                  plan.model.nugget, plan.model.sill, plan.model.range);
    std::string s = text;
    if (plan.allData)
        s += "全部 " + std::to_string(plan.neighbours) + " 个数据";
    else
        s += "最近 " + std::to_string(plan.neighbours) + " 个数据";
    if (std::isfinite(plan.crossValidatedRmse)) {
        std::snprintf(text, sizeof text, "; 留一交叉验证均方根误差 %.6g", plan.crossValidatedRmse);
        s += text;
    }
    return s;
}

namespace {
double TpsKernel(double r2) { return r2 > 0 ? 0.5 * r2 * std::log(r2) : 0.0; }  // r^2 log r
}  // namespace

bool ThinPlateSpline::Fit(const std::vector<HardDatum>& data) {
    const int m = static_cast<int>(data.size());
    if (m == 0) return false;
    Box b;
    for (const HardDatum& d : data) b.Add(d.x, d.y);
    m_cx = 0.5 * (b.x0 + b.x1);
    m_cy = 0.5 * (b.y0 + b.y1);
    m_scale = std::max({b.x1 - b.x0, b.y1 - b.y0, 1e-300});
    m_data = data;
    for (HardDatum& d : m_data) {
        d.x = (d.x - m_cx) / m_scale;
        d.y = (d.y - m_cy) / m_scale;
    }
    Eigen::MatrixXd A = Eigen::MatrixXd::Zero(m + 3, m + 3);
    Eigen::VectorXd rhs = Eigen::VectorXd::Zero(m + 3);
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < m; ++j) {
            const double dx = m_data[i].x - m_data[j].x, dy = m_data[i].y - m_data[j].y;
            A(i, j) = TpsKernel(dx * dx + dy * dy);
        }
        A(i, m) = A(m, i) = 1;
        A(i, m + 1) = A(m + 1, i) = m_data[i].x;
        A(i, m + 2) = A(m + 2, i) = m_data[i].y;
        rhs(i) = m_data[i].v;
    }
    // Fewer than three data, or all on one line: the plane is not determined; the
    // rank-revealing solve then keeps only the polynomial part the data fix.
    Eigen::VectorXd sol = Eigen::PartialPivLU<Eigen::MatrixXd>(A).solve(rhs);
    if (!sol.allFinite() || (A * sol - rhs).norm() > 1e-9 * (1 + rhs.norm()))
        sol = Eigen::ColPivHouseholderQR<Eigen::MatrixXd>(A).solve(rhs);
    if (!sol.allFinite()) return false;
    m_w.assign(sol.data(), sol.data() + m);
    m_a0 = sol(m);
    m_ax = sol(m + 1);
    m_ay = sol(m + 2);
    return true;
}

double ThinPlateSpline::operator()(double x, double y) const {
    const double u = (x - m_cx) / m_scale, v = (y - m_cy) / m_scale;
    double s = m_a0 + m_ax * u + m_ay * v;
    for (std::size_t i = 0; i < m_data.size(); ++i) {
        const double dx = u - m_data[i].x, dy = v - m_data[i].y;
        s += m_w[i] * TpsKernel(dx * dx + dy * dy);
    }
    return s;
}

bool CrossValidate(const std::vector<HardDatum>& data, unsigned method, CrossValidation& out) {
    out = {};
    if (data.size() < 2) return false;
    std::vector<double> errors;
    bool ok = false;
    switch (method) {
        case kMethodInverseDistance:
            ok = LocalErrors(data, kIdwNeighbours, 1, [](const std::vector<HardDatum>& nb, double x, double y, double& v) {
                double sw = 0, sv = 0;
                for (const HardDatum& d : nb) {
                    const double d2 = (d.x - x) * (d.x - x) + (d.y - y) * (d.y - y);
                    if (d2 <= 0) {
                        v = d.v;
                        return true;
                    }
                    sw += 1 / d2;
                    sv += d.v / d2;
                }
                v = sv / sw;
                return true;
            }, errors);
            break;
        case kMethodKriging:
            out.plan = PlanKriging(data);
            ok = out.plan.allData
                     ? AllDataErrors(data, out.plan.model, errors)
                     : LocalErrors(data, out.plan.neighbours, 1, [&](const std::vector<HardDatum>& nb, double x, double y,
                                                                     double& v) {
                           return KrigeNearest(nb, out.plan.model, x, y, v);
                       }, errors);
            break;
        case kMethodThinPlateSpline:
            ok = LocalErrors(data, kLocalSplineNeighbours, 1, [](const std::vector<HardDatum>& nb, double x, double y,
                                                                 double& v) {
                ThinPlateSpline tps;
                if (!tps.Fit(nb)) return false;
                v = tps(x, y);
                return std::isfinite(v);
            }, errors);
            break;
        default: return false;  // discrete smooth interpolation needs a network
    }
    if (!ok) return false;
    out.count = static_cast<int>(errors.size());
    out.rmse = Rmse(errors);
    out.meanError = std::accumulate(errors.begin(), errors.end(), 0.0) / static_cast<double>(errors.size());
    return true;
}

namespace {

class Interpolator {
public:
    Interpolator(const MlNodes& nodes, const MlTriangles& triangles, const std::vector<int>& fixed,
                 const std::vector<MlPoint>& hard, int useFaults, IProgressMess* progress)
        : m_nodes(nodes), m_triangles(triangles), m_fixed(fixed), m_hardIn(hard), m_useFaults(useFaults != 0),
          m_progress(progress) {}

    bool Run(unsigned method, unsigned smoothFactor, int smoothCount, std::vector<double>& values);

private:
    bool Fail(const std::string& text) {
        if (m_progress) m_progress->ReportProblem(kProblemInput, 0, text);
        return false;
    }
    bool Validate();
    void GroupCopies();
    bool InverseDistance(std::vector<double>& z);
    bool Kriging(std::vector<double>& z);
    bool Spline(std::vector<double>& z);
    bool DiscreteSmooth(std::vector<double>& z);
    void Smooth(unsigned factor, int count, std::vector<double>& z);
    bool IsFixed(std::size_t k) const { return k < m_fixed.size() && m_fixed[k] == 1; }
    template <class Estimate>
    bool Local(int k, Estimate estimate, std::vector<double>& z);

    const MlNodes& m_nodes;
    const MlTriangles& m_triangles;
    const std::vector<int>& m_fixed;
    const std::vector<MlPoint>& m_hardIn;
    const bool m_useFaults;
    IProgressMess* const m_progress;
    std::vector<HardDatum> m_data;  // usable hard data, duplicates merged
    std::vector<int> m_group;       // per node, its group (the copies of a split node)
    int m_groups = 0;
};

bool Interpolator::Validate() {
    const long n = static_cast<long>(m_nodes.size());
    for (const auto p : m_nodes)
        if (!std::isfinite(p[0]) || !std::isfinite(p[1])) return Fail("节点坐标无效");
    for (const auto t : m_triangles) {
        for (int i = 0; i < 3; ++i)
            if (t[3 * i] < 0 || t[3 * i] >= n) return Fail("三角形的节点号越界");
    }
    // Missing values are skipped; points at one place share their mean.
    std::unordered_map<uint64_t, std::vector<std::size_t>> at;
    std::vector<HardDatum> raw;
    for (const MlPoint& p : m_hardIn) {
        if (p.size() < 3) continue;
        const double x = p[0], y = p[1], v = p[2];
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(v) || std::fabs(v) >= FLT_MAX ||
            std::fabs(x) >= FLT_MAX || std::fabs(y) >= FLT_MAX)
            continue;
        raw.push_back({x, y, v});
    }
    std::sort(raw.begin(), raw.end(), [](const HardDatum& a, const HardDatum& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    for (std::size_t i = 0; i < raw.size();) {
        std::size_t j = i;
        double s = 0;
        while (j < raw.size() && raw[j].x == raw[i].x && raw[j].y == raw[i].y) s += raw[j++].v;
        m_data.push_back({raw[i].x, raw[i].y, s / static_cast<double>(j - i)});
        i = j;
    }
    return true;
}

void Interpolator::GroupCopies() {
    m_group.assign(m_nodes.size(), 0);
    if (m_useFaults) {
        std::iota(m_group.begin(), m_group.end(), 0);
        m_groups = static_cast<int>(m_nodes.size());
        return;
    }
    std::vector<int> order(m_nodes.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return m_nodes[a][0] < m_nodes[b][0] || (m_nodes[a][0] == m_nodes[b][0] && m_nodes[a][1] < m_nodes[b][1]);
    });
    m_groups = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && m_nodes[order[i]][0] == m_nodes[order[i - 1]][0] && m_nodes[order[i]][1] == m_nodes[order[i - 1]][1])
            m_group[order[i]] = m_group[order[i - 1]];
        else
            m_group[order[i]] = m_groups++;
    }
}

namespace {

// Data reach the network at the corners of their triangles (CSR): per node, the data of the
// triangles it is a corner of, with the straight step from the node to the datum.
struct CornerData {
    std::vector<int> first;
    std::vector<std::pair<int, double>> at;  // (datum, step)
};

CornerData AttachData(const MlNodes& nodes, const MlTriangles& triangles,
                      const std::vector<HardDatum>& data) {
    const int n = static_cast<int>(nodes.size());
    CornerData c;
    c.first.assign(n + 1, 0);
    const std::vector<PointLocation> at = LocatePoints(nodes, triangles, data);
    std::vector<std::tuple<int, int, double>> links;  // corner, datum, step
    for (std::size_t d = 0; d < data.size(); ++d) {
        const long t = at[d].triangle;
        if (t < 0) continue;  // outside the region: no path along the network
        for (int i = 0; i < 3; ++i) {
            const int v = static_cast<int>(triangles[t][3 * i]);
            links.emplace_back(v, static_cast<int>(d), Distance(nodes[v][0] - data[d].x, nodes[v][1] - data[d].y));
        }
    }
    for (const auto& [v, d, step] : links) ++c.first[v + 1];
    for (int v = 0; v < n; ++v) c.first[v + 1] += c.first[v];
    c.at.resize(links.size());
    std::vector<int> fill(c.first.begin(), c.first.end() - 1);
    for (const auto& [v, d, step] : links) c.at[fill[v]++] = {d, step};
    return c;
}

// Puts datum d at distance t into a node's list of the k nearest, sorted by distance, each
// datum once; false when it does not belong there.
bool OfferLabel(double* dist, int* datum, int& count, int k, int d, double t) {
    for (int i = 0; i < count; ++i)
        if (datum[i] == d) {
            if (!(t < dist[i])) return false;
            for (int j = i + 1; j < count; ++j) dist[j - 1] = dist[j], datum[j - 1] = datum[j];
            --count;
            break;
        }
    if (count == k && !(t < dist[k - 1])) return false;
    int i = count < k ? count++ : k - 1;
    for (; i > 0 && dist[i - 1] > t; --i) dist[i] = dist[i - 1], datum[i] = datum[i - 1];
    dist[i] = t;
    datum[i] = d;
    return true;
}

// The label search over one connected part (`members`) of the band: labels (distance, node,
// datum) leave the queue in order of distance and each node keeps the first k data that reach
// it, which are its k nearest along the links inside. The queue is a radix heap on the
// distances' bit patterns (monotone for distances >= 0).
class LabelQueue {
public:
    struct Label {
        double dist;
        int node, datum;
    };
    bool Empty() const { return m_size == 0; }
    void Push(const Label& label) {
        m_buckets[Bucket(Key(label.dist))].push_back(label);
        ++m_size;
    }
    Label Pop() {
        if (m_buckets[0].empty()) {
            int i = 1;
            while (m_buckets[i].empty()) ++i;
            // The smallest key of the first non-empty bucket becomes the new base; its labels
            // all move to lower buckets.
            uint64_t least = UINT64_MAX;
            for (const Label& l : m_buckets[i]) least = std::min(least, Key(l.dist));
            m_last = least;
            std::vector<Label> moving;
            moving.swap(m_buckets[i]);
            for (const Label& l : moving) m_buckets[Bucket(Key(l.dist))].push_back(l);
            moving.clear();
            m_buckets[i].swap(moving);  // keeps the capacity for later
        }
        const Label top = m_buckets[0].back();
        m_buckets[0].pop_back();
        --m_size;
        return top;
    }

private:
    static uint64_t Key(double d) {
        uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        return bits;
    }
    int Bucket(uint64_t key) const { return key == m_last ? 0 : 64 - __builtin_clzll(key ^ m_last); }

    std::vector<LabelQueue::Label> m_buckets[65];
    uint64_t m_last = 0;
    std::size_t m_size = 0;
};

// A link's length, from the node at (x, y) to node u: computed where it is needed rather than
// kept per link, which would cost more memory than the network's own records.
inline double LinkLength(const MlNodes& nodes, double x, double y, int u) {
    const auto q = nodes[static_cast<std::size_t>(u)];
    return Distance(x - q[0], y - q[1]);
}

// One connected part of a band, with its own numbering (a node's place in the part's sorted
// member list): the links inside the part and their lengths, so the search reads memory in
// sequence and never looks at a node outside.
struct BandPart {
    std::vector<int> first, adj;
    std::vector<double> length;
};
BandPart LinkBandPart(const MlNodes& nodes, const NetGraph& g, const std::vector<int>& members,
                      const std::vector<int>& slot, int base) {
    BandPart b;
    b.first.assign(members.size() + 1, 0);
    for (std::size_t i = 0; i < members.size(); ++i) {
        const int v = members[i];
        const double x = nodes[v][0], y = nodes[v][1];
        for (int e = g.first[v]; e < g.first[v + 1]; ++e) {
            const int u = g.adj[e];
            if (slot[u] < 0) continue;
            b.adj.push_back(slot[u] - base);
            b.length.push_back(LinkLength(nodes, x, y, u));
        }
        b.first[i + 1] = static_cast<int>(b.adj.size());
    }
    return b;
}

// A part's answers are kept by its own numbering, not by node, so a thin band costs little
// memory on a big network: count, dist, datum and held are the part's arrays, member i at i.
//
// A label is worth keeping at member i only below need[i]: farther, it can reach no node that
// could take the band's answer (see LabelWorth), so it is dropped.
void LabelSearch(const BandPart& part, const CornerData& corners, const std::vector<int>& members,
                 const double* need, int k, int* count, double* dist, int* datum, uint64_t* held) {
    LabelQueue queue;
    for (std::size_t i = 0; i < members.size(); ++i) {
        const int v = members[i];
        for (int a = corners.first[v]; a < corners.first[v + 1]; ++a)
            if (corners.at[a].second < need[i]) queue.Push({corners.at[a].second, static_cast<int>(i), corners.at[a].first});
    }
    // Per node, a bit per datum index modulo 64 of the data it holds: most "has it already?"
    // questions are answered by the bit, without a scan of the list.
    auto bit = [](int d) { return uint64_t{1} << (static_cast<unsigned>(d) & 63u); };
    auto has = [&](int s, int d) {
        if (!(held[s] & bit(d))) return false;
        const int* labels = &datum[static_cast<std::size_t>(s) * k];
        for (int i = 0; i < count[s]; ++i)
            if (labels[i] == d) return true;
        return false;
    };
    while (!queue.Empty()) {
        const LabelQueue::Label top = queue.Pop();
        const int sv = top.node, d = top.datum;
        if (count[sv] >= k || has(sv, d)) continue;
        const std::size_t at = static_cast<std::size_t>(sv) * k + count[sv]++;
        dist[at] = top.dist;
        datum[at] = d;
        held[sv] |= bit(d);
        for (int e = part.first[sv]; e < part.first[sv + 1]; ++e) {
            const int su = part.adj[e];
            const double t = top.dist + part.length[e];
            if (t < need[su] && count[su] < k && !has(su, d)) queue.Push({t, su, d});
        }
    }
}

// What a label can be worth at a place: a label at distance t at node m can end in the answer
// of a pending node p only if t + |m - p| < bound(p), the distance below which p takes the
// band's answer; so labels at or beyond max over p of (bound(p) - |m - p|) are of no use at m.
// The maximum is taken on a grid by a two-pass chamfer transform whose steps are shortened by
// the chamfer's largest excess over the straight distance, and At() adds a cell's diagonal for
// m's and p's places inside their cells: never below the true maximum, so no label that matters
// is dropped. Without a grid (too big to be worth it) nothing is dropped.
class LabelWorth {
public:
    // seeds: each pending node's place and bound (x, y, v); the grid takes about `cells` cells
    // of `cell` or finer (the diagonal added is slack) over the places the bounds reach, and a
    // place beyond them has no use for a label (At() then answers more than it needs).
    LabelWorth(const std::vector<HardDatum>& seeds, double cell, double cells) {
        double reach = 0;
        for (const HardDatum& p : seeds) {
            m_box.Add(p.x, p.y);
            reach = std::max(reach, p.v);
        }
        if (seeds.empty() || !std::isfinite(reach)) return;
        m_box = {m_box.x0 - reach, m_box.y0 - reach, m_box.x1 + reach, m_box.y1 + reach};
        for (int split = 8; split >= 1; --split) {
            m_cell = cell / split;
            m_nx = static_cast<int>(std::min((m_box.x1 - m_box.x0) / m_cell, 1e9)) + 1;
            m_ny = static_cast<int>(std::min((m_box.y1 - m_box.y0) / m_cell, 1e9)) + 1;
            if (static_cast<double>(m_nx) * m_ny <= cells) break;
        }
        if (static_cast<double>(m_nx) * m_ny > cells) return;
        m_worth.assign(static_cast<std::size_t>(m_nx) * m_ny, -HUGE_VAL);
        for (const HardDatum& p : seeds) {
            double& v = m_worth[CellOf(p.x, p.y)];
            v = std::max(v, p.v);
        }
        // The steps of a 5 x 5 chamfer, each as long as it is straight: a path of them is never
        // shorter than the straight line and at most 2.75 % longer.
        struct Step {
            int di, dj;
            double length;
        };
        const double shorten = m_cell / 1.0276;
        const Step back[] = {{-1, 0, shorten},
                             {-2, -1, shorten * std::sqrt(5.0)},
                             {-1, -1, shorten * std::sqrt(2.0)},
                             {-1, -2, shorten * std::sqrt(5.0)},
                             {0, -1, shorten},
                             {1, -2, shorten * std::sqrt(5.0)},
                             {1, -1, shorten * std::sqrt(2.0)},
                             {2, -1, shorten * std::sqrt(5.0)}};
        auto relax = [&](int i, int j, int sign) {
            double& v = m_worth[static_cast<std::size_t>(j) * m_nx + i];
            for (const Step& s : back) {
                const int ni = i + sign * s.di, nj = j + sign * s.dj;
                if (ni >= 0 && ni < m_nx && nj >= 0 && nj < m_ny)
                    v = std::max(v, m_worth[static_cast<std::size_t>(nj) * m_nx + ni] - s.length);
            }
        };
        for (int j = 0; j < m_ny; ++j)
            for (int i = 0; i < m_nx; ++i) relax(i, j, 1);
        for (int j = m_ny - 1; j >= 0; --j)
            for (int i = m_nx - 1; i >= 0; --i) relax(i, j, -1);
        const double diagonal = m_cell * 1.4143;
        for (double& v : m_worth) v += diagonal + 1e-9 * std::fabs(v);
    }
    double At(double x, double y) const { return m_worth.empty() ? HUGE_VAL : m_worth[CellOf(x, y)]; }

private:
    std::size_t CellOf(double x, double y) const {
        const int i = Clamp(static_cast<int>((x - m_box.x0) / m_cell), 0, m_nx - 1);
        const int j = Clamp(static_cast<int>((y - m_box.y0) / m_cell), 0, m_ny - 1);
        return static_cast<std::size_t>(j) * m_nx + i;
    }
    Box m_box;
    double m_cell = 1;
    int m_nx = 1, m_ny = 1;
    std::vector<double> m_worth;
};

}  // namespace

// Each node's k nearest data along the links: the distance through the network to a corner of
// the datum's triangle, then straight to the datum; nearest first.
//
// Faults are the network's splits (nodes that share a position). Where the nearest split lies
// farther from a node than its k-th nearest datum in a straight line plus two fault segments,
// no fault comes between the node and those data, and the straight nearest are its answer.
// The other nodes, near a fault, get the exact answer along the links: the label search runs
// over a band of nodes around the faults, which is exact for a node whose k-th distance is
// shorter than its distance to the band's edge (every shorter path stays in the band); a node
// for which the band is too narrow is searched from itself (Dijkstra) over the whole network.
}  // namespace

void NetworkNearest(const MlNodes& nodes, const MlTriangles& triangles, const std::vector<HardDatum>& data,
                    int k, NeighbourLabels& out) {
    const std::size_t n = nodes.size();
    out.k = k;
    out.count.assign(n, 0);
    out.dist.assign(n * k, 0.0);
    out.datum.assign(n * k, -1);
    NetworkNearest(nodes, triangles, data, k, [&](int v, int count, const int* datum, const double* dist) {
        const std::size_t at = static_cast<std::size_t>(v) * k;
        out.count[v] = count;
        std::copy_n(datum, count, &out.datum[at]);
        std::copy_n(dist, count, &out.dist[at]);
        return true;
    });
}

bool NetworkNearest(const MlNodes& m_nodes, const MlTriangles& m_triangles,
                    const std::vector<HardDatum>& m_data, int k, const NeighbourSink& sink) {
    double m_splitMargin = 0;  // twice the longest link along a fault
    const int n = static_cast<int>(m_nodes.size());
    // The links are listed only where the searches along them go (the bands near the faults,
    // and the whole network for the few nodes searched alone), each when it is needed: most
    // nodes are answered in a straight line.
    const CornerData corners = AttachData(m_nodes, m_triangles, m_data);

    // Nodes by the cells of a coarse grid (about 32 a cell): the fault nodes are found within
    // cells, and the straight searches below go cell by cell.
    Box box;
    for (const auto p : m_nodes) box.Add(p[0], p[1]);
    double coarse = 1;
    int cnx = 1, cny = 1;
    GridShape(box, static_cast<std::size_t>(n), 32.0, coarse, cnx, cny);
    const double halfDiagonal = 0.7072 * coarse;
    auto cellOf = [&](double x, double y) {
        const int i = Clamp(static_cast<int>((x - box.x0) / coarse), 0, cnx - 1);
        const int j = Clamp(static_cast<int>((y - box.y0) / coarse), 0, cny - 1);
        return static_cast<std::size_t>(j) * cnx + i;
    };
    const std::size_t cells = static_cast<std::size_t>(cnx) * cny;
    std::vector<int> cellFirst(cells + 1, 0), cellNodes(n);
    for (int v = 0; v < n; ++v) ++cellFirst[cellOf(m_nodes[v][0], m_nodes[v][1]) + 1];
    for (std::size_t c = 0; c < cells; ++c) cellFirst[c + 1] += cellFirst[c];
    {
        std::vector<int> fill(cellFirst.begin(), cellFirst.end() - 1);
        for (int v = 0; v < n; ++v) cellNodes[fill[cellOf(m_nodes[v][0], m_nodes[v][1])]++] = v;
    }
    std::vector<HardDatum> splits;
    {
        // Fault nodes are the network's fault vertices (the rings of holes among them) and the
        // copies of a node split along a fault, which share its position (and so its cell).
        std::vector<char> split(n, 0);
        for (int v = 0; v < n; ++v)
            split[v] = m_nodes[v][3] == static_cast<double>(NodeKind::Fault);
        std::vector<int> order;
        for (std::size_t c = 0; c < cells; ++c) {
            order.assign(cellNodes.begin() + cellFirst[c], cellNodes.begin() + cellFirst[c + 1]);
            std::sort(order.begin(), order.end(), [&](int a, int b) {
                return m_nodes[a][0] < m_nodes[b][0] || (m_nodes[a][0] == m_nodes[b][0] && m_nodes[a][1] < m_nodes[b][1]);
            });
            for (std::size_t i = 1; i < order.size(); ++i)
                if (m_nodes[order[i]][0] == m_nodes[order[i - 1]][0] && m_nodes[order[i]][1] == m_nodes[order[i - 1]][1])
                    split[order[i]] = split[order[i - 1]] = 1;
        }
        double longest = 0;
        for (int v = 0; v < n; ++v)
            if (split[v]) splits.push_back({m_nodes[v][0], m_nodes[v][1], 0.0});
        for (const auto t : m_triangles)
            for (int i = 0; i < 3; ++i) {
                const int a = t[3 * i], b = t[3 * ((i + 1) % 3)];
                if (a != b && split[a] && split[b]) longest = std::max(longest, LinkLength(m_nodes, m_nodes[a][0], m_nodes[a][1], b));
            }
        m_splitMargin = 2 * longest;
    }
    const PointGrid faults(splits);
    // Only data inside the network take part, as along the links: a datum in a hole or
    // outside the boundary reaches no node.
    std::vector<HardDatum> inside;
    std::vector<int> insideIndex;
    {
        std::vector<char> located(m_data.size(), 0);
        for (int v = 0; v < n; ++v)
            for (int a = corners.first[v]; a < corners.first[v + 1]; ++a) located[corners.at[a].first] = 1;
        for (std::size_t d = 0; d < m_data.size(); ++d)
            if (located[d]) {
                inside.push_back(m_data[d]);
                insideIndex.push_back(static_cast<int>(d));
            }
    }
    const PointGrid straight(inside);
    const int wanted = std::min<int>(k, static_cast<int>(inside.size()));

    // 1. Straight answers where no fault is near; the distance to the nearest fault elsewhere.
    // A coarse grid tells most nodes their fault is far without a search of their own: the
    // distance from a cell's centre to the nearest fault node, less half the cell's diagonal, is
    // at most any of its nodes' distance.
    std::vector<double> cellToFault;
    if (!splits.empty()) {
        cellToFault.assign(cells, 0.0);
        ForNodeBlocks(cells, [&](std::size_t begin, std::size_t end) {
            std::vector<std::pair<double, int>> fault;
            for (std::size_t c = begin; c < end; ++c) {
                const double cx = box.x0 + (static_cast<double>(c % cnx) + 0.5) * coarse;
                const double cy = box.y0 + (static_cast<double>(c / cnx) + 0.5) * coarse;
                faults.Nearest(cx, cy, 1, fault);
                cellToFault[c] = std::sqrt(fault.front().first) - halfDiagonal;
            }
            return true;
        });
    }
    // The straight nearest data are found cell by cell: a node within h of its cell's centre
    // has its k-th datum within the centre's k-th distance plus h, so every datum it can want
    // lies within that distance plus 2h of the centre; those few candidates are ranked per node
    // (by distance, then datum index, as the tree ranks them).
    // The nodes near a fault, with their straight reach (the k-th straight distance), by block of
    // cells, then in node order.
    using Near = std::pair<int, double>;
    std::vector<std::vector<Near>> nearByBlock((cells + kNodeBlock - 1) / kNodeBlock);
    const bool straightDone = ForNodeBlocks(cells, [&](std::size_t cellBegin, std::size_t cellEnd) {
        std::vector<std::pair<double, int>> near, fault, centre, candidates;
        std::vector<int> datum(k);
        std::vector<double> dist(k);
        std::vector<Near>& nearFault = nearByBlock[cellBegin / kNodeBlock];
        for (std::size_t c = cellBegin; c < cellEnd; ++c) {
            if (cellFirst[c] == cellFirst[c + 1]) continue;
            const double cx = box.x0 + (static_cast<double>(c % cnx) + 0.5) * coarse;
            const double cy = box.y0 + (static_cast<double>(c / cnx) + 0.5) * coarse;
            straight.Nearest(cx, cy, k, centre);
            const double bound = static_cast<int>(centre.size()) < k ? HUGE_VAL : std::sqrt(centre.back().first) + 2 * halfDiagonal;
            straight.Within(cx, cy, bound * bound, candidates);
            // Nearest the centre first: a node's nearest then mostly come first, and the later
            // candidates are turned away by one comparison.
            std::sort(candidates.begin(), candidates.end());
            for (int at = cellFirst[c]; at < cellFirst[c + 1]; ++at) {
                const std::size_t vi = static_cast<std::size_t>(cellNodes[at]);
                const double x = m_nodes[vi][0], y = m_nodes[vi][1];
                // A short sorted list, each candidate slid into place: cheaper than a heap for
                // a few dozen candidates.
                near.clear();
                for (const auto& [unused, d] : candidates) {
                    const double dx = inside[d].x - x, dy = inside[d].y - y;
                    const std::pair<double, int> item{dx * dx + dy * dy, d};
                    if (static_cast<int>(near.size()) == k) {
                        if (!(item < near.back())) continue;
                        near.pop_back();
                    }
                    near.insert(std::upper_bound(near.begin(), near.end(), item), item);
                }
                const double reach = near.empty() ? HUGE_VAL : std::sqrt(near.back().first);
                double toFault = HUGE_VAL;
                if (!splits.empty()) {
                    toFault = cellToFault[c];
                    if (!(toFault > reach + m_splitMargin)) {
                        faults.Nearest(x, y, 1, fault);
                        toFault = std::sqrt(fault.front().first);
                    }
                }
                if (static_cast<int>(near.size()) == wanted && toFault > reach + m_splitMargin) {
                    int count = 0;
                    for (const auto& [d2, d] : near) {
                        dist[count] = std::sqrt(d2);
                        datum[count++] = insideIndex[d];
                    }
                    if (!sink(static_cast<int>(vi), count, datum.data(), dist.data())) return false;
                } else {
                    nearFault.push_back({static_cast<int>(vi), reach});
                }
            }
        }
        return true;
    });
    if (!straightDone) return false;
    // The cell lists served the straight answers only.
    std::vector<int>().swap(cellNodes);
    std::vector<int>().swap(cellFirst);
    std::vector<Near> nearFault;
    for (std::vector<Near>& block : nearByBlock) {
        nearFault.insert(nearFault.end(), block.begin(), block.end());
        std::vector<Near>().swap(block);
    }
    std::sort(nearFault.begin(), nearFault.end());

    // 2. Bands: the cells of a grid that meet the disc of each pending node's radius, searched
    // along the links. A first round takes the near nodes of usual reach (the fault margin and a
    // little more than their straight reach); a node whose answer that band cannot prove exact
    // is taken again in a second round with a band as wide as the answer it got (which is then
    // exact), and a node of unusual reach (a data-poor fault block) joins the second round with
    // its own radius; what is left is searched from the node itself.
    std::vector<double> reaches;
    for (const auto& [v, reach] : nearFault)
        if (std::isfinite(reach)) reaches.push_back(reach);
    std::vector<int> alone;
    if (nearFault.empty()) return true;
    double typical = 1;
    if (!reaches.empty()) {
        std::nth_element(reaches.begin(), reaches.begin() + reaches.size() / 2, reaches.end());
        typical = std::max(reaches[reaches.size() / 2], 1e-9);
    }
    // Cells of a quarter of the usual reach: a band of whole cells then exceeds the nodes' discs
    // by little, and the band's size is what the searches cost.
    const double cell = std::max(typical / 4, std::max(box.x1 - box.x0, box.y1 - box.y0) / 4096);
    const int nx = static_cast<int>((box.x1 - box.x0) / cell) + 1, ny = static_cast<int>((box.y1 - box.y0) / cell) + 1;
    // A band wider than this costs more than the nodes' own searches.
    const double widest = 16 * typical + m_splitMargin;
    using Pending = std::vector<std::pair<int, double>>;  // node, radius of its band
    Pending first, second;
    for (const auto& [v, reach] : nearFault) {
        const double r = 1.1 * reach + m_splitMargin;
        if (!(r <= widest)) alone.push_back(v);
        else if (reach > 4 * typical) second.push_back({v, r});
        else first.push_back({v, r});
    }
    std::vector<Near>().swap(nearFault);
    std::vector<double>().swap(reaches);
    std::atomic<bool> going{true};
    std::vector<int> slot(n, -1);
    auto bandRound = [&](const Pending& pending, Pending* retry) {
        std::vector<char> marked(static_cast<std::size_t>(nx) * ny, 0);
        for (const auto& [v, r] : pending) {
            const double x = m_nodes[v][0], y = m_nodes[v][1];
            const int i0 = Clamp(static_cast<int>((x - r - box.x0) / cell), 0, nx - 1), i1 = Clamp(static_cast<int>((x + r - box.x0) / cell), 0, nx - 1);
            const int j0 = Clamp(static_cast<int>((y - r - box.y0) / cell), 0, ny - 1), j1 = Clamp(static_cast<int>((y + r - box.y0) / cell), 0, ny - 1);
            // The cells the node's disc meets.
            for (int j = j0; j <= j1; ++j) {
                const double cy0 = box.y0 + j * cell, dy = y < cy0 ? cy0 - y : std::max(0.0, y - (cy0 + cell));
                for (int i = i0; i <= i1; ++i) {
                    const double cx0 = box.x0 + i * cell, dx = x < cx0 ? cx0 - x : std::max(0.0, x - (cx0 + cell));
                    if (dx * dx + dy * dy <= r * r) marked[static_cast<std::size_t>(j) * nx + i] = 1;
                }
            }
        }
        int banded = 0;
        for (int v = 0; v < n; ++v) {
            const int i = Clamp(static_cast<int>((m_nodes[v][0] - box.x0) / cell), 0, nx - 1);
            const int j = Clamp(static_cast<int>((m_nodes[v][1] - box.y0) / cell), 0, ny - 1);
            slot[v] = marked[static_cast<std::size_t>(j) * nx + i] ? banded++ : -1;
        }
        std::vector<char>().swap(marked);
        const NetGraph g = NetGraph::FromTriangles(m_nodes, m_triangles, nullptr, 0, &slot);  // the band's nodes' links
        std::vector<int> part(n, -1);  // until each pending node is filed under its part
        auto inBand = [&](int v) { return slot[v] >= 0; };
        // The band's connected parts share no path, so each is searched alone, on the node threads.
        std::vector<std::vector<int>> parts;
        for (int s0 = 0; s0 < n; ++s0) {
            if (!inBand(s0) || part[s0] >= 0) continue;
            parts.emplace_back();
            std::vector<int>& members = parts.back();
            part[s0] = static_cast<int>(parts.size()) - 1;
            members.push_back(s0);
            for (std::size_t i = 0; i < members.size(); ++i)
                for (int e = g.first[members[i]]; e < g.first[members[i] + 1]; ++e) {
                    const int u = g.adj[e];
                    if (inBand(u) && part[u] < 0) {
                        part[u] = part[s0];
                        members.push_back(u);
                    }
                }
        }
        // Each part's members take consecutive slots, in node order.
        std::vector<int> partBase(parts.size());
        {
            int next = 0;
            for (std::size_t p = 0; p < parts.size(); ++p) {
                std::sort(parts[p].begin(), parts[p].end());
                partBase[p] = next;
                for (int v : parts[p]) slot[v] = next++;
            }
        }
        // 3. A node takes the band's answer when it is exact: a path that leaves the band passes
        // a node just outside it, so a k-th distance below the straight distance to the nearest
        // such node (at least the node's radius) cannot be bettered.
        std::vector<HardDatum> rim;
        {
            std::vector<char> onRim(n, 0);
            for (int v = 0; v < n; ++v)
                if (inBand(v))
                    for (int e = g.first[v]; e < g.first[v + 1]; ++e)
                        if (!inBand(g.adj[e])) onRim[g.adj[e]] = 1;
            for (int v = 0; v < n; ++v)
                if (onRim[v]) rim.push_back({m_nodes[v][0], m_nodes[v][1], 0.0});
        }
        const PointGrid outside(rim);
        // Below its bound a pending node's k-th distance is exact (see above); the bounds also
        // tell which labels can matter.
        std::vector<double> bound(pending.size(), HUGE_VAL);
        std::vector<HardDatum> seeds;
        {
            std::vector<std::pair<double, int>> nearest;
            for (std::size_t p = 0; p < pending.size(); ++p) {
                const auto [v, r] = pending[p];
                if (!inBand(v)) continue;
                outside.Nearest(m_nodes[v][0], m_nodes[v][1], 1, nearest);
                if (!nearest.empty()) bound[p] = std::max(r, std::sqrt(nearest.front().first));
                seeds.push_back({m_nodes[v][0], m_nodes[v][1], bound[p]});
            }
        }
        // A grid of a few cells a band node costs a small part of the search.
        const LabelWorth worth(seeds, cell, 4096.0 + 2.0 * banded);
        std::vector<HardDatum>().swap(seeds);
        // The pending nodes of each part, which are answered as soon as their part is searched:
        // only the parts being searched hold their labels.
        std::vector<int> pendingFirst(parts.size() + 1, 0), pendingOf(pending.size());
        for (const auto& [v, r] : pending)
            if (inBand(v)) ++pendingFirst[part[v] + 1];
        for (std::size_t p = 0; p < parts.size(); ++p) pendingFirst[p + 1] += pendingFirst[p];
        {
            std::vector<int> fill(pendingFirst.begin(), pendingFirst.end() - 1);
            for (std::size_t p = 0; p < pending.size(); ++p)
                if (inBand(pending[p].first)) pendingOf[fill[part[pending[p].first]]++] = static_cast<int>(p);
        }
        std::vector<int>().swap(part);
        std::vector<double> kth(pending.size(), HUGE_VAL);
        std::vector<char> exact(pending.size(), 0);
        // Largest parts first, one at a time per thread.
        std::vector<int> byWork(parts.size());
        std::iota(byWork.begin(), byWork.end(), 0);
        std::sort(byWork.begin(), byWork.end(), [&](int a, int b) { return parts[a].size() > parts[b].size(); });
        std::atomic<std::size_t> nextPart{0};
        auto searchParts = [&] {
            for (std::size_t i; going && (i = nextPart.fetch_add(1)) < byWork.size();) {
                const int p = byWork[i];
                const std::vector<int>& members = parts[p];
                const int base = partBase[p];
                const std::size_t size = members.size();
                std::vector<int> count(size, 0), datum(size * k, -1);
                std::vector<double> dist(size * k, 0.0);
                std::vector<uint64_t> held(size, 0);
                {
                    std::vector<double> needOf(size);
                    for (std::size_t m = 0; m < size; ++m) needOf[m] = worth.At(m_nodes[members[m]][0], m_nodes[members[m]][1]);
                    const BandPart links = LinkBandPart(m_nodes, g, members, slot, base);
                    LabelSearch(links, corners, members, needOf.data(), k, count.data(), dist.data(), datum.data(), held.data());
                }
                for (int q = pendingFirst[p]; q < pendingFirst[p + 1] && going; ++q) {
                    const int at = pendingOf[q];
                    const int v = pending[at].first;
                    const int sv = slot[v] - base;
                    if (count[sv] < k) continue;
                    kth[at] = dist[static_cast<std::size_t>(sv) * k + k - 1];
                    exact[at] = kth[at] < bound[at];
                    const std::size_t from = static_cast<std::size_t>(sv) * k;
                    if (exact[at] && !sink(v, count[sv], &datum[from], &dist[from])) going = false;
                }
            }
        };
        {
            std::vector<std::thread> pool;
            const std::size_t threads = std::min(LoopThreads(parts.size()), parts.size());
            for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(searchParts);
            searchParts();
            for (std::thread& t : pool) t.join();
        }
        parts.clear();
        if (!going) return;
        for (std::size_t p = 0; p < pending.size(); ++p) {
            const auto [v, r] = pending[p];
            if (exact[p]) continue;
            // The band's k-th answer is a real path, so a band that wide holds the exact one.
            const double wider = std::isfinite(kth[p]) ? kth[p] * (1 + 1e-9) + 1e-9 * typical : 2 * r;
            if (retry && wider <= widest) retry->push_back({v, wider});
            else alone.push_back(v);
        }
    };
    if (!first.empty()) bandRound(first, &second);
    if (going && !second.empty()) bandRound(second, nullptr);
    if (!going) return false;
    std::vector<int>().swap(slot);
    struct Scratch {
        std::vector<unsigned> stamp;
        std::vector<double> best;
        std::vector<std::pair<double, int>> heap;
        std::vector<double> dist;
        std::vector<int> datum;
        unsigned search = 0;
    };
    if (alone.empty()) return true;
    const NetGraph g = NetGraph::FromTriangles(m_nodes, m_triangles);
    std::vector<Scratch> scratch(LoopThreads((alone.size() + kNodeBlock - 1) / kNodeBlock));
    return ForNodeBlocksOfWorkers(alone.size(), [&](std::size_t begin, std::size_t end, std::size_t worker) {
        Scratch& s = scratch[worker];
        if (s.stamp.size() != static_cast<std::size_t>(n)) {
            s.stamp.assign(n, 0);
            s.best.assign(n, 0.0);
            s.dist.assign(k, 0.0);
            s.datum.assign(k, -1);
        }
        for (std::size_t i = begin; i < end; ++i) {
            const int v = alone[i];
            double* vd = s.dist.data();
            int* vdatum = s.datum.data();
            int vcount = 0;
            const unsigned mark = ++s.search;
            s.heap.clear();
            auto push = [&](int u, double t) {
                if (s.stamp[u] == mark && !(t < s.best[u])) return;
                s.stamp[u] = mark;
                s.best[u] = t;
                s.heap.push_back({-t, u});
                std::push_heap(s.heap.begin(), s.heap.end());
            };
            push(v, 0.0);
            while (!s.heap.empty()) {
                std::pop_heap(s.heap.begin(), s.heap.end());
                const auto [negative, u] = s.heap.back();
                s.heap.pop_back();
                const double t = -negative;
                if (t > s.best[u]) continue;  // settled already, or reached again nearer
                if (vcount == k && !(t < vd[k - 1])) break;
                for (int a = corners.first[u]; a < corners.first[u + 1]; ++a)
                    OfferLabel(vd, vdatum, vcount, k, corners.at[a].first, t + corners.at[a].second);
                const double x = m_nodes[u][0], y = m_nodes[u][1];
                for (int e = g.first[u]; e < g.first[u + 1]; ++e) push(g.adj[e], t + LinkLength(m_nodes, x, y, g.adj[e]));
                s.best[u] = -1;  // settled
            }
            if (!sink(v, vcount, vdatum, vd)) return false;
        }
        return true;
    });
}

namespace {

// The connected parts of the network (per node, its part) and the data each part reaches
// (attached to a corner of one of its triangles), in datum order.
void ReachableData(const MlNodes& nodes, const MlTriangles& triangles, const std::vector<HardDatum>& data,
                   std::vector<int>& part, std::vector<std::vector<int>>& partData) {
    const int n = static_cast<int>(nodes.size());
    const NetGraph g = NetGraph::FromTriangles(nodes, triangles);
    part.assign(n, -1);
    int parts = 0;
    std::vector<int> stack;
    for (int s0 = 0; s0 < n; ++s0) {
        if (part[s0] >= 0) continue;
        part[s0] = parts;
        stack.assign(1, s0);
        while (!stack.empty()) {
            const int v = stack.back();
            stack.pop_back();
            for (int e = g.first[v]; e < g.first[v + 1]; ++e)
                if (part[g.adj[e]] < 0) part[g.adj[e]] = parts, stack.push_back(g.adj[e]);
        }
        ++parts;
    }
    const CornerData corners = AttachData(nodes, triangles, data);
    std::vector<std::vector<char>> seen(parts);
    partData.assign(parts, {});
    for (int v = 0; v < n; ++v)
        for (int a = corners.first[v]; a < corners.first[v + 1]; ++a) {
            std::vector<char>& mark = seen[part[v]];
            if (mark.empty()) mark.assign(data.size(), 0);
            const int d = corners.at[a].first;
            if (!mark[d]) mark[d] = 1, partData[part[v]].push_back(d);
        }
    for (std::vector<int>& list : partData) std::sort(list.begin(), list.end());
}

template <class Estimate>
bool Interpolator::Local(int k, Estimate estimate, std::vector<double>& z) {
    const std::size_t n = m_nodes.size();
    PointGrid grid(m_data);
    // One node's value from the set it reaches (nb, filled by the caller).
    auto value = [&](std::size_t v, std::vector<HardDatum>& nb) {
        if (nb.empty()) {
            // Without faults, or a fault block without data (nothing reaches it along the
            // network): the nearest data in a straight line.
            thread_local std::vector<std::pair<double, int>> straight;
            grid.Nearest(m_nodes[v][0], m_nodes[v][1], k, straight);
            for (const auto& [d2, d] : straight) nb.push_back(m_data[d]);
        }
        return estimate(nb, m_nodes[v][0], m_nodes[v][1], z[v]);
    };
    bool ok = true;
    if (m_useFaults && k < static_cast<int>(m_data.size())) {
        // Each node's value as soon as its neighbours are known: no set is kept per node.
        ok = NetworkNearest(m_nodes, m_triangles, m_data, k, [&](int v, int count, const int* datum, const double*) {
            thread_local std::vector<HardDatum> nb;
            nb.clear();
            for (int i = 0; i < count; ++i) nb.push_back(m_data[datum[i]]);
            return value(static_cast<std::size_t>(v), nb);
        });
    } else {
        // Every datum wanted: a node's set is then all the data its part of the network reaches.
        std::vector<int> part;
        std::vector<std::vector<int>> partData;
        if (m_useFaults) ReachableData(m_nodes, m_triangles, m_data, part, partData);
        ok = ForNodeBlocks(n, [&](std::size_t begin, std::size_t end) {
            std::vector<HardDatum> nb;
            for (std::size_t v = begin; v < end; ++v) {
                nb.clear();
                if (m_useFaults)
                    for (int d : partData[part[v]]) nb.push_back(m_data[d]);
                if (!value(v, nb)) return false;
            }
            return true;
        });
    }
    return ok || Fail("插值方程组奇异");
}

bool Interpolator::InverseDistance(std::vector<double>& z) {
    const std::size_t n = m_nodes.size();
    PointGrid grid(m_data);
    // One node's value from its neighbours (distance, datum), filled by the caller along the
    // network with faults; empty without them or when nothing reaches the node.
    auto value = [&](std::size_t v, std::vector<std::pair<double, int>>& near) {
        if (near.empty()) {
            // Without faults, or a fault block without data: straight-line neighbours.
            grid.Nearest(m_nodes[v][0], m_nodes[v][1], kIdwNeighbours, near);
            if (m_useFaults)
                for (auto& [d, i] : near) d = std::sqrt(d);
        }
        if (!m_useFaults) {
            // Squared distances: power 2 on the distance.
            if (near.front().first <= 0) {
                z[v] = m_data[near.front().second].v;
                return true;
            }
            double sw = 0, sv = 0;
            for (const auto& [d2, d] : near) {
                const double w = 1.0 / d2;
                sw += w;
                sv += w * m_data[d].v;
            }
            z[v] = sv / sw;
            return true;
        }
        double sw = 0, sv = 0;
        for (const auto& [dist, d] : near) {
            if (dist <= 0) {
                z[v] = m_data[d].v;
                return true;
            }
            const double w = 1.0 / std::pow(dist, kIdwPower);
            sw += w;
            sv += w * m_data[d].v;
        }
        z[v] = sv / sw;
        return true;
    };
    if (m_useFaults)
        return NetworkNearest(m_nodes, m_triangles, m_data, kIdwNeighbours,
                              [&](int v, int count, const int* datum, const double* dist) {
                                  thread_local std::vector<std::pair<double, int>> near;
                                  near.clear();
                                  for (int i = 0; i < count; ++i) near.push_back({dist[i], datum[i]});
                                  return value(static_cast<std::size_t>(v), near);
                              });
    return ForNodeBlocks(n, [&](std::size_t begin, std::size_t end) {
        std::vector<std::pair<double, int>> near;
        for (std::size_t v = begin; v < end; ++v) {
            near.clear();
            value(v, near);
        }
        return true;
    });
}

bool Interpolator::Kriging(std::vector<double>& z) {
    const KrigingPlan plan = PlanKriging(m_data);
    if (m_progress) m_progress->SetText(DescribePlan(plan));
    const Variogram& model = plan.model;
    // Factored systems per thread, reused while a neighbourhood comes back.
    struct Scratch {
        KrigeCache systems;
        std::vector<HardDatum> sorted;
    };
    return Local(plan.neighbours, [&](const std::vector<HardDatum>& nb, double x, double y, double& out) {
        thread_local Scratch scratch;
        scratch.sorted = nb;
        Canonical(scratch.sorted);
        return KrigeWith(scratch.systems.For(scratch.sorted), scratch.sorted, model, x, y, out);
    }, z);
}

bool Interpolator::Spline(std::vector<double>& z) {
    const std::size_t n = m_nodes.size(), m = m_data.size();
    // One global spline while the dense solve and evaluation stay affordable.
    if (!m_useFaults && m <= 2000 && static_cast<double>(n) * static_cast<double>(m) <= 4e8) {
        ThinPlateSpline tps;
        if (!tps.Fit(m_data)) return Fail("薄板样条方程组奇异");
        ForNodeBlocks(n, [&](std::size_t begin, std::size_t end) {
            for (std::size_t v = begin; v < end; ++v) z[v] = tps(m_nodes[v][0], m_nodes[v][1]);
            return true;
        });
        return true;
    }
    return Local(kLocalSplineNeighbours, [](const std::vector<HardDatum>& nb, double x, double y, double& out) {
        ThinPlateSpline tps;
        if (!tps.Fit(nb)) return false;
        out = tps(x, y);
        return std::isfinite(out);
    }, z);
}

// Discrete smooth interpolation: the values minimise the squared umbrella Laplacian
// over the network's links, with each datum tied (weight 1e4) to the barycentric
// value of its triangle and fixed nodes tied harder; in a part of the network that
// holds no datum, a faint pull (1e-6) towards the straight-line inverse-distance
// values keeps it determined.
bool Interpolator::DiscreteSmooth(std::vector<double>& z) {
    const int G = m_groups;
    std::vector<double> prior(m_nodes.size());
    {
        Interpolator straight(m_nodes, m_triangles, m_fixed, m_hardIn, 0, nullptr);
        straight.m_data = m_data;
        if (!straight.InverseDistance(prior)) return Fail("插值失败");
    }
    const NetGraph g = NetGraph::FromTriangles(m_nodes, m_triangles, &m_group, G);
    std::vector<Eigen::Triplet<double>> lap;
    lap.reserve(g.adj.size() + G);
    for (int v = 0; v < G; ++v) {
        const int deg = g.first[v + 1] - g.first[v];
        if (deg == 0) continue;
        lap.push_back({v, v, 1.0});
        for (int e = g.first[v]; e < g.first[v + 1]; ++e) lap.push_back({v, g.adj[e], -1.0 / deg});
    }
    Eigen::SparseMatrix<double> L(G, G);
    L.setFromTriplets(lap.begin(), lap.end());
    Eigen::SparseMatrix<double> A = L.transpose() * L;
    Eigen::VectorXd b = Eigen::VectorXd::Zero(G);
    std::vector<Eigen::Triplet<double>> extra;
    constexpr double kData = 1e4, kFixed = 1e8, kPrior = 1e-6;
    std::vector<double> groupPrior(G, 0);
    for (std::size_t v = 0; v < m_nodes.size(); ++v) groupPrior[m_group[v]] = prior[v];
    // Connected parts of the network; those holding no datum and no fixed node get the pull.
    std::vector<int> part(G, -1);
    int parts = 0;
    for (int s = 0; s < G; ++s) {
        if (part[s] >= 0) continue;
        std::vector<int> stack{s};
        part[s] = parts;
        while (!stack.empty()) {
            const int v = stack.back();
            stack.pop_back();
            for (int e = g.first[v]; e < g.first[v + 1]; ++e)
                if (part[g.adj[e]] < 0) {
                    part[g.adj[e]] = parts;
                    stack.push_back(g.adj[e]);
                }
        }
        ++parts;
    }
    std::vector<char> anchored(parts, 0);
    for (std::size_t v = 0; v < m_nodes.size(); ++v)
        if (IsFixed(v)) anchored[part[m_group[v]]] = 1;
    const std::vector<PointLocation> at = LocatePoints(m_nodes, m_triangles, m_data);
    for (std::size_t k = 0; k < m_data.size(); ++k) {
        const HardDatum& d = m_data[k];
        const long t = at[k].triangle;
        const double* w = at[k].w;
        if (t < 0) continue;
        int idx[3];
        for (int i = 0; i < 3; ++i) idx[i] = m_group[m_triangles[t][3 * i]];
        anchored[part[idx[0]]] = 1;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) extra.push_back({idx[i], idx[j], kData * w[i] * w[j]});
            b(idx[i]) += kData * w[i] * d.v;
        }
    }
    for (std::size_t v = 0; v < m_nodes.size(); ++v)
        if (IsFixed(v)) {
            extra.push_back({m_group[v], m_group[v], kFixed});
            b(m_group[v]) += kFixed * m_nodes[v][2];
        }
    for (int v = 0; v < G; ++v)
        if (!anchored[part[v]]) {
            extra.push_back({v, v, kPrior});
            b(v) += kPrior * groupPrior[v];
        }
    Eigen::SparseMatrix<double> E(G, G);
    E.setFromTriplets(extra.begin(), extra.end());
    A += E;
    Eigen::VectorXd x;
    if (G <= kDirectSolveLimit) {
        Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> solver;
        solver.compute(A);
        if (solver.info() != Eigen::Success) return Fail("离散平滑方程组分解失败");
        x = solver.solve(b);
        if (solver.info() != Eigen::Success) return Fail("离散平滑方程组求解失败");
    } else {
        // A direct factor fills in too much on big networks: a bounded number of
        // diagonally preconditioned conjugate-gradient steps from the inverse-distance
        // values, which already carry the broad shape.
        Eigen::ConjugateGradient<Eigen::SparseMatrix<double>, Eigen::Lower | Eigen::Upper> solver;
        solver.setTolerance(1e-10);
        solver.setMaxIterations(kIterativeSteps);
        solver.compute(A);
        if (solver.info() != Eigen::Success) return Fail("离散平滑方程组分解失败");
        Eigen::VectorXd guess(G);
        for (int v = 0; v < G; ++v) guess(v) = groupPrior[v];
        x = solver.solveWithGuess(b, guess);
    }
    if (!x.allFinite()) return Fail("离散平滑方程组求解失败");
    for (std::size_t v = 0; v < m_nodes.size(); ++v) z[v] = x(m_group[v]);
    return true;
}

// Each pass: z := (z + f * mean of the linked neighbours) / (1 + f); fixed nodes stay.
void Interpolator::Smooth(unsigned factor, int count, std::vector<double>& z) {
    if (factor == 0 || count <= 0 || z.empty()) return;
    const NetGraph g = NetGraph::FromTriangles(m_nodes, m_triangles, &m_group, m_groups);
    std::vector<double> gz(m_groups, 0), next(m_groups);
    std::vector<int> members(m_groups, 0);
    std::vector<char> fixed(m_groups, 0);
    for (std::size_t v = 0; v < z.size(); ++v) {
        gz[m_group[v]] += z[v];
        ++members[m_group[v]];
        if (IsFixed(v)) fixed[m_group[v]] = 1;
    }
    for (int v = 0; v < m_groups; ++v) gz[v] /= std::max(members[v], 1);
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (double v : gz) lo = std::min(lo, v), hi = std::max(hi, v);
    const double settled = 1e-13 * std::max(hi - lo, 1e-300);
    const double f = factor;
    const int passes = std::min(count, kMaxSmoothPasses);  // beyond this nothing visible changes
    for (int pass = 0; pass < passes; ++pass) {
        double change = 0;
        for (int v = 0; v < m_groups; ++v) {
            const int deg = g.first[v + 1] - g.first[v];
            if (fixed[v] || deg == 0) {
                next[v] = gz[v];
                continue;
            }
            double s = 0;
            for (int e = g.first[v]; e < g.first[v + 1]; ++e) s += gz[g.adj[e]];
            next[v] = (gz[v] + f * s / deg) / (1 + f);
            change = std::max(change, std::fabs(next[v] - gz[v]));
        }
        gz.swap(next);
        if (change <= settled) break;
    }
    for (std::size_t v = 0; v < z.size(); ++v)
        if (!IsFixed(v)) z[v] = gz[m_group[v]];
}

bool Interpolator::Run(unsigned method, unsigned smoothFactor, int smoothCount, std::vector<double>& values) {
    if (m_progress) m_progress->Start(3, 1, "正在插值...");
    if (method != kMethodInverseDistance && method != kMethodKriging && method != kMethodThinPlateSpline &&
        method != kMethodDiscreteSmooth)
        return Fail("不支持的插值方法 " + std::to_string(method));
    if (!Validate()) return false;
    if (m_nodes.empty()) return Fail("没有节点");
    if (m_data.empty()) return Fail("没有有效的插值数据");
    if (method == kMethodDiscreteSmooth || (smoothFactor > 0 && smoothCount > 0)) GroupCopies();
    if (m_progress) m_progress->SetPos(1, "正在求解...");
    std::vector<double> z(m_nodes.size(), 0);
    bool ok = false;
    switch (method) {
        case kMethodInverseDistance: ok = InverseDistance(z); break;
        case kMethodKriging: ok = Kriging(z); break;
        case kMethodThinPlateSpline: ok = Spline(z); break;
        default: ok = DiscreteSmooth(z); break;
    }
    if (!ok) return false;
    for (std::size_t v = 0; v < z.size(); ++v)
        if (IsFixed(v)) z[v] = m_nodes[v][2];
    if (m_progress) m_progress->SetPos(2, "正在光滑...");
    Smooth(smoothFactor, smoothCount, z);
    for (double v : z)
        if (!std::isfinite(v)) return Fail("插值结果无效");
    values = std::move(z);
    if (m_progress) m_progress->SetPos(3, "插值完成");
    return true;
}

}  // namespace
}  // namespace meshline

int OvInterploateTrangleNet(const std::vector<MlLinePair>& reverseFaults, const MlNodes& nodes,
                            const MlIndexLists& nodeIndexLists, const MlTriangles& triangles,
                            const std::vector<int>& fixedFlags, const std::vector<MlPoint>& hardData,
                            unsigned method, int useFaults, unsigned smoothFactor, int smoothCount,
                            std::vector<double>& values) {
    // The walls of reverse faults are already barriers of the network itself.
    (void)reverseFaults;
    (void)nodeIndexLists;
    const meshline::StageTimer timer(&MeshlineStageSeconds::interpolation);
    values.clear();
    IProgressMess* progress = g_pIProgress;
    try {
        meshline::Interpolator run(nodes, triangles, fixedFlags, hardData, useFaults, progress);
        return run.Run(method, smoothFactor, smoothCount, values) ? 1 : 0;
    } catch (const std::bad_alloc&) {
        if (progress) progress->ReportProblem(kProblemInput, 0, "内存不足");
        values.clear();
        return 0;
    }
}
