#!/usr/bin/env bash
# Sets up, builds and runs every test: the C++ suites (ctest), the interface's
# unit tests (Vitest, including the WebAssembly core against the shared
# fixtures) and the end-to-end tests in Chromium and in the real host window.
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh || exit 1

logs=$(mktemp -d)
export NO_COLOR=1
status=0
run() {
  local name=$1; shift
  echo "== $name"
  "$@" 2>&1 | tee "$logs/$name.log"
  local rc=${PIPESTATUS[0]}
  [ "$rc" -eq 0 ] || status=1
}

run ctest ctest --test-dir build --output-on-failure -j "$(nproc 2>/dev/null || echo 2)"
run vitest npm test --silent
if [ -f ui/vitest.e2e.config.ts ]; then
  run e2e npm run e2e --silent --workspace ui
fi

echo
echo "== summary"
grep -hE 'tests passed|tests failed' "$logs/ctest.log" | tail -n 1
for name in vitest e2e; do
  [ -f "$logs/$name.log" ] || continue
  echo "$name:"
  sed 's/\x1b\[[0-9;]*m//g' "$logs/$name.log" | grep -E '^ *(Test Files|Tests) ' | tail -n 2
done
exit $status
