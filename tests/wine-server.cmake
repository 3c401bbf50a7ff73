# Starts or stops the wineserver that the wine test run shares.
#
# Output goes to files, not pipes: wineserver and the services that the
# first run starts live on and would hold a pipe open.
set(log "${CMAKE_CURRENT_BINARY_DIR}/wine-${ACTION}")
if(ACTION STREQUAL "start")
  # Listing the Windows runner's cases under wine, as ctest starts, leaves
  # a server that ends a few seconds later; -p fails while it lives.
  execute_process(COMMAND ${WINESERVER} -w OUTPUT_FILE ${log}.out ERROR_FILE ${log}.err)
  execute_process(COMMAND ${WINESERVER} -p
    OUTPUT_FILE ${log}.out ERROR_FILE ${log}.err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "wineserver -p failed: ${rc}")
  endif()
  # The first run creates the prefix, which takes a few seconds.
  execute_process(COMMAND ${WINE} ${EXE} 1 TIMEOUT 240
    OUTPUT_FILE ${log}.out ERROR_FILE ${log}.err RESULT_VARIABLE rc)
  file(READ ${log}.out out)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "0x00,0x01,")
    file(READ ${log}.err err)
    message(FATAL_ERROR "wine ${EXE} 1: status ${rc}, output '${out}'\n${err}")
  endif()
else()
  execute_process(COMMAND ${WINESERVER} -k OUTPUT_FILE ${log}.out ERROR_FILE ${log}.err)
  execute_process(COMMAND ${WINESERVER} -w OUTPUT_FILE ${log}.out ERROR_FILE ${log}.err)
  # wineserver leaves its socket folder, server-DEV-INODE (of the prefix,
  # in hex), in a wine-* folder of the temporary directory. Remove both.
  execute_process(COMMAND stat -c "%D %i" $ENV{WINEPREFIX}
    OUTPUT_VARIABLE id OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
  if(rc EQUAL 0)
    separate_arguments(id UNIX_COMMAND "${id}")
    list(GET id 0 dev)
    list(GET id 1 inode)
    math(EXPR inode "${inode}" OUTPUT_FORMAT HEXADECIMAL)
    string(REGEX REPLACE "^0x" "" inode "${inode}")
    set(tmp "$ENV{TMPDIR}")
    if(NOT tmp)
      set(tmp /tmp)
    endif()
    file(GLOB servers "${tmp}/wine-*/server-${dev}-${inode}" "${tmp}/.wine-*/server-${dev}-${inode}")
    foreach(server IN LISTS servers)
      file(REMOVE_RECURSE ${server})
      get_filename_component(parent ${server} DIRECTORY)
      file(GLOB left "${parent}/*")
      if(NOT left)
        file(REMOVE_RECURSE ${parent})
      endif()
    endforeach()
  endif()
endif()
