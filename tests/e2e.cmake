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
# Cases for Windows alone (the suite Windows) are registered only in a
# Windows tree, and those that only the Windows runner can make (the
# suite WindowsRunner) only for that runner: under wine (DRIVE), or
# where the tree itself is for Windows and nothing launches the binary
# (a Windows host, whose runner is run_windows.cpp). Every
# case needs the fixture e2e, whose set-up tests mount the FUSE file
# system of the close-time cases (with FUSEFS) and the small disk, and
# start what the launcher needs; nothing is mounted unless MURVANT_MOUNT=1
# is in ctest's environment. Every setting reaches the runner as a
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
  # On a Linux host without the file system, the fixture says why.
  if(arg_FUSEFS OR (CMAKE_HOST_SYSTEM_NAME STREQUAL "Linux" AND NOT arg_DRIVE))
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/fuse)
    if(NOT arg_DRIVE)
      murvant_fuse_fixture(e2e "${arg_FUSEFS}" ${dir})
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
  set(excluded "")
  if(NOT WIN32)
    list(APPEND excluded "Windows.*")
  endif()
  if(NOT arg_DRIVE AND (NOT WIN32 OR arg_LAUNCHER))
    list(APPEND excluded "WindowsRunner.*")
  endif()
  list(JOIN excluded ":" excluded)
  set(filter "${arg_FILTER}")
  if(excluded AND filter MATCHES "-")
    string(APPEND filter ":${excluded}")
  elseif(excluded)
    string(APPEND filter "-${excluded}")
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
# that require it and unmount it after them, where MURVANT_MOUNT=1 asks
# for it (fuse-mount.cmake); with FUSEFS empty, they say that none was
# built.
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
# FIXTURE that mount a tmpfs of 64 KiB at DIR and unmount it again, where
# MURVANT_MOUNT=1 asks for it (small-disk.cmake).
function(murvant_small_disk_fixture fixture dir)
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/small-disk.cmake)
  add_test(NAME small-disk.mount COMMAND ${CMAKE_COMMAND} -DACTION=start -DDIR=${dir} -P ${script})
  add_test(NAME small-disk.unmount COMMAND ${CMAKE_COMMAND} -DACTION=stop -DDIR=${dir} -P ${script})
  set_tests_properties(small-disk.mount PROPERTIES FIXTURES_SETUP ${fixture} TIMEOUT 60)
  set_tests_properties(small-disk.unmount PROPERTIES FIXTURES_CLEANUP ${fixture} TIMEOUT 60)
endfunction()

# murvant_runner_project(TARGET DIR FILE [BUILD_MACHINE] [CMAKE_ARG...]):
# the imported executable TARGET, an end-to-end runner FILE that an
# external project builds from this source tree in DIR, configured with
# the CMAKE_ARGs, every time this tree is built, so a changed case is
# never run from a stale runner. It takes GoogleTest as this tree does,
# from the sources that FETCHCONTENT_SOURCE_DIR_GOOGLETEST names where it
# is set. With BUILD_MACHINE it is a program for the build machine: the
# environment's compiler and flags, which are the target's, never reach
# it; the builder's flags for the build machine (CPPFLAGS_FOR_BUILD,
# CFLAGS_FOR_BUILD, CXXFLAGS_FOR_BUILD and LDFLAGS_FOR_BUILD, as
# dpkg-buildflags gives them) and compiler (CXX_FOR_BUILD) do.
function(murvant_runner_project target dir file)
  set(args ${ARGN})
  set(configure_env "")
  if(args AND "${ARGV3}" STREQUAL "BUILD_MACHINE")
    list(REMOVE_AT args 0)
    set(configure_env ${CMAKE_COMMAND} -E env --unset=CC --unset=CXX --unset=CFLAGS --unset=CXXFLAGS
      --unset=CPPFLAGS --unset=LDFLAGS)
    foreach(flags CPPFLAGS CFLAGS CXXFLAGS LDFLAGS)
      set(${flags} "$ENV{${flags}_FOR_BUILD}")
      if(NOT DEFINED ENV{${flags}_FOR_BUILD} AND DEFINED ENV{DEB_BUILD_ARCH})
        # dpkg-buildpackage, whose dpkg-buildflags is older than 1.22 and
        # has no flags for the build machine: those it gives a native
        # build there, asked in the source folder, which its path
        # mapping maps.
        execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_HOST_ARCH=$ENV{DEB_BUILD_ARCH}
          dpkg-buildflags --get ${flags} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
          OUTPUT_VARIABLE ${flags} OUTPUT_STRIP_TRAILING_WHITESPACE)
      endif()
    endforeach()
    string(STRIP "${CPPFLAGS} ${CXXFLAGS}" cxxflags)
    string(STRIP "${CPPFLAGS} ${CFLAGS}" cflags)
    list(APPEND args "-DCMAKE_CXX_FLAGS=${cxxflags}" "-DCMAKE_C_FLAGS=${cflags}")
    foreach(kind EXE SHARED MODULE)
      list(APPEND args "-DCMAKE_${kind}_LINKER_FLAGS=${LDFLAGS}")
    endforeach()
    if(DEFINED ENV{CXX_FOR_BUILD})
      list(APPEND args "-DCMAKE_CXX_COMPILER=$ENV{CXX_FOR_BUILD}")
    endif()
  endif()
  set(gtest_sources "")
  if(FETCHCONTENT_SOURCE_DIR_GOOGLETEST)
    set(gtest_sources -DFETCHCONTENT_SOURCE_DIR_GOOGLETEST=${FETCHCONTENT_SOURCE_DIR_GOOGLETEST})
  endif()
  # The build type of this tree, as a distribution's None gives its flags
  # alone.
  set(build_type Release)
  if(CMAKE_BUILD_TYPE)
    set(build_type ${CMAKE_BUILD_TYPE})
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
    CONFIGURE_COMMAND ${configure_env} ${CMAKE_COMMAND} -G ${CMAKE_GENERATOR} -DCMAKE_MAKE_PROGRAM=${CMAKE_MAKE_PROGRAM}
      -S <SOURCE_DIR> -B <BINARY_DIR>
      # Settings this tree passes on that the runner's build may not read.
      --no-warn-unused-cli -DCMAKE_BUILD_TYPE=${build_type} -DMURVANT_BUILD_TESTS=ON
      -DMURVANT_WERROR=${MURVANT_WERROR} "-DMURVANT_TEST_FLAGS=${MURVANT_TEST_FLAGS}"
      # A builder's log shows its compile lines too (blhc reads them).
      -DCMAKE_VERBOSE_MAKEFILE=${CMAKE_VERBOSE_MAKEFILE} ${gtest_sources} ${args}
    BUILD_COMMAND ${build_command}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${file}
    EXCLUDE_FROM_ALL OFF)
  add_executable(${target} IMPORTED)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${file} CROSSCOMPILING_EMULATOR "")
endfunction()
