#!/usr/bin/env bash
# The terminal matrix: zsolve in real terminals under Xvfb, typed at with real key events
# (xdotool), each terminal in its default colours, and a VTE terminal also in a light and a
# dark profile. One session in each: the example equation, with Home, End, Left, Right,
# Backspace and ESC in its first entry; a screenshot of the result screen, whose characters
# must reach 4.5:1 on the terminal's background, with the heading, the form and the result
# unlike the grey text (screen_contrast.cpp measures it from the pixels); an extended key at the
# closing prompt, a second equation, ESC, and exit status 0.
#
# Usage: tests/terminals/run.sh [path/to/zsolve] [screenshot folder]
#        (default: build/zsolve, build/terminals; one small PNG per terminal goes there)
# Then xterm with zsolve under tmux and GNU screen (each also set as the README tells for accents
# in colour, which they must then be: tmux given COLORFGBG, screen a type of 256 colours), behind
# a relay that delays what the terminal sends by 300 ms, behind one that takes its replies out,
# behind one that cuts each reply after its ESC and sends the rest 100 ms later (within the
# wait) or 300 ms later (after it), behind ones that hold the replies alone back 1 s or 6 s while
# the keys pass (whole, in 8-bit form, or in two halves 100 ms apart), and in a Solarized-dark
# palette. No reply's text may be echoed.
# ZSOLVE_TERMINALS="xterm st ..." runs only the sessions named.
# Needs: xvfb xdotool imagemagick xterm rxvt-unicode stterm mlterm alacritty xfce4-terminal
#        lxterminal dbus-daemon tmux screen. Ends with "N passed, N failed" and status 1 when one failed.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
zsolve=$(realpath "${1:-$here/../../build/zsolve}")
out=$(mkdir -p "${2:-$here/../../build/terminals}" && cd "${2:-$here/../../build/terminals}" && pwd)
work=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

missing=""
for tool in Xvfb xdotool import convert script xterm urxvt st mlterm alacritty xfce4-terminal \
  lxterminal tmux screen; do
  command -v "$tool" >/dev/null || missing="$missing $tool"
done
if [ -n "$missing" ]; then
  echo "not installed:$missing: FAILED"
  exit 1
fi
"${CXX:-g++}" -std=c++20 -O2 -o "$work/screen_contrast" "$here/screen_contrast.cpp" || exit 1
"${CXX:-g++}" -std=c++20 -O2 -o "$work/relay" "$here/relay.cpp" -lutil || exit 1

# A display of our own, and a home without anyone's settings in it.
. "$here/../../tools/start-xvfb.sh"
start_xvfb
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" LIBGL_ALWAYS_SOFTWARE=1
mkdir -p "$XDG_CONFIG_HOME/lxterminal"
unset COLORFGBG NO_COLOR

# The program under script(1), which passes every byte through and keeps a copy: the screen as
# written tells when to type and what came of it. The exit status goes to a file.
cat >"$work/session.sh" <<'EOF'
#!/bin/sh
script -q -f -e -c "$1" "$2"
echo $? >"$3"
EOF
chmod +x "$work/session.sh"

passed=0
failed=0

# Waits up to $2 tenths of a second for the shell test $1 to hold.
wait_for() {
  for _ in $(seq "$2"); do eval "$1" && return 0; sleep 0.1; done
  return 1
}

shown() {  # the typescript holds the text at least $2 times
  [ "$(grep -o -F -- "$1" "$log" 2>/dev/null | wc -l)" -ge "${2:-1}" ]
}

# The terminal's window: the largest one shown, short of the whole screen.
largest_window() {
  local best="" area=0 w WIDTH HEIGHT
  for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    WIDTH=0 HEIGHT=0
    eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null | grep -E '^(WIDTH|HEIGHT)=')"
    [ "$WIDTH" -ge 1280 ] && continue
    if [ $((WIDTH * HEIGHT)) -gt "$area" ]; then best=$w area=$((WIDTH * HEIGHT)); fi
  done
  echo "$best"
}

keys() {
  xdotool key --delay 120 "$@"
}

fail() {
  declare -F end_multiplexers >/dev/null && end_multiplexers
  echo "$name: $1: FAILED"
  [ -f "$log" ] && tail -c 600 "$log" | cat -v | sed 's/^/    /'
  failed=$((failed + 1))
}

# session NAME COMMAND...: COMMAND runs the terminal, to which the session's own command line
# is appended.
session() {
  name=$1
  shift
  if [ -n "${ZSOLVE_TERMINALS:-}" ] && ! [[ " $ZSOLVE_TERMINALS " == *" $name "* ]]; then return; fi
  log=$work/$name.log
  local status=$work/$name.status
  "$@" "$work/session.sh" "$zsolve" "$log" "$status" >"$work/$name.out" 2>&1 &
  local terminal=$!
  if ! wait_for 'shown "  m1 ? "' 200; then
    fail "zsolve did not start"
    kill "$terminal" 2>/dev/null
    return
  fi
  local window
  window=$(largest_window)
  xdotool mousemove --window "$window" 40 40 windowfocus --sync "$window" 2>/dev/null
  sleep 0.3
  # i in the end, after the wait for ESC (ESC and a key within 50 ms are Alt with the key).
  keys 7 7 Escape 1 2 3 Home i End BackSpace Left Right BackSpace Return
  keys 1 Return 1 Return 1 Return 1 Return 0 Return
  if ! wait_for 'shown "any other key for new equation"' 100; then
    fail "no result"
    kill "$terminal" 2>/dev/null
    return
  fi
  sleep 0.5
  import -window "$window" "$work/$name.png" 2>/dev/null
  convert "$work/$name.png" -depth 8 "ppm:$work/$name.ppm"
  convert "$work/$name.png" +dither -colors 64 -strip "PNG8:$out/$name.png"
  local measured=0
  "$work/screen_contrast" "$name" "$work/$name.ppm" || measured=1
  keys F5
  wait_for 'shown "First degree complex" 2' 50
  # A session can wait at the second equation's first prompt, for what a relay holds back.
  sleep "${pause_at_second:-0}"
  keys 1 Return 1 Return minus 1 Return 0 Return
  wait_for 'shown "z = 1" 1' 50
  sleep 0.2
  keys Escape
  wait_for "[ -s '$status' ]" 100
  wait_for "! kill -0 $terminal 2>/dev/null" 50 || kill "$terminal" 2>/dev/null
  if grep -q -a -e 'rgb:' -e '?6[0-9];' "$log"; then
    fail "a reply's text was typed"
  elif ! shown "unique solution: "; then
    fail "no unique solution shown"
  elif ! grep -q -F "z = -0.5+0.5i" "$log"; then
    fail "the first equation was not i(z + 1) = z: an editing key went wrong"
  elif [ "$(cat "$status" 2>/dev/null)" != 0 ]; then
    fail "exit status $(cat "$status" 2>/dev/null || echo missing) after ESC"
  elif [ "$measured" != 0 ]; then
    failed=$((failed + 1))
  elif [ -n "${coloured:-}" ] && ! grep -q -a -F $'\e[0;38;5;' "$log"; then
    fail "the accents were drawn bold, not in colours of the 256"
  else
    passed=$((passed + 1))
  fi
}

vte() {
  if command -v dbus-run-session >/dev/null; then
    dbus-run-session -- xfce4-terminal --disable-server --geometry 80x25+0+0 --hide-menubar \
      --hide-toolbar "$@"
  else
    xfce4-terminal --disable-server --geometry 80x25+0+0 --hide-menubar --hide-toolbar "$@"
  fi
}

session xterm xterm -geometry 80x25+0+0 -e
session rxvt-unicode urxvt -geometry 80x25+0+0 -e
session st st -g 80x25+0+0 -e
session mlterm mlterm -g 80x25+0+0 -e
session alacritty alacritty -o window.dimensions.columns=80 -o window.dimensions.lines=25 -e
session xfce4-terminal vte -x
# GNOME Terminal's built-in "Black on light yellow" and "Tango dark" colours.
session xfce4-terminal-light vte --color-bg='#ffffdd' --color-text='#000000' -x
session xfce4-terminal-dark vte --color-bg='#2e3436' --color-text='#d3d7cf' -x
session lxterminal lxterminal --geometry=80x25 -e

# The multiplexers with their usual settings, but for tmux's status line (one more band of
# colour) and its wait after ESC (500 ms, in which ESC and the next key are Alt with the key),
# and for screen's start-up message, which waits for a key, and its own wait after ESC (300 ms).
printf 'set -g status off\nset -s escape-time 0\n' >"$work/tmux.conf"
printf 'startup_message off\nmaptimeout 0\n' >"$work/screenrc"
# And as the README tells their users to set them for coloured accents: tmux 3.3 told the
# background in COLORFGBG, screen given a terminal type of 256 colours.
{ cat "$work/tmux.conf"; printf 'set-environment -g COLORFGBG "0;15"\n'; } >"$work/tmux-colorfgbg.conf"
{ cat "$work/screenrc"; printf 'term screen-256color\n'; } >"$work/screenrc-256color"
in_tmux() {
  tmux -L "zsolve-matrix-$$-$name" -f "$work/${tmux_conf:-tmux.conf}" new-session "$@"
}
in_screen() {
  screen -c "$work/${screenrc:-screenrc}" -S "zsolve-matrix-$$-$name" "$@"
}
export -f in_tmux in_screen
export work name
xterm_in() {  # xterm OPTIONS... -- COMMAND...: xterm running COMMAND around the session
  local options=()
  while [ "$1" != -- ]; do options+=("$1"); shift; done
  shift
  exec xterm -geometry 80x25+0+0 "${options[@]}" -e "$@"
}
# A multiplexer outlives its terminal: the session's own is ended with it.
end_multiplexers() {
  tmux -L "zsolve-matrix-$$-$name" kill-server 2>/dev/null
  screen -S "zsolve-matrix-$$-$name" -X quit >/dev/null 2>&1
}
solarized=(-bg '#002b36' -fg '#839496')
for pair in 0:073642 1:dc322f 2:859900 3:b58900 4:268bd2 5:d33682 6:2aa198 7:eee8d5 8:002b36 \
  9:cb4b16 10:586e75 11:657b83 12:839496 13:6c71c4 14:93a1a1 15:fdf6e3; do
  solarized+=(-xrm "XTerm*color${pair%%:*}: #${pair#*:}")
done
session xterm-tmux xterm_in -- bash -c 'in_tmux "$@"' in_tmux
session xterm-screen xterm_in -- bash -c 'in_screen "$@"' in_screen
session xterm-black-tmux xterm_in -bg black -fg '#e5e5e5' -- bash -c 'in_tmux "$@"' in_tmux
coloured=1 tmux_conf=tmux-colorfgbg.conf session xterm-tmux-colorfgbg xterm_in -- \
  bash -c 'in_tmux "$@"' in_tmux
coloured=1 screenrc=screenrc-256color session xterm-screen-256color xterm_in -tn xterm-256color -- \
  bash -c 'in_screen "$@"' in_screen
session xterm-late-replies xterm_in -- "$work/relay" --delay 300
session xterm-no-replies xterm_in -- "$work/relay" --no-replies
session xterm-cut-replies xterm_in -- "$work/relay" --cut 100
session xterm-cut-late-replies xterm_in -- "$work/relay" --cut 300
# The replies alone held back while the keys pass: typed into the first entry, or later.
session xterm-replies-after-1s xterm_in -- "$work/relay" --late 1000
session xterm-eight-bit-replies-after-1s xterm_in -- "$work/relay" --late-eight-bit 1000
pause_at_second=4 session xterm-eight-bit-replies-after-6s xterm_in -- "$work/relay" --late-eight-bit 6000
pause_at_second=4 session xterm-halved-replies-after-6s xterm_in -- "$work/relay" --late-halves 6000
session xterm-solarized-dark xterm_in "${solarized[@]}" --

echo "$passed passed, $failed failed; screenshots in $out"
[ "$failed" -eq 0 ]
