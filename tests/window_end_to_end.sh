#!/usr/bin/env bash
# Lays out the program beside its font and the demo catalogue, a demo game,
# and runs the window driver against them under Wine, on Xvfb when there is
# no display.
# Usage: window_end_to_end.sh DRIVER PROGRAM MAKE_DEMO RUNNER
set -u
driver="$1"; program="$2"; make_demo="$3"; runner="$4"
here="$(cd "$(dirname "$0")/.." && pwd)"
work=$(mktemp -d); trap 'rm -rf "$work"; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null' EXIT
mkdir -p "$work/app"
cp "$program" "$(dirname "$program")/Worms 3D Font.ttf" "$work/app/"
win() { winepath -w "$1" 2>/dev/null; }
$runner "$make_demo" "$(win "$work/game")" "$(win "$work/app")" --previews "$(win "$here/tools/demo_previews")" || exit 1
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 99); do [ -e "/tmp/.X$n-lock" ] || break; done
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
  export DISPLAY=":$n"
  sleep 1
fi
$runner "$driver" "$(win "$work/app/$(basename "$program")")" "$(win "$work/app")" "$(win "$work/game")"
