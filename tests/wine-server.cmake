# Starts or stops the wineserver that the wine test run shares.
if(ACTION STREQUAL "start")
  # A persistent server, then one run of the tool to create the prefix.
  execute_process(COMMAND ${WINESERVER} -p RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "wineserver -p failed: ${rc}")
  endif()
  execute_process(COMMAND ${WINE} ${EXE} 1 TIMEOUT 240
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "0x00,0x01,")
    message(FATAL_ERROR "wine ${EXE} 1: status ${rc}, output '${out}'\n${err}")
  endif()
else()
  execute_process(COMMAND ${WINESERVER} -k)
endif()
