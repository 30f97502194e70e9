#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start-up time of Zorvan Studio: from the start of the process to the first complete frame of
# its view (every plot computed and drawn), with the gallery read, for the example session and for
# a session of 200 plots (180 curves, 20 surfaces). Runs the studio RUNS times per session on one
# Xvfb server and prints every figure and their median; then hyperfine times whole runs (start,
# first complete frame, exit) for comparison.
# Usage: bench/studio_startup.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-15}
studio=$build/apps/studio/zorvan-studio
example=apps/studio/examples/welcome.json
[ -x "$studio" ] || cmake --build "$build" --target zorvan-studio

many=$(mktemp --suffix=-200-plots.json)
trap 'rm -f "$many"' EXIT
{
    printf '{ "format": "zorvan-session", "version": 1, "plots": [\n'
    for k in $(seq 1 200); do
        if [ "$k" -le 180 ]; then
            printf '  { "formula": "sin(x*%d/10)*%d/20+cos(x/%d)", "name": "c%d", "space": "2d" }' "$k" "$k" "$k" "$k"
        else
            printf '  { "formula": "sin(x*%d/10)*cos(y)+%d/10", "name": "s%d", "space": "3d" }' "$k" "$((k - 180))" "$k"
        fi
        [ "$k" -lt 200 ] && printf ','
        printf '\n'
    done
    printf '] }\n'
} > "$many"

export QT_QPA_PLATFORM=xcb
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    studio=$1; runs=$2; shift 2
    for session in "$@"; do
        "$studio" --timing "$session" >/dev/null 2>&1   # warm the file cache
        for i in $(seq "$runs"); do
            "$studio" --timing "$session" 2>/dev/null
        done | tee /dev/stderr | sed -n "s/^first complete frame \([0-9]*\) ms.*/\1/p" | sort -n |
            awk -v s="$(basename "$session")" "{ a[NR] = \$1 } END { printf \"%s: median start to first complete frame: %d ms over %d runs (goal: under 1000 ms)\n\", s, a[int((NR + 1) / 2)], NR }"
        if command -v hyperfine >/dev/null; then
            hyperfine --warmup 2 --runs "$runs" --style basic "$studio --timing $session"
        fi
    done
' bash "$studio" "$runs" "$example" "$many"
