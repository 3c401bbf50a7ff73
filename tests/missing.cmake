# murvant_missing(TOOL PACKAGE): stops a check that needs TOOL, which is
# not installed, as a skip that names it, a line "skipped: TOOL is not
# installed (Debian: PACKAGE)" that the test's SKIP_REGULAR_EXPRESSION
# takes (before CMake 3.29 a script cannot choose its exit status); with
# MURVANT_REQUIRE=1 in the environment, as a failure that names it.
# Run as a script with -DTOOL= and -DPACKAGE=, it is the whole test, for
# a check whose tool was missing at configure.
function(murvant_missing tool package)
  if("$ENV{MURVANT_REQUIRE}" STREQUAL "1")
    message(FATAL_ERROR "MURVANT_REQUIRE=1, and ${tool} is not installed (Debian: ${package})")
  endif()
  message("skipped: ${tool} is not installed (Debian: ${package})")
  message(FATAL_ERROR "stopped: ${tool} is missing")
endfunction()
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  murvant_missing(${TOOL} ${PACKAGE})
endif()
