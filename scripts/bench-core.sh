#!/usr/bin/env bash
# Builds and runs the core's benchmarks: natively (Google Benchmark) and the
# same workload through the WebAssembly build under Node, printing ns per
# record and the ratio. Not part of the test command.
#   BUILD_DIR (default build) and WASM_BUILD_DIR (default build-wasm) name the trees.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
wasm_build=${WASM_BUILD_DIR:-build-wasm}
jobs=${JOBS:-2}

export NODE_PATH=/usr/share/nodejs
[ -f "$wasm_build/build.ninja" ] || emcmake cmake -S . -B "$wasm_build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$wasm_build" -j "$jobs" --target veydra_core_wasm
[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs" --target veydra_core_bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bench="$build/core/bench/veydra_core_bench"
"$bench" --write-workload="$work/rows.json"
"$bench" --benchmark_out="$work/native.json" --benchmark_out_format=json "$@"
echo
node core/bench/vocabulary_bench.mjs --core "$wasm_build/core/wasm/veydra_core.mjs" \
  --workload "$work/rows.json" --native "$work/native.json"
echo
node core/bench/datasets_bench.mjs --core "$wasm_build/core/wasm/veydra_core.mjs" --native "$work/native.json"
