# Cross-builds zsolve and its tests for macOS with Zig's clang (zig c++), which brings macOS's
# headers, its libc++ and a Mach-O linker; the programs are built, not run. tools/macos/build.sh
# installs Zig from npm and calls it so:
#   cmake -S . -B build-macos/x86_64 -DCMAKE_TOOLCHAIN_FILE=cmake/zig-macos.cmake \
#         -DZSOLVE_ZIG=<zig> -DZSOLVE_MACOS_ARCH=x86_64
# ZSOLVE_MACOS_ARCH: x86_64 or aarch64 (Apple silicon). Archives and install names come from
# LLVM's tools (Debian: llvm-14).
set(ZSOLVE_ZIG "" CACHE FILEPATH "The zig program")
set(ZSOLVE_MACOS_ARCH x86_64 CACHE STRING "The processor: x86_64 or aarch64")
# The compiler checks run in projects of their own, which see the settings only through this list.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZSOLVE_ZIG ZSOLVE_MACOS_ARCH)
if(NOT EXISTS "${ZSOLVE_ZIG}")
  message(FATAL_ERROR "ZSOLVE_ZIG is '${ZSOLVE_ZIG}': the zig program is needed (tools/macos/build.sh)")
endif()
if(NOT ZSOLVE_MACOS_ARCH MATCHES "^(x86_64|aarch64)$")
  message(FATAL_ERROR "ZSOLVE_MACOS_ARCH is '${ZSOLVE_MACOS_ARCH}'; it must be x86_64 or aarch64")
endif()

set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_PROCESSOR ${ZSOLVE_MACOS_ARCH})
if(ZSOLVE_MACOS_ARCH STREQUAL "aarch64")
  set(CMAKE_SYSTEM_PROCESSOR arm64)
endif()
# C for GoogleTest's project(), which names both languages.
set(CMAKE_CXX_COMPILER "${ZSOLVE_ZIG}" c++)
set(CMAKE_C_COMPILER "${ZSOLVE_ZIG}" cc)
set(CMAKE_CXX_COMPILER_TARGET ${ZSOLVE_MACOS_ARCH}-macos)
set(CMAKE_C_COMPILER_TARGET ${ZSOLVE_MACOS_ARCH}-macos)
find_program(CMAKE_AR NAMES llvm-ar-14 llvm-ar REQUIRED)
find_program(CMAKE_RANLIB NAMES llvm-ranlib-14 llvm-ranlib REQUIRED)
find_program(CMAKE_INSTALL_NAME_TOOL NAMES llvm-install-name-tool-14 llvm-install-name-tool REQUIRED)
# No SDK of Apple's to look for: Zig has its own.
set(CMAKE_OSX_SYSROOT "" CACHE PATH "" FORCE)
set(CMAKE_OSX_ARCHITECTURES "" CACHE STRING "" FORCE)

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_FIND_ROOT_PATH /nonexistent)

# The test programs cannot run here: their cases are listed when ctest runs them, on a Mac, not
# after the build.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
# Google Benchmark is not built for macOS; GoogleTest is built from Debian's sources
# (googletest), as for the other cross builds.
set(ZSOLVE_BENCH OFF CACHE BOOL "Build the benchmarks (needs Google Benchmark)")
