#!/usr/bin/env bash
# Cross-builds zsolve.exe with mingw-w64 and runs it under Wine:
#  - every piped-input transcript of tests/main/transcripts must come out byte for byte as the
#    Linux build writes it;
#  - output that cannot be written and input that cannot be read end it with status 1;
#  - in a tmux pane (Wine's console on a terminal): a smoke program puts key events into its
#    console input and reads them back through the Windows edge, and zsolve itself is driven
#    with keys (heading colours, an arrow key at the closing prompt, ESC).
# Usage: tests/windows/run.sh [build directory, default build-win]
# Needs: g++-mingw-w64-x86-64-posix, wine64 (Debian), tmux. Without tmux the pane checks are
# skipped, unless ZSOLVE_REQUIRE_TMUX=1.
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1
root=$(pwd)
build=${1:-build-win}
case "$build" in /*) ;; *) build="$root/$build" ;; esac

passed=0
failed=0
skipped=0
pass() { passed=$((passed + 1)); echo "PASS $1"; }
fail() { failed=$((failed + 1)); echo "FAIL $1"; }
skip() { skipped=$((skipped + 1)); echo "SKIP $1"; }
# check NAME COMMAND...: the command's status decides.
check() {
  local name=$1
  shift
  if "$@"; then pass "$name"; else fail "$name"; fi
}
finish() {
  echo "$passed passed, $failed failed, $skipped skipped"
  [ "$failed" -eq 0 ]
  exit
}

wine=$(command -v wine64 || true)
[ -n "$wine" ] || { [ -x /usr/lib/wine/wine64 ] && wine=/usr/lib/wine/wine64; }
[ -n "$wine" ] || wine=$(command -v wine || true)
if [ -z "$wine" ]; then
  fail "wine64 is not installed (Debian: apt-get install wine64)"
  finish
fi

# --- the build ---------------------------------------------------------------------------------
mkdir -p "$build"
if ! cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DZSOLVE_WERROR=ON >"$build/configure.log" 2>&1; then
  cat "$build/configure.log"
  fail "configure the cross build"
  finish
fi
if ! cmake --build "$build" -j4 --target zsolve key_events_smoke; then
  fail "cross-build zsolve.exe and the key-event smoke program"
  finish
fi
exe="$build/zsolve.exe"
if x86_64-w64-mingw32-objdump -p "$exe" 2>/dev/null | grep -i "DLL Name" |
  grep -viE "kernel32|msvcrt|user32|advapi32|ws2_32|shell32|ntdll" >/dev/null; then
  fail "zsolve.exe needs a DLL that Windows does not ship"
else
  pass "zsolve.exe is one self-contained file"
fi
smoke="$build/key_events_smoke.exe"

# --- Wine: a prefix of our own, one wineserver for the whole run --------------------------------
export WINEPREFIX="$build/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installer at the first start
unset DISPLAY
wineserver=$(command -v wineserver64 || command -v wineserver || echo /usr/lib/wine/wineserver64)
"$wine" wineboot -i >/dev/null 2>&1
"$wineserver" -p >/dev/null 2>&1
trap '"$wineserver" -k >/dev/null 2>&1' EXIT

# --- piped input: the transcripts ---------------------------------------------------------------
out="$build/transcripts"
mkdir -p "$out"
for input in "$root"/tests/main/transcripts/*.in; do
  name=$(basename "$input" .in)
  expected="${input%.in}.out"
  [ -f "$expected" ] || continue
  timeout 120 "$wine" "$exe" <"$input" >"$out/$name.out" 2>"$out/$name.err"
  status=$?
  if [ "$status" -ne 0 ]; then
    fail "transcript $name: exit status $status"
  elif [ -s "$out/$name.err" ]; then
    fail "transcript $name: wrote to stderr: $(head -c 200 "$out/$name.err")"
  elif ! cmp -s "$out/$name.out" "$expected"; then
    fail "transcript $name: differs from the Linux build's (cmp $out/$name.out $expected)"
  else
    pass "transcript $name"
  fi
done

# --help goes through the C library's text mode, which ends lines with CR LF on Windows: the
# text must be the same, line ends aside.
if [ -f "$root/tests/main/transcripts/help.out" ]; then
  "$wine" "$exe" --help >"$out/help.out" 2>/dev/null
  if tr -d '\r' <"$out/help.out" | cmp -s - "$root/tests/main/transcripts/help.out"; then
    pass "--help"
    grep -q $'\r' "$out/help.out" && echo "     (--help ends its lines with CR LF on Windows)"
  else
    fail "--help differs from the Linux build's"
  fi
fi
# --version likewise: the version, then the notice the Linux build's transcript test expects.
if [ -f "$root/tests/main/transcripts/version-notice.out" ]; then
  "$wine" "$exe" --version >"$out/version.out" 2>/dev/null
  if [[ "$(head -n 1 "$out/version.out" | tr -d '\r')" == "zsolve "[0-9]* ]] &&
    tr -d '\r' <"$out/version.out" | sed 1d | cmp -s - "$root/tests/main/transcripts/version-notice.out"; then
    pass "--version"
  else
    fail "--version differs from the Linux build's"
  fi
fi

# --- write and read errors: at once, status 1 and one line on stderr ----------------------------
# ends_with_error NAME WHAT SHELL-TEXT: the text runs zsolve.exe as "$exe" under "$wine"; its
# status is zsolve's. No SIGPIPE on Windows: a closed pipe is a write error like any other.
ends_with_error() {
  local name=$1 what=$2 status
  exe="$exe" wine="$wine" timeout 60 bash -c "$3" 2>"$out/error.err"
  status=$?
  local line
  line=$(tr -d '\r' <"$out/error.err")
  if [ "$status" -eq 1 ] && [ "$(wc -l <"$out/error.err")" -eq 1 ] &&
    [[ "$line" == "zsolve: $what: "?* ]]; then
    pass "$name"
  else
    fail "$name: status $status, stderr: $(head -c 200 "$out/error.err")"
  fi
}
ends_with_error "output into a full disk" "write error" 'yes 1 2> /dev/null | "$wine" "$exe" > /dev/full'
ends_with_error "output into a closed pipe" "write error" \
  'yes 1 2> /dev/null | "$wine" "$exe" | head -c 1 > /dev/null; exit ${PIPESTATUS[1]}'
ends_with_error "--help into a full disk" "write error" '"$wine" "$exe" --help > /dev/full'
ends_with_error "input a directory" "read error" '"$wine" "$exe" < /tmp > /dev/null'

# --- Wine's console in a tmux pane ---------------------------------------------------------------
if ! command -v tmux >/dev/null; then
  if [ "${ZSOLVE_REQUIRE_TMUX:-0}" = 1 ]; then fail "tmux is not installed"; else
    skip "console checks in a tmux pane (no tmux)"
  fi
  finish
fi

# A tmux server of our own for each pane, so that no pane waits for the last one's server.
panes=0
socket="zsolve-wine-$$-0"
tmux_() { tmux -L "$socket" "$@"; }
trap 'tmux -L "$socket" kill-server >/dev/null 2>&1; "$wineserver" -k >/dev/null 2>&1' EXIT

# Starts a program in a fresh 80x25 pane; its exit status is shown as "EXIT=n".
start_pane() {
  tmux_ kill-server >/dev/null 2>&1
  panes=$((panes + 1))
  socket="zsolve-wine-$$-$panes"
  tmux_ new-session -d -x 80 -y 25 "$1; echo; echo EXIT=\$?; sleep 600"
}
# Waits until the pane shows the text (at most the given seconds).
wait_for() {
  local text=$1 limit=${2:-60} waited=0
  while [[ "$(tmux_ capture-pane -p -t 0)" != *"$text"* ]]; do
    sleep 0.5
    waited=$((waited + 1))
    [ "$waited" -ge $((limit * 2)) ] && return 1
  done
  return 0
}
screen() { tmux_ capture-pane -p -t 0; }
coloured() { tmux_ capture-pane -p -e -t 0; }

# What a pane shows, for a failure's report.
show_pane() { echo "---- the pane:"; screen; echo "----"; }

if [ -f "$smoke" ]; then
  before=$failed
  start_pane "'$wine' '$smoke'"
  if wait_for "EXIT=" 60; then
    shown=$(screen)
    check "key events read back as codes" grep -qx "codes: 97 0 75 0 53 0 15 65 3 27 0 59" <<<"$shown"
    check "line editing with key events" grep -qx "line ? 923" <<<"$shown"
    check "yellow text painted" grep -qF $'\e[93mread: 923' <<<"$(coloured)"
    check "smoke program ends with status 0" grep -qx "EXIT=0" <<<"$shown"
  else
    fail "smoke program ends"
  fi
  [ "$failed" -eq "$before" ] || show_pane
fi

before=$failed
start_pane "'$wine' '$exe'"
if wait_for "m1 ?" 60; then
  check "heading in yellow" grep -qF $'\e[93mFirst degree complex equations in one variable' \
    <<<"$(coloured | head -1)"
  for key in 2 Enter 1 Enter -4 Enter 1 Enter 0 Enter 0 Enter; do
    tmux_ send-keys -t 0 -- "$key"
    sleep 0.3
  done
  if wait_for "ENTER ESC to terminate" 20; then
    check "solution in light green" grep -qF $'\e[92mz = 4' <<<"$(coloured)"
    tmux_ send-keys -t 0 Left
    sleep 2
    check "an arrow key at the closing prompt starts the next equation" \
      test "$(screen | grep -c "ENTER ESC")" -eq 0
    wait_for "m1 ?" 20
    for key in 1 2 Escape 5 Enter 3 Enter 7 Enter 0 Enter; do
      tmux_ send-keys -t 0 -- "$key"
      sleep 0.4
    done
    if wait_for "ENTER ESC to terminate" 20; then
      check "ESC in an entry clears it" grep -q "m1 ? 5$" <<<"$(screen)"
      tmux_ send-keys -t 0 Escape
      wait_for "EXIT=" 20
      check "ESC at the closing prompt ends zsolve with status 0" grep -qx "EXIT=0" <<<"$(screen)"
    else
      fail "a second equation"
    fi
  else
    fail "a first equation"
  fi
else
  fail "zsolve starts in the pane"
fi
[ "$failed" -eq "$before" ] || show_pane

finish
