#pragma once
// Property checks for traced contour lines and band rings over a triangulated
// network. Each returns an empty string when the property holds, else what broke.
//
// Conventions checked: lines and rings index one shared point list; closed ones
// repeat their first index; a line runs with higher values on its left; a band's
// ring value is its upper level (the open top band: above every level).
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace contour_checks {

struct Network {
    std::vector<double> x, y, z;
    std::vector<int> corners;  // 3 per triangle
};

struct Output {
    std::vector<std::vector<double>> points;  // [x, y, ...]
    std::vector<std::vector<int>> lines;
    std::vector<double> lineValues;
    std::vector<std::vector<int>> rings;
    std::vector<double> ringValues;
};

namespace detail {

struct P3 {
    double x, y, z;
};

inline std::vector<P3> ClipZ(const std::vector<P3>& poly, double c, bool keepAbove) {
    std::vector<P3> out;
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        const P3& a = poly[i];
        const P3& b = poly[(i + 1) % n];
        const bool ina = keepAbove ? a.z >= c : a.z < c;
        const bool inb = keepAbove ? b.z >= c : b.z < c;
        if (ina) out.push_back(a);
        if (ina != inb) {
            const double t = (c - a.z) / (b.z - a.z);
            out.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), c});
        }
    }
    return out;
}

inline double Area(const std::vector<P3>& poly) {
    double a = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const P3& p = poly[i];
        const P3& q = poly[(i + 1) % poly.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return a / 2;
}

inline double RingArea(const Output& out, const std::vector<int>& ring, double ox, double oy) {
    double a = 0;
    for (size_t i = 0; i + 1 < ring.size(); ++i) {
        const auto& p = out.points[ring[i]];
        const auto& q = out.points[ring[i + 1]];
        a += (p[0] - ox) * (q[1] - oy) - (q[0] - ox) * (p[1] - oy);
    }
    return a / 2;
}

inline int Winding(const Output& out, const std::vector<int>& ring, double x, double y) {
    int w = 0;
    for (size_t i = 0; i + 1 < ring.size(); ++i) {
        const auto& p = out.points[ring[i]];
        const auto& q = out.points[ring[i + 1]];
        const double cr = (q[0] - p[0]) * (y - p[1]) - (x - p[0]) * (q[1] - p[1]);
        if (p[1] <= y) {
            if (q[1] > y && cr > 0) ++w;
        } else if (q[1] <= y && cr < 0) {
            --w;
        }
    }
    return w;
}

inline std::vector<double> SortedLevels(std::vector<double> levels) {
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    return levels;
}

// Band index of a value: the number of levels at or below it.
inline int BandOf(const std::vector<double>& lev, double z) {
    return int(std::upper_bound(lev.begin(), lev.end(), z) - lev.begin());
}

// Band index of a ring value (its upper level; the open top band's value is above all).
inline int BandOfValue(const std::vector<double>& lev, double v) {
    for (size_t k = 0; k < lev.size(); ++k)
        if (std::fabs(lev[k] - v) < 1e-7) return int(k);
    return lev.empty() || v > lev.back() ? int(lev.size()) : -1;
}

}  // namespace detail

inline double NetworkArea(const Network& net) {
    double a = 0;
    for (size_t t = 0; t + 2 < net.corners.size(); t += 3) {
        const int i = net.corners[t], j = net.corners[t + 1], k = net.corners[t + 2];
        a += std::fabs((net.x[j] - net.x[i]) * (net.y[k] - net.y[i]) -
                       (net.y[j] - net.y[i]) * (net.x[k] - net.x[i])) / 2;
    }
    return a;
}

// The area of every band, by clipping each triangle (independent of the tracer).
// Band k holds lev[k-1] <= z < lev[k], so a flat triangle on a level lies above it.
inline std::vector<double> TrueBandAreas(const Network& net, const std::vector<double>& levels) {
    const std::vector<double> lev = detail::SortedLevels(levels);
    std::vector<double> areas(lev.size() + 1, 0.0);
    const double ox = net.x.empty() ? 0 : *std::min_element(net.x.begin(), net.x.end());
    const double oy = net.y.empty() ? 0 : *std::min_element(net.y.begin(), net.y.end());
    for (size_t t = 0; t + 2 < net.corners.size(); t += 3) {
        std::vector<detail::P3> tri;
        for (int c = 0; c < 3; ++c) {
            const int v = net.corners[t + c];
            tri.push_back({net.x[v] - ox, net.y[v] - oy, net.z[v]});
        }
        for (size_t k = 0; k <= lev.size(); ++k) {
            std::vector<detail::P3> p = tri;
            if (k > 0) p = detail::ClipZ(p, lev[k - 1], true);
            if (k < lev.size() && p.size() >= 3) p = detail::ClipZ(p, lev[k], false);
            if (p.size() >= 3) areas[k] += std::fabs(detail::Area(p));
        }
    }
    return areas;
}

// Rings closed, at least three points, no repeated consecutive point; lines at
// least two points; indexes in range; one value per line and per ring.
inline std::string CheckStructure(const Output& out) {
    std::ostringstream err;
    const int np = int(out.points.size());
    if (out.lines.size() != out.lineValues.size()) err << "line values count differs; ";
    if (out.rings.size() != out.ringValues.size()) err << "ring values count differs; ";
    for (size_t r = 0; r < out.rings.size(); ++r) {
        const auto& ring = out.rings[r];
        if (ring.size() < 4) err << "ring " << r << " has fewer than three points; ";
        if (!ring.empty() && ring.front() != ring.back()) err << "ring " << r << " not closed; ";
        for (size_t i = 0; i < ring.size(); ++i) {
            if (ring[i] < 0 || ring[i] >= np) err << "ring " << r << " index out of range; ";
            if (i && ring[i] == ring[i - 1]) err << "ring " << r << " repeats point " << ring[i] << "; ";
        }
    }
    for (size_t l = 0; l < out.lines.size(); ++l) {
        const auto& line = out.lines[l];
        if (line.size() < 2) err << "line " << l << " has fewer than two points; ";
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] < 0 || line[i] >= np) err << "line " << l << " index out of range; ";
            if (i && line[i] == line[i - 1]) err << "line " << l << " repeats point " << line[i] << "; ";
        }
    }
    return err.str();
}

// Band areas from the rings match the clipped triangles within 1e-9 of the
// region's area, and add up to the region's area.
inline std::string CheckAreas(const Network& net, const std::vector<double>& levels, const Output& out) {
    std::ostringstream err;
    const std::vector<double> lev = detail::SortedLevels(levels);
    const std::vector<double> truth = TrueBandAreas(net, levels);
    const double total = NetworkArea(net);
    const double ox = net.x.empty() ? 0 : *std::min_element(net.x.begin(), net.x.end());
    const double oy = net.y.empty() ? 0 : *std::min_element(net.y.begin(), net.y.end());
    std::vector<double> got(lev.size() + 1, 0.0);
    double sum = 0;
    for (size_t r = 0; r < out.rings.size(); ++r) {
        const int k = detail::BandOfValue(lev, out.ringValues[r]);
        const double a = detail::RingArea(out, out.rings[r], ox, oy);
        if (k < 0) {
            err << "ring " << r << " value " << out.ringValues[r] << " is no band; ";
            continue;
        }
        if (a < -1e-9 * total) err << "ring " << r << " runs clockwise (area " << a << "); ";
        got[k] += a;
        sum += a;
    }
    for (size_t k = 0; k < got.size(); ++k)
        if (std::fabs(got[k] - truth[k]) > 1e-9 * total)
            err << "band " << k << " area " << got[k] << " expected " << truth[k] << "; ";
    if (std::fabs(sum - total) > 1e-9 * total) err << "bands cover " << sum << " of " << total << "; ";
    return err.str();
}

// Sample points inside every triangle fall in exactly one band, the band of the
// value there (points on a level are skipped).
inline std::string CheckNoOverlap(const Network& net, const std::vector<double>& levels,
                                  const Output& out, size_t maxSamples = 4000) {
    std::ostringstream err;
    const std::vector<double> lev = detail::SortedLevels(levels);
    const size_t nt = net.corners.size() / 3;
    const size_t stride = std::max<size_t>(1, nt * 4 / maxSamples);
    const double wts[4][3] = {{1 / 3., 1 / 3., 1 / 3.}, {0.7, 0.2, 0.1}, {0.15, 0.75, 0.1}, {0.1, 0.25, 0.65}};
    int reported = 0;
    for (size_t s = 0; s < nt * 4 && reported < 5; s += stride) {
        const size_t t = s / 4;
        const double* w = wts[s % 4];
        double x = 0, y = 0, z = 0;
        for (int c = 0; c < 3; ++c) {
            const int v = net.corners[3 * t + c];
            x += w[c] * net.x[v];
            y += w[c] * net.y[v];
            z += w[c] * net.z[v];
        }
        bool onLevel = false;
        for (double L : lev) onLevel = onLevel || std::fabs(z - L) <= 1e-9 * (1 + std::fabs(L));
        if (onLevel) continue;
        const int band = detail::BandOf(lev, z);
        std::vector<int> wind(lev.size() + 1, 0);
        for (size_t r = 0; r < out.rings.size(); ++r) {
            const int k = detail::BandOfValue(lev, out.ringValues[r]);
            if (k >= 0) wind[k] += detail::Winding(out, out.rings[r], x, y);
        }
        for (size_t k = 0; k < wind.size(); ++k) {
            const int want = int(k) == band ? 1 : 0;
            if (wind[k] != want) {
                err << "point (" << x << "," << y << ") z=" << z << " band " << band << ": band " << k
                    << " winds " << wind[k] << "; ";
                ++reported;
            }
        }
    }
    return err.str();
}

// Every line segment lies in one triangle, at the line's level there.
inline std::string CheckSegmentsInTriangles(const Network& net, const Output& out) {
    std::ostringstream err;
    const size_t nt = net.corners.size() / 3;
    int reported = 0;
    for (size_t l = 0; l < out.lines.size() && reported < 5; ++l) {
        const auto& line = out.lines[l];
        const double L = out.lineValues[l];
        for (size_t i = 0; i + 1 < line.size() && reported < 5; ++i) {
            const auto& P = out.points[line[i]];
            const auto& Q = out.points[line[i + 1]];
            bool found = false;
            for (size_t t = 0; t < nt && !found; ++t) {
                const int a = net.corners[3 * t], b = net.corners[3 * t + 1], c = net.corners[3 * t + 2];
                const double d = (net.x[b] - net.x[a]) * (net.y[c] - net.y[a]) -
                                 (net.y[b] - net.y[a]) * (net.x[c] - net.x[a]);
                if (d == 0) continue;
                auto bary = [&](const std::vector<double>& p, double& zl) {
                    const double u = ((net.x[b] - p[0]) * (net.y[c] - p[1]) - (net.y[b] - p[1]) * (net.x[c] - p[0])) / d;
                    const double v = ((net.x[c] - p[0]) * (net.y[a] - p[1]) - (net.y[c] - p[1]) * (net.x[a] - p[0])) / d;
                    const double w = 1 - u - v;
                    zl = u * net.z[a] + v * net.z[b] + w * net.z[c];
                    const double tol = 1e-7;
                    return u >= -tol && v >= -tol && w >= -tol;
                };
                double zp = 0, zq = 0;
                if (!bary(P, zp) || !bary(Q, zq)) continue;
                const double span = std::max({std::fabs(net.z[a]), std::fabs(net.z[b]), std::fabs(net.z[c]), 1.0});
                found = std::fabs(zp - L) <= 1e-7 * span && std::fabs(zq - L) <= 1e-7 * span;
            }
            if (!found) {
                err << "line " << l << " segment " << i << " lies in no single triangle at its level; ";
                ++reported;
            }
        }
    }
    return err.str();
}

// The bands on both sides of a contour line share it: each segment P->Q of a
// line at level j is a side of a ring of band j+1 and Q->P one of band j.
inline std::string CheckSharedLines(const std::vector<double>& levels, const Output& out) {
    std::ostringstream err;
    const std::vector<double> lev = detail::SortedLevels(levels);
    std::set<std::pair<int, std::pair<int, int>>> sides;  // (band, (from, to))
    for (size_t r = 0; r < out.rings.size(); ++r) {
        const int k = detail::BandOfValue(lev, out.ringValues[r]);
        const auto& ring = out.rings[r];
        for (size_t i = 0; i + 1 < ring.size(); ++i) sides.insert({k, {ring[i], ring[i + 1]}});
    }
    int reported = 0;
    for (size_t l = 0; l < out.lines.size() && reported < 5; ++l) {
        const int j = detail::BandOfValue(lev, out.lineValues[l]);
        if (j < 0 || j >= int(lev.size())) {
            err << "line " << l << " value " << out.lineValues[l] << " is no level; ";
            ++reported;
            continue;
        }
        const auto& line = out.lines[l];
        for (size_t i = 0; i + 1 < line.size() && reported < 5; ++i) {
            if (!sides.count({j + 1, {line[i], line[i + 1]}}) || !sides.count({j, {line[i + 1], line[i]}})) {
                err << "line " << l << " segment " << i << " (" << line[i] << "->" << line[i + 1]
                    << ") is not shared by bands " << j << " and " << j + 1 << "; ";
                ++reported;
            }
        }
    }
    return err.str();
}

// No two sides of a ring cross (sides that share a point may touch): the
// bridges to holes and the rings themselves are weakly simple.
inline std::string CheckRingsSimple(const Output& out) {
    std::ostringstream err;
    auto orient = [&](int a, int b, int c) {
        const auto& A = out.points[a];
        const auto& B = out.points[b];
        const auto& C = out.points[c];
        return (B[0] - A[0]) * (C[1] - A[1]) - (B[1] - A[1]) * (C[0] - A[0]);
    };
    auto opposite = [](double u, double v) { return (u > 0 && v < 0) || (u < 0 && v > 0); };
    for (size_t r = 0; r < out.rings.size(); ++r) {
        const auto& ring = out.rings[r];
        for (size_t i = 0; i + 1 < ring.size(); ++i)
            for (size_t k = i + 2; k + 1 < ring.size(); ++k) {
                const int a = ring[i], b = ring[i + 1], c = ring[k], d = ring[k + 1];
                if (a == c || a == d || b == c || b == d) continue;
                if (opposite(orient(a, b, c), orient(a, b, d)) && opposite(orient(c, d, a), orient(c, d, b))) {
                    err << "ring " << r << " sides " << i << " and " << k << " cross; ";
                    return err.str();
                }
            }
    }
    return err.str();
}

// Every ring is a polygon of its own: at the centroid of every triangle and near each of
// its corners its winding number is 0 or 1. A hole hung by its bridge on a ring that does
// not enclose it winds -1 there, although the rings together still cover the region once.
inline std::string CheckRingsWindOnce(const Network& net, const Output& out) {
    for (size_t t = 0; t + 2 < net.corners.size(); t += 3) {
        double cx = 0, cy = 0;
        for (int c = 0; c < 3; ++c) {
            cx += net.x[net.corners[t + c]] / 3;
            cy += net.y[net.corners[t + c]] / 3;
        }
        std::vector<std::pair<double, double>> samples{{cx, cy}};
        for (int c = 0; c < 3; ++c) {
            const double x = net.x[net.corners[t + c]], y = net.y[net.corners[t + c]];
            samples.emplace_back(x + 0.2 * (cx - x), y + 0.2 * (cy - y));
        }
        for (const auto& [x, y] : samples)
            for (size_t r = 0; r < out.rings.size(); ++r) {
                const int w = detail::Winding(out, out.rings[r], x, y);
                if (w < 0 || w > 1)
                    return "ring " + std::to_string(r) + " winds " + std::to_string(w) + " around (" +
                           std::to_string(x) + ", " + std::to_string(y) + ")";
            }
    }
    return "";
}

inline std::string CheckAll(const Network& net, const std::vector<double>& levels, const Output& out) {
    return CheckStructure(out) + CheckAreas(net, levels, out) + CheckNoOverlap(net, levels, out) +
           CheckSegmentsInTriangles(net, out) + CheckSharedLines(levels, out) + CheckRingsSimple(out);
}

}  // namespace contour_checks
