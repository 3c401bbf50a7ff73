# murvant_e2e_suite(NAME RUNNER BIN [LAUNCHER cmd] [FUSEFS prog]
#                   [LABELS label...] [FIXTURES name...] [ENV NAME=VALUE...])
#
# Registers the end-to-end case table for one binary: the native RUNNER
# starts BIN, under LAUNCHER where it is given (an emulator, wine). With
# FUSEFS, the FUSE file system of the close-time cases is mounted for the
# run. Where RUNNER is a target of this build, each case is a test of its
# own, NAME.<case>; otherwise NAME runs the whole table. Every setting
# reaches the runner as a NAME=VALUE argument: test discovery would flatten
# a list-valued ENVIRONMENT property.
function(murvant_e2e_suite name runner bin)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "LAUNCHER;FUSEFS" "LABELS;FIXTURES;ENV")
  set(settings "MURVANT_BIN=${bin}" ${arg_ENV})
  if(arg_LAUNCHER)
    list(APPEND settings "MURVANT_LAUNCHER=${arg_LAUNCHER}")
  endif()
  set(fixtures ${arg_FIXTURES})
  if(arg_FUSEFS)
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/fuse)
    if(NOT TEST fuse.mount)
      murvant_fuse_fixture(fuse ${arg_FUSEFS} ${dir})
    endif()
    list(APPEND settings "MURVANT_FUSE_DIR=${dir}")
    list(APPEND fixtures fuse)
  else()
    list(APPEND settings "MURVANT_NO_FUSE=no FUSE file system was built for this run: it needs libfuse3 (pkg-config fuse3)")
  endif()
  if(TARGET ${runner})
    # Discovery flattens list values and drops empty ones: a property goes
    # in only when set, with one value.
    if(fixtures MATCHES ";" OR arg_LABELS MATCHES ";")
      message(FATAL_ERROR "murvant_e2e_suite: a discovered suite takes one fixture and one label")
    endif()
    set(properties TIMEOUT 900)
    if(fixtures)
      list(APPEND properties FIXTURES_REQUIRED ${fixtures})
    endif()
    if(arg_LABELS)
      list(APPEND properties LABELS ${arg_LABELS})
    endif()
    gtest_discover_tests(${runner} TEST_PREFIX ${name}. EXTRA_ARGS ${settings}
      PROPERTIES ${properties})
  else()
    add_test(NAME ${name} COMMAND ${runner} ${settings})
    set_tests_properties(${name} PROPERTIES TIMEOUT 900
      FIXTURES_REQUIRED "${fixtures}" LABELS "${arg_LABELS}")
  endif()
endfunction()

# murvant_fuse_fixture(NAME FUSEFS DIR): a CTest fixture NAME that mounts
# the FUSE file system FUSEFS at DIR before the tests that require it and
# unmounts it after them.
function(murvant_fuse_fixture name fusefs dir)
  find_program(FUSERMOUNT_PROGRAM NAMES fusermount3 fusermount)
  if(NOT FUSERMOUNT_PROGRAM)
    set(FUSERMOUNT_PROGRAM fusermount3)
  endif()
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/fuse-mount.cmake)
  add_test(NAME ${name}.mount COMMAND ${CMAKE_COMMAND} -DACTION=start
    -DFUSEFS=${fusefs} -DFUSERMOUNT=${FUSERMOUNT_PROGRAM} -DDIR=${dir} -P ${script})
  add_test(NAME ${name}.unmount COMMAND ${CMAKE_COMMAND} -DACTION=stop
    -DFUSERMOUNT=${FUSERMOUNT_PROGRAM} -DDIR=${dir} -P ${script})
  set_tests_properties(${name}.mount PROPERTIES FIXTURES_SETUP ${name} TIMEOUT 60)
  set_tests_properties(${name}.unmount PROPERTIES FIXTURES_CLEANUP ${name} TIMEOUT 60)
endfunction()
