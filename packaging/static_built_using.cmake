# The Debian field Static-Built-Using of a static zsolve: the source packages, with their
# versions, of the C and C++ libraries the compiler links into it (glibc, gcc-12's libstdc++ and
# libgcc), as dpkg knows them. Empty where dpkg is not the package manager.

# zsolve_static_built_using(<out>): "glibc (= 2.36-9), gcc-12 (= 12.2.0-14)", sorted.
function(zsolve_static_built_using out)
  set(${out} "" PARENT_SCOPE)
  find_program(ZSOLVE_DPKG_QUERY dpkg-query)
  if(NOT ZSOLVE_DPKG_QUERY)
    return()
  endif()
  set(sources "")
  foreach(library libc.a libm.a libstdc++.a libgcc.a libgcc_eh.a)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${library}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
      continue()
    endif()
    file(REAL_PATH "${path}" path)
    # "libc6-dev:amd64: /usr/lib/x86_64-linux-gnu/libc.a"
    execute_process(COMMAND ${ZSOLVE_DPKG_QUERY} -S ${path} OUTPUT_VARIABLE owner
                    RESULT_VARIABLE status ERROR_QUIET)
    if(NOT status EQUAL 0 OR NOT owner MATCHES "^([^ ,]+): ")
      message(WARNING "dpkg knows no package of ${path}: Static-Built-Using leaves it out")
      continue()
    endif()
    execute_process(COMMAND ${ZSOLVE_DPKG_QUERY} -W "-f=\${source:Package} (= \${source:Version})"
                            ${CMAKE_MATCH_1}
                    OUTPUT_VARIABLE source RESULT_VARIABLE status ERROR_QUIET)
    if(status EQUAL 0 AND source MATCHES "^[^ ]+ \\(= [^ ]+\\)$")
      list(APPEND sources "${source}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES sources)
  list(SORT sources)
  list(JOIN sources ", " field)
  set(${out} "${field}" PARENT_SCOPE)
endfunction()
