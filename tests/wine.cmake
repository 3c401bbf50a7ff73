# murvant_wine_tests(EXE WINE RUNNER [FUSEFS prog] [WINDOWS_RUNNER target]
#                    [ENV NAME=VALUE...]):
# the end-to-end case table, run by the native RUNNER against the Windows
# program EXE under WINE, with a wine prefix of its own in the build
# folder, and the cases that only the Windows runner can make, by it where
# given; and the check of EXE itself (check-pe.cmake), whose command it
# leaves in MURVANT_PE_CHECK. All are labelled windows. One wineserver,
# started by the e2e fixture's wine.start and stopped by its wine.stop,
# serves every case. ENV goes to both runners.
#
# Each case runs through one runner: the native one, which makes every
# kind of stdout but the one that only a Windows program can make, a pipe
# whose writing end is PIPE_NOWAIT (Stdout::nonblocking in the Windows
# runner), and the Windows runner for those; the native runner's own
# reading of those cases, an O_NONBLOCK Unix pipe under wine, runs where
# the Windows runner runs the whole table. With
# MURVANT_WINDOWS_RUNNER_ALL (the windows64 preset), the Windows runner
# runs the whole table as well, so that the suite a Windows host runs stays
# proven.
option(MURVANT_WINDOWS_RUNNER_ALL "The Windows runner runs every end-to-end case under wine, not only those that only it can make" OFF)
# The Windows runner's own cases, listed here alone: those whose stdout
# is Stdout::nonblocking, with it a PIPE_NOWAIT pipe, and the suite
# WindowsRunner, which only it can make (a stdout whose handle cannot be
# closed) and which no other runner registers (e2e.cmake).
set(MURVANT_WINDOWS_RUNNER_CASES "NonBlockingPipe.*:Kinds/NonBlocking.*/pipe:\
Kinds/ReaderGoneWhileWaiting.*/pipe_*:WindowsRunner.*")
function(murvant_wine_tests exe wine runner)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "FUSEFS;WINDOWS_RUNNER" "ENV")
  find_program(WINESERVER_PROGRAM wineserver REQUIRED)
  set(dir ${CMAKE_CURRENT_BINARY_DIR})
  file(MAKE_DIRECTORY ${dir}/wineprefix)
  set(wine_env
    "WINEPREFIX=${dir}/wineprefix"
    "WINEDEBUG=-all"
    # No Gecko or Mono install prompts, and no menu entries in $HOME.
    "WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=")
  set(wine_env "${wine_env}" PARENT_SCOPE)
  # The persistent wineserver makes each case cost milliseconds; it is
  # stopped again by the cleanup fixture.
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/wine-server.cmake)
  add_test(NAME wine.start COMMAND ${CMAKE_COMMAND}
    -DWINE=${wine} -DWINESERVER=${WINESERVER_PROGRAM} -DEXE=${exe} -DACTION=start -P ${script})
  add_test(NAME wine.stop COMMAND ${CMAKE_COMMAND}
    -DWINESERVER=${WINESERVER_PROGRAM} -DACTION=stop -P ${script})
  set_tests_properties(wine.start wine.stop PROPERTIES ENVIRONMENT "${wine_env}" LABELS windows)
  set_tests_properties(wine.start PROPERTIES FIXTURES_SETUP e2e TIMEOUT 300 WORKING_DIRECTORY ${dir})
  set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP e2e TIMEOUT 60)
  # The native runner leaves those cases to the Windows runner,
  # where there is one; with MURVANT_WINDOWS_RUNNER_ALL both run the table.
  set(native_filter "")
  if(arg_WINDOWS_RUNNER AND NOT MURVANT_WINDOWS_RUNNER_ALL)
    set(native_filter "-${MURVANT_WINDOWS_RUNNER_CASES}")
  endif()
  murvant_e2e_suite(${runner} ${exe} LAUNCHER ${wine} KIND wine FUSEFS "${arg_FUSEFS}"
    LABEL windows FILTER "${native_filter}" ENV ${wine_env} ${arg_ENV})
  if(arg_WINDOWS_RUNNER)
    # The Windows runner's cases, itself under wine in the same prefix:
    # e2e.windows.<Suite>.<Case>. Its own start is not made again: a
    # failure there, wine's or the runner's, is the test's, with what wine
    # or the runner said (run.hpp retries wine's failures to start murvant).
    set_target_properties(${arg_WINDOWS_RUNNER} PROPERTIES CROSSCOMPILING_EMULATOR
      "${CMAKE_COMMAND};-E;env;${wine_env};${wine}")
    set(filter ${MURVANT_WINDOWS_RUNNER_CASES})
    if(MURVANT_WINDOWS_RUNNER_ALL)
      set(filter "")
    endif()
    murvant_e2e_suite(${arg_WINDOWS_RUNNER} ${exe} FUSEFS "${arg_FUSEFS}" DRIVE Z: PREFIX e2e.windows.
      LABEL windows FILTER "${filter}" ENV ${arg_ENV})
  endif()

  include(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/check-pe.cmake)
  murvant_pe_test(${exe} LABELS windows)
  set(MURVANT_PE_CHECK "${MURVANT_PE_CHECK}" PARENT_SCOPE)
endfunction()
