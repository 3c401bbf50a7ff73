# Fails when groff or mandoc has anything to say about the man page, as
# it is and as the Windows manual renders it (its windows register 1).
# mandoc takes no register on its command line: it checks a copy of the
# page that sets it, in the folder of the test.
function(check)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
    string(REPLACE ";" " " cmd "${ARGN}")
    message(FATAL_ERROR "${cmd} (status ${rc}):\n${out}${err}")
  endif()
endfunction()

file(READ ${PAGE} page)
set(windows_page ${CMAKE_CURRENT_BINARY_DIR}/murvant-windows.1)
file(WRITE ${windows_page} ".nr windows 1\n${page}")
if(GROFF)
  check(${GROFF} -man -ww -z ${PAGE})
  check(${GROFF} -man -ww -z -rwindows=1 ${PAGE})
endif()
if(MANDOC)
  check(${MANDOC} -Tlint ${PAGE})
  check(${MANDOC} -Tlint ${windows_page})
endif()
