#!/usr/bin/env bash
# Checks that a build's zsolve is hardened: hardening-check finds PIE, the stack protector,
# _FORTIFY_SOURCE, full RELRO and BIND_NOW; and on x86-64 every object of zsolve's own carries
# the control-flow protection (IBT and SHSTK). hardening-check cannot see that one in the program
# on Debian 12, whose glibc start files (Scrt1.o, crti.o, crtn.o) carry no such property, so
# that the linker marks no program with it. Ends with "N passed, N failed".
# Usage: tools/release/check-hardening.sh [build folder, default build]
# Needs: hardening-check (devscripts), readelf (binutils).
set -uo pipefail
build=${1:-build}
# shellcheck source=tally.sh
source "$(dirname "$0")/tally.sh"
if out=$(hardening-check --nocfprotection "$build/zsolve" 2>&1); then
  pass "hardening-check $build/zsolve"
else
  fail "hardening-check $build/zsolve"
fi
echo "$out"
if readelf -hW "$build/zsolve" | grep -q 'Machine: *Advanced Micro Devices X86-64'; then
  objects=$(find "$build/src" "$build/CMakeFiles" -name '*.o' -path '*zsolve*' 2>/dev/null | sort)
  missing=$(for object in $objects; do
    readelf -nW "$object" | grep -q 'x86 feature: IBT, SHSTK' || echo "${object#"$build/"}"
  done)
  if [ -n "$objects" ] && [ -z "$missing" ]; then
    pass "IBT and SHSTK in each of zsolve's $(wc -w <<<"$objects") objects"
  else
    fail "IBT and SHSTK in each of zsolve's objects; not in: ${missing:-(no objects found)}"
  fi
fi
tally
