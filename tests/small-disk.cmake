# Mounts or unmounts, at DIR, the tests' small disk: a tmpfs of 64 KiB, for
# a disk that fills in the middle of a write.
#
# Mounting never fails the run: where it cannot be done (it needs root),
# the reason goes to DIR.why, and the case that needs the disk skips and
# quotes it.
execute_process(COMMAND mountpoint -q ${DIR} RESULT_VARIABLE mounted)
if(ACTION STREQUAL "start")
  # A mount left by an interrupted run is used again, emptied.
  file(REMOVE ${DIR}.why)
  file(MAKE_DIRECTORY ${DIR})
  if(NOT mounted EQUAL 0)
    execute_process(COMMAND mount -t tmpfs -o size=64k,mode=1777 murvant-small-disk ${DIR}
      RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
      string(STRIP "${out}" out)
      file(WRITE ${DIR}.why "mounting a 64 KiB tmpfs at ${DIR} failed (status ${rc}; it needs root): ${out}")
      return()
    endif()
  endif()
  file(GLOB left ${DIR}/*)
  if(left)
    file(REMOVE ${left})
  endif()
elseif(mounted EQUAL 0)
  execute_process(COMMAND umount ${DIR} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "umount ${DIR} failed: ${rc}")
  endif()
endif()
