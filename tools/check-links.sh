#!/usr/bin/env bash
# Fails when a relative link of the README or of docs/ names a file that is not there, or a
# heading (#part) that the file does not have. Links to other sites are not followed.
# Usage: tools/check-links.sh [file.md...]    (default: README.md and docs/*.md)
set -euo pipefail
cd "$(dirname "$0")/.."
pages=("$@")
[ ${#pages[@]} -gt 0 ] || pages=(README.md docs/*.md)

# A heading's anchor as GitHub makes it: lower case, blanks to '-', other punctuation dropped.
anchors() {
  sed -n 's/^#\{1,6\} \(.*\)$/\1/p' "$1" | tr '[:upper:]' '[:lower:]' | sed 's/[^a-z0-9 _-]//g; s/ /-/g'
}

broken=0
checked=0
for page in "${pages[@]}"; do
  # Code blocks hold no links: an indented line, or one between ``` fences, is left out.
  while IFS= read -r link; do
    target=${link%%#*}
    part=${link#"$target"}
    part=${part#\#}
    file=$page
    [ -z "$target" ] || file=$(dirname "$page")/$target
    checked=$((checked + 1))
    if [ ! -e "$file" ]; then
      echo "$page: $link: no such file" >&2
      broken=$((broken + 1))
    elif [ -n "$part" ] && ! anchors "$file" | grep -qxF "$part"; then
      echo "$page: $link: no such heading" >&2
      broken=$((broken + 1))
    fi
  done < <(awk '/^```/ { fenced = !fenced; next } !fenced && !/^    /' "$page" |
             grep -o '\]([^)]*)' | sed 's/^](\(.*\))$/\1/' | grep -vE '^[a-z]+:' || true)
done
echo "check-links: $checked relative links in ${#pages[@]} pages, $broken broken"
[ "$broken" -eq 0 ]
