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
