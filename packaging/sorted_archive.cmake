# Run by cpack after it has built a package and before it copies it out
# (CPACK_POST_BUILD_SCRIPTS): packs the .zip or .tar.gz again with its members in sorted order,
# all with the time SOURCE_DATE_EPOCH, so that it comes out the same from build to build. CPack
# packs in the order in which the file system lists the folders, and with the times of the files.
if(NOT CPACK_GENERATOR MATCHES "^(ZIP|TGZ)$" OR "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  return()
endif()
if(CPACK_GENERATOR STREQUAL "ZIP")
  set(mode cf)
  set(format zip)
else()
  set(mode czf)
  set(format gnutar)
endif()

# With SOURCE_DATE_EPOCH set, string(TIMESTAMP) gives its time. CMake's gzip leaves out the time.
string(TIMESTAMP time "%Y-%m-%d %H:%M:%S UTC" UTC)
file(GLOB_RECURSE members RELATIVE ${CPACK_TOPLEVEL_DIRECTORY} "${CPACK_TEMPORARY_DIRECTORY}/*")
list(SORT members)
set(member_list ${CPACK_TOPLEVEL_DIRECTORY}/sorted_members.txt)
string(REPLACE ";" "\n" member_lines "${members}")
file(WRITE ${member_list} "${member_lines}\n")
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  file(REMOVE ${package})
  # Zip keeps local times: in UTC they are the same wherever the package is built.
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env TZ=UTC
            ${CMAKE_COMMAND} -E tar ${mode} ${package} --format=${format} --mtime=${time}
            --files-from=${member_list}
    WORKING_DIRECTORY ${CPACK_TOPLEVEL_DIRECTORY} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "packing ${package} again failed: ${status}")
  endif()
endforeach()
