#!/usr/bin/env bash
# The web page's tests in headless Chromium: builds the page (cmake --preset web, into
# build-web), the screen reference of the native build (default build/, as the test command
# leaves it), installs the driver from npm by the committed lock file, and runs
# web/test/browser_test.js with node's test runner. Needs emscripten node-acorn chromium npm.
#   web/test/run.sh [native build folder]
set -euo pipefail
cd "$(dirname "$0")/../.."
native=${1:-build}

cmake --preset web -DZSOLVE_WERROR=ON >/dev/null
cmake --build --preset web

[ -f "$native/CMakeCache.txt" ] || cmake -S . -B "$native" -DZSOLVE_WERROR=ON >/dev/null
cmake --build "$native" -j2 --target screen_after_keys

# The driver goes into the build tree, installed again only when the lock file changed.
deps=build-web/web/test-driver
if ! cmp -s web/test/package-lock.json "$deps/package-lock.json" || [ ! -d "$deps/node_modules" ]; then
  rm -rf "$deps" && mkdir -p "$deps"
  cp web/test/package.json web/test/package-lock.json "$deps"
  (cd "$deps" && npm ci --no-audit --no-fund --loglevel=error)
fi

echo "page: $(wc -c <build-web/web/index.html) bytes, $(gzip -9 -c build-web/web/index.html | wc -c) with gzip"
ZSOLVE_PAGE=build-web/web/index.html \
  ZSOLVE_SCREEN_AFTER_KEYS="$native/tests/main/screen_after_keys" \
  ZSOLVE_TRANSCRIPTS=tests/main/transcripts \
  NODE_PATH="$PWD/$deps/node_modules" \
  node --test web/test/browser_test.js
