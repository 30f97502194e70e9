#!/bin/bash
# SPDX-License-Identifier: MIT
# The command line tool's two heavy paths, timed as a script runs them:
#   - geometry of sin(x) at five million samples: time per point, peak memory and the bytes
#     written (the JSON is streamed, so the peak should stay well under the output's size);
#   - plot of one curve into a 1000 x 800 PNG, and into a 4000 x 3000 one, whose encoding
#     dominates.
# Given another build's tool, both are timed side by side (the geometry runs alternate between
# the two) and the medians compared.
# Usage: bench/zorvan_tool.sh [TOOL] [OTHER_TOOL]   (default TOOL: build/apps/zorvan/zorvan)
set -euo pipefail
tool=${1:-build/apps/zorvan/zorvan}
other=${2:-}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

points=5000000
tools=("$tool")
[ -n "$other" ] && tools+=("$other")
for run in 1 2 3; do
    for index in "${!tools[@]}"; do
        /usr/bin/time -f "%e %M" -o "$out/time" "${tools[$index]}" geometry --resolution $points 'sin(x)' >"$out/geometry.json"
        read -r seconds kilobytes <"$out/time"
        bytes=$(stat -c %s "$out/geometry.json")
        written=$(grep -o '\],\[' "$out/geometry.json" | wc -l)
        perpoint=$(awk -v s="$seconds" -v n="$((written + 1))" 'BEGIN { printf "%.3f", s * 1e6 / n }')
        echo "$perpoint" >>"$out/perpoint.$index"
        echo "${tools[$index]}: geometry sin(x), resolution $points: $((written + 1)) points, $bytes bytes, ${seconds} s," \
             "$perpoint us/point," \
             "peak $((kilobytes / 1024)) MB ($(awk -v k="$kilobytes" -v b="$bytes" 'BEGIN { printf "%.2f", k * 1024 / b }') x the bytes written)"
    done
done
median() { sort -n "$1" | sed -n 2p; }
if [ -n "$other" ]; then
    echo "geometry median: $(median "$out/perpoint.0") us/point against $(median "$out/perpoint.1")" \
         "($(awk -v a="$(median "$out/perpoint.0")" -v b="$(median "$out/perpoint.1")" 'BEGIN { printf "%.2f", a / b }') x)"
fi

commands=("$tool plot --size 1000x800 -o $out/a.png sin(x)")
[ -n "$other" ] && commands+=("$other plot --size 1000x800 -o $out/b.png sin(x)")
hyperfine -N -w 3 -r 30 "${commands[@]}"

commands=("$tool plot --size 4000x3000 -o $out/c.png sin(x)")
[ -n "$other" ] && commands+=("$other plot --size 4000x3000 -o $out/d.png sin(x)")
hyperfine -N -w 2 -r 15 "${commands[@]}"
