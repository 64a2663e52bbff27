# Run by cpack after it has built a package and before it copies it out
# (CPACK_POST_BUILD_SCRIPTS): packs the .zip or the .tar.gz again with its members in sorted
# order, so that it comes out the same from build to build. CPack packs them in the order in
# which the file system lists each folder, and its zip holds the access and change times of the
# files; the times of the members are SOURCE_DATE_EPOCH (packaging/staged_files.cmake).
if(NOT CPACK_GENERATOR MATCHES "^(ZIP|TGZ)$")
  return()
endif()
file(GLOB_RECURSE members RELATIVE ${CPACK_TOPLEVEL_DIRECTORY} "${CPACK_TEMPORARY_DIRECTORY}/*")
list(SORT members)
set(member_list ${CPACK_TOPLEVEL_DIRECTORY}/sorted_members.txt)
string(REPLACE ";" "\n" member_lines "${members}")
file(WRITE ${member_list} "${member_lines}\n")

if(CPACK_GENERATOR STREQUAL "ZIP")
  # Info-ZIP's zip: -X leaves out the owner and the extra times, -D the folder entries; zip
  # writes local times, so in UTC they are the same wherever the package is built.
  find_program(zip_program zip)
  if(NOT zip_program)
    message(WARNING "zip not found: ${CPACK_PACKAGE_FILES} is packed as CPack packs it")
    return()
  endif()
  set(pack ${CMAKE_COMMAND} -E env TZ=UTC ${zip_program} -X -D -q -9 <package> -@)
else()
  # GNU tar, for the owner: every member root's (0:0), as in the .deb, not the builder's. gzip -n
  # writes neither a name nor a time.
  find_program(tar_program tar)
  find_program(gzip_program gzip)
  if(NOT tar_program OR NOT gzip_program)
    message(FATAL_ERROR "tar or gzip not found: ${CPACK_PACKAGE_FILES} would name the builder")
  endif()
  set(pack ${tar_program} --create --format=gnu --no-recursion --owner=root:0 --group=root:0
           --files-from=${member_list} COMMAND ${gzip_program} -n -9)
endif()
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  file(REMOVE ${package})
  list(TRANSFORM pack REPLACE "^<package>$" ${package} OUTPUT_VARIABLE command)
  set(output "")
  if(CPACK_GENERATOR STREQUAL "TGZ")
    set(output OUTPUT_FILE ${package})
  endif()
  execute_process(COMMAND ${command} INPUT_FILE ${member_list} ${output}
                  WORKING_DIRECTORY ${CPACK_TOPLEVEL_DIRECTORY} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "packing ${package} again failed: ${status}")
  endif()
endforeach()
