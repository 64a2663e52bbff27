# Reproducible builds: the same commit gives the same zsolve and the same packages, whatever the
# folder it is built in and whenever it is built.

# The time stamp of every file in the packages: SOURCE_DATE_EPOCH when it is set, otherwise the
# time of the last commit, when the sources are a git checkout of their own; packaging/ falls
# back on the day of the newest release in CHANGELOG.md. CPack reads it from the environment
# (packaging/cpack_options.cmake.in).
set(ZSOLVE_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
if(ZSOLVE_SOURCE_DATE_EPOCH STREQUAL "")
  find_package(Git QUIET)
  if(GIT_FOUND)
    # Sources unpacked inside some other repository (a distribution's) are not its commits: the
    # top of the checkout must be the top of the sources.
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --show-prefix
                    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                    OUTPUT_VARIABLE git_prefix OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE git_status ERROR_QUIET)
    if(git_status EQUAL 0 AND git_prefix STREQUAL "")
      execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                      OUTPUT_VARIABLE ZSOLVE_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                      RESULT_VARIABLE git_status ERROR_QUIET)
      if(NOT git_status EQUAL 0)
        set(ZSOLVE_SOURCE_DATE_EPOCH "")
      endif()
    endif()
  endif()
endif()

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
