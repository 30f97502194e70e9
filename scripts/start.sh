#!/usr/bin/env bash
# Builds the toolkit and starts it on an example formula.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DZORVAN_BUILD_TESTS=OFF -DZORVAN_BUILD_BENCH=OFF
cmake --build build
./build/apps/zorvan/zorvan eval "f:=x->x^2+1; f(3)"
./build/apps/zorvan/zorvan diff "sin(x)*x^2"
