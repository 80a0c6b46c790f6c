// Hanging holes on their outer rings, and writing the band rings out.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "platform/meshline/ContourTracer.h"

namespace meshline::detail {

// Holes are hung on by a bridge from the hole's leftmost point to a visible point
// to its left (the ray and triangle rule of ear-clipping hole elimination), found
// through a bucket grid of the band's ring sides. Holes go in order of their
// leftmost point and bridge only to outer rings or holes already hung on, so
// bridges never form a cycle.
void Tracer::BridgeAndEmit() {
    const int32_t nr = int32_t(ringBand.size());
    const int nbands = int(lev.size()) + 1;
    const double above = CContourBandTracer::AboveValue(lev);
    std::vector<double> vx(ringRef.size()), vy(ringRef.size());
    std::vector<int32_t> vpid(ringRef.size()), vcol(ringRef.size()), vrow(ringRef.size());
    for (size_t g = 0; g < ringRef.size(); ++g) {
        vx[g] = GX(ringRef[g]);
        vy[g] = GY(ringRef[g]);
        vpid[g] = RefPid(ringRef[g]);
    }
    auto X = [&](int64_t g) { return vx[g]; };
    auto Y = [&](int64_t g) { return vy[g]; };
    auto len = [&](int32_t r) { return int32_t(ringOff[r + 1] - ringOff[r]); };

    // 1 outer, -1 hole, 0 no area.
    std::vector<int8_t> kind(nr, 0);
    std::vector<double> area(nr, 0.0);
    for (int32_t r = 0; r < nr; ++r) {
        const int64_t g0 = ringOff[r];
        const int32_t n = len(r);
        const double x0 = X(g0), y0 = Y(g0);
        double a = 0, mag = 0;
        for (int32_t q = 1; q + 1 < n; ++q) {
            const double c = (X(g0 + q) - x0) * (Y(g0 + q + 1) - y0) - (Y(g0 + q) - y0) * (X(g0 + q + 1) - x0);
            a += c;
            mag += std::fabs(c);
        }
        area[r] = a;
        kind[r] = a > 1e-14 * mag ? 1 : (a < -1e-14 * mag ? -1 : 0);
    }
    std::vector<int32_t> byBand(nr), bandStart(size_t(nbands) + 1, 0);
    for (int32_t r = 0; r < nr; ++r) ++bandStart[ringBand[r] + 1];
    for (int b = 0; b < nbands; ++b) bandStart[b + 1] += bandStart[b];
    {
        std::vector<int32_t> fill(bandStart.begin(), bandStart.end() - 1);
        for (int32_t r = 0; r < nr; ++r) byBand[fill[ringBand[r]]++] = r;
    }

    const int64_t nvert = ringOff[nr];
    std::vector<int32_t> attHead(static_cast<size_t>(nvert), -1), attNext, attRing, attPos;
    std::vector<int32_t> vertRing(static_cast<size_t>(nvert));
    for (int32_t r = 0; r < nr; ++r)
        std::fill(vertRing.begin() + ringOff[r], vertRing.begin() + ringOff[r + 1], r);
    std::vector<uint8_t> linked(nr, 0);
    // The outer ring each ring hangs on, directly or through other holes.
    std::vector<int32_t> root(nr);
    for (int32_t r = 0; r < nr; ++r) root[r] = r;
    auto attach = [&](int64_t gv, int32_t hole, int32_t posB) {
        attNext.push_back(attHead[gv]);
        attRing.push_back(hole);
        attPos.push_back(posB);
        attHead[gv] = int32_t(attNext.size()) - 1;
        linked[hole] = 1;
    };
    auto nextVertex = [&](int64_t gv) {
        const int32_t r = vertRing[gv];
        return gv + 1 < ringOff[r + 1] ? gv + 1 : ringOff[r];
    };

    std::vector<int64_t> segs, cellStart, cellSegs;
    std::vector<int32_t> holes;
    std::vector<uint8_t> ready(nr, 0);
    std::vector<std::pair<int64_t, int32_t>> order;  // (leftmost vertex, hole)
    for (int b = 0; b < nbands; ++b) {
        holes.clear();
        int32_t biggest = -1;
        for (int32_t q = bandStart[b]; q < bandStart[b + 1]; ++q) {
            const int32_t r = byBand[q];
            if (kind[r] < 0) holes.push_back(r);
            if (kind[r] > 0 && (biggest < 0 || area[r] > area[biggest])) biggest = r;
        }
        if (holes.empty()) continue;
        if (biggest < 0) {
            // Nothing encloses them: they stand as they are.
            for (int32_t r : holes) kind[r] = 0;
            continue;
        }
        // Bucket grid over the band's ring sides.
        segs.clear();
        double minx = std::numeric_limits<double>::infinity(), miny = minx, maxx = -minx, maxy = -minx;
        for (int32_t q = bandStart[b]; q < bandStart[b + 1]; ++q) {
            const int32_t r = byBand[q];
            if (kind[r] == 0) continue;
            for (int64_t g = ringOff[r]; g < ringOff[r + 1]; ++g) {
                segs.push_back(g);
                minx = std::min(minx, X(g));
                maxx = std::max(maxx, X(g));
                miny = std::min(miny, Y(g));
                maxy = std::max(maxy, Y(g));
            }
        }
        const double w = std::max(maxx - minx, 1e-300), h = std::max(maxy - miny, 1e-300);
        const double cell = std::sqrt(w * h / std::max<double>(1.0, double(segs.size()) / 2.0));
        const int nx = int(std::clamp(std::ceil(w / std::max(cell, w * 1e-6)), 1.0, 4096.0));
        const int ny = int(std::clamp(std::ceil(h / std::max(cell, h * 1e-6)), 1.0, 4096.0));
        const double sx = nx / w, sy = ny / h;
        auto col = [&](double x) { return std::clamp(int((x - minx) * sx), 0, nx - 1); };
        auto row = [&](double y) { return std::clamp(int((y - miny) * sy), 0, ny - 1); };
        cellStart.assign(size_t(nx) * ny + 1, 0);
        for (int64_t g : segs) {
            vcol[g] = col(X(g));
            vrow[g] = row(Y(g));
        }
        // A side goes into every cell of its box (the cells of its two ends span it).
        auto forCells = [&](int64_t g, auto&& fn) {
            const int64_t gn = nextVertex(g);
            const int c0 = std::min(vcol[g], vcol[gn]), c1 = std::max(vcol[g], vcol[gn]);
            const int r0 = std::min(vrow[g], vrow[gn]), r1 = std::max(vrow[g], vrow[gn]);
            for (int rr = r0; rr <= r1; ++rr)
                for (int cc = c0; cc <= c1; ++cc) fn(size_t(rr) * nx + cc);
        };
        for (int64_t g : segs) forCells(g, [&](size_t c) { ++cellStart[c + 1]; });
        for (size_t c = 0; c + 1 < cellStart.size(); ++c) cellStart[c + 1] += cellStart[c];
        cellSegs.resize(size_t(cellStart.back()));
        {
            std::vector<int64_t> fill(cellStart.begin(), cellStart.end() - 1);
            for (int64_t g : segs) forCells(g, [&](size_t c) { cellSegs[fill[c]++] = g; });
        }

        order.clear();
        for (int32_t r : holes) {
            int64_t best = ringOff[r];
            for (int64_t g = ringOff[r] + 1; g < ringOff[r + 1]; ++g)
                if (X(g) < X(best) || (X(g) == X(best) && Y(g) < Y(best))) best = g;
            order.emplace_back(best, r);
        }
        std::sort(order.begin(), order.end(), [&](const auto& u, const auto& v) {
            const double x1 = X(u.first), x2 = X(v.first), y1 = Y(u.first), y2 = Y(v.first);
            return x1 < x2 || (x1 == x2 && (y1 < y2 || (y1 == y2 && u.second < v.second)));
        });
        for (int32_t q = bandStart[b]; q < bandStart[b + 1]; ++q) ready[byBand[q]] = kind[byBand[q]] > 0;
        // Bridges made so far block later rays like ring sides, by grid row.
        std::vector<std::vector<std::pair<int64_t, int64_t>>> rowBridges(ny);
        for (const auto& [gb, hole] : order) {
            const double hx = X(gb), hy = Y(gb);
            const int rr = row(hy);
            double qx = -std::numeric_limits<double>::infinity();
            int64_t hit = -1, bridgeEnd = -1;
            for (const auto& [ga, gz] : rowBridges[rr])
                for (const auto& [g, gn] : {std::pair{ga, gz}, std::pair{gz, ga}}) {
                    const double py = Y(g), qy = Y(gn);
                    if (hy <= py && hy >= qy && py != qy) {
                        const double x = X(g) + (hy - py) * (X(gn) - X(g)) / (qy - py);
                        if (x <= hx && x > qx) {
                            qx = x;
                            hit = -1;
                            bridgeEnd = X(g) < X(gn) ? g : gn;
                        }
                    }
                }
            for (int cc = col(hx); cc >= 0; --cc) {
                const size_t c = size_t(rr) * nx + cc;
                for (int64_t k = cellStart[c]; k < cellStart[c + 1]; ++k) {
                    const int64_t g = cellSegs[k];
                    if (!ready[vertRing[g]]) continue;
                    const int64_t gn = nextVertex(g);
                    const double py = Y(g), qy = Y(gn);
                    if (hy <= py && hy >= qy && py != qy) {
                        const double x = X(g) + (hy - py) * (X(gn) - X(g)) / (qy - py);
                        if (x <= hx && x > qx) {
                            qx = x;
                            hit = g;
                        }
                    }
                }
                if ((hit >= 0 || bridgeEnd >= 0) && qx >= minx + cc / sx) break;
            }
            int64_t target = -1;
            if (hit >= 0 || bridgeEnd >= 0) {
                int64_t mv = bridgeEnd;
                if (hit >= 0) {
                    const int64_t gn = nextVertex(hit);
                    mv = X(hit) < X(gn) ? hit : gn;
                }
                if (qx != hx) {
                    // A vertex inside the triangle (hole point, hit, end) would hide the
                    // end; the one closest in angle to the ray is visible. Only vertices of
                    // the polygon that was hit count: another ring of the band can lie on
                    // the hit side itself (the two sides of a fault), and a bridge to it
                    // would hang the hole on a ring that does not enclose it.
                    const int32_t hitRoot = root[vertRing[mv]];
                    const double mx = X(mv), my = Y(mv);
                    auto orient = [](double x1, double y1, double x2, double y2, double x3, double y3) {
                        return (x2 - x1) * (y3 - y1) - (y2 - y1) * (x3 - x1);
                    };
                    double tanMin = std::numeric_limits<double>::infinity();
                    double bestx = mx;
                    const int c0 = col(mx), c1 = col(hx);
                    const int r0 = row(std::min(hy, my)), r1 = row(std::max(hy, my));
                    for (int ry = r0; ry <= r1; ++ry)
                        for (int cx = c0; cx <= c1; ++cx) {
                            const size_t c = size_t(ry) * nx + cx;
                            for (int64_t k = cellStart[c]; k < cellStart[c + 1]; ++k) {
                                const int64_t g = cellSegs[k];
                                if (!ready[vertRing[g]] || root[vertRing[g]] != hitRoot) continue;
                                const double px = X(g), py = Y(g);
                                if (!(hx >= px && px >= mx && hx != px)) continue;
                                const double d1 = orient(hx, hy, qx, hy, px, py);
                                const double d2 = orient(qx, hy, mx, my, px, py);
                                const double d3 = orient(mx, my, hx, hy, px, py);
                                const bool neg = d1 < 0 || d2 < 0 || d3 < 0;
                                const bool pos = d1 > 0 || d2 > 0 || d3 > 0;
                                if (neg && pos) continue;
                                const double tn = std::fabs(hy - py) / (hx - px);
                                if (tn < tanMin || (tn == tanMin && px > bestx)) {
                                    tanMin = tn;
                                    bestx = px;
                                    mv = g;
                                }
                            }
                        }
                }
                target = mv;
            }
            if (target < 0) target = ringOff[biggest];  // not expected: keeps the band's area right
            attach(target, hole, int32_t(gb - ringOff[hole]));
            root[hole] = root[vertRing[target]];
            ready[hole] = 1;
            for (int ry = row(std::min(Y(target), hy)); ry <= row(std::max(Y(target), hy)); ++ry)
                rowBridges[ry].emplace_back(target, gb);
        }
    }

    // Emit: outer rings with their holes spliced in; flat rings as they are.
    // Several holes hung on one vertex leave it in clockwise order from the side
    // the ring arrives by, so that their bridges do not overlap.
    std::vector<std::pair<double, int32_t>> fan;
    auto orderFan = [&](int64_t g, double inx, double iny) {
        fan.clear();
        for (int32_t a = attHead[g]; a >= 0; a = attNext[a]) {
            const int64_t gb = ringOff[attRing[a]] + attPos[a];
            const double ux = inx - X(g), uy = iny - Y(g), wx = X(gb) - X(g), wy = Y(gb) - Y(g);
            const double ccw = std::atan2(ux * wy - uy * wx, ux * wx + uy * wy);
            fan.emplace_back(ccw <= 0 ? -ccw : 2 * std::numbers::pi - ccw, a);
        }
        std::stable_sort(fan.begin(), fan.end(),
                         [](const auto& p, const auto& q) { return p.first < q.first; });
        for (size_t k = 0; k < fan.size(); ++k) attNext[fan[k].second] = k + 1 < fan.size() ? fan[k + 1].second : -1;
        attHead[g] = fan[0].second;
    };
    struct Frame {
        int32_t ring, start, i, att, pid;
        int64_t g;
    };
    std::vector<Frame> stack;
    auto emit = [&](int32_t root, int band) {
        std::vector<int> ring;
        auto put = [&](int32_t p) {
            if (ring.empty() || ring.back() != p) ring.push_back(p);
        };
        stack.clear();
        stack.push_back({root, 0, 0, -1, -1, -1});
        while (!stack.empty()) {
            Frame& f = stack.back();
            if (f.att >= 0) {
                const int32_t a = f.att;
                f.att = attNext[a];
                stack.push_back({attRing[a], attPos[a], 0, -1, -1, -1});
                continue;
            }
            const int32_t n = len(f.ring);
            if (f.i > n) {
                stack.pop_back();
                if (!stack.empty()) put(stack.back().pid);
                continue;
            }
            const int64_t g = ringOff[f.ring] + (f.start + f.i) % n;
            if (f.i < n && attHead[g] >= 0 && attNext[attHead[g]] >= 0) {
                // Arriving from the previous vertex, or for a hole's first vertex from
                // the vertex it hangs on.
                const int64_t from = f.i > 0 ? ringOff[f.ring] + (f.start + f.i - 1) % n
                                     : stack.size() > 1 ? stack[stack.size() - 2].g
                                                        : ringOff[f.ring] + (f.start + n - 1) % n;
                orderFan(g, X(from), Y(from));
            }
            f.g = g;
            f.pid = vpid[g];
            put(f.pid);
            f.att = f.i < n ? attHead[g] : -1;
            ++f.i;
        }
        while (ring.size() > 1 && ring.back() == ring.front()) ring.pop_back();
        if (ring.size() < 3) return;
        ring.push_back(ring.front());
        out.rings.push_back(std::move(ring));
        out.ringValues.push_back(band < int(lev.size()) ? lev[band] : above);
    };
    for (int b = 0; b < nbands; ++b)
        for (int32_t q = bandStart[b]; q < bandStart[b + 1]; ++q) {
            const int32_t r = byBand[q];
            if (kind[r] >= 0 || !linked[r]) emit(r, b);
        }
}

}  // namespace meshline::detail
