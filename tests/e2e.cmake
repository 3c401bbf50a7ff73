# A keyword given an empty value (LAUNCHER "" where there is no emulator)
# is set to it, which CMake 3.31 warns of unless asked; the suite reads an
# empty value as one not given.
if(POLICY CMP0174)
  cmake_policy(SET CMP0174 NEW)
endif()

# murvant_e2e_suite(RUNNER BIN [LAUNCHER cmd KIND kind] [FUSEFS prog]
#                   [LABEL label] [PREFIX prefix] [DRIVE letter]
#                   [FILTER pattern] [ENV NAME=VALUE...])
#
# Registers the end-to-end case table for one binary, each case a test of
# its own, PREFIX<Suite>.<Case> (PREFIX is e2e. unless given), in every
# tree: RUNNER (a target, built here or imported from another build)
# starts BIN, under LAUNCHER where it is given (an emulator, wine), of the
# KIND that the runner knows it by (qemu, wine or node). With DRIVE,
# RUNNER is the Windows runner under wine, which sees this machine's files
# on that drive (Z:), and shares the fixtures that the native runner's
# suite of the same tree set up. FILTER, a GoogleTest filter, takes only
# the cases it names. The cases are listed when ctest starts, from the
# runner as it is then, so a changed case is never run from a stale list.
# Cases for Windows alone are registered only in a Windows tree. Every
# case needs the fixture e2e, whose set-up tests mount the FUSE file
# system of the close-time cases (with FUSEFS) and the small disk, and
# start what the launcher needs. Every setting reaches the runner as a
# NAME=VALUE argument: test discovery would flatten a list-valued
# ENVIRONMENT property. A setting MURVANT_NO_<NAME> is the reason why
# MURVANT_<NAME> is not given, which the cases that need it skip with.
function(murvant_e2e_suite runner bin)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "LAUNCHER;KIND;FUSEFS;LABEL;PREFIX;DRIVE;FILTER" "ENV")
  if(NOT arg_PREFIX)
    set(arg_PREFIX e2e.)
  endif()
  set(settings "MURVANT_BIN=${arg_DRIVE}${bin}" ${arg_ENV})
  if(arg_LAUNCHER)
    list(APPEND settings "MURVANT_LAUNCHER=${arg_LAUNCHER}" "MURVANT_LAUNCHER_KIND=${arg_KIND}")
  endif()
  if(arg_FUSEFS)
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/fuse)
    if(NOT arg_DRIVE)
      murvant_fuse_fixture(e2e ${arg_FUSEFS} ${dir})
    endif()
    list(APPEND settings "MURVANT_FUSE_DIR=${arg_DRIVE}${dir}")
  else()
    list(APPEND settings "MURVANT_NO_FUSE_DIR=no FUSE file system was built for this run: it needs libfuse3 (pkg-config fuse3)")
  endif()
  # The small disk of the disk-full-mid-write case, where the host can
  # mount one.
  if(arg_DRIVE)
    # Both runners filling one disk side by side would fail each other.
    list(APPEND settings "MURVANT_NO_SMALL_DISK=the native runner fills the small disk in this tree, \
under wine too: one runner is enough")
  elseif(CMAKE_HOST_SYSTEM_NAME STREQUAL "Linux")
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/small-disk)
    murvant_small_disk_fixture(e2e ${dir})
    list(APPEND settings "MURVANT_SMALL_DISK=${dir}")
  else()
    list(APPEND settings "MURVANT_NO_SMALL_DISK=no small disk is mounted on ${CMAKE_HOST_SYSTEM_NAME}: the case needs a Linux host's tmpfs")
  endif()
  set(filter "${arg_FILTER}")
  if(NOT WIN32)
    set(filter "${filter}-Windows.*")
  endif()
  set(properties TIMEOUT 900 FIXTURES_REQUIRED e2e)
  if(arg_LABEL)
    list(APPEND properties LABELS ${arg_LABEL})
  endif()
  # Listing the cases under wine may have to make the wine prefix first.
  gtest_discover_tests(${runner} TEST_PREFIX ${arg_PREFIX} EXTRA_ARGS ${settings} TEST_FILTER "${filter}"
    DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 300 PROPERTIES ${properties})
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

# murvant_small_disk_fixture(FIXTURE DIR): set-up and clean-up tests of
# FIXTURE that mount a tmpfs of 64 KiB at DIR and unmount it again.
function(murvant_small_disk_fixture fixture dir)
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/small-disk.cmake)
  add_test(NAME small-disk.mount COMMAND ${CMAKE_COMMAND} -DACTION=start -DDIR=${dir} -P ${script})
  add_test(NAME small-disk.unmount COMMAND ${CMAKE_COMMAND} -DACTION=stop -DDIR=${dir} -P ${script})
  set_tests_properties(small-disk.mount PROPERTIES FIXTURES_SETUP ${fixture} TIMEOUT 60)
  set_tests_properties(small-disk.unmount PROPERTIES FIXTURES_CLEANUP ${fixture} TIMEOUT 60)
endfunction()

# murvant_runner_project(TARGET DIR FILE [CMAKE_ARG...]): the imported
# executable TARGET, an end-to-end runner FILE that an external project
# builds from this source tree in DIR, configured with the CMAKE_ARGs,
# every time this tree is built, so a changed case is never run from a
# stale runner. It takes GoogleTest as this tree does, from the sources
# that FETCHCONTENT_SOURCE_DIR_GOOGLETEST names where it is set.
function(murvant_runner_project target dir file)
  set(gtest_sources "")
  if(FETCHCONTENT_SOURCE_DIR_GOOGLETEST)
    set(gtest_sources -DFETCHCONTENT_SOURCE_DIR_GOOGLETEST=${FETCHCONTENT_SOURCE_DIR_GOOGLETEST})
  endif()
  include(ExternalProject)
  if(CMAKE_GENERATOR MATCHES "Makefiles")
    # A recursive make shares the outer make's jobs.
    set(build_command "$(MAKE)" murvant_e2e)
  else()
    set(build_command ${CMAKE_COMMAND} --build <BINARY_DIR> --target murvant_e2e)
  endif()
  ExternalProject_Add(${target}_project
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${dir}
    # Settings this tree passes on that the host build may not read.
    CMAKE_ARGS --no-warn-unused-cli -DCMAKE_BUILD_TYPE=Release -DMURVANT_BUILD_TESTS=ON -DMURVANT_WERROR=${MURVANT_WERROR}
      "-DMURVANT_TEST_FLAGS=${MURVANT_TEST_FLAGS}" ${gtest_sources} ${ARGN}
    BUILD_COMMAND ${build_command}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${file}
    EXCLUDE_FROM_ALL OFF)
  add_executable(${target} IMPORTED)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${file} CROSSCOMPILING_EMULATOR "")
endfunction()
