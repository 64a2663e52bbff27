# Installs the build into a fresh prefix and builds the Debian package, then checks that both
# hold zsolve, its manual page and its licence, and the third-party notices exactly when NOTICES
# is ON (the C++ runtime linked in), that only the package has the Debian copyright file and
# changelog, and that the installed program runs.
# Run as: cmake -DBUILD_DIR=<build> -DWORK_DIR=<scratch> -DVERSION=<version> -DNOTICES=<ON|OFF>
#          -DCPACK=<cpack> -P check_install.cmake
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/prefix
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
set(notices share/doc/zsolve/THIRD-PARTY-NOTICES)
foreach(installed bin/zsolve share/man/man1/zsolve.1.gz share/doc/zsolve/LICENSE ${notices})
  if(NOT EXISTS ${WORK_DIR}/prefix/${installed} AND (NOTICES OR NOT installed STREQUAL notices))
    message(FATAL_ERROR "not installed: ${installed}")
  endif()
endforeach()
if(NOT NOTICES AND EXISTS ${WORK_DIR}/prefix/${notices})
  message(FATAL_ERROR "installed, but nothing is linked in: ${notices}")
endif()
foreach(package_only share/doc/zsolve/copyright share/doc/zsolve/changelog.gz share/lintian)
  if(EXISTS ${WORK_DIR}/prefix/${package_only})
    message(FATAL_ERROR "installed, but only for the packages: ${package_only}")
  endif()
endforeach()
execute_process(COMMAND ${WORK_DIR}/prefix/bin/zsolve --version OUTPUT_VARIABLE version_text
                RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT version_text MATCHES "^zsolve ${VERSION}\nCopyright ")
  message(FATAL_ERROR "installed zsolve --version gave ${status}: ${version_text}")
endif()

find_program(DPKG_DEB dpkg-deb)
if(NOT DPKG_DEB)
  message(STATUS "dpkg-deb not found: the Debian package is not checked")
  return()
endif()
execute_process(COMMAND ${CPACK} -G DEB -B ${WORK_DIR}/package
                WORKING_DIRECTORY ${BUILD_DIR} RESULT_VARIABLE status OUTPUT_QUIET)
file(GLOB packages ${WORK_DIR}/package/zsolve_${VERSION}_*.deb)
if(NOT status EQUAL 0 OR NOT packages)
  message(FATAL_ERROR "cpack -G DEB made no package: ${status}")
endif()
execute_process(COMMAND ${DPKG_DEB} -c ${packages} OUTPUT_VARIABLE contents)
foreach(packaged ./usr/bin/zsolve ./usr/share/man/man1/zsolve.1.gz ./usr/share/doc/zsolve/LICENSE
                 ./usr/share/doc/zsolve/copyright ./usr/share/doc/zsolve/changelog.gz ./${notices})
  string(FIND "${contents}" " ${packaged}\n" at)
  if(at EQUAL -1 AND (NOTICES OR NOT packaged STREQUAL "./${notices}"))
    message(FATAL_ERROR "not in the package: ${packaged}\n${contents}")
  elseif(NOT at EQUAL -1 AND NOT NOTICES AND packaged STREQUAL "./${notices}")
    message(FATAL_ERROR "in the package, but nothing is linked in: ${packaged}")
  endif()
endforeach()
execute_process(COMMAND ${DPKG_DEB} -f ${packages} Package Version OUTPUT_VARIABLE fields)
if(NOT fields STREQUAL "Package: zsolve\nVersion: ${VERSION}\n")
  message(FATAL_ERROR "package fields: ${fields}")
endif()
