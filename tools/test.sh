#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds and runs every test:
#   0. that every include runs down the layers (tools/check-layers.sh),
#   1. the README's run command (tools/demo.sh) from a new Wine prefix,
#   2. the native suite (GoogleTest, the command line end to end, a full disk),
#   3. the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer
#      (without the tests that kill processes mid-run: a killed process never
#      reaches the leak check, and the fault sweeps cover that code; and
#      without the 17-hat install sweeps, which repeat the 3-hat sweeps' code
#      at five times the steps, nor the load test and the races of whole
#      programs, which repeat the unit tests' code many times over: they all
#      run in step 2),
#   4. a short, bounded run of each fuzz target (clang, libFuzzer), side by side,
#   5. the Windows build under Wine: the suite in Wine prefixes of its own
#      (its fault sweeps in two more processes beside the rest), beside
#      the command line end to end (in a prefix of its own) and the window
#      and the setup program end to end, which share the project's prefix
#      one at a time,
#   6. that no Wine program used ~/.wine: every one runs in the project's prefixes.
# Steps run with `set -e` off (each checks its own commands).
# Every ctest call fails when it finds no tests, and none is run twice: a
# test that fails once fails the run. With BRIMWELL_CI=1 (set by .ci/run) a
# test that lacks something on the machine fails instead of skipping.
# Ends with "N passed, N failed", counting the steps above.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh all
jobs=$(nproc 2>/dev/null || echo 2)
passed=0; failed=0
step() {  # step NAME COMMAND...: runs one step and counts it
  local name="$1"; shift
  echo "== $name"
  local start=$SECONDS
  if "$@"; then
    passed=$((passed + 1)); echo "== $name: passed ($((SECONDS - start)) s)"
  else
    failed=$((failed + 1)); echo "== $name: FAILED ($((SECONDS - start)) s)"
  fi
}

# A Wine program that runs without WINEPREFIX makes or changes ~/.wine.
user_wine="${HOME:-/root}/.wine"
since=$(mktemp); trap 'rm -f "$since"' EXIT
user_wine_untouched() {
  if [ -e "$user_wine" ] && [ -n "$(find "$user_wine" -newer "$since" -print -quit 2>/dev/null)" ]; then
    echo "A Wine program of the tests used $user_wine; give it WINEPREFIX (tools/wine-run.sh does)."
    return 1
  fi
}

# The window's screenshot: the window's own size (its 616 x 417 client area
# and its menu bar; Xvfb has no window manager, so no frame), and a picture,
# not a screen of one colour.
demo_window_size=616x436
demo() {
  rm -rf build/wineprefix build/demo/screenshot.png
  env -u DISPLAY bash tools/demo.sh || return 1
  local shot=build/demo/screenshot.png size colours
  size=$(identify -format '%wx%h' "$shot") || return 1
  colours=$(identify -format '%k' "$shot") || return 1
  echo "demo: the screenshot is $size with $colours colours"
  [ "$size" = "$demo_window_size" ] || { echo "demo FAILED: the screenshot is not the window's $demo_window_size"; return 1; }
  [ "$colours" -ge 100 ] || { echo "demo FAILED: the screenshot is nearly one colour"; return 1; }
}

native_suite() { ctest --test-dir build/native --no-tests=error --output-on-failure -j 2; }

sanitized_suite() {
  cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRIMWELL_WERROR=ON \
        -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
        >/dev/null || return 1
  cmake --build build/sanitize -j "$jobs" || return 1
  ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build/sanitize --no-tests=error --output-on-failure -j 2 \
    -E '^(full_disk|CrashConsistency\..*|Load\..*|Concurrent(Changes|Runs)\..*)$|FaultSweep\.Install/.*RunOf17Hats'
}

# Each target for BRIMWELL_FUZZ_SECONDS (20), all at once. Optimised less
# than the other builds: the run is bounded by time, the build is not.
fuzz_targets=(attachment_table names placement hat_pack model_check model_source)
fuzzing() {
  CC=clang-14 CXX=clang++-14 cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
        -DBRIMWELL_FUZZ=ON -DBRIMWELL_TESTS=OFF -DBRIMWELL_WERROR=ON >/dev/null || return 1
  cmake --build build/fuzz -j "$jobs" --target "${fuzz_targets[@]/#/fuzz_}" || return 1
  local status=0 i found=() pids=()
  for i in "${!fuzz_targets[@]}"; do
    found[$i]=$(mktemp -d)  # new inputs go here; the committed corpus stays as it is
    build/fuzz/tests/fuzz/fuzz_${fuzz_targets[$i]} -max_total_time="${BRIMWELL_FUZZ_SECONDS:-20}" \
      -artifact_prefix="${found[$i]}/" "${found[$i]}" "tests/fuzz/corpus/${fuzz_targets[$i]}" >"${found[$i]}/log" 2>&1 &
    pids[$i]=$!
  done
  for i in "${!fuzz_targets[@]}"; do
    if wait "${pids[$i]}"; then
      echo "fuzz_${fuzz_targets[$i]}: $(grep -o 'Done [0-9]* runs' "${found[$i]}/log" || echo done), no failure"
    else
      echo "fuzz_${fuzz_targets[$i]} FAILED:"; tail -n 30 "${found[$i]}/log"; ls "${found[$i]}"/crash-* 2>/dev/null
      status=1
    fi
    rm -rf "${found[$i]}"
  done
  return "$status"
}

windows_suite() {
  # Every prefix made before the tests, side by side: the project's, one for
  # each process of the suite and one for the command line's test
  # (tests/CMakeLists.txt).
  local prefixes=(build/wineprefix build/windows/wineprefix-unit build/windows/wineprefix-install-sweeps
                  build/windows/wineprefix-other-sweeps build/windows/wineprefix-cli)
  local prefix
  for prefix in "${prefixes[@]}"; do
    BRIMWELL_WINEPREFIX="$PWD/$prefix" tools/wine-run.sh wineboot --init >/dev/null 2>&1 &
  done
  wait
  for prefix in "${prefixes[@]}"; do WINEPREFIX="$PWD/$prefix" timeout 120 wineserver -w 2>/dev/null || true; done
  ctest --test-dir build/windows --no-tests=error --output-on-failure -j 5
}

step "includes run down the layers" bash tools/check-layers.sh
step "the demo from a new Wine prefix, as on a fresh machine" demo
# Scratch folders on a RAM disk where there is one: the fault-injection
# sweeps create and delete thousands of small game folders.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
step "native tests" native_suite
step "native tests under AddressSanitizer and UndefinedBehaviorSanitizer" sanitized_suite
step "fuzzing (bounded)" fuzzing
step "Windows tests under Wine" windows_suite
step "no Wine program used $user_wine" user_wine_untouched
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
