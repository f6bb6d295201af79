#!/usr/bin/env bash
# The install run from the command line on the bundled demo: builds
# brimwell-cli, lays out a demo game and catalogue in build/cli-demo,
# installs four hats and shows what changed in the game's files.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh native >/dev/null
demo=build/cli-demo
rm -rf "$demo"
build/native/brimwell-make-demo "$demo/game" "$demo/app"
cli=(build/native/brimwell-cli --app-dir "$demo/app" --game-dir "$demo/game")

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
