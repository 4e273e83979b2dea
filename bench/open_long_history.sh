#!/usr/bin/env bash
# The open of a project with 200,000 history entries in the real program (goal: within 3 s
# from the click to its card painted). See bench/open_long_history.py.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=build/native
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DVANTILE_AUTOMATION=ON >/dev/null
cmake --build "$BUILD" --parallel 2 --target vantile-automation >/dev/null
python3 -B bench/open_long_history.py "$BUILD/vantile-automation"
