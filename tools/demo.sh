#!/usr/bin/env bash
# The main job on the bundled demo: the Windows program under Wine.
# Builds Brimwell, lays it out in build/demo/app beside its font and the demo
# catalogue, makes a demo game in build/demo/game and registers it in the
# project's own Wine prefix, then opens the window on the current display.
# Without a display it runs on Xvfb, takes a screenshot and says where it is.
# Wine's own output goes to build/demo/wine.log.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
source tools/display.sh
caption="Brimwell 1.0 BETA"
window_wait=60

# Every step says what it does; a failing one says what failed and what to try.
step() { echo "demo: $1..."; }
fail() {
  echo "demo: FAILED: $1" >&2
  shift
  for hint in "$@"; do echo "  $hint" >&2; done
  exit 1
}

# Anything else that fails unexpectedly still says what it was.
trap 'echo "demo: FAILED at line $LINENO: $BASH_COMMAND" >&2
      echo "  Wine'"'"'s output, if it got that far: build/demo/wine.log. Try: bash tools/setup-debian.sh, then run again." >&2' ERR

mkdir -p build
step "building the Windows program (the first run installs Debian packages and takes some minutes)"
bash tools/build.sh windows brimwell brimwell-cli brimwell-make-demo >build/demo-build.log 2>&1 ||
  fail "the build did not finish; its output is in build/demo-build.log:" \
       "$(tail -n 5 build/demo-build.log)" \
       "Try: bash tools/setup-debian.sh (needs root or sudo), then bash tools/build.sh windows"

demo="$root/build/demo"
rm -rf "$demo"
mkdir -p "$demo/app"
log="$demo/wine.log"
: >"$log"
export BRIMWELL_WINEPREFIX="$root/build/wineprefix"
export WINEDEBUG="${WINEDEBUG:-err+all,fixme-all}"
run() { tools/wine-run.sh "$@" >>"$log" 2>&1; }
win() { WINEPREFIX="$BRIMWELL_WINEPREFIX" winepath -w "$1" 2>>"$log"; }

if [ ! -f "$BRIMWELL_WINEPREFIX/system.reg" ]; then
  step "making the project's Wine prefix in build/wineprefix (once; up to a few minutes)"
fi
# wineboot returns before Wine has finished; wineserver -w waits for it.
run wineboot --init || true
WINEPREFIX="$BRIMWELL_WINEPREFIX" timeout 300 wineserver -w >>"$log" 2>&1 || true
[ -f "$BRIMWELL_WINEPREFIX/system.reg" ] ||
  fail "Wine did not make its prefix in build/wineprefix (Wine's output: $log)" \
       "Try: rm -rf build/wineprefix and run again; check that wine32 is installed (bash tools/setup-debian.sh)"

step "laying out the program and a demo game in build/demo"
cp "build/windows/Brimwell 1.0 Beta.exe" "build/windows/Worms 3D Font.ttf" "build/windows/Worms 3D Font license.txt" \
   build/windows/brimwell-cli.exe "$demo/app/"
run build/windows/brimwell-make-demo.exe "$(win "$demo/game")" "$(win "$demo/app")" \
    --previews ||
  fail "the demo game could not be made in $demo/game (Wine's output: $log)" \
       "Try: bash tools/build.sh windows, then run this again"
run reg add 'HKLM\SOFTWARE\CODEMASTERS\Worms 4 Mayhem' /v InstallDir /t REG_SZ /d "$(win "$demo/game")" /f /reg:32 ||
  fail "the demo game could not be registered in the Wine prefix (Wine's output: $log)" \
       "Try: rm -rf build/wineprefix and run again"

start_program() {
  # Without a display, Wine's session of the set-up steps started its desktop
  # process with none; let that session end first, so that the program
  # starts one of its own on the display.
  WINEPREFIX="$BRIMWELL_WINEPREFIX" timeout 60 wineserver -w >>"$log" 2>&1 || true
  (cd "$demo/app" && exec "$root/tools/wine-run.sh" "$demo/app/Brimwell 1.0 Beta.exe" >>"$log" 2>&1) &
  program=$!
}
no_window() {
  fail "the Brimwell window (caption \"$caption\") did not appear within $window_wait seconds on display $DISPLAY" \
       "Wine's output is in $log:" "$(tail -n 5 "$log")" \
       "Try: run again (a first run makes Wine's font cache), or rm -rf build/wineprefix and run again"
}

if [ -n "${DISPLAY:-}" ]; then
  step "opening Brimwell on $DISPLAY (the demo game is $demo/game)"
  start_program
  if command -v xdotool >/dev/null; then
    wait_for_window "$caption" "$window_wait" "$program" >/dev/null || { kill "$program" 2>/dev/null; no_window; }
    echo "demo: the window is open; close it to end the demo."
  fi
  wait "$program" || true
  exit 0
fi

step "no display here: running the window on Xvfb"
start_xvfb "$log" || fail "no X server for the window" "Try: bash tools/setup-debian.sh (installs xvfb)"
cleanup() {
  WINEPREFIX="$BRIMWELL_WINEPREFIX" wineserver -k 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
start_program
id=$(wait_for_window "$caption" "$window_wait" "$program") || no_window
# Pick a few hats as a player would, so the picture shows a preview.
menu=20
for item in 0 2 4; do
  xdotool mousemove --window "$id" 360 $((menu + 16 + 8 + 16 * item)) click --repeat 2 --delay 80 1
  # Apart, so that two double-clicks are never read as one triple click;
  # the last pause lets the window paint the selection.
  sleep 0.5
done
shot="$demo/screenshot.png"
rm -f "$shot"
# The root window is black around the program's window: trim it away.
import -window root "$shot.raw.png" 2>>"$log" &&
  convert "$shot.raw.png" -bordercolor black -border 1 -trim +repage "$shot" 2>>"$log" &&
  rm -f "$shot.raw.png" ||
  fail "the screenshot could not be taken (ImageMagick's output: $log)" \
       "Try: bash tools/setup-debian.sh (installs imagemagick)"
[ -s "$shot" ] || fail "no screenshot was written to $shot" "Try: run again; Wine's output is in $log"
echo "No display here, so Brimwell ran on Xvfb. Screenshot of its window: $shot"
