#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UBSan) and
# runs the reader of export files for SECONDS (default 60), starting from the
# real export files in core/tests/fuzz/seeds. A crash, a hang or a sanitizer
# report ends with a non-zero status and leaves the input in build-fuzz/.
#
#   scripts/fuzz.sh          # the short run of the test command
#   scripts/fuzz.sh 3600     # a long run; the corpus grows in build-fuzz/corpus
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEYDRA_FUZZ=ON \
  -DVEYDRA_BUILD_TESTS=OFF -DVEYDRA_BUILD_BENCHMARKS=OFF \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build build-fuzz -j "${VEYDRA_FUZZ_JOBS:-8}" --target veydra_fuzz_parse_import_text
corpus=build-fuzz/corpus/import
mkdir -p "$corpus"
cd build-fuzz
log=fuzz-last.log
# -timeout: an input that takes longer than this is a hang.
if ./core/tests/fuzz/veydra_fuzz_parse_import_text -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
  -max_len=1048576 -dict=../core/tests/fuzz/export.dict -print_final_stats=1 \
  "../$corpus" ../core/tests/fuzz/seeds/import >"$log" 2>&1; then
  grep -E '^(Done|stat::)' "$log"
else
  status=$?
  tail -n 80 "$log"
  echo "fuzzing found a failure; the input is in build-fuzz/ (crash-*, timeout-*, oom-*), the log in build-fuzz/$log"
  exit "$status"
fi
