# A cross build finds no GoogleTest for its target: it is built with the cross compiler from
# Debian's sources (package googletest), and the tests link it as they would the installed one.
if(NOT CMAKE_CROSSCOMPILING OR NOT ZSOLVE_TESTS)
  return()
endif()
find_package(GTest QUIET)
set(ZSOLVE_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, for a cross build")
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
