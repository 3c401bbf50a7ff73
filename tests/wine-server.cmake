# Starts or stops the wineserver that the wine test run shares.
#
# Output goes to files, not pipes: wineserver and the services that the
# first run starts live on and would hold a pipe open.
set(log "${CMAKE_CURRENT_BINARY_DIR}/wine-${ACTION}")
if(ACTION STREQUAL "start")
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
endif()
