#!/usr/bin/env bash
# The Windows brimwell-cli on a game under Program Files (x86) of the Wine
# prefix, with the VirtualStore rule switched on for the test (Wine never
# virtualises a program, so Brimwell leaves it off there), as Brimwell
# applies it on Windows when started as administrator: with hand-made VirtualStore copies of the table, its backup,
# some slot models and the log, install, add, remove and restore change those
# copies and leave the real files as they were; a game without copies has
# its real files changed.
# Usage: virtual_store_end_to_end.sh CLI MAKE_DEMO RUNNER
set -u
cli="$1"; make_demo="$2"; runner="$3"
here="$(cd "$(dirname "$0")/.." && pwd)"
export WINEPREFIX="${BRIMWELL_WINEPREFIX:-$here/build/wineprefix}"
# Wine never virtualises, so Brimwell leaves the rule off there unless a test
# turns it on; this one stands for Windows.
export BRIMWELL_TEST_VIRTUAL_STORE_UNDER_WINE=1
work=$(mktemp -d)
failures=0; checks=0
check() { local what="$1"; shift; checks=$((checks + 1)); "$@" || { echo "FAILED: $what"; failures=$((failures + 1)); }; }
winvar() { $runner cmd /c "echo %$1%" | tr -d '\r'; }
unix() { winepath -u "$1" 2>/dev/null; }

program_files=$(winvar 'ProgramFiles(x86)')
[ "${program_files:0:1}" = % ] && program_files=$(winvar ProgramFiles)  # a 32-bit prefix
store_win="$(winvar LOCALAPPDATA)\\VirtualStore"
[ "${program_files:1:1}" = : ] && [ "${store_win:1:1}" = : ] || { echo "FAILED: the prefix's folders"; exit 1; }
game_win="$program_files\\Codemasters\\Worms 4 Mayhem $$"
plain_win="$program_files\\Codemasters\\Worms 4 Mayhem without copies $$"
app_win="$program_files\\Brimwell test $$"
copy_of() { echo "$store_win${1:2}"; }  # the VirtualStore copy of a Windows path
game=$(unix "$game_win"); plain=$(unix "$plain_win"); app=$(unix "$app_win")
store_game=$(unix "$(copy_of "$game_win")"); store_app=$(unix "$(copy_of "$app_win")")
store_plain=$(unix "$(copy_of "$plain_win")")
cleanup() {
  for d in "$game" "$plain" "$app" "$store_game" "$store_app" "$store_plain"; do
    case "$d" in ?*" $$") rm -rf "$d" ;; esac  # only the folders made here
  done
  rmdir "$(dirname "$game")" "$(dirname "$store_game")" 2>/dev/null  # Codemasters, when empty
  rm -rf "$work"
}
trap cleanup EXIT

$runner "$make_demo" "$game_win" "$app_win" >/dev/null || { echo "FAILED: demo game"; exit 1; }
$runner "$make_demo" "$plain_win" "$(winepath -w "$work/unused-app")" >/dev/null || { echo "FAILED: demo game"; exit 1; }
tweak=data/Tweak; table=$tweak/WormAttachments.xml; backup=$tweak/WormAttachmentsBACKUP.xml
slots=(data/Themes/Custom/Bank06/B06_Det_Detail05 data/Themes/Custom/Bank07/B07_Det_Detail01
       data/Themes/Custom/Bank07/B07_Det_Detail05)
cp "$game/$table" "$work/original.xml"; cp "$plain/$table" "$work/plain-original.xml"

# This player's copies, as Windows would have made them for the game and for
# earlier normal runs: the table, the pristine backup, three slot models the
# player's game shows differently, and the log.
mkdir -p "$store_game/$tweak" "$store_app"
cp "$game/$table" "$store_game/$table"
cp "$game/$table" "$store_game/$backup"
stand_ins=(Jester.xom Party.xom Tiara.xom)
for i in 0 1 2; do
  mkdir -p "$(dirname "$store_game/${slots[$i]}")"
  cp "$app/custom_hats/${stand_ins[$i]}" "$store_game/${slots[$i]}.xom"
done
printf 'an earlier run\r\n' >"$store_app/log.txt"
cp -r "$game" "$work/real-game"; cp -r "$app" "$work/real-app"; cp -r "$store_game" "$work/store-game"

run() { $runner "$cli" --app-dir "$app_win" --game-dir "$game_win" "$@"; }
installed() { run installed 2>/dev/null | tr -d '\r' | cut -f3 | tr '\n' ' '; }

check "where adds the table's VirtualStore copy" \
  test "$(run where | tr -d '\r')" = "$game_win"$'\n'"from --game-dir"$'\n'"table: $(copy_of "$game_win\\data\\Tweak\\WormAttachments.xml") (your VirtualStore copy)"

run install Santa.xom Halo.xom >/dev/null 2>"$work/err"; status=$?
check "install succeeds: $(cat "$work/err")" test "$status" -eq 0
check "... into the table's copy" grep -q 'id="WXFE.A.Hat.Halo-0"' "$store_game/$table"
check "... the slots' copies hold the hats" \
  bash -c "cmp -s '$app/custom_hats/Santa.xom' '$store_game/${slots[0]}.xom' && cmp -s '$app/custom_hats/Halo.xom' '$store_game/${slots[1]}.xom'"
check "... keeping the models the player's game showed" cmp -s "$app/custom_hats/Jester.xom" "$store_game/${slots[0]}BACKUP.xom"
check "... the log's copy gains the records" test "$(grep -c 'has been added' "$store_app/log.txt")" -eq 2
check "... after its earlier line" grep -q '^an earlier run' "$store_app/log.txt"
check "... and the marker lies beside it" test -f "$store_app/backup.cfg"

run add Fez.xom >/dev/null 2>"$work/err"; status=$?
check "add succeeds: $(cat "$work/err")" test "$status" -eq 0 -a "$(installed)" = "Santa.xom Halo.xom Fez.xom "
check "... into the copies" bash -c "grep -q 'id=\"WXFE.A.Hat.Fez-0\"' '$store_game/$table' && cmp -s '$app/custom_hats/Fez.xom' '$store_game/${slots[2]}.xom'"
run remove Halo.xom >/dev/null 2>"$work/err"; status=$?
check "remove succeeds: $(cat "$work/err")" test "$status" -eq 0 -a "$(installed)" = "Santa.xom Fez.xom "
check "... the freed slot's copy holds the player's model again" cmp -s "$app/custom_hats/Tiara.xom" "$store_game/${slots[2]}.xom"
out=$(run restore 2>"$work/err"); status=$?
check "restore succeeds: $(cat "$work/err")" test "$status" -eq 0 -a "${out%$'\r'}" = "Your original file(s) were restored."
check "... the table's copy is the original" cmp -s "$store_game/$table" "$work/original.xml"
for i in 0 1 2; do
  check "... slot $((i + 1))'s copy holds the player's model" cmp -s "$app/custom_hats/${stand_ins[$i]}" "$store_game/${slots[$i]}.xom"
done
check "the real game files were never touched" diff -r "$work/real-game" "$game"
check "nor the program's real folder" diff -r "$work/real-app" "$app"
check "no temporary file is left" test -z "$(find "$game" "$app" "$store_game" "$store_app" -name '*.brimwell-tmp')"

# A journal in this user's VirtualStore is this user's word only: a run that
# applies the rule itself (as administrator) never finishes it.
journal="$store_game/$tweak/BrimwellJournal.txt"
printf 'a new table' >"$store_game/$table.1-2-ab.brimwell-tmp"
printf 'Brimwell journal 2\ntable\nWormAttachments.xml.1-2-ab.brimwell-tmp\nWormAttachments.xml.1-3-cd.brimwell-tmp\nend\n' >"$journal"
cp -r "$store_game" "$work/store-game-journal"
run installed >/dev/null 2>"$work/err"
check "installed does not finish a VirtualStore journal as administrator: $(cat "$work/err")" grep -q 'not as administrator' "$work/err"
run install Santa.xom >/dev/null 2>"$work/err"; status=$?
check "install refuses to: $(cat "$work/err")" test "$status" -ne 0
check "... naming the journal's copy" grep -q 'BrimwellJournal.txt' "$work/err"
check "... and changes nothing" diff -r "$work/store-game-journal" "$store_game"
rm -f "$journal" "$store_game/$table.1-2-ab.brimwell-tmp"

# Without copies the real files are the game's.
by_plain() { $runner "$cli" --app-dir "$app_win" --game-dir "$plain_win" "$@"; }
check "where names no copy for a game without one" \
  test "$(by_plain where | tr -d '\r')" = "$plain_win"$'\n'"from --game-dir"
by_plain install Santa.xom >/dev/null 2>"$work/err"; status=$?
check "install without copies succeeds: $(cat "$work/err")" test "$status" -eq 0
check "... and changes the real table" grep -q 'id="WXFE.A.Hat.Santa-0"' "$plain/$table"
check "... and its real slot model" cmp -s "$app/custom_hats/Santa.xom" "$plain/${slots[0]}.xom"
check "... making no copy of them" test ! -e "$store_plain/$table" -a ! -e "$store_plain/${slots[0]}.xom"
by_plain restore >/dev/null 2>"$work/err"; status=$?
check "restore without copies succeeds" test "$status" -eq 0
check "... and puts the real table back" cmp -s "$plain/$table" "$work/plain-original.xml"

# Without the test's switch, under Wine, the rule is off: the game there reads
# the real files, so those are the ones changed, whatever copies lie about.
mkdir -p "$store_plain/$tweak"
printf 'a stale copy' >"$store_plain/$table"
env -u BRIMWELL_TEST_VIRTUAL_STORE_UNDER_WINE $runner "$cli" --app-dir "$app_win" --game-dir "$plain_win" \
  install Halo.xom >/dev/null 2>"$work/err"; status=$?
check "under Wine without the switch install succeeds: $(cat "$work/err")" test "$status" -eq 0
check "... and changes the real table" grep -q 'id="WXFE.A.Hat.Halo-0"' "$plain/$table"
check "... never the copy" test "$(cat "$store_plain/$table")" = "a stale copy"

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
