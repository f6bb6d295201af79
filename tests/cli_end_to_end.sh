#!/usr/bin/env bash
# Drives the real brimwell-cli on a generated demo game, as a player or a
# script would: list, install 17 hats, refusals, restore; the installed set
# (installed, add, remove) and import.
# Usage: cli_end_to_end.sh CLI MAKE_DEMO [RUNNER]   (RUNNER: e.g. the Wine wrapper)
set -u
cli="$1"; make_demo="$2"; runner="${3:-}"
# Under Wine, winepath and every Wine program use the runner's prefix.
if [ -n "$runner" ]; then
  export WINEPREFIX="${BRIMWELL_WINEPREFIX:-$(cd "$(dirname "$0")/.." && pwd)/build/wineprefix}"
fi
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
failures=0; checks=0
check() { # description, then a command that must succeed
  local what="$1"; shift
  checks=$((checks + 1))
  if "$@"; then :; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
# Paths as the program sees them: Windows programs under Wine get drive paths.
native() { if [ -n "$runner" ]; then winepath -w "$1" 2>/dev/null; else echo "$1"; fi; }
run() { $runner "$cli" --app-dir "$(native "$work/app")" --game-dir "$(native "$work/game")" "$@"; }
# says WANT COMMAND...: the command succeeds and prints WANT (its CR LF line
# ends read as LF). Its exit status is checked before its output is read.
says() {
  local want="$1" text; shift
  text=$("$@" 2>"$work/err") || { echo "  ($* exited with $?: $(cat "$work/err"))"; return 1; }
  [ "${text//$'\r'/}" = "$want" ] || { echo "  ($* said: ${text//$'\r'/})"; return 1; }
}
# installed_is FIELDS WANT: installed succeeds, and its lines cut to FIELDS,
# tabs shown as ':' and each line ended by a space, read WANT.
installed_is() {
  local text; text=$(run installed 2>"$work/err") || { echo "  (installed exited with $?: $(cat "$work/err"))"; return 1; }
  local shown; shown=$(printf '%s' "${text//$'\r'/}" | cut -f"$1" | tr '\t\n' ': ')
  [ "$shown" = "$2" ] || { echo "  (installed: $shown)"; return 1; }
}

$runner "$make_demo" "$(native "$work/game")" "$(native "$work/app")" || { echo "FAILED: demo game"; exit 1; }
table="$work/game/data/Tweak/WormAttachments.xml"
backup="$work/game/data/Tweak/WormAttachmentsBACKUP.xml"
cp "$table" "$work/original.xml"
cp -r "$work/game" "$work/before"  # the game's own files, to compare with after the runs
cp "$work/app/custom_hats/Halo.xom" "$work/before-halo.xom"

listing=$(run list 2>"$work/err"); status=$?; listing=${listing//$'\r'/}
check "list succeeds" test "$status" -eq 0
check "list shows the 20 demo hats" test "$(printf '%s\n' "$listing" | wc -l)" -eq 20
check "list pairs file and hat name" grep -qxF "$(printf 'Pilot.new.xom\tPilot')" <<<"$listing"
check "options may follow the command" says "$listing" $runner "$cli" list --app-dir "$(native "$work/app")"
check "where names the folder given with --game-dir" says "$(native "$work/game")"$'\n'"from --game-dir" run where

mapfile -t hats < <(printf '%s\n' "$listing" | cut -f1 | head -n 17)
out=$(run install "${hats[@]}" 2>"$work/err"); status=$?
check "install of 17 hats succeeds" test "$status" -eq 0
check "install names slot 17" grep -q "in slot 17, mesh D10_05" <<<"$out"
check "a pipe gets one line per copy" \
  grep -qF 'Fez.xom -> data\Themes\Custom\Bank08\B08_Det_Detail02.xom: ready' "$work/err"
check "... 17 of them" test "$(grep -c ': ready.\?$' "$work/err")" -eq 17
check "... and no progress line redrawn with carriage returns" bash -c "! grep -q $'\\r.' '$work/err'"
[ -z "$runner" ] && check "... nor any carriage return at all" bash -c "! grep -q $'\\r' '$work/err'"
check "backup is the original table" cmp -s "$backup" "$work/original.xml"
check "the backup marker names the game folder" test "$(cat "$work/app/backup.cfg")" = "$(native "$work/game")"
check "log has 17 CR LF records" test "$(grep -c $'has been added. -----","\\[.*\\]","\\[.*\\]"\r$' "$work/app/log.txt")" -eq 17
diff "$work/original.xml" "$table" >"$work/diff"
check "the table only gains lines" test "$(grep -c '^<' "$work/diff")" -eq 0
check "119 entries in 578 new lines" test "$(grep -c '^>' "$work/diff")" -eq 578
slots=(Bank06/B06_Det_Detail05 Bank07/B07_Det_Detail01 Bank07/B07_Det_Detail05 Bank08/B08_Det_Detail01
       Bank08/B08_Det_Detail02 Bank08/B08_Det_Detail03 Bank08/B08_Det_Detail04 Bank08/B08_Det_Detail05
       Bank09/B09_Det_Detail01 Bank09/B09_Det_Detail02 Bank09/B09_Det_Detail03 Bank09/B09_Det_Detail04
       Bank09/B09_Det_Detail05 Bank10/B10_Det_Detail02 Bank10/B10_Det_Detail03 Bank10/B10_Det_Detail04
       Bank10/B10_Det_Detail05)
for i in "${!slots[@]}"; do
  slot="$work/game/data/Themes/Custom/${slots[$i]}"
  check "slot $((i + 1)) holds ${hats[$i]}" cmp -s "$work/app/custom_hats/${hats[$i]}" "$slot.xom"
  check "slot $((i + 1)) keeps the game's own model" \
    cmp -s "${slot}BACKUP.xom" "$work/before/data/Themes/Custom/${slots[$i]}.xom"
done
check "no temporary file is left" test -z "$(find "$work" -name '*.brimwell-tmp')"

run install "${hats[@]}" Tiara.xom >/dev/null 2>"$work/err"; status=$?
check "an 18th hat is refused with status 1" test "$status" -eq 1
check "... and says why" grep -q "You can't add more than 17 hats" "$work/err"
run install Santa.xom Santa.xom >/dev/null 2>"$work/err"; status=$?
check "a duplicate is refused" test "$status" -eq 1
check "... and says why" grep -q "This hat is already selected (Santa.xom)" "$work/err"
run frobnicate >/dev/null 2>&1; status=$?
check "a usage error exits with 2" test "$status" -eq 2

out=$(run restore); status=$?
check "restore succeeds" test "$status" -eq 0 -a "${out%$'\r'}" = "Your original file(s) were restored."
check "restore puts the table back" cmp -s "$table" "$work/original.xml"
for slot in "${slots[@]}"; do
  check "restore puts the game's own model back: $slot" \
    cmp -s "$work/game/data/Themes/Custom/$slot.xom" "$work/before/data/Themes/Custom/$slot.xom"
done


# The installed set: what the game has, kept from run to run.
check "nothing is installed after a restore" installed_is 1-4 ""
run install Santa.xom Halo.xom Fez.xom >/dev/null 2>&1; status=$?
check "three hats are installed" test "$status" -eq 0
check "installed lists slot, hat, file and mesh" \
  installed_is 1-4 "1:Santa:Santa.xom:D06_05 2:Halo:Halo.xom:D07_01 3:Fez:Fez.xom:D07_05 "
out=$(run add Bunny.xom Pilot.new.xom 2>"$work/err"); status=$?
check "add succeeds" test "$status" -eq 0
check "add keeps the three and adds two" installed_is 3 "Santa.xom Halo.xom Fez.xom Bunny.xom Pilot.new.xom "
check "... and the table carries all five" test "$(grep -c 'id="WXFE.A.Hat.[A-Za-z]*-0"' "$table")" -eq "$(($(grep -c 'id="WXFE.A.Hat.[A-Za-z]*-0"' "$work/original.xml") + 5))"
run add Halo.xom >/dev/null 2>"$work/err"; status=$?
check "adding an installed hat is refused" test "$status" -eq 1
check "... and says it is installed" grep -q '"Halo.xom" is already installed, in slot 2' "$work/err"
out=$(run remove Halo.xom Fez.xom 2>"$work/err"); status=$?
check "remove succeeds" test "$status" -eq 0
check "remove keeps the others in order" installed_is 1,3 "1:Santa.xom 2:Bunny.xom 3:Pilot.new.xom "
check "... and the log records each hat taken out, as the added ones" \
  test "$(tail -n 5 "$work/app/log.txt" | grep -c $'^"----- The hat: \\(Halo\\|Fez\\) has been removed. -----","\\[.*\\]","\\[.*\\]"\r$')" -eq 2
for slot in "${slots[@]:3:2}"; do
  check "the freed slot holds the game's own model again: $slot" \
    cmp -s "$work/game/data/Themes/Custom/$slot.xom" "$work/before/data/Themes/Custom/$slot.xom"
done
run remove Tiara.xom >/dev/null 2>"$work/err"; status=$?
check "removing a hat that is not installed is refused" test "$status" -eq 1
check "... and says so" grep -q '"Tiara.xom" is not installed' "$work/err"

# import: models with their previews into the catalogue.
mkdir -p "$work/drop/pack"
cp "$work/app/custom_hats/Tiara.xom" "$work/drop/Crown2.xom"; echo picture >"$work/drop/Crown2.jpg"
echo notes >"$work/drop/notes.txt"
cp "$work/app/custom_hats/Santa.xom" "$work/drop/Santa.xom"       # the same bytes as the catalogue's
cp "$work/app/custom_hats/Jester.xom" "$work/drop/pack/Halo.xom"  # other bytes than the catalogue's
cp "$work/app/custom_hats/Party.xom" "$work/drop/pack/Visor.xom"
out=$(run import "$(native "$work/drop/Crown2.xom")" "$(native "$work/drop/Crown2.jpg")" \
  "$(native "$work/drop/notes.txt")" "$(native "$work/drop/Santa.xom")" 2>"$work/err"); status=$?
check "import refuses what is not a model, with status 1" test "$status" -eq 1
check "... naming it" grep -q "notes.txt" "$work/err"
check "... and not the preview given with its model" bash -c "! grep -q 'Crown2.jpg' '$work/err'"
check "import copies the model" cmp -s "$work/drop/Crown2.xom" "$work/app/custom_hats/Crown2.xom"
check "... and its preview" cmp -s "$work/drop/Crown2.jpg" "$work/app/custom_hats/Crown2.jpg"
check "... and nothing else" test ! -e "$work/app/custom_hats/notes.txt"
check "a model already there is reported" grep -q "Already in the catalogue: Santa.xom" <<<"$out"
run import "$(native "$work/drop/pack")" >/dev/null 2>"$work/err"; status=$?
check "other bytes under a known name are kept without --replace" test "$status" -eq 1 -a -n "$(grep -- --replace "$work/err")"
check "... the catalogue's file stays" cmp -s "$work/app/custom_hats/Halo.xom" "$work/before-halo.xom"
check "... the folder's other model is imported" cmp -s "$work/drop/pack/Visor.xom" "$work/app/custom_hats/Visor.xom"
run import --replace "$(native "$work/drop/pack")" >/dev/null 2>&1; status=$?
check "import --replace replaces it" test "$status" -eq 0
check "... with the new bytes" cmp -s "$work/drop/pack/Halo.xom" "$work/app/custom_hats/Halo.xom"
run add Crown2.xom >/dev/null 2>&1; status=$?
check "an imported hat can be added" test "$status" -eq 0
check "... and is listed last" installed_is 3 "Santa.xom Bunny.xom Pilot.new.xom Crown2.xom "

out=$(run remove Santa.xom Bunny.xom Pilot.new.xom Crown2.xom 2>"$work/err"); status=$?
check "removing the last hats restores the originals" test "$status" -eq 0 -a "${out%$'\r'}" = "Your original file(s) were restored."
check "... the table" cmp -s "$table" "$work/original.xml"
check "... and nothing is installed" installed_is 1-4 ""

# Without --game-dir the program off Windows looks in the Wine prefixes of
# $HOME: here a 32-bit ~/.wine with the game on C:.
if [ -z "$runner" ]; then
  prefix="$work/home/.wine"; in_prefix="$prefix/drive_c/Games/Worms 4 Mayhem"
  mkdir -p "$prefix/dosdevices" && ln -s ../drive_c "$prefix/dosdevices/c:"
  printf '%s\n' 'WINE REGISTRY Version 2' '#arch=win32' '[Software\\Codemasters\\Worms 4 Mayhem] 1700000000' \
    '"InstallDir"="C:\\Games\\Worms 4 Mayhem"' >"$prefix/system.reg"
  "$make_demo" "$in_prefix" "$work/app-home" >/dev/null || echo "FAILED: demo game in a prefix"
  at_home() { env -u WINEPREFIX HOME="$1" "$cli" --app-dir "$work/app-home" "${@:2}"; }
  out=$(at_home "$work/home" where 2>"$work/err"); status=$?
  check "where finds the game in ~/.wine" test "$status" -eq 0 -a "$out" = "$in_prefix"$'\n'"from the Wine prefix $prefix"
  at_home "$work/home" install Fez.xom >/dev/null 2>"$work/err"; status=$?
  check "... install uses it" test "$status" -eq 0
  check "... and changes that game's table" grep -q 'id="WXFE.A.Hat.Fez-0"' "$in_prefix/data/Tweak/WormAttachments.xml"
  mkdir -p "$work/nobody"
  at_home "$work/nobody" where >/dev/null 2>"$work/err"; status=$?
  check "without a game in any prefix where is refused with status 1" test "$status" -eq 1
  check "... saying how to give the folder" grep -q -- "--game-dir DIR, or choose it in the Game menu" "$work/err"
  check "... and speaking of no registry" bash -c "! grep -qi registry '$work/err'"
fi

# Without --game-dir the Windows program asks the game's registry entry.
if [ -n "$runner" ]; then
  key='HKLM\SOFTWARE\CODEMASTERS\Worms 4 Mayhem'
  team17='HKLM\SOFTWARE\Team17 Software Ltd\Worms 4 Mayhem'
  registry() { $runner reg "$@" /reg:32 >/dev/null 2>&1; }
  by_registry() { $runner "$cli" --app-dir "$(native "$work/app")" "$@"; }
  registry delete "$key" /f
  registry delete "$team17" /f
  by_registry install Fez.xom >/dev/null 2>"$work/err"; status=$?
  check "without the registry entry install is refused with status 1" test "$status" -eq 1
  check "... saying the game was not found and how to name it" \
    grep -q "Worms 4 Mayhem was not found in the registry; give the game's folder with --game-dir DIR" "$work/err"
  check "... and the table is untouched" cmp -s "$table" "$work/original.xml"
  registry add "$key" /v Version /t REG_SZ /d 1.0 /f
  by_registry install Fez.xom >/dev/null 2>"$work/err"; status=$?
  check "an entry without InstallDir is refused with status 1" test "$status" -eq 1
  check "... saying so" grep -q "the game's registry entry has no InstallDir value" "$work/err"
  registry add "$key" /v InstallDir /t REG_SZ /d "$(native "$work/game")" /f
  out=$(by_registry install Fez.xom 2>"$work/err"); status=$?
  check "with the entry install finds the game" test "$status" -eq 0
  check "... where says so" says "$(native "$work/game")"$'\n'"from the registry key $key" by_registry where
  check "... and changes that game's table" grep -q 'id="WXFE.A.Hat.Fez-0"' "$table"
  out=$(by_registry restore 2>"$work/err"); status=$?
  check "... restore too" test "$status" -eq 0 -a "${out%$'\r'}" = "Your original file(s) were restored."
  check "... and puts its table back" cmp -s "$table" "$work/original.xml"
  registry delete "$key" /f
  registry add "$team17" /v InstallDir /t REG_SZ /d "$(native "$work/game")" /f
  check "the Team17 key alone names the game too" \
    says "$(native "$work/game")"$'\n'"from the registry key $team17" by_registry where
  registry delete "$team17" /f
fi

# Files another program holds (the game, a scanner): a run changes every
# file or none, says "in use" with the remedy, and waits out a short hold.
if [ -n "$runner" ] && [ -n "${BRIMWELL_FILE_HOLDER:-}" ]; then
  held="$work/held"
  $runner "$make_demo" "$(native "$held/game")" "$(native "$held/app")" >/dev/null || echo "FAILED: demo game to hold"
  hrun() { $runner "$cli" --app-dir "$(native "$held/app")" --game-dir "$(native "$held/game")" "$@"; }
  state() { (cd "$held" && find . -type f ! -name Brimwell.lock -exec md5sum {} + | sort -k2); }
  # hold FILE SHARE MS: another program opens FILE; back once it holds it.
  hold() {
    coproc HOLDER { $runner "$BRIMWELL_FILE_HOLDER" "$(native "$1")" "$2" "$3"; }
    local line; read -r line <&"${HOLDER[0]}"
  }
  let_go() { echo >&"${HOLDER[1]}"; wait "${HOLDER_PID:-}" 2>/dev/null; }
  in_use='is in use by another program. If Worms 4 Mayhem is running, close it, then try again.'
  # held_run WHAT FILE SHARE COMMAND...: the command fails naming FILE as in use, and changes nothing.
  held_run() {
    local what="$1" file="$2" share="$3"; shift 3
    state >"$work/state-before"
    hold "$file" "$share" 0
    hrun "$@" >"$work/out" 2>"$work/err"; local status=$?
    let_go
    check "$what: refused with status 1" test "$status" -eq 1
    check "$what: says the file is in use, with the remedy" grep -qF "$(basename "$file") $in_use" "$work/err"
    check "$what: never \"reinstall\"" bash -c "! grep -qi reinstall '$work/err'"
    check "$what: no copy said to have failed" bash -c "! grep -q ': failed' '$work/err'"
    state >"$work/state-after"
    check "$what: every file as before" cmp -s "$work/state-before" "$work/state-after"
  }
  tweak="$held/game/data/Tweak"; custom="$held/game/data/Themes/Custom"
  held_run "install, a slot held without sharing" "$custom/Bank07/B07_Det_Detail01.xom" none \
    install Santa.xom Halo.xom Fez.xom
  hrun install Santa.xom Halo.xom >/dev/null 2>&1 || echo "FAILED: install before the holds"
  held_run "add, the table held with read and write shared" "$tweak/WormAttachments.xml" readwrite add Fez.xom
  held_run "remove, a kept original held" "$custom/Bank07/B07_Det_Detail01BACKUP.xom" none remove Halo.xom
  held_run "restore, a kept original held" "$custom/Bank06/B06_Det_Detail05BACKUP.xom" none restore
  cp "$held/app/custom_hats/Jester.xom" "$work/Halo.xom"
  held_run "import --replace, the catalogue's model held" "$held/app/custom_hats/Halo.xom" read \
    import --replace "$(native "$work/Halo.xom")"
  # The log only describes the run: held, the run still succeeds and warns.
  hold "$held/app/log.txt" none 0
  hrun add Fez.xom >"$work/out" 2>"$work/err"; status=$?
  let_go
  check "add with the log held succeeds" test "$status" -eq 0
  check "... prints its result lines" grep -q 'Installed "Fez" (Fez.xom) in slot 3' "$work/out"
  check "... and warns that the log is in use" grep -qF "log.txt $in_use" "$work/err"
  # A scanner's short hold is waited out.
  hold "$tweak/WormAttachments.xml" none 1500
  hrun remove Fez.xom >/dev/null 2>"$work/err"; status=$?
  wait "${HOLDER_PID:-}" 2>/dev/null  # bash drops the name once the holder has ended
  check "a table held for 1.5 s is waited out: $(cat "$work/err")" test "$status" -eq 0
  check "... and Fez left the game" bash -c "! grep -q 'WXFE.A.Hat.Fez-0' '$tweak/WormAttachments.xml'"
fi

# Brimwell unpacked into the game's own folder: one folder, one lock.
$runner "$make_demo" "$(native "$work/together")" "$(native "$work/together")" >/dev/null ||
  { echo "FAILED: demo game with the program in it"; exit 1; }
together() { $runner "$cli" --app-dir "$(native "$work/together")" --game-dir "$(native "$work/together")" "$@"; }
together install Santa.xom >/dev/null 2>"$work/err"; status=$?
check "the program in the game's folder installs" test "$status" -eq 0
check "... into that game" grep -q 'id="WXFE.A.Hat.Santa-0"' "$work/together/data/Tweak/WormAttachments.xml"
together restore >/dev/null 2>"$work/err"; status=$?
check "... and restores" test "$status" -eq 0
check "... the game's table" \
  cmp -s "$work/together/data/Tweak/WormAttachments.xml" "$work/together/data/Tweak/WormAttachmentsBACKUP.xml"
check "... leaving no lock file" test ! -e "$work/together/Brimwell.lock"

# preview: a hat's picture drawn from its model, beside it by default; pack
# draws one for a hat that has none.
starts_with() { [ "$(head -c "${#2}" "$1" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = "$(printf '%s' "$2" | od -An -tx1 | tr -d ' \n')" ]; }
hats="$work/app/custom_hats"
rm -f "$hats/Fez.jpg" "$hats/Santa.jpg"
run preview "$(native "$hats/Fez.xom")" >/dev/null 2>"$work/err"; status=$?
check "preview draws a hat" test "$status" -eq 0
check "... into <hat name>.jpg beside its model, a JPEG" starts_with "$hats/Fez.jpg" $'\xff\xd8\xff'
cp "$hats/Fez.jpg" "$work/fez-drawn.jpg"
: >"$hats/Fez.jpg"
run preview "$(native "$hats/Fez.xom")" >/dev/null 2>"$work/err"; status=$?
check "a second preview is refused with status 1" test "$status" -eq 1
check "... saying how to replace it" grep -qF "already exists; give --replace to draw over it" "$work/err"
check "... and the picture there is kept" test ! -s "$hats/Fez.jpg"
run preview --replace "$(native "$hats/Fez.xom")" >/dev/null 2>"$work/err"; status=$?
check "with --replace it is drawn again, the same" cmp -s "$hats/Fez.jpg" "$work/fez-drawn.jpg"
run preview "$(native "$hats/Fez.xom")" "$(native "$work/fez.png")" >/dev/null 2>"$work/err"; status=$?
check "preview FILE OUT.png writes a PNG" starts_with "$work/fez.png" $'\x89PNG'
printf 'MOIK' >"$work/Broken.xom"
run preview "$(native "$work/Broken.xom")" >/dev/null 2>"$work/err"; status=$?
check "a file that is no model is refused with status 1" test "$status" -eq 1
check "... naming it, and no picture is written" \
  bash -c "grep -q '^brimwell-cli: Broken.xom ' '$work/err' && test ! -e '$work/Broken.jpg'"
run pack "$(native "$work/santa.zip")" Santa.xom >/dev/null 2>"$work/err"; status=$?
check "pack of a hat without a preview succeeds" test "$status" -eq 0
check "... and holds its preview, drawn" bash -c "unzip -p '$work/santa.zip' Santa.jpg | head -c 3 | od -An -tx1 | grep -q 'ff d8 ff'"
check "... without writing it into the catalogue" test ! -e "$hats/Santa.jpg"

# play: the game's program starts in the game's folder; nothing waits for it.
# Its stand-in writes started.txt there: a program under Wine; off Windows a
# stand-in wine, which also says which prefix it was given.
started_within() { # FILE: the stand-in has written it within 30 s
  for _ in $(seq 150); do [ -s "$1" ] && return 0; sleep 0.2; done
  echo "  ($1 was not written)"; return 1
}
run play >/dev/null 2>"$work/err"; status=$?
check "play without the game's program is refused with status 1" test "$status" -eq 1
check "... saying it is missing" grep -qF "Worms 4 Mayhem.exe is not in the game's folder" "$work/err"
if [ -n "$runner" ]; then
  cp "${BRIMWELL_STAND_IN_GAME:?the stand-in game program}" "$work/game/Worms 4 Mayhem.exe"
  run play >/dev/null 2>"$work/err"; status=$?
  check "play starts the game's program" test "$status" -eq 0
  check "... in the game's folder" started_within "$work/game/started.txt"
  check "... as Worms 4 Mayhem.exe" grep -qi 'Worms 4 Mayhem.exe' "$work/game/started.txt"
else
  prefix="$work/prefix with space"
  game="$prefix/drive_c/Games/W4M; \$(touch injected)"
  mkdir -p "$prefix/drive_c/Games" "$work/bin"
  : >"$prefix/system.reg"
  cp -r "$work/game" "$game"
  : >"$game/WORMS 4 MAYHEM.EXE"
  printf '#!/bin/sh\nprintf "%%s\\n" "$WINEPREFIX" "$(pwd -P)" "$@" >started.txt\n' >"$work/bin/wine"
  chmod +x "$work/bin/wine"
  in_prefix() { PATH="$1" "$cli" --app-dir "$work/app" --game-dir "$game" play; }
  in_prefix /nonexistent >/dev/null 2>"$work/err"; status=$?
  check "play without wine on the PATH is refused with status 1" test "$status" -eq 1
  check "... saying how to start the game by hand" \
    grep -qF "WINEPREFIX=\"$prefix\" wine \"$game/WORMS 4 MAYHEM.EXE\"" "$work/err"
  in_prefix "$work/bin:$PATH" >/dev/null 2>"$work/err"; status=$?
  check "play starts the game with wine" test "$status" -eq 0
  check "... in the game's prefix and folder, the program's path passed whole" started_within "$game/started.txt" &&
    check "... as it lies, in any letter case" \
      test "$(cat "$game/started.txt")" = "$prefix"$'\n'"$game"$'\n'"$game/WORMS 4 MAYHEM.EXE"
  check "... and no shell read the path" test ! -e "$game/injected" -a ! -e injected
  cp "$game/WORMS 4 MAYHEM.EXE" "$work/game/"
  "$cli" --app-dir "$work/app" --game-dir "$work/game" play >/dev/null 2>"$work/err"; status=$?
  check "a game in no Wine prefix is refused with status 1" test "$status" -eq 1
  check "... saying how to start it" grep -qF "WINEPREFIX=<the prefix> wine" "$work/err"
fi

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
