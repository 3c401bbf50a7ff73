# Renders the Windows manual as the ZIP gets it (cmake/man-text.cmake) and
# fails unless it is written for Windows: CRLF lines, no word broken
# across lines, nothing that only POSIX has, and cmd and PowerShell
# examples.
# A file of its own for each renderer: the two checks run side by side.
if(GROFF)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/murvant-groff.txt)
else()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/murvant-mandoc.txt)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -DGROFF=${GROFF} -DMANDOC=${MANDOC} -DPAGE=${PAGE}
  -DOUT=${out} -P ${RENDER} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "rendering the manual failed: ${rc}")
endif()
# Every LF has its CR: bytes in hex, a space after each.
file(READ ${out} hex HEX)
string(REGEX REPLACE "(..)" "\\1 " hex "${hex}")
string(REPLACE "0d 0a " "" hex "${hex}")
string(REGEX MATCH "(^| )0a " bare "${hex}")
if(bare)
  message(FATAL_ERROR "a line of ${out} ends in LF alone")
endif()
# file(READ) leaves the CRs out.
file(READ ${out} text)
string(REGEX MATCH "[A-Za-z]-\n" broken "${text}")
if(broken)
  message(FATAL_ERROR "${out} breaks a word across lines:\n${text}")
endif()
foreach(posix SIGPIPE EAGAIN NFS FUSE printf "\\$ murvant" "[a-z]\\(1\\)")
  if(text MATCHES "${posix}")
    message(FATAL_ERROR "${out} has ${posix}, which only POSIX has:\n${text}")
  endif()
endforeach()
foreach(example "C:\\\\> murvant 1 -1 256 > table\\.inc" "PS> murvant 1 -1 256 > table\\.inc"
    "murvant: write error: reason")
  if(NOT text MATCHES "${example}")
    message(FATAL_ERROR "${out} lacks '${example}':\n${text}")
  endif()
endforeach()
