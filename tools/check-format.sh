#!/usr/bin/env bash
# Fails when a tracked C++ file is not as clang-format (.clang-format) would write it.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null; then
  echo "check-format: clang-format not found (Debian: clang-format)" >&2
  exit 2
fi
git ls-files -z '*.cpp' '*.hpp' '*.h' | xargs -0 clang-format --dry-run --Werror
echo "check-format: every C++ file is formatted"
