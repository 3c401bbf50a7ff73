# Checks the man page PAGE. With README, fails unless the two agree where
# both say the same thing: each example of README's table,
# "| `murvant ARGS` | `OUTPUT` |", is in the page with the same OUTPUT (as
# a row "ARG  OUTPUT" of its table or as "$ murvant ARGS" with OUTPUT on
# the next line), and README's exit statuses and error line are the
# page's. With GROFF or MANDOC, fails when either has anything to say about
# the page, as it is and as the Windows manual renders it (its windows
# register 1). mandoc takes no register on its command line: it checks a
# copy of the page that sets it, in the folder of the test.
function(check)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
    string(REPLACE ";" " " cmd "${ARGN}")
    message(FATAL_ERROR "${cmd} (status ${rc}):\n${out}${err}")
  endif()
endfunction()

if(README)
  file(READ ${README} readme)
  file(READ ${PAGE} page)
  string(REPLACE "\\-" "-" page "${page}")
  # The page's examples, as "ARGS=OUTPUT": its table's rows and its runs.
  set(examples "")
  string(REGEX MATCHALL "-?[0-9]+ +0x[0-9A-F,x]+\n" rows "${page}")
  foreach(row IN LISTS rows)
    string(REGEX REPLACE "^(-?[0-9]+) +(0x[0-9A-F,x]+)\n$" "\\1=\\2" example "${row}")
    list(APPEND examples "${example}")
  endforeach()
  string(REGEX MATCHALL "\\$ murvant [^\n]*\n0x[0-9A-F,x]+\n" runs "${page}")
  foreach(run IN LISTS runs)
    string(REGEX REPLACE "^\\$ murvant ([^\n]*)\n(0x[0-9A-F,x]+)\n$" "\\1=\\2" example "${run}")
    list(APPEND examples "${example}")
  endforeach()
  string(REGEX MATCHALL "\\| `murvant [^`]*` \\| `[^`]*` \\|" told "${readme}")
  if(NOT told)
    message(FATAL_ERROR "${README} has no table of examples")
  endif()
  foreach(row IN LISTS told)
    string(REGEX REPLACE "^\\| `murvant ([^`]*)` \\| `([^`]*)` \\|$" "\\1=\\2" example "${row}")
    list(FIND examples "${example}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${README} gives ${row}, which ${PAGE} does not: its examples are\n${examples}")
    endif()
  endforeach()
  # The statuses: README's "- `N`:" items under "## Exit status", the
  # page's ".TP" items under ".SH EXIT STATUS".
  string(REGEX MATCH "\n## Exit status\n[^#]*" section "${readme}")
  string(REGEX MATCHALL "\n- `[0-9]+`:" readme_statuses "${section}")
  string(REGEX REPLACE "\n- `([0-9]+)`:" "\\1" readme_statuses "${readme_statuses}")
  string(REGEX MATCH "\n\\.SH EXIT STATUS\n(.*)\n\\.SH EXAMPLES" section "${page}")
  string(REGEX MATCHALL "\n\\.TP\n\\.B [0-9]+\n" page_statuses "${section}")
  string(REGEX REPLACE "\n\\.TP\n\\.B ([0-9]+)\n" "\\1" page_statuses "${page_statuses}")
  if(NOT readme_statuses OR NOT readme_statuses STREQUAL page_statuses)
    message(FATAL_ERROR "${README} gives the exit statuses '${readme_statuses}', ${PAGE} '${page_statuses}'")
  endif()
  # The one line on standard error.
  string(REGEX MATCH "`murvant: [a-z ]+: <reason>`" readme_line "${readme}")
  string(REGEX MATCH "\n\\.B murvant: [a-z ]+:\n\\.I reason\n" page_line "${page}")
  string(REGEX REPLACE "^`(.*) <reason>`$" "\\1" readme_line "${readme_line}")
  string(REGEX REPLACE "^\n\\.B (.*)\n\\.I reason\n$" "\\1" page_line "${page_line}")
  if(NOT readme_line OR NOT readme_line STREQUAL page_line)
    message(FATAL_ERROR "${README} gives the error line '${readme_line} <reason>', ${PAGE} '${page_line} reason'")
  endif()
endif()

if(GROFF)
  check(${GROFF} -man -ww -z ${PAGE})
  check(${GROFF} -man -ww -z -rwindows=1 ${PAGE})
endif()
if(MANDOC)
  file(READ ${PAGE} page)
  set(windows_page ${CMAKE_CURRENT_BINARY_DIR}/murvant-windows.1)
  file(WRITE ${windows_page} ".nr windows 1\n${page}")
  check(${MANDOC} -Tlint ${PAGE})
  check(${MANDOC} -Tlint ${windows_page})
endif()
