# A cross build finds no GoogleTest for its target, and a build against another C++ library
# (clang's libc++) cannot link the installed one: GoogleTest is then built with the same
# compiler and library from Debian's sources (package googletest), and the tests link it as
# they would the installed one.
option(ZSOLVE_GOOGLETEST_FROM_SOURCE "Build GoogleTest from ZSOLVE_GOOGLETEST_SOURCE"
       ${CMAKE_CROSSCOMPILING})
if(NOT ZSOLVE_GOOGLETEST_FROM_SOURCE OR NOT (ZSOLVE_TESTS STREQUAL "AUTO" OR ZSOLVE_TESTS))
  return()
endif()
if(CMAKE_CROSSCOMPILING)
  find_package(GTest QUIET)
endif()
set(ZSOLVE_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, to build it from")
if(NOT GTest_FOUND AND EXISTS ${ZSOLVE_GOOGLETEST_SOURCE}/CMakeLists.txt)
  set(BUILD_GMOCK OFF CACHE BOOL "Builds the googlemock subproject")
  set(INSTALL_GTEST OFF CACHE BOOL "Enable installation of googletest")
  # GoogleTest is built with its own flags, not zsolve's warnings and -Werror, and optimised
  # less: it is the longest file of a cross build, and its speed matters little.
  get_directory_property(zsolve_options COMPILE_OPTIONS)
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "")
  set(zsolve_release_flags "${CMAKE_CXX_FLAGS_RELEASE}")
  set(CMAKE_CXX_FLAGS_RELEASE "-O1 -DNDEBUG")
  add_subdirectory(${ZSOLVE_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  set(CMAKE_CXX_FLAGS_RELEASE "${zsolve_release_flags}")
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "${zsolve_options}")
  set(GTest_FOUND TRUE)
endif()
