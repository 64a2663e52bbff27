#!/usr/bin/env bash
# clang-tidy, with the checks of .clang-tidy, over every file of the given folders (src/ when none
# is given) that the build compiles; prints each finding once and fails when there is any.
# Usage: tools/tidy.sh [folder...]    BUILD_DIR: the build tree to read (build); JOBS: 2
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build}
jobs=${JOBS:-2}
folders=("$@")
[ ${#folders[@]} -gt 0 ] || folders=(src)

if ! command -v clang-tidy >/dev/null; then
  echo "tidy: clang-tidy not found (Debian: clang-tidy)" >&2
  exit 2
fi
# The compile commands name every file the build compiles, with its flags.
[ -e "$build/compile_commands.json" ] || cmake -S . -B "$build" >/dev/null

files=()
for folder in "${folders[@]}"; do
  prefix="$PWD/${folder%/}/"
  while IFS= read -r file; do
    files+=("$file")
  done < <(grep -o '"file": *"[^"]*"' "$build/compile_commands.json" | sed 's/.*"\([^"]*\)"$/\1/' |
             grep -F "$prefix" | sort -u)
done
if [ ${#files[@]} -eq 0 ]; then
  echo "tidy: no compiled files under ${folders[*]}" >&2
  exit 2
fi

# One clang-tidy per file: several files in one run confuse clang-tidy 14's header handling.
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
printf '%s\n' "${files[@]}" |
  xargs -P "$jobs" -I{} sh -c 'clang-tidy -p "$1" --quiet "$2" >"$3/$(echo "$2" | tr / _).log" 2>&1 || true' \
    tidy "$build" {} "$logs"

# Each finding with the notes that explain it, once: a header's finding comes from every file
# that includes it.
finding='^[^ ].*:[0-9]+:[0-9]+: (warning|error): '
cat "$logs"/*.log | awk -v finding="$finding" '
  $0 ~ finding { shown = !($0 in seen); seen[$0] = 1 }
  /^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$/ { next }
  shown { print }' >"$logs/report"
count=$(grep -cE "$finding" "$logs/report" || true)
cat "$logs/report"
echo "tidy: ${#files[@]} files under ${folders[*]}, $count findings"
[ "$count" -eq 0 ]
