#!/usr/bin/python3
"""The analysis kernels beside numpy and scipy on the same data.

    /usr/bin/python3 bench/analysis/compare.py BUILD/bench/bin/bench_analysis

Writes one random walk of 65535 values, runs the Google Benchmark program on it and times
numpy's Polynomial.fit (degree 10, values and derivative at every sample) and scipy's natural
CubicSpline (first 1311 values, 65500 samples and derivatives) on it, and prints both times and
their ratio.
"""
import json
import os
import subprocess
import sys
import tempfile
import timeit

import numpy as np
from numpy.polynomial import Polynomial
from scipy.interpolate import CubicSpline


def best_ms(fn, repeat=20):
    fn()
    return min(timeit.repeat(fn, number=1, repeat=repeat)) * 1e3


def main():
    bench = sys.argv[1] if len(sys.argv) > 1 else "build/bench/bin/bench_analysis"
    y = np.cumsum(np.random.default_rng(20240).standard_normal(65535))
    x = np.arange(len(y), dtype=float)
    ys, xs = y[:1311], x[:1311]
    i = np.repeat(np.arange(1, 1311), 50)
    j = np.tile(np.arange(1, 51), 1310)
    u = (i - 1) + 0.02 * j

    def lsm():
        p = Polynomial.fit(x, y, 10)
        return p(x), p.deriv()(x)

    def spline():
        s = CubicSpline(xs, ys, bc_type="natural")
        return s(u), s(u, 1)

    theirs = {"BM_Lsm/10": best_ms(lsm), "BM_Spline": best_ms(spline)}

    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        np.savetxt(f, y, fmt="%.17g")
        data = f.name
    try:
        out = subprocess.run(
            [bench, "--benchmark_filter=^BM_(Lsm/10|LsmInto|Spline|SplineInto)$", "--benchmark_format=json",
             "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true"],
            env=dict(os.environ, QUARLEN_BENCH_DATA=data), check=True, capture_output=True, text=True).stdout
    finally:
        os.unlink(data)
    ours = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            scale = {"ms": 1.0, "us": 1e-3, "ns": 1e-6}[b["time_unit"]]
            ours[b["run_name"]] = b["real_time"] * scale

    rows = [("BM_Lsm/10", "BM_Lsm/10", "LSM degree 10, 65535 values, values + derivative"),
            ("BM_LsmInto", "BM_Lsm/10", "  the same into the previous call's arrays"),
            ("BM_Spline", "BM_Spline", "natural spline, 1311 values, 65500 samples + derivative"),
            ("BM_SplineInto", "BM_Spline", "  the same into the previous call's arrays")]
    print(f"{'kernel':58} {'ours ms':>9} {'theirs ms':>10} {'theirs/ours':>12}")
    for key, their_key, label in rows:
        print(f"{label:58} {ours[key]:9.3f} {theirs[their_key]:10.3f} {theirs[their_key] / ours[key]:12.1f}")


if __name__ == "__main__":
    main()
