#!/usr/bin/env bash
# Writes packaging/THIRD-PARTY-NOTICES to standard output: the copyright and licence notices of
# the libraries that the static zsolve and zsolve.exe contain, quoted from the copyright files
# of the Debian packages they are built with, and the licences those notices refer to.
# Usage: packaging/third-party-notices.sh >packaging/THIRD-PARTY-NOTICES
# tools/release/check-packages.sh checks that the committed file is what this writes.
set -euo pipefail
doc=/usr/share/doc
licences=/usr/share/common-licenses
for file in "$doc/libc6-dev/copyright" "$doc/libgcc-12-dev/copyright" \
  "$doc/mingw-w64-x86-64-dev/copyright" "$doc/gcc-mingw-w64-base/copyright" \
  "$licences/LGPL-2.1" "$licences/GPL-3"; do
  [ -f "$file" ] || {
    echo "third-party-notices: $file is missing" >&2
    exit 1
  }
done

# section TITLE SOURCE: a heading, then where the text comes from.
section() {
  printf '\n\n%s\n%s\n\n' "$1" "$(printf '%s' "$1" | tr '[:print:]' '=')"
  printf '[From %s]\n\n' "$2"
}

cat <<'TEXT'
Third-party notices of zsolve
=============================

zsolve itself is under the MIT License: see the file LICENSE. Its programs are linked
statically, so they also contain parts of the libraries of the compiler that built them:

- zsolve, in the .deb, the .rpm and the Linux .tar.gz: the GNU C Library (glibc), and GCC's
  C++ library (libstdc++) and support library (libgcc).
- zsolve.exe, in the Windows .zip: the mingw-w64 runtime, with its POSIX threads library
  (winpthreads), and libstdc++ and libgcc of mingw-w64's GCC.

Their copyright and licence notices follow, quoted from the copyright files of the Debian
packages the release is built with, and then the two licences those notices refer to. The
.deb's Static-Built-Using field names the Debian source packages, with their versions, of the
libraries in the Linux program; Debian publishes every source package it distributes. The
sources of zsolve (zsolve-<version>.tar.gz) build the program again, linked with a changed
library if wanted.

Contents:
1. The GNU C Library (Linux)
2. GCC's runtime libraries, libstdc++ and libgcc (Linux and Windows)
3. The mingw-w64 runtime and winpthreads (Windows)
4. GNU Lesser General Public License, version 2.1
5. GNU General Public License, version 3
TEXT

section "1. The GNU C Library (Linux)" "$doc/libc6-dev/copyright"
cat "$doc/libc6-dev/copyright"

section "2. GCC's runtime libraries, libstdc++ and libgcc (Linux and Windows)" \
  "$doc/libgcc-12-dev/copyright"
echo "[Its statement for GCC and the runtime libraries, and the GCC Runtime Library Exception.]"
echo
sed -n '/^COPYRIGHT STATEMENTS AND LICENSING TERMS/,/^ - libvtv/p' "$doc/libgcc-12-dev/copyright"
printf '\n[...]\n\n'
sed -n '/^GCC RUNTIME LIBRARY EXCEPTION/,/requirements of the license of GCC\./p' \
  "$doc/libgcc-12-dev/copyright"
cat <<'TEXT'

[mingw-w64's GCC, which builds zsolve.exe, is under the same terms:
/usr/share/doc/gcc-mingw-w64-base/copyright gives the same statement and the same exception.]
TEXT

section "3. The mingw-w64 runtime and winpthreads (Windows)" "$doc/mingw-w64-x86-64-dev/copyright"
cat "$doc/mingw-w64-x86-64-dev/copyright"

section "4. GNU Lesser General Public License, version 2.1" "$licences/LGPL-2.1"
cat "$licences/LGPL-2.1"

section "5. GNU General Public License, version 3" "$licences/GPL-3"
cat "$licences/GPL-3"
