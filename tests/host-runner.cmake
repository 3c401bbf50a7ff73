# The native runner for a cross or Windows build's tests. The native build
# of the tests in MURVANT_HOST_DIR is configured here the first time and
# built again with this build (target murvant_host_runner) and before its
# tests run (the fixture runner), so a changed case is never run from a
# stale runner. Sets host_runner, host_fusefs (empty without FUSE) and
# emulator, the toolchain's CMAKE_CROSSCOMPILING_EMULATOR as one word.
set(MURVANT_HOST_DIR ${PROJECT_BINARY_DIR}/host CACHE PATH
  "The native build whose end-to-end runner tests this build")

if(CMAKE_CROSSCOMPILING_EMULATOR MATCHES "NOTFOUND")
  message(FATAL_ERROR "This build's tests run under ${CMAKE_CROSSCOMPILING_EMULATOR}, which is not "
    "installed (see BUILDING.md), or turn MURVANT_BUILD_TESTS off")
endif()
list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)

# Configured once; after that its own build regenerates it when needed.
# Several cross builds may share the folder. CMake has put this build's
# compilers in CC, CXX and RC; the native build takes the host's own.
if(NOT EXISTS ${MURVANT_HOST_DIR}/CMakeCache.txt)
  message(STATUS "Configuring the native end-to-end runner in ${MURVANT_HOST_DIR}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=CC --unset=CXX --unset=RC
      ${CMAKE_COMMAND} -S ${PROJECT_SOURCE_DIR} -B ${MURVANT_HOST_DIR}
      -G ${CMAKE_GENERATOR} -DCMAKE_BUILD_TYPE=Release -DMURVANT_BUILD_TESTS=ON
      -DMURVANT_WERROR=${MURVANT_WERROR}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    file(REMOVE ${MURVANT_HOST_DIR}/CMakeCache.txt)
    message(FATAL_ERROR "Configuring the native runner in ${MURVANT_HOST_DIR} failed:\n${out}")
  endif()
endif()
include(${MURVANT_HOST_DIR}/tests/runner.cmake)

# flock keeps two builds that share the folder from building it at once.
set(build ${CMAKE_COMMAND} --build ${MURVANT_HOST_DIR} --target murvant_e2e)
find_program(FLOCK_PROGRAM flock)
if(FLOCK_PROGRAM)
  set(build ${FLOCK_PROGRAM} ${MURVANT_HOST_DIR}/build.lock ${build})
endif()
# Inside this build the make that runs it shares its jobs;
# CMAKE_BUILD_PARALLEL_LEVEL would make the inner make take its own.
add_custom_target(murvant_host_runner ALL
  COMMAND ${CMAKE_COMMAND} -E env --unset=CMAKE_BUILD_PARALLEL_LEVEL ${build}
  COMMENT "Building the native end-to-end runner in ${MURVANT_HOST_DIR}" VERBATIM)
add_test(NAME runner.build COMMAND ${build})
set_tests_properties(runner.build PROPERTIES FIXTURES_SETUP runner TIMEOUT 900)
