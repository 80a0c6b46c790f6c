"""Times matplotlib's tricontourf + tricontour on the field of
bench/meshline_contour_bench.cpp (side x side lattice, 21 levels; a second argument 0
for the smooth field without noise), for the side-by-side ratio. Run with Debian's /usr/bin/python3 (python3-matplotlib)."""
import math
import sys
import time

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import matplotlib.tri as mtri  # noqa: E402
import numpy as np  # noqa: E402

side = int(sys.argv[1]) if len(sys.argv) > 1 else 1000
rough = int(sys.argv[2]) if len(sys.argv) > 2 else 1
h = 25.0
i, j = np.meshgrid(np.arange(side + 1), np.arange(side + 1))
u, v = i / side, j / side
rng = np.random.default_rng(5)
z = np.sin(u * 9.0) * np.cos(v * 7.0) + 0.5 * np.sin((u + v) * 23.0) + rng.uniform(-0.05, 0.05, u.shape) * rough
x = 2.05e7 + i * h
y = 4.3e6 + j * h
a = (j[:-1, :-1] * (side + 1) + i[:-1, :-1]).ravel()
b, c, d = a + 1, a + side + 2, a + side + 1
tris = np.column_stack([a, b, c, a, c, d]).reshape(-1, 3)
tri = mtri.Triangulation(x.ravel(), y.ravel(), tris)
levels = [-1.5 + 0.15 * k for k in range(21)]
span = z.max() - z.min() + 1
fig, ax = plt.subplots()
t0 = time.perf_counter()
ax.tricontourf(tri, z.ravel(), levels=[z.min() - span] + levels + [z.max() + span])
t1 = time.perf_counter()
ax.tricontour(tri, z.ravel(), levels=levels)
t2 = time.perf_counter()
print(f"triangles {len(tris)} rough {rough}: tricontourf {t1 - t0:.3f} s, tricontour {t2 - t1:.3f} s, total {t2 - t0:.3f} s")
