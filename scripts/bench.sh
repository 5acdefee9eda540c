#!/usr/bin/env bash
# The program's speed figures, each beside its baseline taken in the same run
# (alternating: the machine is shared, so ratios hold while absolute times
# drift), printed at the end as one table against the goals. Figures, not a
# test: it never fails on a slow figure.
#
#   scripts/bench.sh            1,000 / 5,000 / 20,000 / 100,000 records
#   scripts/bench.sh --quick    1,000 and 20,000 records, fewer runs (or VEYDRA_BENCH_QUICK=1)
#
# Start-up and memory are also measured at 4,189 records, the size their goal
# is set for. It builds nothing: run scripts/build.sh first (the interface in
# ui/dist, the native tree in build/ with the host, veydra-automation, the CLI,
# the storage benchmark and the tools in build/host/bench). Keeps its figures
# in VEYDRA_BENCH_DIR (a fresh temporary folder when unset).
set -euo pipefail
cd "$(dirname "$0")/.."

quick=${VEYDRA_BENCH_QUICK:-0}
for arg in "$@"; do
  case $arg in
    --quick) quick=1 ;;
    -h | --help)
      sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'
      exit 0
      ;;
    *)
      echo "bench.sh: unknown argument $arg (--quick, --help)" >&2
      exit 2
      ;;
  esac
done
if [ "$quick" = 1 ]; then
  counts=1000,20000 window_counts=1000,4189,20000 runs=3 rounds=7 large=20000
else
  counts=1000,5000,20000,100000 window_counts=1000,4189,5000,20000,100000 runs=5 rounds=15 large=405285
fi

missing=()
for f in ui/dist/index.html build/storage/veydra_storage_bench build/storage/veydra_store_records_bench \
  build/host/veydra build/host/veydra-automation build/cli/veydra-cli build/host/bench/veydra_paint_watch \
  build/host/bench/veydra_blank_window; do
  [ -e "$f" ] || missing+=("$f")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "bench.sh: not built: ${missing[*]} (run scripts/build.sh first)" >&2
  exit 1
fi

out=${VEYDRA_BENCH_DIR:-$(mktemp -d "${TMPDIR:-/tmp}/veydra-bench.XXXXXX")}
mkdir -p "$out"
figures="$out/figures.jsonl"
: >"$figures"
started=$(date +%s)
# The benches print their own lines among vitest's; keep those, the rest goes to the log.
own_lines() { grep -E '^ +[0-9]+  |^(what a person|the desktop program)|bench failed|Error' || true; }

echo "== save_store in the storage library (raw: write + fsync + rename + fsync of the folder)"
VEYDRA_BENCH_OUT="$figures" build/storage/veydra_storage_bench "$out/storage" "$rounds" "$counts"

echo
echo "== the CLI's reading of a store's rows, against a copy of the text and the tree reading"
VEYDRA_BENCH_OUT="$figures" build/storage/veydra_store_records_bench "$rounds" "$counts"

echo
echo "== in Chromium: keystrokes, a save in the workbench, opening a detail"
(cd ui && VEYDRA_BENCH_COUNTS=$counts VEYDRA_BENCH_OUT="$figures" \
  npx vitest bench --run --config bench/vitest.bench.config.ts bench/user_view.bench.ts) \
  >"$out/chromium.log" 2>&1 || echo "(the Chromium benches failed; see $out/chromium.log)"
own_lines <"$out/chromium.log"

echo
echo "== the desktop program: cold start, memory, idle, saves in the real window, the CLI"
(cd ui && VEYDRA_BENCH_COUNTS=$window_counts VEYDRA_BENCH_RUNS=$runs VEYDRA_BENCH_OUT="$figures" \
  xvfb-run -a -s "-screen 0 1280x840x24" dbus-run-session -- \
  npx vitest bench --run --config bench/vitest.bench.config.ts bench/host_window.bench.ts) \
  >"$out/host.log" 2>&1 || echo "(the desktop benches failed; see $out/host.log)"
own_lines <"$out/host.log"

echo
echo "== parts: the bridge in the real window (round trips, save_store, the load of a store of $large records)"
xvfb-run -a -s "-screen 0 1280x840x24" dbus-run-session -- \
  node host/testing/bridge_bench.mjs build/host/veydra-automation "$large" 2>/dev/null || echo "(the bridge bench failed)"

echo
echo "== summary ($(($(date +%s) - started)) s; figures in $figures)"
node host/bench/summary.mjs "$figures"
