# Renders the man page PAGE as the Windows build's plain-text manual into
# OUT: the page's windows register set to 1, no bold, underline, escape
# sequences or hyphenation, and CRLF lines. With groff, or mandoc (which
# never hyphenates) where groff is missing; mandoc takes no register on
# its command line, so it reads a copy of the page that sets it.
if(GROFF)
  set(cmd ${GROFF} -man -Tascii -P-c -P-b -P-u -P-o -rwindows=1 -rHY=0 ${PAGE})
else()
  file(READ ${PAGE} page)
  file(WRITE ${OUT}.man ".nr windows 1\n${page}")
  set(cmd ${MANDOC} -Tascii -Owidth=78 ${OUT}.man)
endif()
execute_process(COMMAND ${cmd} OUTPUT_VARIABLE text RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${cmd} failed: ${rc}")
endif()
if(NOT GROFF)
  # mandoc marks bold and underline by overstriking: X backspace X.
  string(ASCII 8 backspace)
  string(REGEX REPLACE ".${backspace}" "" text "${text}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")
