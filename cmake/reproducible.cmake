# Reproducible builds: the same commit gives the same zsolve and the same packages, whatever the
# folder it is built in and whenever it is built.

# The time stamp of every file in the packages: SOURCE_DATE_EPOCH when it is set, otherwise noon
# UTC of the day of the newest release in CHANGELOG.md (packaging/). CPack reads it from the
# environment (packaging/cpack_options.cmake.in).
set(ZSOLVE_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")

# No folder names in what the compiler writes (__FILE__, debug information). Only for the
# configurations without debug information, which are the ones released: the others keep the
# full paths that debuggers and sanitizer reports need. GCC takes the last map that matches, so
# a build folder inside the sources becomes "build".
add_compile_options(
  "$<$<CONFIG:Release,MinSizeRel>:-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.>"
  "$<$<CONFIG:Release,MinSizeRel>:-ffile-prefix-map=${CMAKE_BINARY_DIR}=build>")

# The PE linker writes the time of the link into the header of zsolve.exe.
if(MINGW)
  add_link_options(-Wl,--no-insert-timestamp)
endif()
