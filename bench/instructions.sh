#!/usr/bin/env bash
# Instructions per equation of zsolve in plain mode, counted by callgrind: the README's session
# (0 refused for m1, then i, 1, 1, 1, 1, 0 and a closing key) N times and 2N times through
# stdin and stdout, and the difference of the two totals divided by N, so that start-up and
# exit drop out. The count is the same from run to run: the figure to compare across commits.
# Target: at most 8000 instructions per equation.
# Usage: bench/instructions.sh [path/to/zsolve] [N]     (default: build/zsolve, 1000)
# With KEEP=dir, the two callgrind files stay in dir for callgrind_annotate.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
zsolve=$(realpath "${1:-$here/../build/zsolve}")
n=${2:-1000}
command -v valgrind >/dev/null || { echo "needs valgrind (Debian: valgrind)" >&2; exit 2; }
work=${KEEP:-$(mktemp -d)}
mkdir -p "$work"
[ -n "${KEEP:-}" ] || trap 'rm -rf "$work"' EXIT

# The input of count equations: Enter at each closing prompt but the last, ESC there.
session() {
  local count=$1 i
  for ((i = 1; i < count; i++)); do printf '0\ni\n1\n1\n1\n1\n0\n\n'; done
  printf '0\ni\n1\n1\n1\n1\n0\n\033'
}

# The instructions of one whole run of zsolve on count equations.
instructions() {
  local count=$1
  session "$count" >"$work/in.$count"
  valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.$count" "$zsolve" \
    <"$work/in.$count" >"$work/out.$count" 2>"$work/log.$count"
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/log.$count"
}

one=$(instructions "$n")
two=$(instructions $((2 * n)))
bytes=$(($(wc -c <"$work/out.$((2 * n))") - $(wc -c <"$work/out.$n")))
per=$(((two - one) / n))
echo "$n equations: $one instructions; $((2 * n)): $two"
echo "per equation: $per instructions, $((bytes / n)) bytes of transcript" \
  "($(awk -v i="$per" -v b="$bytes" -v n="$n" 'BEGIN { printf "%.1f", i * n / b }') per byte)"
awk -v i="$per" 'BEGIN { exit !(i <= 8000) }' && echo "target 8000: met" ||
  { echo "target 8000: MISSED"; exit 1; }
