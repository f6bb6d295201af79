#!/usr/bin/env bash
# Builds the setup program with a demo starter catalogue, installs it
# silently under Wine, checks the installed layout file by file, starts the
# installed program, installs again over it, uninstalls silently and checks
# what was removed and what was left.
# Usage: setup_end_to_end.sh PROGRAM_DIR DRIVER MAKE_DEMO RUNNER
set -u
program_dir="$1"; driver="$2"; make_demo="$3"; runner="$4"
here="$(cd "$(dirname "$0")/.." && pwd)"
work=$(mktemp -d); trap 'rm -rf "$work"; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null' EXIT
failures=0; checks=0
check() { local what="$1"; shift; checks=$((checks + 1)); "$@" || { echo "FAILED: $what"; failures=$((failures + 1)); }; }
win() { winepath -w "$1" 2>/dev/null; }

# A starter catalogue of placeholders: four hats, one without a preview.
$runner "$make_demo" "$(win "$work/game")" "$(win "$work/demo")" >/dev/null || exit 1
mkdir -p "$work/starter"
for hat in Santa Pumpkin Halo Wizard; do cp "$work/demo/custom_hats/$hat.xom" "$work/starter/"; done
for hat in Santa Pumpkin Halo; do cp "$here/tools/demo_previews/$hat.jpg" "$work/starter/"; done
setup="$work/Brimwell 1.0 Beta Setup.exe"
BRIMWELL_PROGRAM_DIR="$program_dir" bash "$here/tools/package.sh" "$work/starter" "$setup" >"$work/package.log" 2>&1
check "the setup program is built" test -s "$setup"
check "the build names the listed hats that are absent" grep -q "lacks 10 of the 13 listed hats" "$work/package.log"
check "a model without its preview is left out, and said" grep -q "Wizard.xom has no preview" "$work/package.log"

# No spaces: /D= takes the rest of the command line, and Wine would quote it.
target="$work/Programs/Brimwell"
$runner "$setup" /S "/D=$(win "$target")"
installed=(
  "Brimwell 1.0 Beta.exe" "Worms 3D Font.ttf" "Worms 3D Font license.txt" "Readme.txt" "background.jpg" "logo.jpg"
  "custom_hats/Santa.xom" "custom_hats/Santa.jpg" "custom_hats/Pumpkin.xom" "custom_hats/Pumpkin.jpg"
  "custom_hats/Halo.xom" "custom_hats/Halo.jpg" "Uninstall.exe")
for f in "${installed[@]}"; do check "installed: $f" test -f "$target/$f"; done
check "the program is the one built" cmp -s "$target/Brimwell 1.0 Beta.exe" "$program_dir/Brimwell 1.0 Beta.exe"
check "exactly these files, nothing else" test "$(cd "$target" && find . -type f | wc -l)" -eq "${#installed[@]}"
check "no backup.cfg and no log.txt ship" test ! -e "$target/backup.cfg" -a ! -e "$target/log.txt"
check "the Readme has CR LF line ends" test "$(grep -c $'\r$' "$target/Readme.txt")" -eq "$(wc -l < "$target/Readme.txt")"
check "the uninstaller is in the list of installed programs" \
  $runner reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Brimwell 1.0 Beta' /v UninstallString

if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 99); do [ -e "/tmp/.X$n-lock" ] || break; done
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
  export DISPLAY=":$n"; sleep 1
fi
check "the installed program shows its window with the shipped catalogue" \
  $runner "$driver" --catalogue 3 "$(win "$target/Brimwell 1.0 Beta.exe")" "$(win "$target")"

# What the program makes while it runs, and a hat the player added.
: > "$target/backup.cfg"; echo "a record" > "$target/log.txt"; echo "mine" > "$target/custom_hats/Mine.xom"
$runner "$setup" /S "/D=$(win "$target")"
check "installing again over an earlier installation works" test -f "$target/Brimwell 1.0 Beta.exe" -a -f "$target/custom_hats/Santa.xom"
check "... and keeps the player's files" test -f "$target/backup.cfg" -a -f "$target/log.txt" -a -f "$target/custom_hats/Mine.xom"

$runner "$target/Uninstall.exe" /S
for _ in $(seq 1 100); do [ -e "$target/Uninstall.exe" ] || break; sleep 0.3; done
for f in "${installed[@]}"; do check "uninstalled: $f" test ! -e "$target/$f"; done
for f in backup.cfg log.txt custom_hats/Mine.xom; do check "left for the player: $f" test -f "$target/$f"; done
check "the entry in the list of installed programs is gone" \
  bash -c "! $runner reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Brimwell 1.0 Beta' >/dev/null 2>&1"

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
