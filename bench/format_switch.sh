#!/usr/bin/env bash
# Switching the shown format, adding a format and undoing the addition in the real program (goal:
# at most 2 idle frames from the click to the new format painted). See bench/format_switch.py.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=build/native
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DVANTILE_AUTOMATION=ON >/dev/null
cmake --build "$BUILD" --parallel 2 --target vantile-automation >/dev/null
python3 -B bench/format_switch.py "$BUILD/vantile-automation"
