#!/usr/bin/env bash
# Builds the release of the commit checked out twice and checks that zsolve, zsolve.exe and every
# release file come out byte for byte the same. The second build differs from the first in every
# way a builder's may:
#   folders     the repository against a clone of it in "zsolve copy", and the release in
#               "first/out" against "second build/out" (with blanks: rpmbuild's work folder
#               cannot have one);
#   time        at least a second later, with the clock a year ahead (faketime);
#   time zone   UTC against Pacific/Kiritimati (UTC+14);
#   umask       022 against 077;
#   language    C.UTF-8 against POSIX, with LANGUAGE=fr:de;
#   user        root against nobody, from a copy of the repository nobody owns (when run as root);
#   git         no settings against core.autocrlf=true (GIT_CONFIG_GLOBAL: a file of its own).
# Usage: tools/release/check-reproducible.sh [folder, default build-reproducible]
# The releases are left in <folder>/first and "<folder>/second build" (each with out/ and work/).
# Needs faketime and, as root, runuser; without them the clock or the user is left the same,
# which the output says.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
base=${1:-build-reproducible}
rm -rf "$base"
mkdir -p "$base"
base=$(cd "$base" && pwd)
second="$base/second build"
scratch=$(mktemp -d -t zsolve-reproducible.XXXXXX)
trap 'rm -rf "$scratch"' EXIT

# report NAME LOG START: how long the build in NAME took, or its log when it failed.
report() {
  local status=$1 name=$2 log=$3 start=$4
  if [ "$status" -ne 0 ]; then
    cat "$log"
    echo "FAIL the release build in $name"
    exit 1
  fi
  echo "built $name in $(($(date +%s) - start)) s"
}

start=$(date +%s)
status=0
(umask 022 && TZ=UTC LC_ALL=C.UTF-8 tools/release/make-release.sh "$base/first/out" \
  "$base/first/work" >"$base/first.log" 2>&1) || status=$?
report "$status" "$base/first" "$base/first.log" "$start"
# A second later at the least: the times of the build must not show.
sleep 1

# The second builder: its own git settings, its own clock, and another user when there is one.
printf '[core]\n\tautocrlf = true\n' >"$scratch/gitconfig"
mkdir -p "$scratch/home" "$scratch/second build"
# faketime moves the clock; NO_FAKE_STAT leaves the times of the files as the file system has
# them, as on a machine whose clock is ahead (else a file dated by touch -d reads a year late).
clock=()
if command -v faketime >/dev/null; then
  clock=(env NO_FAKE_STAT=1 faketime -f +365d)
else
  echo "note: no faketime, the second build runs at today's time"
fi
# A clone of the commit, which another user can own: git refuses a repository of another owner.
source_root="$scratch/zsolve copy"
git clone --quiet --no-hardlinks "$root" "$source_root"
git -C "$source_root" checkout --quiet --detach "$(git rev-parse HEAD)"
as_user=()
if [ "$(id -u)" -eq 0 ] && command -v runuser >/dev/null; then
  chown -R nobody: "$scratch"
  as_user=(runuser -u nobody --)
else
  echo "note: not root, the second build runs as $(id -un) too"
fi
start=$(date +%s)
status=0
"${as_user[@]}" env HOME="$scratch/home" GIT_CONFIG_GLOBAL="$scratch/gitconfig" \
  TZ=Pacific/Kiritimati LC_ALL=POSIX LANGUAGE=fr:de "${clock[@]}" \
  bash -c 'umask 077 && exec "$0/tools/release/make-release.sh" "$1/second build/out" "$1/work"' \
  "$source_root" "$scratch" >"$base/second build.log" 2>&1 || status=$?
report "$status" "$second" "$base/second build.log" "$start"
mv "$scratch/work" "$scratch/second build/"
mv "$scratch/second build" "$second"

failed=0
compare() {
  if cmp -s "$base/first/$1" "$second/$1"; then
    echo "same $(sha256sum <"$base/first/$1" | cut -c1-16) $1"
  else
    echo "FAIL differs: $1"
    failed=1
  fi
}
compare work/linux/zsolve
compare work/linux-portable/zsolve
compare work/windows/zsolve.exe
for file in "$base"/first/out/*; do
  compare "out/$(basename "$file")"
done
if ! diff <(ls "$base/first/out") <(ls "$second/out") >/dev/null; then
  echo "FAIL the two releases hold different files"
  failed=1
fi
if [ "$failed" -ne 0 ]; then
  echo "FAIL the two builds differ"
  exit 1
fi
echo "PASS the two builds are byte for byte the same"
