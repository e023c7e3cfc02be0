#!/usr/bin/python3
"""Reference results for the analysis kernels, from numpy and scipy.

    oracle.py lsm M IN OUT     numpy Polynomial.fit of degree M at x = 0 .. n-1: value and derivative
    oracle.py spline IN OUT    scipy CubicSpline (natural ends) sampled at u = (i-1) + 0.02 j, j = 1 .. 50

IN holds one value per line; OUT gets one line per sample: value, blank, derivative (17 digits).
"""
import sys

import numpy as np
from numpy.polynomial import Polynomial
from scipy.interpolate import CubicSpline


def main(argv):
    if argv[1] == "lsm":
        m, src, dst = int(argv[2]), argv[3], argv[4]
        y = np.loadtxt(src, ndmin=1)
        x = np.arange(len(y), dtype=float)
        p = Polynomial.fit(x, y, m)
        values, derivative = p(x), p.deriv()(x)
    elif argv[1] == "spline":
        src, dst = argv[2], argv[3]
        y = np.loadtxt(src, ndmin=1)
        x = np.arange(len(y), dtype=float)
        s = CubicSpline(x, y, bc_type="natural")
        i = np.repeat(np.arange(1, len(y)), 50)
        j = np.tile(np.arange(1, 51), len(y) - 1)
        u = (i - 1) + 0.02 * j
        values, derivative = s(u), s(u, 1)
    else:
        raise SystemExit("unknown mode " + argv[1])
    np.savetxt(dst, np.column_stack([values, derivative]), fmt="%.17g")


if __name__ == "__main__":
    main(sys.argv)
