#!/usr/bin/env bash
# Start-up of zsolve beside a hello that writes the same first screen, linked the same way, in
# one run: the time from exec to the first screen written, in a pseudo-terminal of 80x25 that
# answers the background query as a terminal does, and the peak resident memory. Targets: at
# most 1.3 times the hello's time, and at most 1 MiB more memory than the hello (the shared
# libraries that both load count in both).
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

# The hello: the same bytes in one write, linked as zsolve is: static or not, PIE or not, loading
# the same shared libraries, bound at once or lazily, as zsolve's program headers and dynamic
# section say (HELLO_LDFLAGS overrides). Then it waits, as zsolve waits for a key, until the timer
# has read its memory figure and ends it.
{
  echo '#include <unistd.h>'
  echo 'static const unsigned char screen[] = {'
  od -An -v -tx1 "$work/screen" | sed 's/ *\([0-9a-f][0-9a-f]\)/0x\1,/g'
  echo '};'
  echo 'int main() { if (write(1, screen, sizeof screen) != sizeof screen) return 1; pause(); }'
} >"$work/hello.cpp"
if [ -z "${HELLO_LDFLAGS+set}" ]; then
  pie=$(readelf -hW "$zsolve" | grep -q 'Type: *DYN' && echo yes || echo no)
  if ! readelf -lW "$zsolve" | grep -q ' INTERP '; then
    HELLO_LDFLAGS=$([ "$pie" = yes ] && echo -static-pie || echo -static)
  else
    HELLO_LDFLAGS="$([ "$pie" = yes ] && echo -pie || echo -no-pie) -Wl,--push-state,--no-as-needed"
    for library in $(readelf -dW "$zsolve" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'); do
      [[ "$library" == libc.so* || "$library" == ld-linux* ]] || HELLO_LDFLAGS+=" -l:$library"
    done
    HELLO_LDFLAGS+=" -Wl,--pop-state"
  fi
  readelf -dW "$zsolve" | grep -Eq 'BIND_NOW|FLAGS_1.* NOW' && HELLO_LDFLAGS+=" -Wl,-z,now"
  readelf -lW "$zsolve" | grep -q 'GNU_RELRO' && HELLO_LDFLAGS+=" -Wl,-z,relro"
fi
# shellcheck disable=SC2086 # the flags are words
"$cxx" -O2 -fPIE -o "$work/hello" "$work/hello.cpp" $HELLO_LDFLAGS

echo "first screen: $(wc -c <"$work/screen") bytes; $runs runs of each, taken in turn;" \
  "the hello linked with: $HELLO_LDFLAGS"
"$timer" compare "$runs" "$work/screen" "$zsolve" "$work/hello" | tee "$work/result"

ratio=$(sed -n 's/^ratio of medians: \([0-9.]*\).*/\1/p' "$work/result")
# peak PROGRAM: the peak resident KiB of the program's line of the result.
peak() {
  awk -v p="$1" '$1 == p { for (i = 1; i <= NF; i++) if ($i == "KiB") print $(i - 1) }' "$work/result"
}
rss=$(peak "$zsolve")
above=$((rss - $(peak "$work/hello")))
verdict=0
awk -v r="$ratio" 'BEGIN { exit !(r <= 1.3) }' && echo "time: ${ratio}x the hello (target 1.3x): met" ||
  { echo "time: ${ratio}x the hello (target 1.3x): MISSED"; verdict=1; }
if [ "$above" -le 1024 ]; then
  echo "memory: ${rss} KiB, $above KiB more than the hello (target 1024 KiB more): met"
else
  echo "memory: ${rss} KiB, $above KiB more than the hello (target 1024 KiB more): MISSED"
  verdict=1
fi
exit $verdict
