#!/usr/bin/env bash
# The first import in the real program, against the same import a second time (goal: at most
# 1.5 times, and at most 1.0 s from the click to the cover painted). See bench/first_import.py.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=build/native
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DVANTILE_AUTOMATION=ON >/dev/null
cmake --build "$BUILD" --parallel 2 --target vantile-automation >/dev/null
python3 -B bench/first_import.py "$BUILD/vantile-automation"
