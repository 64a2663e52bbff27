#!/usr/bin/env bash
# Cross-builds zsolve and its tests for other processors with Debian's cross compilers and runs the
# tests in qemu-user, to show that every target computes the same digits as the build machine.
# Each target is configured with cmake/cross-linux.cmake into build-cross/<triplet>, built, and
# tested with ctest, which starts every test program (and zsolve, through the tests) in qemu.
# Left out under emulation: the tests that drive a terminal in tmux (terminal_test and the tmux
# and dash parts of terminal_edge_test), the edge's pipe checks, the background query's
# pseudo-terminal checks and the signal checks, which start their helper program directly, and
# install_and_package, which runs the installed program and packages for the build machine.
# Usage: tests/cross/run.sh [triplet...]   (default: all six targets below)
# Needs (Debian): g++-<triplet> for each target, qemu-user-static, googletest. ZSOLVE_JOBS sets
# the parallel jobs of the builds and the test runs (default 4).
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1
root=$(pwd)
jobs=${ZSOLVE_JOBS:-4}
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(aarch64-linux-gnu arm-linux-gnueabihf i686-linux-gnu
  s390x-linux-gnu powerpc64le-linux-gnu riscv64-linux-gnu)
left_out='^(TerminalTest|Endings/TerminalIsGivenBack|TmuxPane|DashPane|PlainEdge|ScriptedTerminalSide|Replies/AnsweredColours|Replies/LateReplies|Redraw|Storms/TimedWait|FullBuffer/EndingSignal|Bursts/EndingBurst|Killed/BackgroundJob|Stops/StopFromOutside|Stops/Redraw)\.|^install_and_package$'

now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.0f", b - a }'; }

passed=0
failed=0
skipped=0
summary=()
for target in "${targets[@]}"; do
  build="$root/build-cross/$target"
  echo "== $target"
  mkdir -p "$build"
  start=$(now)
  if ! cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/cross-linux.cmake" \
    -DZSOLVE_TARGET="$target" -DZSOLVE_WERROR=ON >"$build/configure.log" 2>&1; then
    cat "$build/configure.log"
    failed=$((failed + 1))
    summary+=("$target: configure failed")
    continue
  fi
  if ! cmake --build "$build" -j"$jobs" >"$build/build.log" 2>&1; then
    tail -n 40 "$build/build.log"
    failed=$((failed + 1))
    summary+=("$target: build failed")
    continue
  fi
  built=$(since "$start")
  start=$(now)
  ctest --test-dir "$build" --output-on-failure --no-tests=error -j"$jobs" -E "$left_out" \
    >"$build/test.log" 2>&1
  status=$?
  ran=$(since "$start")
  # ctest's closing line: "100% tests passed, 0 tests failed out of 301"
  total=$(sed -n 's/.* tests failed out of \([0-9]*\)$/\1/p' "$build/test.log")
  bad=$(sed -n 's/.* \([0-9]*\) tests failed out of [0-9]*$/\1/p' "$build/test.log")
  total=${total:-0}
  bad=${bad:-0}
  # A skipped test counts as passed in ctest's closing line; it is told apart here.
  skips=$(grep -c '^[[:space:]]*[0-9]* - .* (Skipped)$' "$build/test.log")
  passed=$((passed + total - bad - skips))
  failed=$((failed + bad))
  skipped=$((skipped + skips))
  line="$target: $((total - bad - skips)) of $total tests passed, $skips skipped;"
  line="$line configure and build ${built} s, tests ${ran} s"
  if [ "$status" -ne 0 ] || [ "$total" -eq 0 ]; then
    [ "$bad" -ne 0 ] || failed=$((failed + 1))
    line="$line; ctest failed (status $status)"
    # Why the configuration left tests out (GoogleTest missing), each failed test's output,
    # then ctest's list of failures.
    grep -A3 "CMake Warning" "$build/configure.log"
    awk '/Test +#/ { show = /\*\*\*|Failed|Not Run/ } / tests passed, / { show = 0 }
      show && !/^ *Start [0-9]+:/' "$build/test.log" | head -n 200
    sed -n '/The following tests/,$p' "$build/test.log"
  fi
  echo "$line"
  summary+=("$line")
done

echo "== cross targets under qemu"
printf '%s\n' "${summary[@]}"
echo "cross: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
