#!/usr/bin/env bash
# clang-tidy, with the checks of .clang-tidy, over every file of the given folders or files (src/
# when none is given) that the build compiles; prints each finding once and fails when there is
# any. The build may be a cross build, such as mingw-w64's (build-win) or emscripten's
# (build-web): clang-tidy then parses for that target, with that compiler's own headers.
# Usage: tools/tidy.sh [folder|file...]    BUILD_DIR: the build tree to read (build); JOBS: 2;
#        TIDY_DEEP=1: the static analyzer's deep mode outside src/ too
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
  prefix="$PWD/${folder%/}"
  [ -f "$folder" ] || prefix+=/
  while IFS= read -r file; do
    files+=("$file")
  done < <(grep -o '"file": *"[^"]*"' "$build/compile_commands.json" | sed 's/.*"\([^"]*\)"$/\1/' |
             grep -F "$prefix" | sort -u)
done
if [ ${#files[@]} -eq 0 ]; then
  echo "tidy: no compiled files under ${folders[*]}" >&2
  exit 2
fi

# A cross compiler's target and headers, which clang-tidy does not take from its command line.
# emscripten's em++ says what it adds to clang's (its -mllvm options are for code generation);
# a cross g++ (mingw-w64's) is asked for its target and its C++ library's folders.
extra=()
compiler=$(grep -m1 -o '"command": *"[^" ]*' "$build/compile_commands.json" | sed 's/.*"//')
if [ "$(basename "$compiler")" = em++ ]; then
  skip=0
  for flag in $("$compiler" --cflags); do
    if [ $skip = 1 ] || [ "$flag" = -mllvm ]; then
      skip=$((1 - skip))
      continue
    fi
    extra+=("--extra-arg=$flag")
  done
elif [[ "$(basename "$compiler")" == *-*-g++* ]]; then
  extra+=("--extra-arg=--target=$("$compiler" -dumpmachine)")
  while IFS= read -r folder; do
    extra+=("--extra-arg=-isystem${folder# }")
  done < <("$compiler" -E -x c++ -v - </dev/null 2>&1 |
             sed -n '/^#include <...> search starts here:/,/^End of search list./p' | grep '/c++')
fi

# One clang-tidy per file: several files in one run confuse clang-tidy 14's header handling.
# Outside src/ the static analyzer runs shallow (TIDY_DEEP=1: deep everywhere): it still follows
# every path of a function, but not calls deep into GoogleTest's and Benchmark's templates, which
# cost more than half of the time there.
deep_under=$PWD/src
[ "${TIDY_DEEP:-}" != 1 ] || deep_under=
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
printf '%s\n' "${files[@]}" |
  xargs -P "$jobs" -I{} sh -c 'file=$1 build=$2 logs=$3 deep_under=$4; shift 4
    case $file in
      "$deep_under"/*) ;;
      *) set -- "$@" --extra-arg=-Xclang --extra-arg=-analyzer-config --extra-arg=-Xclang \
           --extra-arg=mode=shallow ;;
    esac
    clang-tidy -p "$build" --quiet "$@" "$file" >"$logs/$(echo "$file" | tr / _).log" 2>&1 || true' \
    tidy {} "$build" "$logs" "$deep_under" "${extra[@]}"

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
