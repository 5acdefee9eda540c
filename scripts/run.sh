#!/usr/bin/env bash
# Sets up, builds and starts Veydra: the desktop window when there is a display,
# otherwise the interface in a local browser session (records in the browser
# database) on a loopback address that is printed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x build/host/veydra ]; then
  exec build/host/veydra
fi
if [ -f ui/dist/index.html ]; then
  exec node scripts/serve-ui.mjs ui/dist
fi
exec build/cli/veydra-cli --help
