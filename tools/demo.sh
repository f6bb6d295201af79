#!/usr/bin/env bash
# The main job on the bundled demo: the Windows program under Wine.
# Builds Brimwell, lays it out in build/demo/app beside its font and the demo
# catalogue, makes a demo game in build/demo/game and registers it in the
# project's own Wine prefix, then opens the window on the current display.
# Without a display it runs on Xvfb, takes a screenshot and says where it is.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh windows >/dev/null
export BRIMWELL_WINEPREFIX="$PWD/build/wineprefix"
run() { tools/wine-run.sh "$@"; }
win() { WINEPREFIX="$BRIMWELL_WINEPREFIX" winepath -w "$1" 2>/dev/null; }
run wineboot --init >/dev/null 2>&1 || true

demo="$PWD/build/demo"
rm -rf "$demo"
mkdir -p "$demo/app"
cp "build/windows/Brimwell 1.0 Beta.exe" "build/windows/Worms 3D Font.ttf" "build/windows/Worms 3D Font license.txt" "$demo/app/"
run build/windows/brimwell-make-demo.exe "$(win "$demo/game")" "$(win "$demo/app")" --previews "$(win "$PWD/tools/demo_previews")"
run reg add 'HKLM\SOFTWARE\CODEMASTERS\Worms 4 Mayhem' /v InstallDir /t REG_SZ /d "$(win "$demo/game")" /f /reg:32 >/dev/null

if [ -n "${DISPLAY:-}" ]; then
  echo "Opening Brimwell on $DISPLAY (the demo game is $demo/game)."
  cd "$demo/app" && exec "$OLDPWD/tools/wine-run.sh" "$demo/app/Brimwell 1.0 Beta.exe"
fi

for n in $(seq 90 99); do [ -e "/tmp/.X$n-lock" ] || break; done
Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
export DISPLAY=":$n"
sleep 1
(cd "$demo/app" && "$OLDPWD/tools/wine-run.sh" "$demo/app/Brimwell 1.0 Beta.exe") & program=$!
sleep 8
# Pick a few hats as a player would, so the picture shows a preview.
if command -v xdotool >/dev/null; then
  id=$(xdotool search --name "Brimwell 1.0 BETA" | head -n 1)
  menu=20
  for item in 0 2 4; do
    xdotool mousemove --window "$id" 360 $((menu + 16 + 8 + 16 * item)) click --repeat 2 --delay 80 1
    sleep 1
  done
fi
shot="$demo/screenshot.png"
# The root window is black around the program's window: trim it away.
import -window root "$shot.raw.png" && convert "$shot.raw.png" -bordercolor black -border 1 -trim +repage "$shot" && rm -f "$shot.raw.png"
WINEPREFIX="$BRIMWELL_WINEPREFIX" wineserver -k 2>/dev/null || true
wait "$program" 2>/dev/null || true
echo "No display here, so Brimwell ran on Xvfb. Screenshot of its window: $shot"
