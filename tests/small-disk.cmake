# Mounts or unmounts, at DIR, the tests' small disk: a tmpfs of 64 KiB, for
# a disk that fills in the middle of a write.
#
# Mounting never fails the run: where it is not asked for (MURVANT_MOUNT)
# or cannot be done (it needs root), the reason goes to DIR.why, and the
# case that needs the disk skips and quotes it. The mount is undone by
# the stop action or, where the run ends without it, by its guard
# (mount-guard.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/mount-guard.cmake)
execute_process(COMMAND mountpoint -q ${DIR} RESULT_VARIABLE mounted)
if(ACTION STREQUAL "start")
  file(REMOVE ${DIR}.why)
  file(MAKE_DIRECTORY ${DIR})
  mount_asked(${DIR} "a 64 KiB tmpfs")
  if(NOT asked)
    # A mount left by a run that nothing undid is undone.
    if(mounted EQUAL 0)
      execute_process(COMMAND umount ${DIR})
    endif()
    return()
  endif()
  # A mount left by an interrupted run is used again, emptied.
  guard_mount(${DIR} umount -l ${DIR})
  if(NOT mounted EQUAL 0)
    execute_process(COMMAND mount -t tmpfs -o size=64k,mode=1777 murvant-small-disk ${DIR}
      RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
      unguard_mount(${DIR})
      string(STRIP "${out}" out)
      file(WRITE ${DIR}.why "mounting a 64 KiB tmpfs at ${DIR} failed (status ${rc}; it needs root): ${out}")
      return()
    endif()
  endif()
  file(GLOB left ${DIR}/*)
  if(left)
    file(REMOVE ${left})
  endif()
else()
  if(mounted EQUAL 0)
    execute_process(COMMAND umount ${DIR} RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "umount ${DIR} failed: ${rc}")
    endif()
  endif()
  unguard_mount(${DIR})
endif()
