# Doubles computed as doubles on every target: 32-bit x86 gets SSE2 arithmetic, since its x87 unit
# keeps intermediates in 80-bit registers and would change the printed digits
# (src/complex/double_build_guard.hpp refuses such a build). Every x86 processor since about 2003
# has SSE2.
include(CheckCXXSourceCompiles)
check_cxx_source_compiles("#ifndef __i386__\n#error not 32-bit x86\n#endif\nint main() {}"
                          ZSOLVE_X86_32)
if(ZSOLVE_X86_32)
  add_compile_options(-msse2 -mfpmath=sse)
endif()
