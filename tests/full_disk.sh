#!/usr/bin/env bash
# A full disk: the game lies on a small RAM disk with too little room for
# the run, at several levels of free space. Each run must fail with a clear
# message and leave the game exactly as it was (its table, its backup and
# every slot), with no temporary file behind; with room again the run
# succeeds.
# Usage: full_disk.sh CLI MAKE_DEMO
# Exit 77 (skipped) where no RAM disk can be mounted (needs root), except
# with BRIMWELL_CI=1, where that is a failure.
set -u
cli="$1"; make_demo="$2"
work=$(mktemp -d)
disk="$work/disk"
mkdir -p "$disk"
cleanup() { umount "$disk" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
if ! mount -t tmpfs -o size=6m tmpfs "$disk" 2>/dev/null; then
  if [ "${BRIMWELL_CI:-}" = 1 ]; then
    echo "full_disk: FAILED: cannot mount a small RAM disk here; in CI this test must run (run as root)"
    exit 1
  fi
  echo "full_disk: skipped: cannot mount a small RAM disk here (needs root)"
  exit 77
fi
failures=0; checks=0
check() { local what="$1"; shift; checks=$((checks + 1)); "$@" || { echo "FAILED: $what"; failures=$((failures + 1)); }; }

# The game as it was, and the program's folder, kept outside the RAM disk.
# Hats of a quarter megabyte: the slot copies then take most of the room a
# run needs, so that some levels of free space run out during them.
"$make_demo" "$work/before" "$work/app.clean" --hat-kb 256 >/dev/null || exit 1
table="$disk/game/data/Tweak/WormAttachments.xml"
original="$work/before/data/Tweak/WormAttachments.xml"
fresh() {
  rm -rf "${disk:?}"/* "$work/app"
  cp -r "$work/before" "$disk/game"
  cp -r "$work/app.clean" "$work/app"
}
install() { "$cli" --app-dir "$work/app" --game-dir "$disk/game" install Santa.xom Pumpkin.xom Halo.xom >/dev/null 2>"$work/err"; }
free_kb() { df -k --output=avail "$disk" | tail -n 1 | tr -d ' '; }

# With room: how much the run takes, and the table it makes.
fresh
room=$(free_kb)
install || { echo "FAILED: a run with room: $(cat "$work/err")"; exit 1; }
need=$((room - $(free_kb)))

for free in 8 24 $((need / 4)) $((need / 2)) $((need * 3 / 4)); do
  fresh
  # Fill the disk until only $free kilobytes are free.
  dd if=/dev/zero of="$disk/filler" bs=1k count=$(( $(free_kb) - free )) 2>/dev/null
  install; status=$?
  at="with $free KB free"
  check "$at: the run fails" test "$status" -eq 1
  check "$at: and says the disk is too full" grep -qE "is too full|the disk is full" "$work/err"
  check "$at: the game is as it was" diff -r -x Brimwell.lock "$disk/game" "$work/before"
  if [ -f "$disk/game/data/Tweak/WormAttachmentsBACKUP.xml" ]; then
    check "$at: the backup is whole" cmp -s "$disk/game/data/Tweak/WormAttachmentsBACKUP.xml" "$original"
  fi
  check "$at: no temporary file is left" test -z "$(find "$disk" -name '*.brimwell-tmp')"
  while IFS= read -r kept; do
    slot="${kept%BACKUP.xom}.xom"
    check "$at: a kept model is the game's own: $kept" cmp -s "$kept" "$work/before/${slot#"$disk/game/"}"
  done < <(find "$disk/game" -name '*BACKUP.xom')
  while IFS= read -r slot; do
    rel="${slot#"$disk/game/"}"
    cmp -s "$slot" "$work/before/$rel" || check "$at: a changed slot has its model kept: $rel" test -f "${slot%.xom}BACKUP.xom"
  done < <(find "$disk/game/data/Themes" -name '*.xom' ! -name '*BACKUP.xom')

  rm -f "$disk/filler"
  install; status=$?
  check "$at: with room again the run succeeds: $(cat "$work/err")" test "$status" -eq 0
  check "$at: and leaves no temporary file" test -z "$(find "$disk" -name '*.brimwell-tmp')"
done

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
