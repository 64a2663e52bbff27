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
  # GoogleTest is built with its own flags, not zsolve's warnings and -Werror.
  get_directory_property(zsolve_options COMPILE_OPTIONS)
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "")
  add_subdirectory(${ZSOLVE_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "${zsolve_options}")
  set(GTest_FOUND TRUE)
endif()
