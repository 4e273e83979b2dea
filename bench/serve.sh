#!/usr/bin/env bash
# Serving the Skia module from the embedded table against reading it from the built file on disk
# (goal: ratio at most 2).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build/native}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DVANTILE_AUTOMATION=ON >/dev/null
cmake --build "$BUILD" --parallel 2 --target bench_serve >/dev/null
out=$("$BUILD/bench_serve" dist)
echo "$out (goal at most 2)"
