# Cross-builds zsolve for 64-bit Windows with Debian's mingw-w64 compiler
# (g++-mingw-w64-x86-64-posix), as one self-contained zsolve.exe:
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake && cmake --build build-win
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZSOLVE_MINGW_TARGET x86_64-w64-mingw32)
# The posix thread model is the one Debian installs for C++20; the win32 one builds zsolve too.
find_program(CMAKE_CXX_COMPILER NAMES ${ZSOLVE_MINGW_TARGET}-g++-posix ${ZSOLVE_MINGW_TARGET}-g++
             REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${ZSOLVE_MINGW_TARGET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ZSOLVE_MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C++ runtime, libgcc and winpthread are linked in: the .exe needs no DLL beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# GoogleTest and Google Benchmark are not there for the target; the tests run on the build
# machine (and zsolve.exe under Wine, tests/windows/).
set(ZSOLVE_TESTS OFF CACHE BOOL "Build the tests")
set(ZSOLVE_BENCH OFF CACHE BOOL "Build the benchmarks (needs Google Benchmark)")
