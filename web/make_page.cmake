# Puts the page together: the template with xterm.js, its style sheet, the page's script and the
# program (its wasm inlined) written into it, so that the page is one file.
# cmake -DTEMPLATE=... -DXTERM_JS=... -DXTERM_CSS=... -DPAGE_JS=... -DPROGRAM_JS=... -DOUTPUT=...
#       -P make_page.cmake

# The text of a file, fit to stand inside the element named: a closing tag of it would end the
# element early, so its slash is escaped (as "<\/script" in JavaScript).
function(read_inline file element result)
  file(READ "${file}" text)
  # A source map beside a file is not beside the page.
  string(REGEX REPLACE "\n//# sourceMappingURL=[^\n]*" "" text "${text}")
  string(REPLACE "</${element}" "<\\/${element}" text "${text}")
  # In a script, "<!--" starts HTML's escaped state, in which "<script" changes the parse.
  if(element STREQUAL "script" AND text MATCHES "<!--")
    message(FATAL_ERROR "${file} holds <!--, which cannot be inlined as it is")
  endif()
  set(${result} "${text}" PARENT_SCOPE)
endfunction()

read_inline("${XTERM_CSS}" style xterm_css)
read_inline("${XTERM_JS}" script xterm_js)
read_inline("${PAGE_JS}" script page_js)
# The page's own script keeps its comments in the tree, not in the page: a line that is only a
# comment is left out (none of its strings spans lines, so none holds such a line).
string(REGEX REPLACE "\n[ ]*//[^\n]*" "" page_js "${page_js}")
read_inline("${PROGRAM_JS}" script program_js)

file(READ "${TEMPLATE}" rest)
# The placeholders are looked for in order, each in what follows the last one, so that nothing
# put in is ever taken for a placeholder.
set(page "")
foreach(part IN ITEMS XTERM_CSS:xterm_css XTERM_JS:xterm_js PAGE_JS:page_js PROGRAM_JS:program_js)
  string(REPLACE ":" ";" part "${part}")
  list(GET part 0 name)
  list(GET part 1 variable)
  string(FIND "${rest}" "@${name}@" at)
  if(at LESS 0)
    message(FATAL_ERROR "${TEMPLATE} has no @${name}@ in its place")
  endif()
  string(LENGTH "@${name}@" length)
  string(SUBSTRING "${rest}" 0 ${at} before)
  math(EXPR after "${at} + ${length}")
  string(SUBSTRING "${rest}" ${after} -1 rest)
  string(APPEND page "${before}${${variable}}")
endforeach()
string(APPEND page "${rest}")
file(WRITE "${OUTPUT}" "${page}")
