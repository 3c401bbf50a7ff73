# murvant_wine_tests(EXE WINE RUNNER [FUSEFS prog] [WINDOWS_RUNNER target]):
# the end-to-end case table, run by the native RUNNER against the Windows
# program EXE under WINE, and again by the Windows runner where given,
# with a wine prefix of its own in the build folder; and the check of EXE
# itself (check-pe.cmake), whose command it leaves in MURVANT_PE_CHECK.
# All are labelled windows. One wineserver, started by the e2e fixture's
# wine.start and stopped by its wine.stop, serves every case.
function(murvant_wine_tests exe wine runner)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "FUSEFS;WINDOWS_RUNNER" "")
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
  murvant_e2e_suite(${runner} ${exe} LAUNCHER ${wine} FUSEFS "${arg_FUSEFS}"
    LABEL windows ENV ${wine_env})
  if(arg_WINDOWS_RUNNER)
    # The same cases from the Windows runner, itself under wine in the
    # same prefix: e2e.windows.<Suite>.<Case>.
    set_target_properties(${arg_WINDOWS_RUNNER} PROPERTIES
      CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;${wine_env};${wine}")
    murvant_e2e_suite(${arg_WINDOWS_RUNNER} ${exe} FUSEFS "${arg_FUSEFS}" DRIVE Z: PREFIX e2e.windows.
      LABEL windows)
  endif()

  include(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/check-pe.cmake)
  murvant_pe_test(${exe} LABELS windows)
  set(MURVANT_PE_CHECK "${MURVANT_PE_CHECK}" PARENT_SCOPE)
endfunction()
