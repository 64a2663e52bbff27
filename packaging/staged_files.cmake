# Run by cpack after it has installed the files to package and before it packs them
# (CPACK_PRE_BUILD_SCRIPTS): the files get the modes and times they must have in every package,
# whatever the umask and the time of the build. Folders and programs rwxr-xr-x, other files
# rw-r--r--, as Debian wants them; every time is SOURCE_DATE_EPOCH, when it is set.
find_program(chmod_program chmod)
find_program(touch_program touch)
if(NOT chmod_program OR NOT touch_program)
  message(WARNING "chmod or touch not found: the packaged files keep the umask and the time of the build")
  return()
endif()
file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
execute_process(COMMAND ${chmod_program} u+rwX,go=rX ${CPACK_TEMPORARY_DIRECTORY} ${staged}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "chmod of the packaged files failed: ${status}")
endif()
if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  execute_process(COMMAND ${touch_program} -h -d "@$ENV{SOURCE_DATE_EPOCH}"
                          ${CPACK_TEMPORARY_DIRECTORY} ${staged}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "touch of the packaged files failed: ${status}")
  endif()
endif()
