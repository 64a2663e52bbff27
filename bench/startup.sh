#!/usr/bin/env bash
# Start-up of zsolve beside a static hello that writes the same first screen, in one run: the
# time from exec to the first screen written, in a pseudo-terminal of 80x25 that answers the
# background query as a terminal does, and the peak resident memory. Targets: at most 1.3 times
# the hello's time, at most 1.5 MiB.
# Usage: bench/startup.sh [path/to/zsolve] [runs]     (default: build/zsolve, 2000 runs)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
zsolve=$(realpath "${1:-$here/../build/zsolve}")
runs=${2:-2000}
cxx=${CXX:-g++}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

timer=$(dirname "$zsolve")/bench/startup_timer
if [ ! -x "$timer" ]; then
  timer=$work/startup_timer
  "$cxx" -std=c++20 -O2 -o "$timer" "$here/startup_timer.cpp"
fi
"$timer" capture "$zsolve" >"$work/screen"

# The hello: the same bytes in one write, linked statically like zsolve; then it waits, as zsolve
# waits for a key, until the timer has read its memory figure and ends it.
{
  echo '#include <unistd.h>'
  echo 'static const unsigned char screen[] = {'
  od -An -v -tx1 "$work/screen" | sed 's/ *\([0-9a-f][0-9a-f]\)/0x\1,/g'
  echo '};'
  echo 'int main() { if (write(1, screen, sizeof screen) != sizeof screen) return 1; pause(); }'
} >"$work/hello.cpp"
"$cxx" -O2 -static -o "$work/static-hello" "$work/hello.cpp"

echo "first screen: $(wc -c <"$work/screen") bytes; $runs runs of each, taken in turn"
"$timer" compare "$runs" "$work/screen" "$zsolve" "$work/static-hello" | tee "$work/result"

ratio=$(sed -n 's/^ratio of medians: \([0-9.]*\).*/\1/p' "$work/result")
rss=$(awk -v p="$zsolve" '$1 == p { for (i = 1; i <= NF; i++) if ($i == "KiB") print $(i - 1) }' "$work/result")
verdict=0
awk -v r="$ratio" 'BEGIN { exit !(r <= 1.3) }' && echo "time: ${ratio}x the hello (target 1.3x): met" ||
  { echo "time: ${ratio}x the hello (target 1.3x): MISSED"; verdict=1; }
awk -v k="$rss" 'BEGIN { exit !(k <= 1536) }' && echo "memory: ${rss} KiB (target 1536 KiB): met" ||
  { echo "memory: ${rss} KiB (target 1536 KiB): MISSED"; verdict=1; }
exit $verdict
