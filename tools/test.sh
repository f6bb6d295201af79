#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds and runs every test:
#   1. the native suite (GoogleTest, the command line end to end, a full disk),
#   2. the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer,
#   3. a short, bounded run of each fuzz target (clang, libFuzzer),
#   4. the README's run command (tools/demo.sh) from a new Wine prefix,
#   5. the Windows build under Wine: the suite, the command line, the window
#      and the setup program end to end.
# Every ctest call fails when it finds no tests. With BRIMWELL_CI=1 (set by
# .ci/run) a test that lacks something on the machine fails instead of
# skipping.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh all
jobs=$(nproc 2>/dev/null || echo 2)
status=0

echo "== the demo from a new Wine prefix, as on a fresh machine"
rm -rf build/wineprefix build/demo/screenshot.png
if env -u DISPLAY bash tools/demo.sh && [ -s build/demo/screenshot.png ]; then
  echo "demo: screenshot made"
else
  echo "demo FAILED: no screenshot in build/demo/screenshot.png"; status=1
fi

# Make the project's Wine prefix once, before tests run side by side in it.
tools/wine-run.sh wineboot --init >/dev/null 2>&1 || true
# Scratch folders on a RAM disk where there is one: the fault-injection
# sweeps create and delete thousands of small game folders.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

echo "== native tests"
ctest --test-dir build/native --no-tests=error --output-on-failure -j 2 || status=1

echo "== native tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
      >/dev/null
cmake --build build/sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build/sanitize --no-tests=error --output-on-failure -j 2 -E full_disk || status=1

echo "== fuzzing (bounded)"
CC=clang-14 CXX=clang++-14 cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DBRIMWELL_FUZZ=ON -DBRIMWELL_TESTS=OFF >/dev/null
cmake --build build/fuzz -j "$jobs" --target fuzz_attachment_table fuzz_names fuzz_placement fuzz_hat_pack fuzz_model_check
for target in attachment_table names placement hat_pack model_check; do
  found=$(mktemp -d)  # new inputs go here; the committed corpus stays as it is
  if build/fuzz/tests/fuzz/fuzz_$target -max_total_time="${BRIMWELL_FUZZ_SECONDS:-30}" \
       -artifact_prefix="$found/" "$found" "tests/fuzz/corpus/$target" >"$found/log" 2>&1; then
    echo "fuzz_$target: $(grep -o 'Done [0-9]* runs' "$found/log" || echo done), no failure"
  else
    echo "fuzz_$target FAILED:"; tail -n 30 "$found/log"; ls "$found"/crash-* 2>/dev/null; status=1
  fi
  rm -rf "$found"
done

echo "== Windows tests under Wine"
# The window tests race a live program under Wine; one that fails twice in a
# row fails the run.
ctest --test-dir build/windows --no-tests=error --output-on-failure --repeat until-pass:2 || status=1
exit "$status"
