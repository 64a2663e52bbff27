#!/usr/bin/env bash
# Instructions per key of zsolve, counted by callgrind: an edited session (overwrites, Home, End,
# Left, Right, Backspace, and ESC and Ctrl+Y clears; 87 keys an equation) N and 2N times, piped
# through stdin and typed in a pseudo-terminal one key at a time, each once the screen has
# answered the one before (bench/key_typist.cpp); the difference of the two totals divided by
# the keys between them, so that start-up and exit drop out.
# Usage: bench/keys.sh [path/to/zsolve] [N]     (default: build/zsolve, 5)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
zsolve=$(realpath "${1:-$here/../build/zsolve}")
n=${2:-5}
command -v valgrind >/dev/null || { echo "needs valgrind (Debian: valgrind)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"${CXX:-g++}" -std=c++20 -O2 -o "$work/key_typist" "$here/key_typist.cpp" -lutil

# One equation's keys, a key a line: a refused m1, then each coefficient typed, cleared, typed
# again, moved over and cut back to 1.
equation() {
  printf '0\n\\r\n'
  for _ in 1 2 3 4 5 6; do
    printf '9\n9\n\\e\n5\n\\x19\n3\n4\n\\e[H\n1\n\\e[F\n\\x7f\n\\e[D\n\\e[C\n\\r\n'
  done
}
keys_per_equation=$(equation | wc -l)
keys_per_equation=$((keys_per_equation + 1))  # the closing key

# count equations, Enter at each closing prompt but the last, ESC there.
session() {
  local count=$1 i
  for ((i = 1; i < count; i++)); do equation; printf '\\r\n'; done
  equation
  printf '\\e\n'
}

collected() {
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$1"
}

piped() {
  local count=$1
  session "$count" | while IFS= read -r key; do printf '%b' "${key//\\e/\\033}"; done >"$work/in"
  valgrind --tool=callgrind --callgrind-out-file="$work/piped.out" --log-file="$work/piped.log" \
    "$zsolve" <"$work/in" >/dev/null
  collected "$work/piped.log"
}

typed() {
  local count=$1
  session "$count" >"$work/keys"
  "$work/key_typist" "$work/keys" valgrind --tool=callgrind --callgrind-out-file="$work/typed.out" \
    --log-file="$work/typed.log" "$zsolve" >/dev/null
  collected "$work/typed.log"
}

for mode in piped typed; do
  one=$($mode "$n")
  two=$($mode $((2 * n)))
  echo "$mode: $(((two - one) / (n * keys_per_equation))) instructions per key" \
    "($n and $((2 * n)) equations of $keys_per_equation keys: $one and $two)"
done
