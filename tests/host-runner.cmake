# The native runner of a cross or Windows build's end-to-end tests, a host
# tool: an external project builds this source tree's tests for the build
# machine in host/ of this tree, with the host's own compiler and flags,
# never the target's, when this tree is built, every time, so a changed
# case is never run from a stale runner. Its FUSE file system and preload
# library are built there too.
#
# The binary runs under CMAKE_CROSSCOMPILING_EMULATOR, which each cross
# preset names (qemu, wine, wasi-node), found here: a missing one stops the
# configure. A build given none (as a distribution's cross build is) runs
# its binary directly where this host can (i686 on x86_64), and otherwise
# runs none of the target's programs.
#
# Sets host_runner, the imported runner target, or leaves it empty where
# no case can run, with the reason in no_target_run; target_env, what the
# target's programs need in their environment (a dynamically linked
# Linux program under qemu finds its loader and libraries in Debian's
# cross folder, /usr/<triplet>); host_fusefs, the FUSE file system it
# built where it found libfuse3; emulator, the emulator as found, as one word, and
# launcher_kind, what it is to the runner: none, qemu, wine or node. In
# this folder, CMAKE_CROSSCOMPILING_EMULATOR is the emulator as found,
# which CTest runs the tests' target programs under.
set(host_runner "")
set(no_target_run "")
set(target_env "")
set(emulator "")
set(launcher_kind none)
if(CMAKE_CROSSCOMPILING_EMULATOR)
  list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 emulator_name)
  list(LENGTH CMAKE_CROSSCOMPILING_EMULATOR emulator_words)
  if(emulator_words GREATER 1)
    # The runner starts the binary under one program, with no arguments
    # of its own.
    message(FATAL_ERROR "This build's tests run under CMAKE_CROSSCOMPILING_EMULATOR, "
      "'${CMAKE_CROSSCOMPILING_EMULATOR}', which has arguments: name one program, "
      "a script that passes them if need be, or turn MURVANT_BUILD_TESTS off")
  endif()
  # Debian's wine64 is not on PATH.
  find_program(emulator_program NAMES ${emulator_name} PATHS /usr/lib/wine NO_CACHE)
  if(WIN32)
    set(launcher_kind wine)
    set(emulator_package "wine and wine32:i386")
    if(emulator_name MATCHES "wine64")
      set(emulator_package wine64)
    endif()
  elseif(WASI)
    set(launcher_kind node)
    set(emulator_package nodejs)
    # wasi-node is a script that node runs.
    find_program(node_program NAMES node nodejs NO_CACHE)
    if(NOT node_program)
      message(FATAL_ERROR "This build's tests run under ${emulator_name}, a node script, and there is no node: "
        "install nodejs (Debian), or turn MURVANT_BUILD_TESTS off")
    endif()
  else()
    set(launcher_kind qemu)
    set(emulator_package qemu-user-static)
  endif()
  if(NOT emulator_program)
    message(FATAL_ERROR "This build's tests run under ${emulator_name} (CMAKE_CROSSCOMPILING_EMULATOR), "
      "which is not installed: install ${emulator_package} (Debian), name another with "
      "-DCMAKE_CROSSCOMPILING_EMULATOR=..., or turn MURVANT_BUILD_TESTS off")
  endif()
  list(REMOVE_AT CMAKE_CROSSCOMPILING_EMULATOR 0)
  list(PREPEND CMAKE_CROSSCOMPILING_EMULATOR ${emulator_program})
  list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)
elseif(NOT (CMAKE_SYSTEM_NAME STREQUAL CMAKE_HOST_SYSTEM_NAME AND CMAKE_HOST_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$"
            AND CMAKE_SYSTEM_PROCESSOR MATCHES "^i[3-6]86$"))
  set(no_target_run "this build is for ${CMAKE_SYSTEM_NAME} on ${CMAKE_SYSTEM_PROCESSOR}, which this host \
cannot run without an emulator, and CMAKE_CROSSCOMPILING_EMULATOR names none")
  return()
endif()
if(launcher_kind STREQUAL "qemu" AND NOT DEFINED ENV{QEMU_LD_PREFIX}
   AND CMAKE_LIBRARY_ARCHITECTURE AND IS_DIRECTORY /usr/${CMAKE_LIBRARY_ARCHITECTURE}/lib)
  set(target_env QEMU_LD_PREFIX=/usr/${CMAKE_LIBRARY_ARCHITECTURE})
endif()

set(host_dir ${CMAKE_CURRENT_BINARY_DIR}/host)
set(host_runner_file ${host_dir}/tests/murvant_e2e${CMAKE_HOST_EXECUTABLE_SUFFIX})
set(host_fusefs ${host_dir}/tests/murvant_fusefs)
murvant_runner_project(murvant_host_e2e ${host_dir} ${host_runner_file} BUILD_MACHINE)
set(host_runner murvant_host_e2e)
