#!/usr/bin/env bash
# Start-up time of Zorvan Studio: from the start of the process to the first painted frame of its
# view, with the gallery read and the example session loaded. Runs the studio RUNS times on one
# Xvfb server and prints every figure and their median; then hyperfine times whole runs (start,
# first frame, exit) for comparison.
# Usage: bench/studio_startup.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-15}
studio=$build/apps/studio/zorvan-studio
session=apps/studio/examples/welcome.json
[ -x "$studio" ] || cmake --build "$build" --target zorvan-studio

export QT_QPA_PLATFORM=xcb
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    studio=$1; session=$2; runs=$3
    "$studio" --timing "$session" >/dev/null 2>&1   # warm the file cache
    for i in $(seq "$runs"); do
        "$studio" --timing "$session" 2>/dev/null
    done | tee /dev/stderr | sed -n "s/^first frame \([0-9]*\) ms.*/\1/p" | sort -n |
        awk "{ a[NR] = \$1 } END { printf \"median start to first frame: %d ms over %d runs (goal: under 1000 ms)\n\", a[int((NR + 1) / 2)], NR }"
    if command -v hyperfine >/dev/null; then
        hyperfine --warmup 2 --runs "$runs" --style basic "$studio --timing $session"
    fi
' bash "$studio" "$session" "$runs"
