#!/usr/bin/env bash
# Lays out the program beside its font and the demo catalogue, a demo game,
# and runs the window driver against them under Wine, on Xvfb when there is
# no display: every scenario at 96 DPI, then at 144 and 192 DPI (the display
# scaling, which Wine reads from HKCU\Control Panel\Desktop\LogPixels) the
# scenarios whose checks depend on the scaling, each pass on a fresh game and
# application folder. A screenshot of the window at each scaling is kept in
# window-screenshots/ beside the program.
# Usage: window_end_to_end.sh DRIVER PROGRAM MAKE_DEMO RUNNER
set -u
driver="$1"; program="$2"; make_demo="$3"; runner="$4"
here="$(cd "$(dirname "$0")/.." && pwd)"
source "$here/tools/display.sh"
# The prefix the runner uses, for winepath and wineserver too.
export WINEPREFIX="${BRIMWELL_WINEPREFIX:-$here/build/wineprefix}"
shots="$(dirname "$program")/window-screenshots"
mkdir -p "$shots"
win() { winepath -w "$1" 2>/dev/null; }
set_dpi() { $runner reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1; }
# The start-up layout, the scaling checks, the accessible names with the
# Placement dialog's widths, high contrast, the lines printed on the surface,
# the labels' contrast, the drawn preview and the fitted .jpg; at 144 DPI the keyboard-only
# player too.
scaling_scenarios=10,15,18,19,70,71,73,74,80
# Not below /dev/shm, where tools/test.sh points TMPDIR: Wine's folder picker
# does not take a folder typed in there, and the game folder scenarios pick one.
work=$(mktemp -d -p /tmp)
trap 'set_dpi 96; rm -rf "$work"; [ -n "${xvfb_pid:-}" ] && { managed_windows_again "$runner"; kill "$xvfb_pid" 2>/dev/null; }' EXIT
# Wine keeps one session per prefix, tied to the display it started on: let
# an earlier test's session end, then give this one its display before the
# first Wine program.
timeout 60 wineserver -w 2>/dev/null || true
if [ -z "${DISPLAY:-}" ]; then
  start_xvfb "$work/xvfb.log" || exit 1
  unmanaged_windows "$runner"
fi
status=0
for dpi in 96 144 192; do
  rm -rf "$work/app" "$work/game" && mkdir -p "$work/app"
  # The command line beside the program, as the setup installs it.
  cp "$program" "$(dirname "$program")/Worms 3D Font.ttf" "$(dirname "$program")/brimwell-cli.exe" "$work/app/"
  $runner "$make_demo" "$(win "$work/game")" "$(win "$work/app")" --previews || exit 1
  set_dpi "$dpi" || { echo "could not set the display scaling to $dpi DPI"; exit 1; }
  rm -f "$shots/window-${dpi}dpi".*
  only="${WINDOW_SCENARIO:-}"
  [ "$dpi" = 96 ] || only="${WINDOW_SCENARIO:-$scaling_scenarios}"
  [ "$dpi" = 144 ] && only="${WINDOW_SCENARIO:-$scaling_scenarios,17}"
  WINDOW_SCENARIO="$only" WINDOW_SCREENSHOTS="$(win "$shots")" \
    $runner "$driver" --dpi "$dpi" "$(win "$work/app/$(basename "$program")")" "$(win "$work/app")" "$(win "$work/game")" ||
    status=1
  if [ -f "$shots/window-${dpi}dpi.bmp" ] && command -v convert >/dev/null; then
    convert "$shots/window-${dpi}dpi.bmp" -alpha off "$shots/window-${dpi}dpi.png" && rm "$shots/window-${dpi}dpi.bmp"
  fi
done
exit $status
