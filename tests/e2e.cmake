# murvant_e2e_suite(RUNNER BIN [LAUNCHER cmd] [FUSEFS prog] [LABEL label]
#                   [ENV NAME=VALUE...])
#
# Registers the end-to-end case table for one binary, each case a test of
# its own, e2e.<Suite>.<Case>, in every tree: the native RUNNER (a target,
# built here or imported from the host build) starts BIN, under LAUNCHER
# where it is given (an emulator, wine). The cases are listed when ctest
# starts, from the runner as it is then, so a changed case is never run
# from a stale list. Cases for Windows alone are registered only in a
# Windows tree. Every case needs the fixture e2e, whose set-up tests mount
# the FUSE file system of the close-time cases (with FUSEFS) and start
# what the launcher needs. Every setting reaches the runner as a
# NAME=VALUE argument: test discovery would flatten a list-valued
# ENVIRONMENT property.
function(murvant_e2e_suite runner bin)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "LAUNCHER;FUSEFS;LABEL" "ENV")
  set(settings "MURVANT_BIN=${bin}" ${arg_ENV})
  if(arg_LAUNCHER)
    list(APPEND settings "MURVANT_LAUNCHER=${arg_LAUNCHER}")
  endif()
  if(arg_FUSEFS)
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/fuse)
    murvant_fuse_fixture(e2e ${arg_FUSEFS} ${dir})
    list(APPEND settings "MURVANT_FUSE_DIR=${dir}")
  else()
    list(APPEND settings "MURVANT_NO_FUSE=no FUSE file system was built for this run: it needs libfuse3 (pkg-config fuse3)")
  endif()
  set(filter "")
  if(NOT WIN32)
    set(filter "-Windows.*")
  endif()
  set(properties TIMEOUT 900 FIXTURES_REQUIRED e2e)
  if(arg_LABEL)
    list(APPEND properties LABELS ${arg_LABEL})
  endif()
  gtest_discover_tests(${runner} TEST_PREFIX e2e. EXTRA_ARGS ${settings} TEST_FILTER "${filter}"
    DISCOVERY_MODE PRE_TEST PROPERTIES ${properties})
endfunction()

# murvant_fuse_fixture(FIXTURE FUSEFS DIR): set-up and clean-up tests of
# FIXTURE that mount the FUSE file system FUSEFS at DIR before the tests
# that require it and unmount it after them.
function(murvant_fuse_fixture fixture fusefs dir)
  find_program(FUSERMOUNT_PROGRAM NAMES fusermount3 fusermount)
  if(NOT FUSERMOUNT_PROGRAM)
    set(FUSERMOUNT_PROGRAM fusermount3)
  endif()
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/fuse-mount.cmake)
  add_test(NAME fuse.mount COMMAND ${CMAKE_COMMAND} -DACTION=start
    -DFUSEFS=${fusefs} -DFUSERMOUNT=${FUSERMOUNT_PROGRAM} -DDIR=${dir} -P ${script})
  add_test(NAME fuse.unmount COMMAND ${CMAKE_COMMAND} -DACTION=stop
    -DFUSERMOUNT=${FUSERMOUNT_PROGRAM} -DDIR=${dir} -P ${script})
  set_tests_properties(fuse.mount PROPERTIES FIXTURES_SETUP ${fixture} TIMEOUT 60)
  set_tests_properties(fuse.unmount PROPERTIES FIXTURES_CLEANUP ${fixture} TIMEOUT 60)
endfunction()
