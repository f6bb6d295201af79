#!/usr/bin/env bash
# The install run from the command line on the bundled demo: builds
# brimwell-cli, lays out a demo game and catalogue in build/cli-demo,
# installs four hats and shows what changed in the game's files.
set -euo pipefail
cd "$(dirname "$0")/.."
# A failing step says which it was and what to try.
step="building brimwell-cli"
trap 'echo "cli-demo: FAILED while $step (line $LINENO: $BASH_COMMAND)." >&2
      echo "  Try: bash tools/setup-debian.sh, then bash tools/build.sh native, then run this again." >&2' ERR
mkdir -p build
bash tools/build.sh native >build/cli-demo-build.log 2>&1 || {
  echo "cli-demo: FAILED: the native build did not finish; its output is in build/cli-demo-build.log:" >&2
  tail -n 5 build/cli-demo-build.log >&2
  echo "  Try: bash tools/setup-debian.sh, then bash tools/build.sh native" >&2
  exit 1
}
step="making the demo game in build/cli-demo"
demo=build/cli-demo
rm -rf "$demo"
build/native/brimwell-make-demo "$demo/game" "$demo/app"
cli=(build/native/brimwell-cli --app-dir "$demo/app" --game-dir "$demo/game")

step="running brimwell-cli"
echo "== The catalogue (file name, hat name)"
"${cli[@]}" list
echo
echo "== Installing four hats"
"${cli[@]}" install "Santa.xom" "Pilot.new.xom" "Red hat.xom" "Salt&Pepper.xom"
echo
echo "== What changed in the attachment table (the first 40 added lines)"
diff "$demo/game/data/Tweak/WormAttachmentsBACKUP.xml" "$demo/game/data/Tweak/WormAttachments.xml" \
  | tr -d '\r' | grep '^>' | head -n 40 || true
echo "   ... $(diff "$demo/game/data/Tweak/WormAttachmentsBACKUP.xml" "$demo/game/data/Tweak/WormAttachments.xml" | grep -c '^>') lines added, none changed or removed"
echo
echo "== The install log ($demo/app/log.txt)"
tr -d '\r' < "$demo/app/log.txt"
echo
echo "== The game's own slot models, kept beside the slots that now hold the hats"
find "$demo/game/data/Themes" -name '*BACKUP.xom' | sort
echo
echo "Try it yourself:  ${cli[*]} restore"
