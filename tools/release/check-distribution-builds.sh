#!/usr/bin/env bash
# Builds zsolve from the sources of the commit checked out as two distributions' packagers do,
# and as the README builds it, installs it under DESTDIR (or a prefix) and runs it there:
#  - the README's build, zsolve alone (--target zsolve), then cmake --install;
#  - Debian: a debian/ folder beside the sources, built by dpkg-buildpackage with debhelper
#    (dh's cmake build: CMAKE_BUILD_TYPE=None and dpkg-buildflags' flags, with hardening=+all),
#    without the tests (nocheck, so BUILD_TESTING=OFF); lintian --pedantic on the source and the
#    binary package, and hardening-check on its zsolve;
#  - Fedora: %cmake's options (BUILD_SHARED_LIBS=ON, CMAKE_CXX_FLAGS_RELEASE=-DNDEBUG, /usr) and
#    its compiler and linker flags (LTO, _FORTIFY_SOURCE=3, _GLIBCXX_ASSERTIONS), the tests built
#    too under -Werror, and hardening-check on the installed zsolve.
# The folder keeps each build and its logs. Ends with "N passed, N failed" and fails when one
# did.
# Usage: tools/release/check-distribution-builds.sh [folder, default build-distributions]
# Needs: cmake, g++, git, debhelper, dpkg-dev, lintian, devscripts (hardening-check), GoogleTest.
# JOBS sets the build jobs (default 2).
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1
root=$(pwd)
base=${1:-build-distributions}
jobs=${JOBS:-2}
rm -rf "$base"
mkdir -p "$base"
base=$(cd "$base" && pwd)

# shellcheck source=tally.sh
source "$(dirname "$0")/tally.sh"
# step NAME LOG COMMAND...: runs the command into LOG, and shows the log's end when it fails.
step() {
  local name=$1 log=$2
  shift 2
  if "$@" >"$log" 2>&1; then
    pass "$name"
  else
    fail "$name (log: $log)"
    tail -n 30 "$log"
    return 1
  fi
}
# runs_here NAME PROGRAM: the installed program prints its version and solves an equation.
runs_here() {
  local name=$1 program=$2
  if [ "$("$program" --version | sed -n 1p)" == "zsolve $version" ] &&
    printf '1\n1\n-1\n0\n' | "$program" | grep -qx 'The equation has a unique solution: z = 1'; then
    pass "$name: the installed zsolve runs"
  else
    fail "$name: the installed zsolve runs"
  fi
}
# hardened NAME PROGRAM: hardening-check finds every protection (the control-flow one aside:
# Debian 12's glibc start files carry no IBT and SHSTK properties, see docs/release.md).
hardened() {
  local out
  if out=$(hardening-check --nocfprotection "$2" 2>&1); then
    pass "$1: hardening-check"
  else
    fail "$1: hardening-check"
    echo "$out"
  fi
}

version=$(sed -n 's/^project(zsolve VERSION \([^ ]*\) .*/\1/p' CMakeLists.txt)
release_day=$(sed -n "s/^## $version (\([0-9-]*\))\$/\1/p" CHANGELOG.md)
sources() {
  mkdir -p "$1"
  git -C "$root" archive --format=tar HEAD | tar -x -C "$1"
}

# --- the README's build ------------------------------------------------------------------------
echo "== the README's build, then cmake --install"
readme="$base/readme"
sources "$readme/source"
if step "README: cmake --build --target zsolve" "$readme/build.log" \
  bash -c 'cmake -S "$0/source" -B "$0/build" && cmake --build "$0/build" -j "$1" --target zsolve' \
  "$readme" "$jobs" &&
  step "README: cmake --install after it" "$readme/install.log" \
    cmake --install "$readme/build" --prefix "$readme/prefix"; then
  runs_here "README" "$readme/prefix/bin/zsolve"
  if [ -f "$readme/prefix/share/man/man1/zsolve.1.gz" ]; then
    pass "README: the manual page is installed"
  else
    fail "README: the manual page is installed"
  fi
fi

# --- Debian ------------------------------------------------------------------------------------
echo "== Debian: dpkg-buildpackage with debhelper"
debian="$base/debian/zsolve-$version"
sources "$debian"
git -C "$root" archive --format=tar --prefix="zsolve-$version/" HEAD |
  gzip -n -9 >"$base/debian/zsolve_$version.orig.tar.gz"
mkdir -p "$debian/debian/source"
echo "3.0 (quilt)" >"$debian/debian/source/format"
cat >"$debian/debian/control" <<'TEXT'
Source: zsolve
Section: math
Priority: optional
Maintainer: zsolve maintainers <maintainers@zsolve.invalid>
Build-Depends: debhelper-compat (= 13), cmake
Standards-Version: 4.6.2
Rules-Requires-Root: no

Package: zsolve
Architecture: any
Depends: ${shlibs:Depends}, ${misc:Depends}
Description: first-degree equations in one complex variable at the console
 zsolve solves m1(a1z + b1) = m2(a2z + b2) for the complex z: the six
 coefficients are typed at the console, and it tells whether there is a unique
 solution, none or an infinity.
TEXT
# The tests are left out as a packager leaves them out for a quick build: nocheck.
cat >"$debian/debian/rules" <<'TEXT'
#!/usr/bin/make -f
export DEB_BUILD_MAINT_OPTIONS = hardening=+all
%:
	dh $@

override_dh_auto_configure:
	dh_auto_configure -- -DZSOLVE_WERROR=ON \
	  $(if $(filter nocheck,$(DEB_BUILD_OPTIONS)),-DBUILD_TESTING=OFF)
TEXT
chmod +x "$debian/debian/rules"
cat >"$debian/debian/changelog" <<TEXT
zsolve ($version-1) unstable; urgency=medium

  * Packaged from the upstream release.

 -- zsolve maintainers <maintainers@zsolve.invalid>  $(LC_ALL=C date -u -d "$release_day 12:00" -R)
TEXT
{
  echo "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
  echo "Upstream-Name: zsolve"
  echo
  echo "Files: *"
  echo "Copyright: $(sed -n 's/^Copyright (c) //p' LICENSE)"
  echo "License: Expat"
  echo
  echo "License: Expat"
  sed -n '/^Permission/,$p' LICENSE | sed 's/^$/./; s/^/ /'
} >"$debian/debian/copyright"

if step "Debian: dpkg-buildpackage" "$base/debian/build.log" \
  env -C "$debian" DEB_BUILD_OPTIONS="nocheck parallel=$jobs" dpkg-buildpackage -us -uc; then
  if grep -q 'not found (Debian: libgtest-dev)\|Looking for GTest\|Found GTest' "$base/debian/build.log"; then
    fail "Debian: BUILD_TESTING=OFF looks for no test framework"
  else
    pass "Debian: BUILD_TESTING=OFF looks for no test framework"
  fi
  # debhelper gives every project the settings of CMake's package registry and FetchContent,
  # which a project that uses neither leaves unread; any other would be one zsolve ignores.
  unused=$(sed -n '/Manually-specified variables were not used/,/^--/p' "$base/debian/build.log" |
    grep -E '^    [A-Z]' | grep -Ev 'PACKAGE_REGISTRY|FETCHCONTENT_' | paste -sd' ')
  if [ -z "$unused" ]; then
    pass "Debian: CMake reads every setting debhelper gives for the build"
  else
    fail "Debian: CMake reads every setting debhelper gives for the build; unread: $unused"
  fi
  runs_here "Debian" "$debian/debian/zsolve/usr/bin/zsolve"
  hardened "Debian" "$debian/debian/zsolve/usr/bin/zsolve"
  allow_root=()
  [ "$(id -u)" -eq 0 ] && allow_root=(--allow-root)
  changes=$(ls "$base/debian/"zsolve_*.changes)
  # Two tags are the sample debian/ folder's, not the sources': it closes no ITP bug, and the
  # project has no public address yet for a Homepage field.
  if out=$(lintian "${allow_root[@]}" --pedantic --fail-on error,warning,pedantic \
    --suppress-tags initial-upload-closes-no-bugs,no-homepage-field "$changes" 2>&1); then
    pass "Debian: lintian --pedantic is clean on the source package and the .deb"
  else
    fail "Debian: lintian --pedantic is clean on the source package and the .deb"
  fi
  while IFS= read -r line; do [ -n "$line" ] && echo "  lintian: $line"; done <<<"$out"
fi

# --- Fedora ------------------------------------------------------------------------------------
echo "== Fedora: %cmake, %cmake_build and %cmake_install with Fedora's flags"
fedora="$base/fedora"
sources "$fedora/source"
# Fedora 40's %optflags and %build_ldflags for x86_64 (redhat-rpm-config), without the -specs
# files, which are Fedora's own: they add -fPIE and -pie, and annobin's notes.
optflags="-O2 -flto=auto -ffat-lto-objects -fexceptions -g -grecord-gcc-switches -pipe -Wall
  -Werror=format-security -Wp,-U_FORTIFY_SOURCE,-D_FORTIFY_SOURCE=3 -Wp,-D_GLIBCXX_ASSERTIONS
  -fstack-protector-strong -m64 -march=x86-64 -mtune=generic -fasynchronous-unwind-tables
  -fstack-clash-protection -fcf-protection -fno-omit-frame-pointer -mno-omit-leaf-frame-pointer"
ldflags="-Wl,-z,relro -Wl,--as-needed -Wl,-z,pack-relative-relocs -Wl,-z,now -Wl,--build-id=sha1"
optflags=$(echo $optflags)
fedora_env=(env CFLAGS="$optflags" CXXFLAGS="$optflags" LDFLAGS="$ldflags")
build="$fedora/source/redhat-linux-build"
if step "Fedora: %cmake" "$fedora/configure.log" \
  "${fedora_env[@]}" cmake -S "$fedora/source" -B "$build" -DCMAKE_C_FLAGS_RELEASE=-DNDEBUG \
  -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG -DCMAKE_Fortran_FLAGS_RELEASE=-DNDEBUG \
  -DCMAKE_VERBOSE_MAKEFILE=ON -DCMAKE_INSTALL_DO_STRIP=OFF -DCMAKE_INSTALL_PREFIX=/usr \
  -DINCLUDE_INSTALL_DIR=/usr/include -DLIB_INSTALL_DIR=/usr/lib64 -DSYSCONF_INSTALL_DIR=/etc \
  -DSHARE_INSTALL_PREFIX=/usr/share -DLIB_SUFFIX=64 -DBUILD_SHARED_LIBS=ON -DZSOLVE_WERROR=ON &&
  step "Fedora: %cmake_build, the tests too, under -Werror" "$fedora/build.log" \
    "${fedora_env[@]}" cmake --build "$build" -j "$jobs" &&
  step "Fedora: not a warning in the build, link-time optimisation's included" "$fedora/warnings.log" \
    bash -c '! grep -B 4 -A 4 "warning:" "$0"' "$fedora/build.log" &&
  step "Fedora: %cmake_install" "$fedora/install.log" \
    env DESTDIR="$fedora/root" cmake --install "$build"; then
  runs_here "Fedora" "$fedora/root/usr/bin/zsolve"
  hardened "Fedora" "$fedora/root/usr/bin/zsolve"
  same_files=$(cd "$fedora/root" && find . -type f | sort | paste -sd' ')
  if [ "$same_files" == "./usr/bin/zsolve ./usr/share/doc/zsolve/LICENSE ./usr/share/man/man1/zsolve.1.gz" ]; then
    pass "Fedora: installs zsolve, its manual page and its licence, and no library"
  else
    fail "Fedora: installs zsolve, its manual page and its licence, and no library: $same_files"
  fi
fi

tally
