# Mounts or unmounts the tests' FUSE file system at DIR.
#
# Mounting never fails the run: where it is not asked for (MURVANT_MOUNT)
# or cannot be done, the reason goes to DIR.why, and the cases that need
# the mount skip and quote it. Unmounting waits for the file system's
# process to end, and does nothing where nothing is mounted (a failed
# mount, or an unmount already done); where the run ends without it, the
# mount's guard unmounts it (mount-guard.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/mount-guard.cmake)
if(ACTION STREQUAL "start")
  # A mount left by an interrupted run would make DIR unusable.
  execute_process(COMMAND ${FUSERMOUNT} -u -q ${DIR} OUTPUT_QUIET ERROR_QUIET)
  file(REMOVE ${DIR}.why ${DIR}.pid)
  file(MAKE_DIRECTORY ${DIR})
  if(NOT EXISTS "${FUSEFS}")
    file(WRITE ${DIR}.why "no FUSE file system was built for this run: it needs libfuse3 (pkg-config fuse3)")
    return()
  endif()
  if(NOT EXISTS /dev/fuse)
    file(WRITE ${DIR}.why "this system has no /dev/fuse")
    return()
  endif()
  mount_asked(${DIR} "the FUSE file system")
  if(NOT asked)
    return()
  endif()
  guard_mount(${DIR} ${FUSERMOUNT} -u -z ${DIR})
  # Without -f it mounts, then goes to the background with its output
  # on /dev/null; a file, not a pipe, takes anything said before that.
  execute_process(COMMAND ${FUSEFS} ${DIR}
    OUTPUT_FILE ${DIR}.log ERROR_FILE ${DIR}.log RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT EXISTS ${DIR}/good)
    unguard_mount(${DIR})
    file(READ ${DIR}.log log)
    string(STRIP "${log}" log)
    file(WRITE ${DIR}.why "mounting a FUSE file system failed (status ${rc}): ${log}")
  endif()
else()
  if(NOT EXISTS ${DIR}.pid)
    unguard_mount(${DIR})
    return()
  endif()
  # Mounted by start, and not unmounted since: its process wrote DIR.pid.
  file(STRINGS ${DIR}.pid pid LIMIT_COUNT 1)
  execute_process(COMMAND ${FUSERMOUNT} -u ${DIR} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${FUSERMOUNT} -u ${DIR} failed: ${rc}")
  endif()
  # The process ends on its own once the kernel has let the mount go.
  if(pid MATCHES "^[0-9]+$")
    foreach(i RANGE 100)
      if(NOT EXISTS /proc/${pid})
        break()
      endif()
      execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 0.1)
    endforeach()
    if(EXISTS /proc/${pid})
      message(FATAL_ERROR "the FUSE file system's process ${pid} did not end after its unmount")
    endif()
  endif()
  file(REMOVE ${DIR}.pid)
  unguard_mount(${DIR})
endif()
