#!/usr/bin/env bash
# Start-up benchmark: time to the page's first painted frame and peak memory (the program and
# its web processes) of Vantile against a minimal WebKitGTK viewer of the same built files
# loaded from disk; then the time to serve the largest embedded file from its compressed form.
# Prints ratios (goal for the start-up ratios: at most 1.2).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=build/native
RUNS=${RUNS:-5}

cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DVANTILE_AUTOMATION=ON >/dev/null
cmake --build "$BUILD" --parallel "$(nproc)" --target vantile-automation bench_reference bench_serve \
  >/dev/null

tmp=$(mktemp -d)
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
  Xvfb -displayfd 1 -screen 0 1600x1000x24 -nolisten tcp >"$tmp/display" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -s "$tmp/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -1 "$tmp/display")"
fi
export NO_AT_BRIDGE=1 HOME="$tmp" XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache"

# One run: prints "<milliseconds> <peak KiB>".
measure() {
  local start end line
  start=$(date +%s%N)
  line=$(timeout 60 "$@" 2>/dev/null | grep -m1 '^first-frame' || true)
  end=$(date +%s%N)
  [ -n "$line" ] || { echo "no first frame from: $*" >&2; return 1; }
  echo "$(( (end - start) / 1000000 )) $(awk '{print $3}' <<<"$line")"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

run_many() {
  local out=$1; shift
  : >"$out"
  measure "$@" >/dev/null  # warm the caches once
  for _ in $(seq "$RUNS"); do measure "$@" >>"$out"; done
}

run_many "$tmp/vantile" "$BUILD/vantile-automation" --bench-first-frame
run_many "$tmp/reference" "$BUILD/bench_reference" dist

v_ms=$(awk '{print $1}' "$tmp/vantile" | median)
r_ms=$(awk '{print $1}' "$tmp/reference" | median)
v_kb=$(awk '{print $2}' "$tmp/vantile" | median)
r_kb=$(awk '{print $2}' "$tmp/reference" | median)
awk -v v="$v_ms" -v r="$r_ms" 'BEGIN {printf "start-up to first frame: %d ms vs reference %d ms, ratio %.2f\n", v, r, v / r}'
awk -v v="$v_kb" -v r="$r_kb" 'BEGIN {printf "peak memory: %d KiB vs reference %d KiB, ratio %.2f\n", v, r, v / r}'
"$BUILD/bench_serve" dist
