#!/usr/bin/env bash
# Every #include of the tree names a header of its own layer or of a layer that the
# architecture table in CONVENTIONS.md lets it include.
# Usage: layers_hold.sh <source root>
set -euo pipefail
root=$1
table=$(sed -n '/^## Architecture/,/^## /p' "$root/CONVENTIONS.md" | grep -E '^\| `[a-z]+/` \|')
[[ -n $table ]] || { echo "no architecture table in CONVENTIONS.md"; exit 1; }
bad=0
while IFS= read -r row; do
  layer=$(sed -E 's/^\| `([a-z]+)\/`.*/\1/' <<<"$row")
  allowed=$(awk -F'|' '{ print $4 }' <<<"$row")
  [[ $allowed == *"every layer"* ]] && continue
  while IFS=: read -r file line dir; do
    [[ -z $file ]] && continue
    [[ $dir == "$layer" || $allowed == *"\`$dir/\`"* ]] && continue
    echo "$file:$line includes $dir/, which $layer/ may not include"
    bad=1
  done < <(cd "$root" && grep -rnoE '^#include "[a-z]+/' "$layer" --include='*.cpp' --include='*.h' |
             sed -E 's/#include "([a-z]+)\/$/\1/')
done <<<"$table"
# The table names every folder of the tree that holds code (the builds are no part of it).
while IFS= read -r name; do
  if ! grep -q "^| \`$name/\` |" <<<"$table"; then
    echo "$name/ holds code but is no layer of the architecture table"
    bad=1
  fi
done < <(git -C "$root" ls-files --cached --others --exclude-standard '*.cpp' '*.h' | grep / | cut -d/ -f1 | sort -u)
exit $bad
