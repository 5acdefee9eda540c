#!/usr/bin/env bash
# Load figures of veydra-backup on this machine, with wrk over TLS on loopback:
# uploads of a 20,000-record export and latest downloads at 50 connections
# (requests per second, p99 latency), the same library serving a static file
# of the same size as the baseline in the same run, and the service's memory
# after 10,000 uploads. Not part of the test command; it prints, never fails
# on speed.
#   BUILD_DIR (default build), SECONDS_EACH (default 10), CONNECTIONS (default 50).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
seconds=${SECONDS_EACH:-10}
connections=${CONNECTIONS:-50}
threads=16
[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "${JOBS:-8}" --target veydra-backup veydra-backup-static >/dev/null

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 -subj /CN=127.0.0.1 \
  -addext subjectAltName=IP:127.0.0.1 -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
export VEYDRA_BACKUP_KEY
VEYDRA_BACKUP_KEY=$("$build/service/veydra-backup" keygen)
export VEYDRA_EDIT_PASSPHRASE="bench-$RANDOM$RANDOM"
node service/bench/make_export.mjs 20000 "$work/export.json"
node service/bench/make_export.mjs 200 "$work/small.json"
mkdir -p "$work/static"
cp "$work/export.json" "$work/static/export.json"

start_service() {
  rm -rf "$work/data"
  "$build/service/veydra-backup" serve --data-dir "$work/data" --listen 127.0.0.1:0 --cert "$work/cert.pem" \
    --key "$work/key.pem" --threads "$threads" 2>"$work/service.log" >/dev/null &
  service_pid=$!
  pids+=("$service_pid")
  for _ in $(seq 100); do
    grep -q 'listening on' "$work/service.log" 2>/dev/null && break
    sleep 0.05
  done
  port=$(sed -n 's|.*listening on https://127.0.0.1:\([0-9]*\)/.*|\1|p' "$work/service.log" | head -n1)
  base="https://127.0.0.1:$port/kqp-backup"
}

# wrk prints "Requests/sec: N" and, with --latency, "99% X".
figures() {
  local label=$1 file=$2
  local rps p99 errors
  rps=$(awk '/Requests\/sec/ {print $2}' "$file")
  p99=$(awk '$1 == "99%" {print $2}' "$file")
  errors=$(awk '/non-200 answers/ {print $3}' "$file")
  printf '%-34s %10s req/s   p99 %8s   non-2xx %s\n' "$label" "$rps" "$p99" "${errors:-0}"
  echo "$rps" >"$file.rps"
}

start_service
echo "document: $(stat -c %s "$work/export.json") bytes, 20000 records; $connections connections, ${seconds}s each, $(nproc) cores"
BODY_FILE="$work/export.json" wrk -t4 -c"$connections" -d"${seconds}s" --timeout 30s --latency -s service/bench/upload.lua \
  "$base/upload/v1.1.0/pc" >"$work/upload.txt"
figures "upload (20,000-record export)" "$work/upload.txt"
wrk -t4 -c"$connections" -d"${seconds}s" --timeout 30s --latency "$base/latest/v1.1.0/pc?token=$VEYDRA_BACKUP_KEY" >"$work/latest.txt"
figures "latest (20,000-record export)" "$work/latest.txt"

"$build/service/veydra-backup-static" "$work/static" 0 "$work/cert.pem" "$work/key.pem" "$threads" 2>"$work/static.log" &
pids+=("$!")
for _ in $(seq 100); do grep -q listening "$work/static.log" 2>/dev/null && break; sleep 0.05; done
static_port=$(awk '/listening/ {print $2}' "$work/static.log")
wrk -t4 -c"$connections" -d"${seconds}s" --timeout 30s --latency "https://127.0.0.1:$static_port/export.json" >"$work/static.txt"
figures "baseline: static file, same size" "$work/static.txt"
awk -v l="$(cat "$work/latest.txt.rps")" -v s="$(cat "$work/static.txt.rps")" -v u="$(cat "$work/upload.txt.rps")" \
  'BEGIN { printf "ratios to the baseline: latest %.2f, upload %.2f\n", l / s, u / s }'

# Memory after 10,000 uploads of a 200-record export (a 20,000-record one
# 10,000 times would be 30 GB of writes for the same question).
kill "$service_pid"
while kill -0 "$service_pid" 2>/dev/null; do sleep 0.05; done
start_service
rss_before=$(awk '/VmRSS/ {print $2}' "/proc/$service_pid/status")
sent=$(node service/bench/upload_many.mjs "$base/upload/v1.1.0/pc" "$work/small.json" "$work/cert.pem" "${UPLOADS:-10000}" 4)
rss_after=$(awk '/VmRSS/ {print $2}' "/proc/$service_pid/status")
hwm=$(awk '/VmHWM/ {print $2}' "/proc/$service_pid/status")
echo "memory: ${rss_before} kB at start, ${rss_after} kB after ${sent} answered uploads (peak ${hwm} kB); database $(du -sk "$work/data" | cut -f1) kB"
