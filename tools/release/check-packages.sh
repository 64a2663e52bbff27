#!/usr/bin/env bash
# Checks the release files that tools/release/make-release.sh put in a folder:
#  - SHA256SUMS holds every file and matches it;
#  - lintian finds no error and no warning in the .deb;
#  - the .rpm holds the same files as the .deb, byte for byte, and both name the version of
#    project(VERSION) in the CMakeLists.txt beside this script; the packaged zsolve prints it;
#  - the Linux .tar.gz holds zsolve, its manual page and the licence; the Windows .zip holds
#    zsolve.exe with the README.md and the LICENSE of the release's source archive.
# Usage: tools/release/check-packages.sh <release folder>
# Needs: lintian, rpm, dpkg-deb, cmake. Ends with "N passed, N failed" and fails when one did.
set -uo pipefail
[ $# -eq 1 ] || {
  echo "usage: $0 <release folder>" >&2
  exit 2
}
root=$(cd "$(dirname "$0")/../.." && pwd)
dir=$(cd "$1" && pwd) || exit 1
scratch=$(mktemp -d -t zsolve-packages.XXXXXX)
trap 'rm -rf "$scratch"' EXIT

passed=0
failed=0
pass() {
  passed=$((passed + 1))
  echo "PASS $1"
}
fail() {
  failed=$((failed + 1))
  echo "FAIL $1"
}
# same NAME EXPECTED ACTUAL: passes when the two texts are equal, else shows both.
same() {
  if [ "$2" == "$3" ]; then
    pass "$1"
  else
    fail "$1"
    echo "  expected: ${2//$'\n'/$'\n'            }"
    echo "  found:    ${3//$'\n'/$'\n'            }"
  fi
}

version=$(sed -n 's/^project(zsolve VERSION \([^ ]*\) .*/\1/p' "$root/CMakeLists.txt")
deb="zsolve_${version}_amd64.deb"
rpm="zsolve-${version}-1.x86_64.rpm"
tgz="zsolve-${version}-linux-x86_64.tar.gz"
zip="zsolve-${version}-windows-x86_64.zip"
src="zsolve-${version}.tar.gz"

# --- the folder and its checksums ------------------------------------------------------------
same "the release files of $version" "$(printf '%s\n' SHA256SUMS "$deb" "$rpm" "$tgz" "$zip" "$src" | sort)" \
  "$(cd "$dir" && printf '%s\n' * | sort)"
same "SHA256SUMS names every release file" "$(printf '%s\n' "$deb" "$rpm" "$tgz" "$zip" "$src" | sort)" \
  "$(awk '{print $2}' "$dir/SHA256SUMS" | sort)"
if (cd "$dir" && sha256sum --quiet -c SHA256SUMS); then
  pass "SHA256SUMS matches the files"
else
  fail "SHA256SUMS matches the files"
fi

# --- the .deb ----------------------------------------------------------------------------------
allow_root=()
[ "$(id -u)" -eq 0 ] && allow_root=(--allow-root)
lintian_out=$(lintian "${allow_root[@]}" --fail-on error,warning --display-info "$dir/$deb" 2>&1)
lintian_status=$?
while IFS= read -r line; do echo "  lintian: $line"; done <<<"$lintian_out"
if [ "$lintian_status" -eq 0 ] && ! grep -q '^[EW]: ' <<<"$lintian_out"; then
  pass "lintian: no error and no warning in $deb"
else
  fail "lintian: no error and no warning in $deb (status $lintian_status)"
fi
same "the .deb's name and version" "zsolve $version" \
  "$(dpkg-deb -f "$dir/$deb" Package Version | sed 's/^[A-Za-z]*: //' | paste -sd' ')"

# --- the .rpm against the .deb -----------------------------------------------------------------
same "the .rpm's name and version" "zsolve $version" \
  "$(rpm -qp --qf '%{NAME} %{VERSION}' "$dir/$rpm" 2>/dev/null)"
# rpm -qlp and dpkg-deb -c, folders left out: the folders of the system are not the package's.
rpm_files=$(rpm -qp --qf '[%{FILEMODES:perms} %{FILENAMES}\n]' "$dir/$rpm" 2>/dev/null |
  awk '$1 !~ /^d/ {print $2}' | sort)
deb_files=$(dpkg-deb -c "$dir/$deb" | awk '$1 !~ /^d/ {sub(/^\./, "", $6); print $6}' | sort)
same "rpm -qlp lists the files of the .deb" "$deb_files" "$rpm_files"
mkdir -p "$scratch/deb" "$scratch/rpm"
dpkg-deb -x "$dir/$deb" "$scratch/deb"
rpm2archive - <"$dir/$rpm" | tar -xz -C "$scratch/rpm"
if diff -r "$scratch/deb" "$scratch/rpm" >/dev/null; then
  pass "the .rpm's files are the .deb's, byte for byte"
else
  fail "the .rpm's files are the .deb's, byte for byte"
  diff -r "$scratch/deb" "$scratch/rpm" | head -n 5
fi
same "the packaged zsolve --version" "zsolve $version" "$("$scratch/deb/usr/bin/zsolve" --version)"
first_entry=$(zcat "$scratch/deb/usr/share/doc/zsolve/changelog.gz" | sed -n 1p)
if [[ "$first_entry" == "zsolve ($version) "* ]]; then
  pass "the Debian changelog starts at $version"
else
  fail "the Debian changelog starts at $version"
fi

# --- the archives ------------------------------------------------------------------------------
top="zsolve-${version}-linux-x86_64"
same "the Linux archive's files" \
  "$(printf '%s\n' "$top/bin/zsolve" "$top/share/doc/zsolve/LICENSE" "$top/share/man/man1/zsolve.1.gz")" \
  "$(cmake -E tar tf "$dir/$tgz" | grep -v '/$')"
top="zsolve-${version}-windows-x86_64"
same "the Windows zip's files" "$(printf '%s\n' "$top/LICENSE" "$top/README.md" "$top/zsolve.exe")" \
  "$(cmake -E tar tf "$dir/$zip" | grep -v '/$')"
mkdir -p "$scratch/zip" "$scratch/src"
(cd "$scratch/zip" && cmake -E tar xf "$dir/$zip")
(cd "$scratch/src" && cmake -E tar xf "$dir/$src")
sources="$scratch/src/zsolve-$version"
if [ -f "$sources/CMakeLists.txt" ]; then
  pass "the source archive holds the sources under zsolve-$version/"
else
  fail "the source archive holds the sources under zsolve-$version/"
fi
# The README and the licence of the release's own sources.
if [ "$(head -c 2 "$scratch/zip/$top/zsolve.exe")" == "MZ" ] &&
  cmp -s "$scratch/zip/$top/LICENSE" "$sources/LICENSE" &&
  cmp -s "$scratch/zip/$top/README.md" "$sources/README.md"; then
  pass "the zip holds a Windows program, the README and the licence"
else
  fail "the zip holds a Windows program, the README and the licence"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
