#!/usr/bin/env bash
# A full disk: the game lies on a small RAM disk that fills up during the
# run. The run must fail with a clear message, leave the game's table and
# its originals whole, and leave no temporary file behind.
# Usage: full_disk.sh CLI MAKE_DEMO    (exit 77: skipped, no way to mount)
set -u
cli="$1"; make_demo="$2"
work=$(mktemp -d)
disk="$work/disk"
mkdir -p "$disk"
cleanup() { umount "$disk" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
if ! mount -t tmpfs -o size=6m tmpfs "$disk" 2>/dev/null; then
  echo "full_disk: skipped: cannot mount a small RAM disk here (needs root)"
  exit 77
fi
failures=0; checks=0
check() { local what="$1"; shift; checks=$((checks + 1)); "$@" || { echo "FAILED: $what"; failures=$((failures + 1)); }; }

"$make_demo" "$disk/game" "$work/app" >/dev/null || exit 1
table="$disk/game/data/Tweak/WormAttachments.xml"
cp "$table" "$work/original.xml"
cp -r "$disk/game" "$work/before"
# Fill the disk until only a few kilobytes are free.
dd if=/dev/zero of="$disk/filler" bs=4k 2>/dev/null
rm -f "$disk/filler"; dd if=/dev/zero of="$disk/filler" bs=1k count=$(( $(df -k --output=avail "$disk" | tail -1) - 24 )) 2>/dev/null

"$cli" --app-dir "$work/app" --game-dir "$disk/game" install Santa.xom Pumpkin.xom Halo.xom >/dev/null 2>"$work/err"
status=$?
check "the run fails" test "$status" -eq 1
check "and says the disk is full" grep -q "the disk is full" "$work/err"
check "the table is whole" cmp -s "$table" "$work/original.xml"
if [ -f "$disk/game/data/Tweak/WormAttachmentsBACKUP.xml" ]; then
  check "the backup is whole" cmp -s "$disk/game/data/Tweak/WormAttachmentsBACKUP.xml" "$work/original.xml"
fi
check "no temporary file is left" test -z "$(find "$disk" -name '*.brimwell-tmp')"
while IFS= read -r kept; do
  slot="${kept%BACKUP.xom}.xom"
  check "a kept model is the game's own: $kept" cmp -s "$kept" "$work/before/${slot#"$disk/game/"}"
done < <(find "$disk/game" -name '*BACKUP.xom')
while IFS= read -r slot; do
  rel="${slot#"$disk/game/"}"
  cmp -s "$slot" "$work/before/$rel" || check "a changed slot has its model kept: $rel" test -f "${slot%.xom}BACKUP.xom"
done < <(find "$disk/game/data/Themes" -name '*.xom' ! -name '*BACKUP.xom')

rm -f "$disk/filler"
"$cli" --app-dir "$work/app" --game-dir "$disk/game" install Santa.xom Pumpkin.xom Halo.xom >/dev/null 2>"$work/err"
status=$?; check "with room again the run succeeds: $(cat "$work/err")" test "$status" -eq 0
check "and leaves no temporary file" test -z "$(find "$disk" -name '*.brimwell-tmp')"

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
