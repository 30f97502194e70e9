#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the release tree of the packages (no tests, benchmarks or fuzz targets, so that the
# libraries export their installed interface alone) beside a build tree, checks that each library
# exports nothing its installed headers do not declare, makes the Debian packages and checks them
# with lintian (an error fails), installs them on this machine, builds the examples against the
# installed packages as a host would and runs them under Xvfb with a check of what they draw, then
# removes the packages again.
# Usage: scripts/check-packages.sh [BUILD_DIR]   (as root or with sudo; for CI machines)
# The release tree is BUILD_DIR/package-release; it is built again incrementally on each run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
work=$build/package-check
release=$build/package-release
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
rm -rf "$work"
mkdir -p "$work"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$release" -G Ninja "${launcher[@]}" -DZORVAN_BUILD_TESTS=OFF -DZORVAN_BUILD_BENCH=OFF \
    -DZORVAN_BUILD_FUZZ=OFF -DZORVAN_DOCS_WERROR=ON >/dev/null
cmake --build "$release" -j4 >/dev/null
if command -v doxygen >/dev/null; then
    cmake --build "$release" --target docs >/dev/null
fi
/usr/bin/python3 scripts/check-exports.py --headers "$release/include" "$release"/*/libZorvan*.so.*.*.*
(cd "$release" && cpack -G DEB -B "$work/debs" >/dev/null)
lintian --tag-display-limit 0 "$work"/debs/*.deb | tee "$work/lintian.txt"
if grep -q '^E: ' "$work/lintian.txt"; then
    echo "lintian found errors in the packages" >&2
    exit 1
fi
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "$work"/debs/*.deb >/dev/null
trap 'DEBIAN_FRONTEND=noninteractive $sudo apt-get remove -y libzorvan0.1 zorvan-data zorvan-doc >/dev/null' EXIT
cmake -E env --unset=CMAKE_PREFIX_PATH cmake -S examples -B "$work/examples" -G Ninja >/dev/null
cmake --build "$work/examples" >/dev/null
# The same runs and checks as the test that builds the examples against a scratch prefix.
env=(env -u ZORVAN_PLOTS_PATH -u ZORVAN_DATA_DIR XDG_DATA_HOME="$work/none" QT_QPA_PLATFORM=xcb)
"${env[@]}" "$work/examples/geometry/geometry" "tan(x)" -5 5 -5 5 > "$work/tan.txt"
[ "$(grep -c '^$' "$work/tan.txt")" -ge 3 ]
xvfb-run -a "${env[@]}" "$work/examples/plot-editor/plot-editor" "sin(x)" "x^2/4" --grab "$work/editor.png"
/usr/bin/python3 tests/examples/check_picture.py "$work/editor.png" 2 0
xvfb-run -a "${env[@]}" "$work/examples/two-views/two-views" heart saddle --grab "$work/views.png" | grep -q "plots: 2"
/usr/bin/python3 tests/examples/check_picture.py "$work/views.png" 1 1
echo "packages: exports declared by the installed headers, lintian clean of errors, examples built against the installed packages and checked"
