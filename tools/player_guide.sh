#!/usr/bin/env bash
# Writes the player's guide Readme.txt (plain text, CR LF line ends, as
# Notepad shows it) from the README's player sections, the part between the
# "player guide: start" and "player guide: end" marks. The setup and the
# portable archive ship it; it is never edited by hand.
# Usage: tools/player_guide.sh OUT_FILE
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:?usage: tools/player_guide.sh OUT_FILE}"
grep -q 'player guide: start' README.md && grep -q 'player guide: end' README.md || {
  echo "player_guide: README.md lacks the player guide marks" >&2
  exit 1
}
{
  printf 'Brimwell 1.0 Beta - new hats for Worms 4 Mayhem\n'
  printf '================================================\n\n'
  # The README's opening paragraph, up to the first empty line after the title.
  awk 'NR > 2 && /^$/ { exit } NR > 2' README.md | sed 's/\*\*//g; s/`//g'
  printf '\n'
  awk '
    /player guide: start/ { on = 1; next }
    /player guide: end/ { exit }
    !on { next }
    /^```/ { code = !code; next }
    code { print "    " $0; next }
    /^## / { t = substr($0, 4); print t; u = t; gsub(/./, "-", u); print u; next }
    {
      gsub(/\*\*/, ""); gsub(/`/, "")
      # [text](link) -> text (link)
      while (match($0, /\[[^]]*\]\([^)]*\)/)) {
        m = substr($0, RSTART, RLENGTH); i = index(m, "](")
        $0 = substr($0, 1, RSTART - 1) substr(m, 2, i - 2) " (" substr(m, i + 2, length(m) - i - 2) ")" substr($0, RSTART + RLENGTH)
      }
      print
    }' README.md
} | sed 's/$/\r/' > "$out.tmp"
mv "$out.tmp" "$out"
