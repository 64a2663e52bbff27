#!/usr/bin/env bash
# Builds the release of the commit checked out twice, in two folders of different names, at two
# times, under two umasks and two time zones, and checks that zsolve, zsolve.exe and every
# release file come out byte for byte the same.
# Usage: tools/release/check-reproducible.sh [folder, default build-reproducible]
# The releases are left in <folder>/first and <folder>/second-build (each with out/ and work/).
set -euo pipefail
cd "$(dirname "$0")/../.."
base=${1:-build-reproducible}
rm -rf "$base"
mkdir -p "$base"

build() {
  local name=$1
  local start
  start=$(date +%s)
  tools/release/make-release.sh "$base/$name/out" "$base/$name/work" >"$base/$name.log" 2>&1 || {
    cat "$base/$name.log"
    echo "FAIL the release build in $base/$name"
    exit 1
  }
  echo "built $base/$name in $(($(date +%s) - start)) s"
}
(umask 022 && TZ=UTC build first)
# A second later at the least: the times of the build must not show.
sleep 1
(umask 077 && TZ=Pacific/Kiritimati build second-build)

failed=0
compare() {
  if cmp -s "$base/first/$1" "$base/second-build/$1"; then
    echo "same $(sha256sum <"$base/first/$1" | cut -c1-16) $1"
  else
    echo "FAIL differs: $1"
    failed=1
  fi
}
compare work/linux/zsolve
compare work/windows/zsolve.exe
for file in "$base"/first/out/*; do
  compare "out/$(basename "$file")"
done
if ! diff <(ls "$base/first/out") <(ls "$base/second-build/out") >/dev/null; then
  echo "FAIL the two releases hold different files"
  failed=1
fi
if [ "$failed" -ne 0 ]; then
  echo "FAIL the two builds differ"
  exit 1
fi
echo "PASS the two builds are byte for byte the same"
