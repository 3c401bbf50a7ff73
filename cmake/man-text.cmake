# Renders the man page PAGE with GROFF as the Windows build's manual, a
# Windows text file, into OUT: the page's windows register set to 1 (left
# aligned, single spaces, "-" bullets), no bold, underline, escape
# sequences or hyphenation, no man-page header or footer, and CRLF lines.
# AD=l keeps it left aligned past each paragraph, where groff 1.23 goes back
# to its default adjustment; groff 1.22 takes it too.
# man/murvant.txt is its output, kept in the tree so that every build
# ships it; the test man.windows_text_current compares the two.
execute_process(COMMAND ${GROFF} -man -Tascii -P-c -P-b -P-u -P-o -rcR=1 -rwindows=1 -rHY=0 -dAD=l ${PAGE}
  OUTPUT_VARIABLE text RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${GROFF} failed: ${rc}")
endif()
# The header, "MURVANT(1) User Commands MURVANT(1)", is the first line,
# and the footer, with the version and the date, the last.
if(NOT text MATCHES "^[^\n]*\n\n+(.*[^\n])\n\n+[^\n]*\n$")
  message(FATAL_ERROR "no header and footer in ${GROFF}'s rendering:\n${text}")
endif()
set(text "${CMAKE_MATCH_1}\n")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")
