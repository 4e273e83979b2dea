#!/usr/bin/env bash
# Start-up benchmark, the real program under Xvfb against a minimal WebKitGTK viewer:
#  - launch to the interactive welcome screen (its heading shown, "Empezar en blanco" enabled,
#    the recent list filled with RECENTS projects and their copies) against launch to the first
#    frame of a small page loaded from disk (goal: ratio at most 1.2);
#  - launch to the first painted frame after `load`, against the viewer showing the same built
#    files from disk, with the peak memory (the program and its web processes) at that frame;
#  - the time to serve the largest embedded file from its compressed form.
# Medians of RUNS launches each, after one warm-up launch.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=build/native
RUNS=${RUNS:-5}
RECENTS=${RECENTS:-24}

cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DVANTILE_AUTOMATION=ON >/dev/null
cmake --build "$BUILD" --parallel 2 --target vantile-automation bench_reference bench_serve \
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
  DISPLAY=":$(head -1 "$tmp/display")"
  export DISPLAY
fi
export NO_AT_BRIDGE=1 HOME="$tmp" XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache"

# A returning user: the tour already seen and RECENTS projects, each in its workspace (a
# template card, its thumbnail) and in the recent list.
data="$XDG_DATA_HOME/com.vantile.app"
mkdir -p "$data"
echo '{"recorridoVisto":true}' >"$data/ajustes.json"
node_modules/.bin/tsx --import ./bench/support/assetUrls.mjs bench/support/seedWorkspaces.ts "$data" "$RECENTS" "${PAD:-0}" |
  sed 's/^/  seeded: /'

# The small page of the reference: what the welcome screen needs at the least.
mkdir -p "$tmp/minimal"
cat >"$tmp/minimal/index.html" <<'HTML'
<!doctype html>
<html lang="es">
  <head><meta charset="UTF-8" /><title>Vantile</title></head>
  <body><h1>Material para tu lanzamiento</h1><button type="button">Empezar en blanco</button></body>
</html>
HTML

# One launch: appends "<ms to first frame> <peak KiB then> <ms to welcome> <page ms to welcome>"
# to $1; the welcome fields are 0 for a page without the welcome screen (no --bench-recents).
measure() {
  local out=$1 start line first welcome
  shift
  start=$(date +%s%N)
  timeout 60 "$@" >"$tmp/run" 2>/dev/null || true
  first=$(grep -m1 '^first-frame ' "$tmp/run" || true)
  [ -n "$first" ] || { echo "no first frame from: $*" >&2; return 1; }
  welcome=$(grep -m1 '^welcome ' "$tmp/run" || true)
  if [ -z "$welcome" ]; then
    case "$*" in *--bench-recents=*) echo "no interactive welcome screen from: $*" >&2; return 1 ;; esac
    welcome="welcome page-ms 0 wall-ns $start peak-kib 0"
  fi
  line="$(awk -v s="$start" '{printf "%d %d", ($5 - s) / 1e6, $7}' <<<"$first")"
  line+=" $(awk -v s="$start" '{printf "%d %d", ($5 - s) / 1e6, $3}' <<<"$welcome")"
  echo "$line" >>"$out"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
column() { awk -v c="$2" '{print $c}' "$1" | median; }

run_many() {
  local out=$1
  shift
  : >"$out"
  measure "$tmp/warm-up" "$@"  # warm the caches once
  for _ in $(seq "$RUNS"); do measure "$out" "$@"; done
}

run_many "$tmp/vantile" "$BUILD/vantile-automation" --bench-first-frame --bench-recents="$RECENTS"
run_many "$tmp/reference" "$BUILD/bench_reference" dist
run_many "$tmp/minimal-page" "$BUILD/bench_reference" "$tmp/minimal"

ratio() { awk -v v="$2" -v r="$3" -v t="$1" 'BEGIN {printf "%s, ratio %.2f\n", t, v / r}'; }
w_ms=$(column "$tmp/vantile" 3)
m_ms=$(column "$tmp/minimal-page" 1)
ratio "start-up to the interactive welcome screen ($RECENTS recent projects): $w_ms ms vs the \
minimal page's first frame $m_ms ms (goal at most 1.2)" "$w_ms" "$m_ms"
echo "  in the page: welcome painted $(column "$tmp/vantile" 4) ms after navigation start"
v_ms=$(column "$tmp/vantile" 1)
r_ms=$(column "$tmp/reference" 1)
ratio "start-up to first frame: $v_ms ms vs reference $r_ms ms" "$v_ms" "$r_ms"
v_kb=$(column "$tmp/vantile" 2)
r_kb=$(column "$tmp/reference" 2)
ratio "peak memory at the first frame: $v_kb KiB vs reference $r_kb KiB" "$v_kb" "$r_kb"
"$BUILD/bench_serve" dist
