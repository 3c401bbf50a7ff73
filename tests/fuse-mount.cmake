# Mounts or unmounts the tests' FUSE file system at DIR.
#
# Mounting never fails the run: where it cannot be done, the reason goes
# to DIR.why, and the cases that need the mount skip and quote it.
if(ACTION STREQUAL "start")
  # A mount left by an interrupted run would make DIR unusable.
  execute_process(COMMAND ${FUSERMOUNT} -u -q ${DIR} OUTPUT_QUIET ERROR_QUIET)
  file(REMOVE ${DIR}.why)
  file(MAKE_DIRECTORY ${DIR})
  if(NOT EXISTS /dev/fuse)
    file(WRITE ${DIR}.why "this system has no /dev/fuse")
    return()
  endif()
  # Without -f it mounts, then goes to the background with its output
  # on /dev/null; a file, not a pipe, takes anything said before that.
  execute_process(COMMAND ${FUSEFS} ${DIR}
    OUTPUT_FILE ${DIR}.log ERROR_FILE ${DIR}.log RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT EXISTS ${DIR}/good)
    file(READ ${DIR}.log log)
    string(STRIP "${log}" log)
    file(WRITE ${DIR}.why "mounting a FUSE file system failed (status ${rc}): ${log}")
  endif()
else()
  execute_process(COMMAND ${FUSERMOUNT} -u ${DIR} RESULT_VARIABLE rc)
endif()
