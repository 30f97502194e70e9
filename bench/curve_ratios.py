#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Curve updates against their bulk evaluations, side by side.

Runs one or more builds of bench_plotcurves in turn (A B A B ...) for a number of rounds, takes
the median time of every benchmark over the rounds, and prints for each build the ratio of an
update to the bulk evaluations of the same samples (sine, 1/x, floor and a pole in a costly
formula at 500 and 5000 samples, the parametric circle and the polar rose), with the spread of
the rounds.

    bench/curve_ratios.py build/bench/bench_plotcurves [other/bench_plotcurves ...] [--rounds 7]
"""

import argparse
import json
import statistics
import subprocess

PAIRS = [
    ("sin", "sine/{n}", "sineBulkEvaluations/{n}", (500, 5000)),
    ("1/x", "reciprocal/{n}", "reciprocalBulkEvaluations/{n}", (500, 5000)),
    ("floor", "steps/{n}", "stepsBulkEvaluations/{n}", (500, 5000)),
    ("costly pole", "costlyPole/{n}", "costlyPoleBulkEvaluations/{n}", (500, 5000)),
    ("parametric circle", "parametricCircle/{n}", "parametricBulkEvaluations/{n}", (5000,)),
    ("polar rose", "polarRose", "polarBulkEvaluations", (795,)),
]


def run(binary):
    names = set()
    for _, update, bulk, sizes in PAIRS:
        for n in sizes:
            names.add(update.format(n=n))
            names.add(bulk.format(n=n))
    pattern = "^(" + "|".join(sorted(names)) + ")$"
    out = subprocess.run([binary, "--benchmark_filter=" + pattern, "--benchmark_format=json",
                          "--benchmark_min_time=0.2"],
                         check=True, capture_output=True, text=True).stdout
    return {b["name"]: b["real_time"] for b in json.loads(out)["benchmarks"]
            if b.get("run_type", "iteration") == "iteration"}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binaries", nargs="+")
    parser.add_argument("--rounds", type=int, default=7)
    args = parser.parse_args()
    times = {b: {} for b in args.binaries}
    for _ in range(args.rounds):
        for binary in args.binaries:
            for name, t in run(binary).items():
                times[binary].setdefault(name, []).append(t)
    for binary in args.binaries:
        print(binary)
        for label, update, bulk, sizes in PAIRS:
            for n in sizes:
                u = times[binary].get(update.format(n=n))
                b = times[binary].get(bulk.format(n=n))
                if not u or not b:
                    print("  %-18s %5d  (not in this build)" % (label, n))
                    continue
                ratios = sorted(x / y for x, y in zip(u, b))
                print("  %-18s %5d  update %9.0f ns  bulk %9.0f ns  ratio %5.2f  (rounds %.2f..%.2f)"
                      % (label, n, statistics.median(u), statistics.median(b),
                         statistics.median(u) / statistics.median(b), ratios[0], ratios[-1]))


if __name__ == "__main__":
    main()
