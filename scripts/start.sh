#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the toolkit and opens Zorvan Studio on the example session. Without a display the same
# window runs under xvfb-run, and its picture is written instead.
# Usage: scripts/start.sh [SESSION.json | FORMULA ...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
# Only the studio is built here; the build folder stays the one scripts/test.sh uses.
cmake -S . -B build -G Ninja
cmake --build build --target zorvan-studio
studio=./build/apps/studio/zorvan-studio
if [ $# -eq 0 ]; then
    set -- apps/studio/examples/welcome.json
fi
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$studio" "$@"
fi
shot=$PWD/build/zorvan-studio.png
echo "No display: running the studio under xvfb-run and writing its window's picture."
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" "$studio" "$@" --screenshot "$shot"
echo "Zorvan Studio's window: $shot"
