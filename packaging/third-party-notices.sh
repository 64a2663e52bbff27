#!/usr/bin/env bash
# Writes packaging/THIRD-PARTY-NOTICES to standard output: the copyright and licence notices of
# the libraries linked into the portable zsolve (the release's Linux .tar.gz) and zsolve.exe,
# quoted from the copyright files of the Debian packages they are built with, and the licences
# those notices refer to.
# Usage: packaging/third-party-notices.sh >packaging/THIRD-PARTY-NOTICES
# tools/release/check-packages.sh checks that the committed file is what this writes.
set -euo pipefail
doc=/usr/share/doc
licences=/usr/share/common-licenses
for file in "$doc/libgcc-12-dev/copyright" "$doc/mingw-w64-x86-64-dev/copyright" \
  "$doc/gcc-mingw-w64-base/copyright" "$licences/GPL-3" "$licences/Apache-2.0"; do
  [ -f "$file" ] || {
    echo "third-party-notices: $file is missing" >&2
    exit 1
  }
done

# section TITLE [SOURCE]: a heading, then where the text comes from.
section() {
  printf '\n\n%s\n%s\n\n' "$1" "$(printf '%s' "$1" | tr '[:print:]' '=')"
  [ $# -lt 2 ] || printf '[From %s]\n\n' "$2"
}

cat <<'TEXT'
Third-party notices of zsolve
=============================

zsolve itself is under the MIT License: see the file LICENSE. Two of its programs also contain
parts of the libraries of the compiler that built them:

- zsolve in the Linux .tar.gz: GCC's C++ library (libstdc++) and parts of its support library
  (libgcc). The GNU C Library and libgcc_s are not linked in: the program uses the system's, as
  any other does.
- zsolve.exe, in the Windows .zip: the mingw-w64 runtime, with its POSIX threads library
  (winpthreads), and libstdc++ and libgcc of mingw-w64's GCC.

libstdc++ holds code of two other projects, which goes into both programs: fast_float (the
parsing of numbers, std::from_chars) and Ryu (the printing of numbers, std::to_chars).

The zsolve of the .deb and the .rpm uses the system's shared libraries instead, and comes
without this file.

Their copyright and licence notices follow, quoted from the copyright files of the Debian
packages the release is built with, and then the licences those notices refer to.

Contents:
1. GCC's runtime libraries, libstdc++ and libgcc (Linux and Windows)
2. fast_float and Ryu, in libstdc++ (Linux and Windows)
3. The mingw-w64 runtime and winpthreads (Windows)
4. GNU General Public License, version 3
5. Apache License, version 2.0
TEXT

section "1. GCC's runtime libraries, libstdc++ and libgcc (Linux and Windows)" \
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

section "2. fast_float and Ryu, in libstdc++ (Linux and Windows)"
cat <<'TEXT'
libstdc++'s std::from_chars for floating-point numbers is built on fast_float
(libstdc++-v3/src/c++17/fast_float in GCC's sources):

    Copyright (c) 2021 The fast_float authors

    Licensed under the Apache License, Version 2.0, or the MIT License, at your option.

Its std::to_chars for floating-point numbers is built on Ryu (libstdc++-v3/src/c++17/ryu):

    Copyright 2018 Ulf Adams

    Licensed under the Apache License, Version 2.0, or the Boost Software License,
    Version 1.0, at your option.

zsolve's programs take both under the Apache License, Version 2.0 (section 5). Neither project
has a NOTICE file.
TEXT

section "3. The mingw-w64 runtime and winpthreads (Windows)" "$doc/mingw-w64-x86-64-dev/copyright"
cat "$doc/mingw-w64-x86-64-dev/copyright"

section "4. GNU General Public License, version 3" "$licences/GPL-3"
cat "$licences/GPL-3"

section "5. Apache License, version 2.0" "$licences/Apache-2.0"
cat "$licences/Apache-2.0"
