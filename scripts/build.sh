#!/usr/bin/env bash
# Builds every piece, in the order they depend on each other: the WebAssembly
# core, the interface that loads it, then the native tree (core, storage, CLI,
# and the host, which embeds the built interface).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
# VEYDRA_WERROR=ON (the test command sets it) makes every warning an error; when
# unset the cached choice stays, and a fresh tree builds without -Werror.
werror=${VEYDRA_WERROR:+-DVEYDRA_WERROR=$VEYDRA_WERROR}

# Debian's Emscripten runs on the machine's Node; its tools expect Debian's node modules.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B build-wasm -G Ninja -DCMAKE_BUILD_TYPE=Release $werror >/dev/null
cmake --build build-wasm -j "$jobs"

npm run build --silent

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $werror >/dev/null
cmake --build build -j "$jobs"
