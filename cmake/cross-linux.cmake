# Cross-builds zsolve for Linux on another processor with Debian's cross compilers
# (g++-<triplet>), and runs its tests there in qemu-user (qemu-user-static), called explicitly:
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/cross-linux.cmake \
#         -DZSOLVE_TARGET=aarch64-linux-gnu
# Targets: aarch64-linux-gnu, arm-linux-gnueabihf, i686-linux-gnu, s390x-linux-gnu,
# powerpc64le-linux-gnu, riscv64-linux-gnu.
set(ZSOLVE_TARGET "" CACHE STRING "The Debian triplet of the target, e.g. aarch64-linux-gnu")
# The compiler checks run in projects of their own, which see the triplet only through this list.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZSOLVE_TARGET)

# triplet, then CMAKE_SYSTEM_PROCESSOR, then the qemu-user program
set(zsolve_cross_targets
    aarch64-linux-gnu aarch64 aarch64
    arm-linux-gnueabihf armv7l arm
    i686-linux-gnu i686 i386
    s390x-linux-gnu s390x s390x
    powerpc64le-linux-gnu ppc64le ppc64le
    riscv64-linux-gnu riscv64 riscv64)
list(FIND zsolve_cross_targets "${ZSOLVE_TARGET}" zsolve_at)
math(EXPR zsolve_known "${zsolve_at} % 3")
if(zsolve_at EQUAL -1 OR NOT zsolve_known EQUAL 0)
  message(FATAL_ERROR "ZSOLVE_TARGET is '${ZSOLVE_TARGET}'; it must be one of: aarch64-linux-gnu "
                      "arm-linux-gnueabihf i686-linux-gnu s390x-linux-gnu powerpc64le-linux-gnu "
                      "riscv64-linux-gnu")
endif()
math(EXPR zsolve_at_processor "${zsolve_at} + 1")
math(EXPR zsolve_at_qemu "${zsolve_at} + 2")
list(GET zsolve_cross_targets ${zsolve_at_processor} zsolve_processor)
list(GET zsolve_cross_targets ${zsolve_at_qemu} zsolve_qemu)

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${zsolve_processor})
find_program(CMAKE_CXX_COMPILER NAMES ${ZSOLVE_TARGET}-g++ REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${ZSOLVE_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program is linked statically: qemu-user 7.2 can hang in the child of fork() in a
# dynamically linked 32-bit x86 program (glibc 2.36), and the tests fork to start zsolve.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# g++ 12 warns of an overlap inside std::string's insert ("x" + string) on the 32-bit targets,
# a known false positive of -Wrestrict there; -Werror would stop the build on it.
if(ZSOLVE_TARGET MATCHES "^(arm|i686)-")
  set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict")
endif()

# binfmt_misc need not know the target: every target program (zsolve, the tests, and the test
# discovery at build time) is started through qemu; -L is where it would find the target's
# loader and libraries for a program linked dynamically (-DCMAKE_EXE_LINKER_FLAGS=).
find_program(ZSOLVE_QEMU NAMES qemu-${zsolve_qemu}-static qemu-${zsolve_qemu} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZSOLVE_QEMU} -L /usr/${ZSOLVE_TARGET})

# Google Benchmark is not built for the target; GoogleTest is built from Debian's sources
# (cmake/cross-googletest.cmake).
set(ZSOLVE_BENCH OFF CACHE BOOL "Build the benchmarks (needs Google Benchmark)")
