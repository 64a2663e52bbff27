# The sizes of the page and of the program in it, as given to a browser: in bytes, and in bytes
# with gzip at its highest level, as a static host may send them. Written as "name bytes gzip"
# lines, which the web test compares with the documented figures (web/sizes.txt).
# cmake -DPAGE=... -DPROGRAM=... -DOUTPUT=... -P measure_sizes.cmake

function(measure name file result)
  file(SIZE "${file}" bytes)
  get_filename_component(stem "${file}" NAME)
  set(packed "${OUTPUT}.${stem}.gz")
  file(ARCHIVE_CREATE OUTPUT "${packed}" PATHS "${file}" FORMAT raw COMPRESSION GZip
       COMPRESSION_LEVEL 9)
  file(SIZE "${packed}" gzipped)
  file(REMOVE "${packed}")
  set(${result} "${${result}}${name} ${bytes} ${gzipped}\n" PARENT_SCOPE)
endfunction()

set(lines "")
measure(page "${PAGE}" lines)
# The program: its wasm, inlined in its JavaScript.
measure(program "${PROGRAM}" lines)
file(WRITE "${OUTPUT}" "${lines}")
