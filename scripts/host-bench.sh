#!/usr/bin/env bash
# Benchmarks of the host (figures, not tests): the storage library's
# save_store and its JSON check against a raw write + fsync + rename + fsync
# of the folder of the same bytes; in the real web view under a virtual
# display, the bridge's round trips, save_store of a whole store through the
# bridge against the same raw write, and a store of about 200 MB: its load
# through the bridge, the start-up to the frame, the host's VmHWM and the
# highest Pss of the host and its web processes. Run scripts/build.sh first.
#
#   scripts/host-bench.sh [records of the large store, default 405285]
set -euo pipefail
cd "$(dirname "$0")/.."
echo "== save_store (storage library)"
build/storage/veydra_storage_bench "${TMPDIR:-/tmp}/veydra-bench" 15
echo
echo "== bridge"
# WebKit's warnings go to a log, shown only when the script fails.
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
if ! xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- \
  node host/testing/bridge_bench.mjs build/host/veydra-automation "${1:-405285}" 2>"$log"; then
  tail -20 "$log" >&2
  exit 1
fi
