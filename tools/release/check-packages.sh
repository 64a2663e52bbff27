#!/usr/bin/env bash
# Checks the release files that tools/release/make-release.sh put in a folder:
#  - SHA256SUMS holds every file and matches it;
#  - lintian finds no error and no warning in the .deb, rpmlint none in the .rpm (with the
#    settings and filters of packaging/rpmlint.toml), mandoc -Tlint nothing in the manual page;
#  - the .rpm holds the files of the .deb, byte for byte, but the Debian ones (copyright,
#    changelog, lintian override), its changelog is CHANGELOG.md's, and erased it leaves no
#    folder behind that the system does not own; both name the version
#    of project(VERSION) in the CMakeLists.txt beside this script; the packaged zsolve prints it;
#  - the zsolve of the .deb and the .rpm is linked against the system's shared libraries, with
#    the dependencies that dpkg-shlibdeps and rpmbuild found, and without third-party notices;
#    the portable zsolve of the .tar.gz has the C++ library linked in and loads only glibc (of
#    the version docs/release.md names or later, by its symbol versions) and libgcc_s; both are
#    hardened
#    (hardening-check);
#  - the Linux .tar.gz holds zsolve, its manual page, the licence and the notices; the Windows
#    .zip holds zsolve.exe with the README.md, LICENSE and notices of the release's sources, which
#    packaging/third-party-notices.sh writes;
#  - every member of every archive is root's (0:0), and no symlink of the sources points
#    outside them;
#  - the sources, without git and without SOURCE_DATE_EPOCH, date the packages at the day of
#    the release in CHANGELOG.md.
# Usage: tools/release/check-packages.sh <release folder>
# Needs: lintian, rpmlint, mandoc, rpm, dpkg-deb, cmake, hardening-check (devscripts), readelf. Ends with "N passed, N failed" and
# fails when one did.
set -uo pipefail
[ $# -eq 1 ] || {
  echo "usage: $0 <release folder>" >&2
  exit 2
}
root=$(cd "$(dirname "$0")/../.." && pwd)
dir=$(cd "$1" && pwd) || exit 1
scratch=$(mktemp -d -t zsolve-packages.XXXXXX)
trap 'rm -rf "$scratch"' EXIT

# shellcheck source=tally.sh
source "$(dirname "$0")/tally.sh"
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
lintian_out=$(lintian "${allow_root[@]}" --fail-on error,warning,pedantic --pedantic --display-info \
  "$dir/$deb" 2>&1)
lintian_status=$?
while IFS= read -r line; do echo "  lintian: $line"; done <<<"$lintian_out"
if [ "$lintian_status" -eq 0 ] && ! grep -q '^[EWP]: ' <<<"$lintian_out"; then
  pass "lintian --pedantic: no error, warning or pedantic note in $deb"
else
  fail "lintian --pedantic: no error, warning or pedantic note in $deb (status $lintian_status)"
fi
same "the .deb's name and version" "zsolve $version" \
  "$(dpkg-deb -f "$dir/$deb" Package Version | sed 's/^[A-Za-z]*: //' | paste -sd' ')"
# Linked against the shared libraries, nothing is embedded: no Built-Using of either kind.
depends=$(dpkg-deb -f "$dir/$deb" Depends)
if [[ ", $depends," == *", libc6 ("*", libstdc++6 ("* ]] &&
  [ -z "$(dpkg-deb -f "$dir/$deb" Built-Using Static-Built-Using)" ]; then
  pass "the .deb depends on the shared libraries and embeds none: $depends"
else
  fail "the .deb depends on the shared libraries and embeds none: $depends"
fi

# --- the .rpm against the .deb -----------------------------------------------------------------
same "the .rpm's name and version" "zsolve $version" \
  "$(rpm -qp --qf '%{NAME} %{VERSION}' "$dir/$rpm" 2>/dev/null)"
rpmlint_out=$(rpmlint -c "$root/packaging/rpmlint.toml" "$dir/$rpm" 2>&1)
rpmlint_status=$?
while IFS= read -r line; do [ -n "$line" ] && echo "  rpmlint: $line"; done <<<"$rpmlint_out"
if [ "$rpmlint_status" -eq 0 ] && grep -q ' 0 errors, 0 warnings' <<<"$rpmlint_out"; then
  pass "rpmlint: no error and no warning in $rpm (filters: packaging/rpmlint.toml)"
else
  fail "rpmlint: no error and no warning in $rpm (status $rpmlint_status)"
fi
# rpm -qlp and dpkg-deb -c, folders left out: the folders of the system are not the package's.
# The Debian copyright file and changelog are the .deb's alone.
debian_only='^/usr/share/doc/zsolve/(copyright|changelog\.gz)$'
rpm_files=$(rpm -qp --qf '[%{FILEMODES:perms} %{FILENAMES}\n]' "$dir/$rpm" 2>/dev/null |
  awk '$1 !~ /^d/ {print $2}' | sort)
deb_files=$(dpkg-deb -c "$dir/$deb" | awk '$1 !~ /^d/ {sub(/^\./, "", $6); print $6}' | sort)
rpm_requires=$(rpm -qp --requires "$dir/$rpm" 2>/dev/null)
if grep -q '^libc\.so\.6(GLIBC_' <<<"$rpm_requires" && grep -q '^libstdc++\.so\.6(' <<<"$rpm_requires"; then
  pass "the .rpm requires the shared libraries that rpmbuild found"
else
  fail "the .rpm requires the shared libraries that rpmbuild found: $rpm_requires"
fi
same "rpm -qlp lists the files of the .deb but the Debian ones" \
  "$(grep -Ev "$debian_only" <<<"$deb_files")" "$rpm_files"
same "the .rpm owns its folders, and no folder of the system" "/usr/share/doc/zsolve" \
  "$(rpm -qp --qf '[%{FILEMODES:perms} %{FILENAMES}\n]' "$dir/$rpm" 2>/dev/null |
    awk '$1 ~ /^d/ {print $2}')"
mkdir -p "$scratch/deb" "$scratch/rpm"
dpkg-deb -x "$dir/$deb" "$scratch/deb"
rpm2archive - <"$dir/$rpm" | tar -xz -C "$scratch/rpm"
if diff -r -x copyright -x changelog.gz "$scratch/deb" "$scratch/rpm" >/dev/null; then
  pass "the .rpm's files are the .deb's, byte for byte"
else
  fail "the .rpm's files are the .deb's, byte for byte"
  diff -r -x copyright -x changelog.gz "$scratch/deb" "$scratch/rpm" | head -n 5
fi
# Installed into an empty root and erased, the .rpm leaves no file and no folder of its own.
rpm_root="$scratch/rpm-root"
mkdir -p "$rpm_root"
if rpm --root "$rpm_root" -i --nodeps "$dir/$rpm" 2>/dev/null && [ -x "$rpm_root/usr/bin/zsolve" ] &&
  rpm --root "$rpm_root" -e zsolve 2>/dev/null; then
  same "the .rpm, installed and erased, leaves only the system's folders" \
    "$(printf '%s\n' usr usr/bin usr/share usr/share/doc usr/share/man usr/share/man/man1)" \
    "$(cd "$rpm_root" && find usr | sort)"
else
  fail "the .rpm installs and erases in an empty root"
fi
rpm_changelog=$(rpm -qp --changelog "$dir/$rpm" 2>/dev/null)
if [[ "$(sed -n 1p <<<"$rpm_changelog")" == "* "*" - $version-1" ]] &&
  [ "$(sed -n 2p <<<"$rpm_changelog")" == "$(grep -m1 '^- ' "$root/CHANGELOG.md")" ]; then
  pass "the .rpm's changelog is CHANGELOG.md's, from $version"
else
  fail "the .rpm's changelog is CHANGELOG.md's, from $version: $(head -n 2 <<<"$rpm_changelog")"
fi
same "the packaged zsolve --version, first line" "zsolve $version" \
  "$("$scratch/deb/usr/bin/zsolve" --version | sed -n 1p)"
mandoc_out=$(zcat "$scratch/deb/usr/share/man/man1/zsolve.1.gz" | mandoc -Tlint 2>&1)
mandoc_status=$?
while IFS= read -r line; do [ -n "$line" ] && echo "  mandoc: $line"; done <<<"$mandoc_out"
if [ "$mandoc_status" -eq 0 ] && [ -z "$mandoc_out" ]; then
  pass "mandoc -Tlint: nothing to say about zsolve.1"
else
  fail "mandoc -Tlint: nothing to say about zsolve.1 (status $mandoc_status)"
fi
first_entry=$(zcat "$scratch/deb/usr/share/doc/zsolve/changelog.gz" | sed -n 1p)
if [[ "$first_entry" == "zsolve ($version) "* ]]; then
  pass "the Debian changelog starts at $version"
else
  fail "the Debian changelog starts at $version"
fi

# --- the archives ------------------------------------------------------------------------------
top="zsolve-${version}-linux-x86_64"
same "the Linux archive's files" \
  "$(printf '%s\n' "$top/bin/zsolve" "$top/share/doc/zsolve/LICENSE" \
    "$top/share/doc/zsolve/THIRD-PARTY-NOTICES" "$top/share/man/man1/zsolve.1.gz")" \
  "$(cmake -E tar tf "$dir/$tgz" | grep -v '/$')"
top="zsolve-${version}-windows-x86_64"
same "the Windows zip's files" \
  "$(printf '%s\n' "$top/LICENSE" "$top/README.md" "$top/THIRD-PARTY-NOTICES" "$top/zsolve.exe")" \
  "$(cmake -E tar tf "$dir/$zip" | grep -v '/$')"
# owners: the owners (uid/gid) of the members of the tar stream on standard input, one per line.
owners() {
  tar --numeric-owner -tvf - | awk '{print $2}' | sort -u
}
same "the Linux archive's members are root's (0:0)" "0/0" "$(gzip -dc "$dir/$tgz" | owners)"
same "the sources' members are root's (0:0)" "0/0" "$(gzip -dc "$dir/$src" | owners)"
same "the .deb's members are root's (0:0)" "0/0" "$(dpkg-deb --fsys-tarfile "$dir/$deb" | owners)"
same "the .rpm's files are root's" "root root" \
  "$(rpm -qp --qf '[%{FILEUSERNAME} %{FILEGROUPNAME}\n]' "$dir/$rpm" 2>/dev/null | sort -u)"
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
notices="$sources/packaging/THIRD-PARTY-NOTICES"
mkdir -p "$scratch/tgz"
tar -xzf "$dir/$tgz" -C "$scratch/tgz"
portable="$scratch/tgz/zsolve-${version}-linux-x86_64"
if cmp -s "$scratch/zip/$top/THIRD-PARTY-NOTICES" "$notices" &&
  cmp -s "$portable/share/doc/zsolve/THIRD-PARTY-NOTICES" "$notices"; then
  pass "the zip and the Linux archive hold the sources' third-party notices"
else
  fail "the zip and the Linux archive hold the sources' third-party notices"
fi
same "the .deb and the .rpm, which embed no library, hold no third-party notices" "" \
  "$(find "$scratch/deb" "$scratch/rpm" -name THIRD-PARTY-NOTICES)"
# The notices quote the copyright files of the packages this machine builds with.
if "$sources/packaging/third-party-notices.sh" | cmp -s - "$notices"; then
  pass "the third-party notices quote this machine's Debian copyright files"
else
  fail "the third-party notices quote this machine's Debian copyright files" \
    "(packaging/third-party-notices.sh >packaging/THIRD-PARTY-NOTICES)"
fi

# --- the programs ------------------------------------------------------------------------------
# hardening-check cannot find the control-flow protection on Debian 12: its glibc's start files
# (Scrt1.o, crti.o, crtn.o) carry no IBT and SHSTK properties, so the linker marks no program
# with them. zsolve's own objects have them (-fcf-protection), which the build checks.
for program in "$scratch/deb/usr/bin/zsolve" "$portable/bin/zsolve"; do
  name=${program#"$scratch/"}
  hardening_out=$(hardening-check --nocfprotection "$program" 2>&1)
  if [ $? -eq 0 ]; then
    pass "hardening-check: $name is hardened"
  else
    fail "hardening-check: $name is hardened"
    echo "$hardening_out"
  fi
done
same "the portable zsolve loads only glibc and libgcc_s" \
  "ld-linux-x86-64.so.2 libc.so.6 libgcc_s.so.1 libm.so.6" \
  "$(readelf -dW "$portable/bin/zsolve" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p' | sort | paste -sd' ')"
# The newest symbol version it needs is the oldest glibc it runs on.
oldest_glibc=$(readelf -VW "$portable/bin/zsolve" | grep -o 'Name: GLIBC_[0-9.]*' | sed 's/.*_//' |
  sort -V | tail -n 1)
same "docs/release.md names the oldest glibc of the portable zsolve, $oldest_glibc" \
  "glibc $oldest_glibc or later" \
  "$(grep -o 'glibc [0-9.]*[0-9] or later' "$root/docs/release.md" | sort -u)"
same "the portable zsolve --version, first line" "zsolve $version" \
  "$("$portable/bin/zsolve" --version | sed -n 1p)"

# --- the sources alone -------------------------------------------------------------------------
# Every symlink stays inside the sources: an absolute one, or one that climbs out, dangles in any
# other copy.
outside=""
inside=$(realpath "$sources")
while IFS= read -r -d '' link; do
  [[ "$(realpath -m "$link")" == "$inside/"* ]] ||
    outside+=" ${link#"$sources/"} -> $(readlink "$link")"
done < <(find "$sources" -type l -print0)
same "no symlink of the sources points outside them" "" "$outside"
# Configured without git (an unpacked archive is no checkout) and without SOURCE_DATE_EPOCH,
# the packages are dated at noon UTC of the release's day.
release_day=$(sed -n "s/^## $version (\([0-9-]*\))\$/\1/p" "$sources/CHANGELOG.md")
if (unset SOURCE_DATE_EPOCH && cmake -S "$sources" -B "$scratch/src-build" -DZSOLVE_TESTS=OFF \
  -DZSOLVE_BENCH=OFF >"$scratch/src-build.log" 2>&1); then
  same "without git, the packages are dated at noon UTC of $release_day" \
    "set(ENV{SOURCE_DATE_EPOCH} \"$(date -u -d "$release_day 12:00" +%s)\")" \
    "$(grep -o 'set(ENV{SOURCE_DATE_EPOCH} .*)' "$scratch/src-build/packaging/cpack_options.cmake")"
else
  fail "the sources configure without git"
  tail -n 5 "$scratch/src-build.log"
fi

tally
