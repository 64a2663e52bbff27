#!/usr/bin/env bash
# The web page's tests in headless Chromium and Firefox ESR: builds the page (cmake --preset web,
# into build-web), the screen reference of the native build (default build/, as the test command
# leaves it), installs the driver (puppeteer-core) from npm by the committed lock file, and runs
# web/test/browser_test.js with node's test runner once in each browser. Needs emscripten
# node-acorn chromium firefox-esr npm (Node.js 20 or later), and GoogleTest for the native build.
#   web/test/run.sh [native build folder] [browser...]    browsers: chromium firefox (both)
set -euo pipefail
cd "$(dirname "$0")/../.."
native=${1:-build}
shift || true
browsers=(chromium firefox)
[ $# -eq 0 ] || browsers=("$@")

cmake --preset web -DZSOLVE_WERROR=ON >/dev/null
cmake --build --preset web

[ -f "$native/CMakeCache.txt" ] || cmake -S . -B "$native" -DZSOLVE_WERROR=ON >/dev/null
cmake --build "$native" -j2 --target screen_after_keys

# The driver goes into the build tree, installed again only when the lock file changed. It never
# downloads a browser: the ones installed are used.
export PUPPETEER_SKIP_DOWNLOAD=1
deps=build-web/web/test-driver
if ! cmp -s web/test/package-lock.json "$deps/package-lock.json" || [ ! -d "$deps/node_modules" ]; then
  rm -rf "$deps" && mkdir -p "$deps"
  cp web/test/package.json web/test/package-lock.json "$deps"
  (cd "$deps" && npm ci --no-audit --no-fund --loglevel=error)
fi

echo "the sizes built (name, bytes, with gzip):"
cat build-web/web/sizes.txt
# Every browser is tried, even after one failed; the script fails if any did.
failed=()
for browser in "${browsers[@]}"; do
  echo "== the page in $browser"
  ZSOLVE_BROWSER=$browser \
    ZSOLVE_PAGE=build-web/web/index.html \
    ZSOLVE_SIZES=build-web/web/sizes.txt \
    ZSOLVE_SCREEN_AFTER_KEYS="$native/tests/main/screen_after_keys" \
    ZSOLVE_TRANSCRIPTS=tests/main/transcripts \
    ZSOLVE_SCREENSHOTS="build-web/web/screenshots/$browser" \
    NODE_PATH="$PWD/$deps/node_modules" \
    node --test web/test/browser_test.js || failed+=("$browser")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "the web page's tests failed in: ${failed[*]}" >&2
  exit 1
fi
