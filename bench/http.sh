#!/usr/bin/env bash
# HTTP benchmark: a 20 MB download from a local HTTPS server through the bridge's HTTP service
# against curl fetching the same file (goal: ratio at most 1.5); and the bridge's round trip for
# a small file read, in microseconds, against reading the file directly.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build/native}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DVANTILE_AUTOMATION=ON >/dev/null
cmake --build "$BUILD" --parallel 2 --target bench_http >/dev/null

tmp=$(mktemp -d)
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT

(cd "$tmp" &&
  openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 1 \
    -subj /CN=BenchCA >/dev/null 2>&1 &&
  openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj /CN=bench \
    >/dev/null 2>&1 &&
  printf 'subjectAltName=DNS:api.deezer.com' >ext.cnf &&
  openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem \
    -days 1 -extfile ext.cnf >/dev/null 2>&1)
mkdir -p "$tmp/root" "$tmp/data"
head -c $((20 * 1024 * 1024)) /dev/urandom >"$tmp/root/big.bin"
python3 tests/native/https_server.py "$tmp/server.pem" "$tmp/server.key" "$tmp/root" \
  >"$tmp/port" &
server_pid=$!
for _ in $(seq 50); do [ -s "$tmp/port" ] && break; sleep 0.1; done
port=$(head -1 "$tmp/port")
url=https://api.deezer.com/big.bin

best_curl=""
for _ in 1 2 3 4 5; do
  start=$(date +%s%N)
  curl -s -o /dev/null --cacert "$tmp/ca.pem" --connect-to "::127.0.0.1:$port" "$url"
  ms=$(( ($(date +%s%N) - start) / 1000000 ))
  if [ -z "$best_curl" ] || [ "$ms" -lt "$best_curl" ]; then best_curl=$ms; fi
done
out=$("$BUILD/bench_http" "$port" "$tmp/ca.pem" "$url" "$tmp/data")
bridge_ms=$(awk '/^http/ {print $2}' <<<"$out")
read -r _ fs_us _ direct_us < <(grep '^fs_read' <<<"$out")
client_ms=$(awk '/^client/ {print $2}' <<<"$out")
echo "http 20 MB: bridge ${bridge_ms} ms (client alone ${client_ms} ms), curl ${best_curl} ms, ratio $(awk -v a="$bridge_ms" -v b="$best_curl" 'BEGIN { printf "%.2f", a / (b > 0 ? b : 1) }') (goal at most 1.5)"
echo "fs read_file round trip: ${fs_us} µs through the bridge, ${direct_us} µs read directly"
