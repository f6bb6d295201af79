#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds both builds and runs every test:
# natively, and the Windows build under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh all
# Make the project's Wine prefix once, before tests run side by side in it.
tools/wine-run.sh wineboot --init >/dev/null 2>&1 || true
status=0
# Scratch folders on a RAM disk where there is one: the fault-injection
# sweeps create and delete thousands of small game folders.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
echo "== native tests"
ctest --test-dir build/native --output-on-failure -j 2 || status=1
echo "== Windows tests under Wine"
ctest --test-dir build/windows --output-on-failure || status=1
exit "$status"
