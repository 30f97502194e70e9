#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Times our Marching Cubes extraction (bench_surfaces, one thread) beside VTK's flying edges
(one thread) and scikit-image's marching cubes on the same fields, in alternating rounds, and
prints the median of each with the ratios. Then the whole update of the gyroid at 256³ on one
core: ours (sampling the formula through the engine and extracting) against numpy computing
the field with broadcasting, as a numpy user writes it, plus flying edges with normals.

    /usr/bin/python3 bench/compare_extraction.py [build/bench/bench_surfaces] [rounds] [--whole]

(--whole: the whole update only.)

Needs python3-vtk9, python3-skimage and numpy for /usr/bin/python3.
"""
import json
import statistics
import subprocess
import sys
import time

import numpy as np
import vtkmodules.all as vtk
from vtkmodules.util import numpy_support
from skimage.measure import marching_cubes

ARGS = [a for a in sys.argv[1:] if not a.startswith("--")]
BENCH = ARGS[0] if ARGS else "build/bench/bench_surfaces"
ROUNDS = int(ARGS[1]) if len(ARGS) > 1 else 7
SIZES = (64, 128)


def fields(n):
    # The grid of the extractor: -6 + i * 12 / n on each axis, x fastest.
    a = -6 + np.arange(n) * (12.0 / n)
    z, y, x = np.meshgrid(a, a, a, indexing="ij")
    d = np.sqrt(x * x + y * y) - 3
    return {
        "sphere": x * x + y * y + z * z - 16,
        "torus": d * d + z * z - 1,
        "gyroid": np.sin(x) * np.cos(y) + np.sin(y) * np.cos(z) + np.sin(z) * np.cos(x),
    }


def contour_of(volume, deep):
    """Flying edges with normals over the volume, run once."""
    n = volume.shape[0]
    image = vtk.vtkImageData()
    image.SetDimensions(n, n, n)
    image.GetPointData().SetScalars(numpy_support.numpy_to_vtk(volume.ravel(), deep=deep))
    contour = vtk.vtkFlyingEdges3D()
    contour.SetInputData(image)
    contour.SetValue(0, 0.0)
    contour.ComputeNormalsOn()
    contour.Update()
    contour.volume = volume  # the scalars may be a view of it
    return contour


def flying_edges(volume):
    contour = contour_of(volume, deep=1)  # first run outside the timing, as ours warms up too

    def run():
        contour.Modified()
        start = time.perf_counter()
        contour.Update()
        return time.perf_counter() - start, contour.GetOutput().GetNumberOfPoints()
    return run


def scikit(volume):
    def run():
        start = time.perf_counter()
        verts, _, _, _ = marching_cubes(volume, 0.0, method="lewiner")
        return time.perf_counter() - start, len(verts)
    return run


def ours():
    out = subprocess.run([BENCH, "--benchmark_filter=extract/", "--benchmark_format=json",
                          "--benchmark_min_time=0.2"], check=True, capture_output=True, text=True)
    result = {}
    for b in json.loads(out.stdout)["benchmarks"]:
        name, n = b["name"].split("/")[1:3]
        result[(name, int(n))] = (b["real_time"] / 1e3, int(b["vertices"]), b["bytesPerPoint"])
    return result


def whole_update_theirs(n):
    """numpy's gyroid on the grid of the extractor, then flying edges; seconds and vertices."""
    start = time.perf_counter()
    a = -6 + np.arange(n) * (12.0 / n)
    x, y, z = a[None, None, :], a[None, :, None], a[:, None, None]
    volume = np.sin(x) * np.cos(y) + np.sin(y) * np.cos(z) + np.sin(z) * np.cos(x)
    contour = contour_of(volume, deep=0)
    return time.perf_counter() - start, contour.GetOutput().GetNumberOfPoints()


def whole_update_ours(n):
    out = subprocess.run([BENCH, f"--benchmark_filter=updateThreads/gyroid/n:{n}/threads:1/",
                          "--benchmark_format=json", "--benchmark_min_time=0.5"],
                         check=True, capture_output=True, text=True)
    b = json.loads(out.stdout)["benchmarks"][0]
    return b["real_time"] / 1e3, int(b["vertices"])


def compare_whole_update(n=256):
    # Both sides warm: our benchmark reports the median of many updates in one process, and
    # the first runs of numpy's side take their arrays' memory fresh from the system.
    for _ in range(3):
        whole_update_theirs(n)
    ours, theirs = [], []
    for _ in range(ROUNDS):
        t, vertices = whole_update_ours(n)
        ours.append(t)
        runs = [whole_update_theirs(n) for _ in range(3)]
        t, their_vertices = sorted(runs)[1]
        theirs.append(t)
    o, t = statistics.median(ours) * 1e3, statistics.median(theirs) * 1e3
    spread = lambda v: f"{min(v) * 1e3:.1f}..{max(v) * 1e3:.1f}"
    print(f"\nwhole gyroid update at {n}^3 on one core, median of {ROUNDS} rounds")
    print(f"ours {o:.1f} ms ({spread(ours)}), numpy + flying edges {t:.1f} ms ({spread(theirs)}), "
          f"ours/theirs {o / t:.2f}, vertices {vertices}/{their_vertices}")


def main():
    vtk.vtkSMPTools.SetBackend("Sequential")
    if "--whole" in sys.argv:
        compare_whole_update()
        return
    cases = []
    for n in SIZES:
        for name, volume in fields(n).items():
            cases.append((name, n, flying_edges(volume), scikit(volume)))
    times = {}
    for _ in range(ROUNDS):
        mine = ours()
        for name, n, fe, sk in cases:
            t = times.setdefault((name, n), {"ours": [], "vtk": [], "skimage": []})
            t["ours"].append(mine[(name, n)][0])
            t["vtk"].append(fe()[0])
            t["skimage"].append(sk()[0])
            t["vertices"] = (mine[(name, n)][1], fe()[1])
            t["bytes"] = mine[(name, n)][2]
    print(f"{'field':8} {'n':>4} {'ours ms':>9} {'vtk ms':>9} {'skimage ms':>11} "
          f"{'ours/vtk':>9} {'skimage/ours':>13} {'vertices ours/vtk':>18} {'bytes/pt':>9}")
    for (name, n), t in times.items():
        o, v, s = (statistics.median(t[k]) * 1e3 for k in ("ours", "vtk", "skimage"))
        print(f"{name:8} {n:4} {o:9.2f} {v:9.2f} {s:11.2f} {o / v:9.2f} {s / o:13.2f} "
              f"{t['vertices'][0]:>9}/{t['vertices'][1]:<8} {t['bytes']:9.2f}")
    compare_whole_update()


if __name__ == "__main__":
    main()
