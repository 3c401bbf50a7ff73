# murvant_pe_test(EXE [LABELS label...]): the test pe.resources, which
# checks the Windows program EXE with check-pe.py: what it is and imports,
# its version resource and manifest, and the hardening that this build's
# flags give it.
function(murvant_pe_test exe)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LABELS")
  set(checks --arch $<IF:$<EQUAL:${CMAKE_SIZEOF_VOID_P},8>,x64,x86>)
  if(MINGW)
    list(APPEND checks --stack-protector --safe-seh)
  elseif(MSVC)
    list(APPEND checks --guard-cf)
    # The clang-cl build against wine's libraries turns these two off
    # (cmake/clang-cl.cmake).
    if(NOT CMAKE_CXX_FLAGS MATCHES "/GS-")
      list(APPEND checks --gs)
    endif()
    if(NOT CMAKE_EXE_LINKER_FLAGS MATCHES "/safeseh:no")
      list(APPEND checks --safe-seh)
    endif()
  endif()
  # Debian's python3-pefile is for Debian's own python3, which may not be
  # the first on PATH.
  find_program(MURVANT_PYTHON NAMES python3 python HINTS /usr/bin)
  add_test(NAME pe.resources COMMAND ${MURVANT_PYTHON}
    ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/check-pe.py ${exe} ${PROJECT_VERSION} ${checks})
  set_tests_properties(pe.resources PROPERTIES LABELS "${arg_LABELS}" SKIP_RETURN_CODE 77)
endfunction()
