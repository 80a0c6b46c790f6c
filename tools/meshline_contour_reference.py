"""Contour reference fixtures from matplotlib's tricontour and tricontourf.

For each network: the nodes [x, y, z], the triangles, the levels, every level's
line points (as matplotlib traces them) and the area of every band: below the
lowest level, between consecutive levels, above the highest. Written as JSON
(repr floats, so they read back exactly) to the folder given on the command line.
"""
import json
import math
import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import matplotlib.tri as mtri  # noqa: E402
import numpy as np  # noqa: E402


def lattice(nx, ny, h, f, jitter=0.0, seed=0):
    rng = np.random.default_rng(seed)
    xs, ys = [], []
    for j in range(ny + 1):
        for i in range(nx + 1):
            x, y = i * h, j * h
            if 0 < i < nx and 0 < j < ny and jitter:
                x += rng.uniform(-jitter, jitter) * h
                y += rng.uniform(-jitter, jitter) * h
            xs.append(x)
            ys.append(y)
    tris = []
    for j in range(ny):
        for i in range(nx):
            a = j * (nx + 1) + i
            b, c, d = a + 1, a + nx + 2, a + nx + 1
            tris += [[a, b, c], [a, c, d]] if (i + j) % 2 == 0 else [[a, b, d], [b, c, d]]
    zs = [f(x, y, k) for k, (x, y) in enumerate(zip(xs, ys))]
    return xs, ys, zs, tris


def cut_hole(xs, ys, tris, cx, cy, r):
    keep = []
    for t in tris:
        mx = sum(xs[v] for v in t) / 3
        my = sum(ys[v] for v in t) / 3
        if math.hypot(mx - cx, my - cy) >= r:
            keep.append(t)
    return keep


def split_fault(xs, ys, zs, tris, fx, y_end, shift):
    """Splits the nodes on x == fx below y_end: triangles right of the line get copies."""
    copies = {}
    out = []
    for t in tris:
        mx = sum(xs[v] for v in t) / 3
        if mx < fx:
            out.append(t)
            continue
        nt = []
        for v in t:
            if xs[v] == fx and ys[v] < y_end:
                if v not in copies:
                    copies[v] = len(xs)
                    xs.append(xs[v])
                    ys.append(ys[v])
                    zs.append(zs[v] + shift)
                v = copies[v]
            nt.append(v)
        out.append(nt)
    return out


def ring_area(poly):
    a = 0.0
    for (x0, y0), (x1, y1) in zip(poly, poly[1:] + poly[:1]):
        a += x0 * y1 - x1 * y0
    return a / 2


def reference(name, xs, ys, zs, tris, levels):
    tri = mtri.Triangulation(np.array(xs), np.array(ys), np.array(tris))
    z = np.array(zs)
    fig, ax = plt.subplots()
    lines = ax.tricontour(tri, z, levels=levels)
    line_points = []
    for segs in lines.allsegs:
        pts = []
        for seg in segs:
            for p in seg.tolist():
                if [p[0], p[1]] not in pts:
                    pts.append([p[0], p[1]])
        line_points.append(pts)
    span = max(zs) - min(zs) + 1.0
    bounds = [min(zs) - span] + list(levels) + [max(zs) + span]
    filled = ax.tricontourf(tri, z, levels=bounds)
    ox, oy = min(xs), min(ys)
    areas = []
    for coll in filled.collections:
        total = 0.0
        for path in coll.get_paths():
            poly = []
            for (x, y), code in zip(path.vertices.tolist(), path.codes.tolist()):
                if code == 1 and poly:
                    total += ring_area(poly)
                    poly = []
                if code != 79:
                    poly.append((x - ox, y - oy))
            if poly:
                total += ring_area(poly)
        areas.append(abs(total))
    plt.close(fig)
    return {
        "name": name,
        "tool": "matplotlib " + matplotlib.__version__ + " tricontour/tricontourf",
        "nodes": [[x, y, v] for x, y, v in zip(xs, ys, zs)],
        "triangles": tris,
        "levels": list(levels),
        "linePoints": line_points,
        "bandAreas": areas,
    }


def main(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    rng = np.random.default_rng(42)
    fixtures = []

    xs, ys, zs, tris = lattice(12, 10, 1.0, lambda x, y, k: math.sin(x * 0.7) * math.cos(y * 0.5) + 0.1 * x,
                               jitter=0.3, seed=1)
    fixtures.append(reference("smooth_jittered", xs, ys, zs, tris, [-0.75, -0.4, -0.1, 0.2, 0.5, 0.8, 1.1]))

    noise = rng.uniform(0, 1, size=11 * 11)
    xs, ys, zs, tris = lattice(10, 10, 1.0, lambda x, y, k: float(noise[k]))
    fixtures.append(reference("rough_values", xs, ys, zs, tris, [0.15, 0.3, 0.45, 0.6, 0.75, 0.9]))

    xs, ys, zs, tris = lattice(12, 12, 1.0, lambda x, y, k: math.hypot(x - 6.2, y - 5.9) * 0.5 + 0.05 * y)
    tris = cut_hole(xs, ys, tris, 4.0, 7.5, 1.6)
    tris = split_fault(xs, ys, zs, tris, 8.0, 7.0, 0.9)
    fixtures.append(reference("hole_and_fault", xs, ys, zs, tris, [0.55, 1.05, 1.55, 2.05, 2.55, 3.05]))

    xs, ys, zs, tris = lattice(14, 14, 2.5, lambda x, y, k: 1500 + 30 * math.sin(x / 6) * math.sin(y / 7))
    xs = [x + 2.05e7 for x in xs]
    ys = [y + 4.3e6 for y in ys]
    fixtures.append(reference("oil_field_coordinates", xs, ys, zs, tris, [1475.5, 1490.5, 1505.5, 1520.5]))

    for fx in fixtures:
        path = os.path.join(out_dir, "contour_" + fx["name"] + ".json")
        with open(path + ".tmp", "w") as f:
            json.dump(fx, f)
        os.replace(path + ".tmp", path)
        print(path)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "tests/data/meshline")
