#!/usr/bin/env bash
# Live canvas in the real program: the work per frame while dragging against idle (goal: the
# ratio at least 0.9). See bench/live_canvas_drag.py.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=build/native
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DVANTILE_AUTOMATION=ON >/dev/null
cmake --build "$BUILD" --parallel "$(nproc)" --target vantile-automation >/dev/null
python3 -B bench/live_canvas_drag.py "$BUILD/vantile-automation"
