#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages that building and testing need, when any is missing.
set -euo pipefail
packages=(qtbase5-dev zlib1g-dev libqt5svg5-dev libqt5opengl5-dev qttools5-dev xvfb xauth libgl1-mesa-dri
          fonts-dejavu-core cmake ninja-build g++ poppler-utils libbenchmark-dev libmuparser-dev
          python3 dpkg-dev qttranslations5-l10n)
if [ "${1:-}" = "--test" ]; then
    # The marching-cubes tests compare tables and counts with scikit-image; exported surfaces are
    # read back by numpy-stl, admesh and xmllint.
    # The Debian packages are checked by lintian, their desktop files by desktop-file-validate,
    # appstreamcli, update-mime-database and gio.
    packages+=(clang-14 libclang-rt-14-dev python3-skimage python3-stl admesh libxml2-utils
               lintian desktop-file-utils appstream shared-mime-info libglib2.0-bin python3-pil
               python3-contourpy doxygen graphviz qhelpgenerator-qt5)
fi
if [ "${1:-}" = "--bench" ]; then
    # bench/compare_extraction.py times VTK's flying edges and scikit-image beside the extractor.
    packages+=(python3-vtk9 python3-skimage)
fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
