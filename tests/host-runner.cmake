# The native runner of a cross or Windows build's end-to-end tests, a host
# tool: an external project builds this source tree's tests for the build
# machine in host/ of this tree, with the host's own compiler, when this
# tree is built, every time, so a changed case is never run from a stale
# runner. Sets host_runner, the imported runner target, host_fusefs, the
# FUSE file system it built where it found libfuse3, and emulator, the
# toolchain's CMAKE_CROSSCOMPILING_EMULATOR as one word.
if(CMAKE_CROSSCOMPILING_EMULATOR MATCHES "NOTFOUND")
  message(FATAL_ERROR "This build's tests run under ${CMAKE_CROSSCOMPILING_EMULATOR}, which is not "
    "installed (see BUILDING.md), or turn MURVANT_BUILD_TESTS off")
endif()
list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)

set(host_dir ${CMAKE_CURRENT_BINARY_DIR}/host)
set(host_runner_file ${host_dir}/tests/murvant_e2e${CMAKE_HOST_EXECUTABLE_SUFFIX})
set(host_fusefs ${host_dir}/tests/murvant_fusefs)
murvant_runner_project(murvant_host_e2e ${host_dir} ${host_runner_file})
set(host_runner murvant_host_e2e)
