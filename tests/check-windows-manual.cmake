# Checks the Windows manual TEXT (man/murvant.txt, which every Windows
# install and ZIP ships) and fails unless it is written for Windows: CRLF
# lines, no man-page header or footer, "-" bullets, single spaces, no word
# broken across lines, nothing that only POSIX has, and what a Windows
# user needs (PATH, checking a download, the exit status). With GROFF, it
# must also be what cmake/man-text.cmake, RENDER, makes of the page PAGE
# now: REFRESH is the command that makes it so.
if(GROFF)
  set(fresh ${CMAKE_CURRENT_BINARY_DIR}/murvant.txt)
  execute_process(COMMAND ${CMAKE_COMMAND} -DGROFF=${GROFF} -DPAGE=${PAGE} -DOUT=${fresh} -P ${RENDER}
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "rendering the manual failed: ${rc}")
  endif()
  file(READ ${fresh} want HEX)
  file(READ ${TEXT} got HEX)
  if(NOT got STREQUAL want)
    execute_process(COMMAND diff -u ${TEXT} ${fresh})
    message(FATAL_ERROR "${TEXT} is not the manual's rendering: refresh it with ${REFRESH}")
  endif()
  return()
endif()

# Every LF has its CR: bytes in hex, a space after each.
file(READ ${TEXT} hex HEX)
string(REGEX REPLACE "(..)" "\\1 " hex "${hex}")
string(REPLACE "0d 0a " "" hex "${hex}")
string(REGEX MATCH "(^| )0a " bare "${hex}")
if(bare)
  message(FATAL_ERROR "a line of ${TEXT} ends in LF alone")
endif()
# file(READ) leaves the CRs out.
file(READ ${TEXT} text)
foreach(unix "[A-Za-z]-\n" "MURVANT\\(1\\)" "User Commands" "\n +o " "[a-z][.,;:]  +[A-Za-z]")
  if(text MATCHES "${unix}")
    message(FATAL_ERROR "${TEXT} has '${CMAKE_MATCH_0}', as a Unix man page has (${unix}):\n${text}")
  endif()
endforeach()
foreach(posix SIGPIPE EAGAIN NFS FUSE printf "\\$ murvant" "[a-z]\\(1\\)")
  if(text MATCHES "${posix}")
    message(FATAL_ERROR "${TEXT} has ${posix}, which only POSIX has:\n${text}")
  endif()
endforeach()
foreach(example "C:\\\\> murvant 1 -1 256 > table\\.inc" "PS> murvant 1 -1 256 > table\\.inc"
    "murvant: write error: reason" "\n +- " "PATH" "\\.\\\\murvant" "certutil -hashfile" "Get-FileHash"
    "SHA256SUMS" "%ERRORLEVEL%" "\\$LASTEXITCODE" "win32" "win64")
  if(NOT text MATCHES "${example}")
    message(FATAL_ERROR "${TEXT} lacks '${example}':\n${text}")
  endif()
endforeach()
