# Writes the changelog of a package from CHANGELOG.md: one entry per "## <version> (<yyyy-mm-dd>)"
# heading, with its "- " items.
#  - debian: "<package> (<version>) unstable" entries, items as "  * ", each closed by a trailer
#    dated at noon UTC of the release day;
#  - rpm: the text of the package's %changelog section, "* <day> <date> <maintainer> -
#    <version>-<release>" and the items as they are.
# Run as: cmake -DFORMAT=<debian|rpm> -DCHANGELOG=<CHANGELOG.md> -DOUTPUT=<file>
#           -DPACKAGE=<name> -DMAINTAINER=<"Name <address>"> [-DRPM_RELEASE=<release>]
#           -P changelogs.cmake
include(${CMAKE_CURRENT_LIST_DIR}/civil_date.cmake)
if(NOT FORMAT MATCHES "^(debian|rpm)$")
  message(FATAL_ERROR "FORMAT must be debian or rpm: ${FORMAT}")
endif()

# The first line of one release's entry.
function(append_heading text_var version date)
  if(FORMAT STREQUAL "debian")
    set(line "${PACKAGE} (${version}) unstable; urgency=medium\n\n")
  else()
    zsolve_day_of_week(${date} weekday)
    zsolve_month_name(${date} month)
    string(SUBSTRING "${date}" 8 2 day)
    string(SUBSTRING "${date}" 0 4 year)
    set(line "* ${weekday} ${month} ${day} ${year} ${MAINTAINER} - ${version}-${RPM_RELEASE}\n")
  endif()
  set(${text_var} "${${text_var}}${line}" PARENT_SCOPE)
endfunction()

# Closes the entry of one release; a Debian entry has a trailer line after its items.
function(append_trailer text_var date)
  if(FORMAT STREQUAL "debian")
    zsolve_day_of_week(${date} weekday)
    zsolve_month_name(${date} month)
    string(SUBSTRING "${date}" 8 2 day)
    string(SUBSTRING "${date}" 0 4 year)
    set(line "\n -- ${MAINTAINER}  ${weekday}, ${day} ${month} ${year} 12:00:00 +0000\n")
    set(${text_var} "${${text_var}}${line}" PARENT_SCOPE)
  endif()
endfunction()

if(FORMAT STREQUAL "debian")
  set(item "  * ")
  set(continued "    ")
else()
  set(item "- ")
  set(continued "  ")
endif()
file(STRINGS ${CHANGELOG} lines)
set(text "")
set(date "")
foreach(line IN LISTS lines)
  if(line MATCHES "^## ([^ ]+) \\(([0-9-]+)\\)$")
    set(version ${CMAKE_MATCH_1})
    set(next_date ${CMAKE_MATCH_2})
    if(date)
      append_trailer(text ${date})
      string(APPEND text "\n")
    endif()
    set(date ${next_date})
    append_heading(text ${version} ${date})
  elseif(date AND line MATCHES "^- (.*)$")
    string(APPEND text "${item}${CMAKE_MATCH_1}\n")
  elseif(date AND line MATCHES "^  ([^ ].*)$")
    string(APPEND text "${continued}${CMAKE_MATCH_1}\n")
  elseif(date AND NOT line STREQUAL "")
    message(FATAL_ERROR "${CHANGELOG}: not an item of a release: ${line}")
  endif()
endforeach()
if(NOT date)
  message(FATAL_ERROR "${CHANGELOG} names no release")
endif()
append_trailer(text ${date})
file(WRITE ${OUTPUT} "${text}")
