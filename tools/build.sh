#!/usr/bin/env bash
# Builds Brimwell natively (build/native) and for Windows (build/windows).
# Usage: tools/build.sh [native|windows|all [TARGET...]]   (default: all, every target)
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-debian.sh >/dev/null
which="${1:-all}"
shift $(( $# > 0 ? 1 : 0 ))
targets=()
for t in "$@"; do targets+=(--target "$t"); done
jobs=$(nproc 2>/dev/null || echo 2)
if [ "$which" = native ] || [ "$which" = all ]; then
  cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build/native -j "$jobs" "${targets[@]}"
fi
if [ "$which" = windows ] || [ "$which" = all ]; then
  cmake -S . -B build/windows -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake --no-warn-unused-cli >/dev/null
  cmake --build build/windows -j "$jobs" "${targets[@]}"
fi
