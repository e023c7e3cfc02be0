#!/usr/bin/python3
"""numpy / scipy and matplotlib drawing what bench_draw_at_once draws, on the same data.

    /usr/bin/python3 bench/workbench/draw_peer.py TASK WALK WIDTH HEIGHT [RUNS]

TASK is "schedule" (least squares of degree 10 over the first 65534 values, drawn as a line of
value against x = i / (n - 1)), "schedule-derivative" (the same with the fit's derivative) or
"portrait" (scipy's natural CubicSpline of the first 1311 values, 65500 samples of value and
derivative, drawn as one against the other). Each curve is scaled into -1 .. 1 by its largest
absolute value, as the workbench scales it. The figure is WIDTH x HEIGHT pixels, drawn by Agg; a run
is fit, the line set on the existing axes and fig.canvas.draw(). Prints the median of RUNS runs (after
one warm-up) in milliseconds.
"""
import statistics
import sys
import time

import matplotlib

matplotlib.use("Agg")
import numpy as np  # noqa: E402
from matplotlib.figure import Figure  # noqa: E402
from matplotlib.backends.backend_agg import FigureCanvasAgg  # noqa: E402
from numpy.polynomial import Polynomial  # noqa: E402
from scipy.interpolate import CubicSpline  # noqa: E402


def main():
    task, walk, width, height = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    runs = int(sys.argv[5]) if len(sys.argv) > 5 else 5
    values = np.loadtxt(walk)

    dpi = 100
    fig = Figure(figsize=(width / dpi, height / dpi), dpi=dpi)
    FigureCanvasAgg(fig)
    ax = fig.add_subplot()
    ax.grid(True, axis="y", linestyle="--")
    ax.set_ylim(-1.01, 1.01)
    ax.set_xlim(0, 1) if task != "portrait" else ax.set_xlim(-1.01, 1.01)
    line = None

    if task.startswith("schedule"):
        y = values[:65534]
        x = np.arange(len(y), dtype=float)
        xs = x / (len(y) - 1)

        def curve():
            p = Polynomial.fit(x, y, 10)
            v = p.deriv()(x) if task == "schedule-derivative" else p(x)
            return xs, v / np.abs(v).max()
    elif task == "portrait":
        y = values[:1311]
        x = np.arange(len(y), dtype=float)
        i = np.repeat(np.arange(1, len(y)), 50)
        j = np.tile(np.arange(1, 51), len(y) - 1)
        u = (i - 1) + 0.02 * j

        def curve():
            s = CubicSpline(x, y, bc_type="natural")
            v, d = s(u), s(u, 1)
            return v / np.abs(v).max(), d / np.abs(d).max()
    else:
        sys.exit("unknown task " + task)

    def run():
        nonlocal line
        cx, cy = curve()
        if line is not None:
            line.remove()
        (line,) = ax.plot(cx, cy, color="red", linewidth=1)
        fig.canvas.draw()

    run()
    times = []
    for _ in range(runs):
        t0 = time.perf_counter()
        run()
        times.append((time.perf_counter() - t0) * 1e3)
    print("%.2f" % statistics.median(times))


if __name__ == "__main__":
    main()
