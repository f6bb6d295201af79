#!/usr/bin/env bash
# Fails, naming the file and the include, when an include runs up or sideways
# between the project's folders. The layers, lowest first:
#   fileio <- platform <- model <- game <- lookup, catalogue <- jobs <- cli, shell
# (model reads the game's model files and knows nothing else of the game;
# lookup and catalogue stand side by side and do not include each other, nor
# do cli and shell). tests/, tools/ and bench/ may include anything.
# Usage: tools/check-layers.sh [FOLDER]   (default: the repository)
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# What each folder may include besides itself.
declare -A may=(
  [fileio]=""
  [platform]="fileio"
  [model]="fileio"
  [preview]="fileio model"
  [game]="fileio platform model"
  [lookup]="fileio platform model game"
  [catalogue]="fileio platform model preview game"
  [jobs]="fileio platform model preview game lookup catalogue"
  [cli]="fileio platform model preview game lookup catalogue jobs"
  [shell]="fileio platform model preview game lookup catalogue jobs"
)

bad=0
for folder in "${!may[@]}"; do
  [ -d "$folder" ] || continue
  while IFS= read -r hit; do
    file=${hit%%:*}; rest=${hit#*:}; line=${rest%%:*}
    target=$(sed -E 's/^[^"]*"([^"]+)".*/\1/' <<<"${rest#*:}")
    top=${target%%/*}
    [ "$top" != "$target" ] || continue        # a header beside the file or a library's
    [ -d "$top" ] || continue                  # not one of the project's folders
    [ "$top" = "$folder" ] && continue
    case " ${may[$folder]} " in *" $top "*) continue ;; esac
    echo "$file:$line: includes \"$target\": $folder/ may include only ${may[$folder]:-nothing outside itself}"
    bad=1
  done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$folder" || true)
done
if [ "$bad" -ne 0 ]; then
  echo "An include runs up or sideways: move the code to the layer where it belongs (CONTRIBUTING.md, Layout)."
  exit 1
fi
echo "check-layers: every include runs down"
