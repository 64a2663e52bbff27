#!/usr/bin/env bash
# The web page read by a real screen reader: Orca, speaking through speech-dispatcher and
# espeak-ng (its sound sent to libao's null output), reads Chromium on a private X display,
# while web/test/screen_reader_test.js types at the page with X key events (xdotool) and reads
# what speech-dispatcher was given to say from its log. Everything runs in a session bus and a
# home of its own. The page must be built (web/test/run.sh builds it, and installs the driver).
#   web/test/screen_reader.sh [page]    (default build-web/web/index.html)
# ZSOLVE_SPEECH_SHOW=1 prints every message spoken.
# Needs: orca at-spi2-core speech-dispatcher speech-dispatcher-espeak-ng espeak-ng xvfb xdotool
#        dbus-daemon chromium, and the driver in build-web/web/test-driver (web/test/run.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
page=$(realpath "${1:-$root/build-web/web/index.html}")
driver="$root/build-web/web/test-driver/node_modules"

missing=""
for tool in Xvfb xdotool dbus-run-session orca speech-dispatcher chromium node; do
  command -v "$tool" >/dev/null || missing="$missing $tool"
done
[ -x /usr/lib/speech-dispatcher-modules/sd_espeak-ng ] || missing="$missing sd_espeak-ng"
[ -d "$driver/puppeteer-core" ] || missing="$missing puppeteer-core (run web/test/run.sh first)"
if [ -n "$missing" ]; then
  echo "not installed:$missing" >&2
  exit 1
fi

work=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  # speech-dispatcher's log is kept for a failed run.
  if [ "${keep:-}" = 1 ]; then echo "speech-dispatcher's log: $work/speech/speech-dispatcher.log" >&2
  else rm -rf "$work"; fi
}
trap cleanup EXIT

. "$root/tools/start-xvfb.sh"
start_xvfb

# speech-dispatcher with espeak-ng, every message written to its log (level 5), no sound.
mkdir -p "$work/home" "$work/speechd/modules" "$work/speech"
cp /etc/speech-dispatcher/modules/espeak-ng.conf "$work/speechd/modules/"
cat >"$work/speechd/speechd.conf" <<'EOF'
LogLevel 5
AudioOutputMethod "libao"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
DefaultLanguage "en"
Timeout 0
EOF
echo "default_driver=null" >"$work/home/.libao"

cat >"$work/session.sh" <<'EOF'
#!/usr/bin/env bash
# Inside the session bus: speech-dispatcher, Orca, then the test; each ended by its id.
set -u
speech-dispatcher -s -t 0 -C "$WORK/speechd" -L "$WORK/speech" -l 5 -c unix_socket \
  -S "$WORK/speechd.sock" >/dev/null 2>&1 &
speechd=$!
for _ in $(seq 50); do [ -S "$WORK/speechd.sock" ] && break; sleep 0.1; done
orca --replace >"$WORK/orca.log" 2>&1 &
orca=$!
node --test "$HERE/screen_reader_test.js"
status=$?
# Orca may linger after SIGTERM: it is given 3 s.
kill "$orca" "$speechd" 2>/dev/null
for _ in $(seq 30); do kill -0 "$orca" 2>/dev/null || break; sleep 0.1; done
kill -9 "$orca" 2>/dev/null
wait "$orca" "$speechd" 2>/dev/null
exit $status
EOF
chmod +x "$work/session.sh"

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export SPEECHD_ADDRESS="unix_socket:$work/speechd.sock" ACCESSIBILITY_ENABLED=1 NO_AT_BRIDGE=0
export ZSOLVE_CHROMIUM="${ZSOLVE_CHROMIUM:-$(command -v chromium)}"
export WORK="$work" HERE="$here" NODE_PATH="$driver" ZSOLVE_PAGE="$page"
export ZSOLVE_SPEECH_LOG="$work/speech/speech-dispatcher.log"
start=$SECONDS
if dbus-run-session -- "$work/session.sh" 2> >(grep -v -e '^dbus-daemon' -e 'SpiRegistry' -e 'X connection to' -e ' Killed ' >&2); then
  echo "the screen reader's session passed in $((SECONDS - start)) s"
else
  keep=1
  echo "the screen reader's session failed after $((SECONDS - start)) s" >&2
  exit 1
fi
