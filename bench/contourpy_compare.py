#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""contourpy on the formulas of bench_implicit at the same cell size as the interval search
(the default window -10..10, cells of 0.05): the grid is evaluated with numpy and contoured at
0, as one update of an implicit curve does. Prints the median time of each in milliseconds."""

import statistics
import sys
import time

import contourpy
import numpy as np

FORMULAS = {
    "circle": lambda x, y: x**2 + y**2 - 4,
    "quartic": lambda x, y: y**2 * (y**2 - 10) - x**2 * (x**2 - 9),
    "lemniscate": lambda x, y: (x**2 + y**2) ** 2 - 8 * (x**2 - y**2),
}


def once(f, n):
    xs = np.linspace(-10, 10, n)
    x, y = np.meshgrid(xs, xs)
    z = f(x, y)
    lines = contourpy.contour_generator(x, y, z, name="serial").lines(0.0)
    return sum(len(line) - 1 for line in lines)


def main():
    n = 401  # cells of 0.05 over 20
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 20
    for name, f in FORMULAS.items():
        times = []
        for _ in range(runs):
            start = time.perf_counter()
            segments = once(f, n)
            times.append((time.perf_counter() - start) * 1e3)
        print(f"{name}: {statistics.median(times):.3f} ms median of {runs}, {segments} segments")


if __name__ == "__main__":
    main()
