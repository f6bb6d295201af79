#!/usr/bin/env bash
# Drives the real brimwell-cli on a generated demo game, as a player or a
# script would: list, install 17 hats, refusals, restore.
# Usage: cli_end_to_end.sh CLI MAKE_DEMO [RUNNER]   (RUNNER: e.g. the Wine wrapper)
set -u
cli="$1"; make_demo="$2"; runner="${3:-}"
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

$runner "$make_demo" "$(native "$work/game")" "$(native "$work/app")" || { echo "FAILED: demo game"; exit 1; }
table="$work/game/data/Tweak/WormAttachments.xml"
backup="$work/game/data/Tweak/WormAttachmentsBACKUP.xml"
cp "$table" "$work/original.xml"
cp -r "$work/game" "$work/before"  # the game's own files, to compare with after the runs

listing=$(run list | tr -d '\r')
check "list shows the 20 demo hats" test "$(printf '%s\n' "$listing" | wc -l)" -eq 20
check "list pairs file and hat name" grep -qxF "$(printf 'Pilot.new.xom\tPilot')" <<<"$listing"
check "options may follow the command" \
  test "$($runner "$cli" list --app-dir "$(native "$work/app")" | tr -d '\r')" = "$listing"

mapfile -t hats < <(printf '%s\n' "$listing" | cut -f1 | head -n 17)
out=$(run install "${hats[@]}" 2>"$work/err"); status=$?
check "install of 17 hats succeeds" test "$status" -eq 0
check "install names slot 17" grep -q "in slot 17, mesh D10_05" <<<"$out"
check "a pipe gets one line per copy" \
  grep -qF 'Fez.xom -> data\Themes\Custom\Bank08\B08_Det_Detail02.xom: done' "$work/err"
check "... 17 of them" test "$(grep -c ': done.\?$' "$work/err")" -eq 17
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
check "... and says why" grep -q "You cant add more than 17 hats" "$work/err"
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

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
