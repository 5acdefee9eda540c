#!/usr/bin/env bash
# Sets up, builds and runs every test: the C++ suites (ctest), again in a Debug
# build with AddressSanitizer and UndefinedBehaviorSanitizer, the interface's
# unit tests (Vitest, including the WebAssembly core against the shared
# fixtures) and the end-to-end tests in Chromium and in the real host window.
# Warnings are errors here, and the C++ sources must match .clang-format.
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
VEYDRA_WERROR=ON scripts/build.sh || exit 1

logs=$(mktemp -d)
export NO_COLOR=1
jobs=$(nproc 2>/dev/null || echo 2)
status=0
run() {
  local name=$1; shift
  echo "== $name"
  "$@" 2>&1 | tee "$logs/$name.log"
  local rc=${PIPESTATUS[0]}
  [ "$rc" -eq 0 ] || { status=1; echo "$name: exit $rc" >>"$logs/failed"; }
}

run clang-format bash -c "git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' |
  while read -r f; do [ -f \"\$f\" ] && echo \"\$f\"; done | xargs -r clang-format --dry-run --Werror"

run ctest ctest --test-dir build --output-on-failure -j "$jobs"

# The native tree once more in Debug with both sanitizers, in its own folder.
# Reports go to files as well, so one inside a child process (the CLI tests run
# veydra-cli) fails the run even when that test only looked at the output.
echo "== build-asan"
sanitizer_logs="$logs/sanitizers"
mkdir -p "$sanitizer_logs"
if cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVEYDRA_SANITIZE=ON -DVEYDRA_WERROR=ON \
     -DVEYDRA_BUILD_BENCHMARKS=OFF >"$logs/build-asan.log" 2>&1 &&
   cmake --build build-asan -j "$jobs" >>"$logs/build-asan.log" 2>&1; then
  run ctest-asan env ASAN_OPTIONS="detect_leaks=1:log_path=$sanitizer_logs/asan" \
    LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$sanitizer_logs/ubsan" \
    ctest --test-dir build-asan --output-on-failure -j "$jobs"
  if [ -n "$(ls -A "$sanitizer_logs")" ]; then
    cat "$sanitizer_logs"/*
    status=1
    echo "ctest-asan: sanitizer reports in $sanitizer_logs" >>"$logs/failed"
  fi
else
  tail -n 40 "$logs/build-asan.log"
  status=1
  echo "build-asan: failed" >>"$logs/failed"
fi

run vitest npm test --silent
run layers node tools/lint/import_layers.mjs ui
run eslint npx eslint ui tools
run prettier npx prettier --check --log-level warn .
run lint-tools node --test tools/lint/
# The reader of export files under libFuzzer for one minute, when clang is here.
if command -v clang++ >/dev/null 2>&1; then
  run fuzz scripts/fuzz.sh 60
fi
if [ -f ui/vitest.e2e.config.ts ]; then
  run e2e npm run e2e --silent --workspace ui
fi

echo
echo "== summary"
for name in ctest ctest-asan; do
  [ -f "$logs/$name.log" ] || continue
  echo "$name: $(grep -hE 'tests passed|tests failed' "$logs/$name.log" | tail -n 1)"
done
if [ -f "$logs/fuzz.log" ]; then
  echo "fuzz:"
  grep -E '^Done [0-9]+ runs|^stat::(number_of_executed_units|peak_rss_mb)' "$logs/fuzz.log" | tail -n 3
fi
for name in vitest e2e; do
  [ -f "$logs/$name.log" ] || continue
  echo "$name:"
  sed 's/\x1b\[[0-9;]*m//g' "$logs/$name.log" | grep -E '^ *(Test Files|Tests) ' | tail -n 2
done
[ -f "$logs/failed" ] && sed 's/^/failed: /' "$logs/failed"
exit $status
