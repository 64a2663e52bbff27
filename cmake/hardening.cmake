# Hardened programs: position independent (ASLR for zsolve's own code too), stack protector,
# stack-clash protection, control-flow protection (CET on x86, BTI and PAC on 64-bit ARM),
# _FORTIFY_SOURCE in the optimised configurations, and full RELRO with BIND_NOW. Each is added
# only where the compiler and linker take it. The flags go in front of the user's or the
# distribution's own CMAKE_CXX_FLAGS and CMAKE_EXE_LINKER_FLAGS, so that theirs come later on
# the command line and win where they say otherwise (-fno-stack-protector, -Wl,-z,lazy).
# Windows is left as its linker makes it (ASLR and DEP are binutils' defaults there), and a page
# has no such flags.
option(ZSOLVE_HARDEN "Compile and link with the hardening flags" ON)
if(NOT ZSOLVE_HARDEN OR WIN32 OR EMSCRIPTEN)
  return()
endif()
include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)
include(CheckPIESupported)

# -fPIE for every object, the static libraries' too, rather than CMake's position-independent
# code, which compiles them -fPIC, as if for a shared library: calls between them would then go
# through the PLT (3% more instructions per equation).
set(zsolve_hardening "")
set(zsolve_link_hardening "")
check_pie_supported(OUTPUT_VARIABLE zsolve_pie_output LANGUAGES CXX)
if(CMAKE_CXX_LINK_PIE_SUPPORTED)
  list(JOIN CMAKE_CXX_COMPILE_OPTIONS_PIE " " zsolve_hardening)
  list(JOIN CMAKE_CXX_LINK_OPTIONS_PIE " " zsolve_link_hardening)
  string(APPEND zsolve_link_hardening " ")
endif()

set(zsolve_cf_protection -fcf-protection -mbranch-protection=standard)
# Tried as CMAKE_CXX_FLAGS go, to the compiler and to the link, and with -Werror: clang takes
# -fstack-clash-protection for macOS and then warns that it is unused.
foreach(flag -fstack-protector-strong -fstack-clash-protection ${zsolve_cf_protection})
  string(MAKE_C_IDENTIFIER "ZSOLVE_HAS${flag}" known)
  set(CMAKE_REQUIRED_FLAGS "-Werror ${flag}")
  check_cxx_source_compiles("int main() {}" ${known})
  unset(CMAKE_REQUIRED_FLAGS)
  if(${known})
    string(APPEND zsolve_hardening " ${flag}")
    if(flag IN_LIST zsolve_cf_protection)
      break()  # one of the two: each is for its own processor
    endif()
  endif()
endforeach()
string(STRIP "${zsolve_hardening}" zsolve_hardening)
set(CMAKE_CXX_FLAGS "${zsolve_hardening} ${CMAKE_CXX_FLAGS}")

foreach(flag -Wl,-z,relro -Wl,-z,now)
  string(MAKE_C_IDENTIFIER "ZSOLVE_LINKS${flag}" known)
  check_linker_flag(CXX ${flag} ${known})
  if(${known})
    string(APPEND zsolve_link_hardening "${flag} ")
  endif()
endforeach()
set(CMAKE_EXE_LINKER_FLAGS "${zsolve_link_hardening}${CMAKE_EXE_LINKER_FLAGS}")

# _FORTIFY_SOURCE needs optimisation, and is left alone where the user's flags set it (Debian's
# and Fedora's do) or the compiler defines it already (Ubuntu's does): a second definition with
# another level is a warning, an error under -Werror.
string(TOUPPER "${CMAKE_BUILD_TYPE}" zsolve_config)
if(NOT "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${zsolve_config}}"
   MATCHES "_FORTIFY_SOURCE")
  set(CMAKE_REQUIRED_FLAGS -O2)
  check_cxx_source_compiles("#include <cstdio>\n#ifdef _FORTIFY_SOURCE\n#error\n#endif\nint main() {}"
                            ZSOLVE_FORTIFY_UNSET)
  unset(CMAKE_REQUIRED_FLAGS)
  if(ZSOLVE_FORTIFY_UNSET)
    add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
  endif()
endif()
