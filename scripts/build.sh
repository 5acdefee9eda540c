#!/usr/bin/env bash
# Builds every piece: the native tree (core, storage, CLI, host, service), the
# WebAssembly core that the interface loads, and the interface itself.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"

# Debian's Emscripten runs on the machine's Node; its tools expect Debian's node modules.
export NODE_PATH=/usr/share/nodejs

emcmake cmake -S . -B build-wasm -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-wasm -j "$jobs"

npm run build --silent
