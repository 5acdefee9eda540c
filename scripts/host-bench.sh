#!/usr/bin/env bash
# Benchmarks of the host (figures, not tests): save_store against a plain
# write + flush + rename of the same bytes, and the bridge's round trips in the
# real web view under a virtual display. Run scripts/build.sh first.
set -euo pipefail
cd "$(dirname "$0")/.."
echo "== save_store"
build/storage/veydra_storage_bench "${TMPDIR:-/tmp}/veydra-bench" 15
echo
echo "== bridge"
xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- \
  node host/testing/bridge_bench.mjs build/host/veydra-automation 2>/dev/null
