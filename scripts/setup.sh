#!/usr/bin/env bash
# Installs everything the build and the tests need on Debian. Safe to run again:
# packages already present are skipped and npm ci only runs when the lock file changed.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config git clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libsimdjson-dev libssl-dev libsqlite3-dev libcpp-httplib-dev openssl wrk
  libbrotli-dev brotli libcurl4-openssl-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev webkit2gtk-driver
  emscripten
  chromium xvfb xauth dbus dbus-x11 x11-utils xdotool imagemagick
  fonts-noto-cjk fonts-arphic-ukai
  openbox
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node.js may come from another repository that bundles npm; only ask Debian for it when absent.
command -v node >/dev/null 2>&1 || missing+=(nodejs npm)
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -q
  $sudo_cmd apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# npm ci is skipped when node_modules already matches the lock file.
if [ ! -f node_modules/.package-lock.json ] || ! cmp -s package-lock.json node_modules/.veydra-lock; then
  npm ci --no-audit --no-fund
  cp package-lock.json node_modules/.veydra-lock
fi
