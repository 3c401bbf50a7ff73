# Included by the mount scripts that CTest's fixtures run (small-disk.cmake,
# fuse-mount.cmake): what asks for a mount, and what undoes it whatever
# ends the run.

# mount_asked(DIR WHAT): whether the builder asked for mounts, with
# MURVANT_MOUNT=1 in ctest's environment; if not, the reason goes to
# DIR.why, where the cases that need WHAT find it.
function(mount_asked dir what)
  if("$ENV{MURVANT_MOUNT}" STREQUAL "1")
    set(asked ON PARENT_SCOPE)
  else()
    file(WRITE ${dir}.why "${what} is not mounted at ${dir}: nothing is mounted unless asked; "
      "run ctest with MURVANT_MOUNT=1 in its environment to mount it")
    set(asked OFF PARENT_SCOPE)
  endif()
endfunction()

# guard_mount(DIR COMMAND...): before DIR is mounted, starts a guard that
# runs COMMAND to unmount it once the ctest that runs this script has
# ended, if unguard_mount(DIR) has not been called by then: a run stopped
# by a signal, or whose clean-up test was stopped at its time limit, runs
# no clean-up test. The guard is in a session of its own and ignores the
# signals that end the run; DIR.guard holds ctest's process ID while it
# watches.
function(guard_mount dir)
  # This script's parent is ctest: the fourth field of its stat, after
  # the parenthesised command name.
  file(READ /proc/self/stat stat)
  string(REGEX REPLACE "^.*\\) [A-Za-z] ([0-9]+) .*$" "\\1" ctest_pid "${stat}")
  file(WRITE ${dir}.guard "${ctest_pid}\n")
  set(script [=[
trap '' HUP INT TERM PIPE
guard=$1 pid=$2
shift 2
while [ "$(cat "$guard" 2>/dev/null)" = "$pid" ] && kill -0 "$pid" 2>/dev/null; do sleep 1; done
[ "$(cat "$guard" 2>/dev/null)" = "$pid" ] && "$@" && rm -f "$guard"
]=])
  execute_process(COMMAND setsid -f sh -c "${script}" guard ${dir}.guard ${ctest_pid} ${ARGN}
    INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "starting the guard of the mount at ${dir} failed: ${rc}")
  endif()
endfunction()

# unguard_mount(DIR): the mount at DIR is undone; its guard ends.
function(unguard_mount dir)
  file(REMOVE ${dir}.guard)
endfunction()
