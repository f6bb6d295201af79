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
# In CI (BRIMWELL_CI=1) a warning in our code fails the build.
werror=-DBRIMWELL_WERROR=$([ "${BRIMWELL_CI:-0}" = 1 ] && echo ON || echo OFF)
if [ "$which" = native ] || [ "$which" = all ]; then
  # Line tables only (-g1): enough for stack traces and failure reports, at
  # about half the compile time of full debug information.
  cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$werror" \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >/dev/null
  cmake --build build/native -j "$jobs" "${targets[@]}"
fi
if [ "$which" = windows ] || [ "$which" = all ]; then
  cmake -S . -B build/windows -G Ninja -DCMAKE_BUILD_TYPE=Release "$werror" \
        -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake --no-warn-unused-cli >/dev/null
  cmake --build build/windows -j "$jobs" "${targets[@]}"
fi
