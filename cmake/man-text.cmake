# Renders the man page PAGE as plain text into OUT, with CRLF lines for
# Windows: no bold, underline or escape sequences, with groff, or mandoc
# where groff is missing.
if(GROFF)
  set(cmd ${GROFF} -man -Tascii -P-c -P-b -P-u -P-o ${PAGE})
else()
  set(cmd ${MANDOC} -Tascii -Owidth=78 ${PAGE})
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
