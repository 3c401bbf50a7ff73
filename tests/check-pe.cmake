# murvant_pe_test(EXE [LABELS label...]): the test pe.resources, which
# checks the Windows program EXE with check-pe.py: what it is and imports,
# its version resource and manifest, and the hardening that this build's
# flags give it. Sets MURVANT_PE_CHECK in the caller to the same check of
# a stripped copy, "|" between its words, to which the exe is added last.
function(murvant_pe_test exe)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LABELS")
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(checks --arch x64)
  else()
    set(checks --arch x86)
  endif()
  if(MINGW)
    list(APPEND checks --stack-protector --safe-seh)
  elseif(MSVC)
    # The clang-cl build against wine's libraries turns these three off
    # (cmake/clang-cl.cmake).
    if(NOT MURVANT_NO_LOAD_CONFIG)
      list(APPEND checks --guard-cf)
    endif()
    if(NOT CMAKE_CXX_FLAGS MATCHES "/GS-")
      list(APPEND checks --gs)
    endif()
    if(NOT CMAKE_EXE_LINKER_FLAGS MATCHES "/safeseh:no")
      list(APPEND checks --safe-seh)
    endif()
  endif()
  # A Python 3 that runs, as find_package tries it: the first python3 on
  # PATH may be Windows' Store alias, which only says "Python was not
  # found". Without one the check is a skip that says so; without pefile,
  # check-pe.py skips (77) and says so. Debian's python3-pefile is for
  # Debian's own python3, in /usr, which may not be the first on PATH:
  # that one is tried first.
  if(NOT DEFINED Python3_ROOT_DIR)
    set(Python3_ROOT_DIR /usr)
  endif()
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_Interpreter_FOUND)
    set(check ${Python3_EXECUTABLE} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/check-pe.py --version ${MURVANT_PACKAGE_VERSION})
  else()
    set(check ${CMAKE_COMMAND} -E echo "skipped: no Python 3 that runs was found at configure \
(Debian: python3 and python3-pefile), so nothing was checked:")
  endif()
  add_test(NAME pe.resources COMMAND ${check} ${checks} ${exe})
  # Stripped, the stack protector leaves no sign.
  list(REMOVE_ITEM checks --stack-protector)
  list(JOIN check "|" stripped)
  list(JOIN checks "|" stripped_checks)
  set(MURVANT_PE_CHECK "${stripped}|${stripped_checks}" PARENT_SCOPE)
  set_tests_properties(pe.resources PROPERTIES LABELS "${arg_LABELS}" SKIP_RETURN_CODE 77
    SKIP_REGULAR_EXPRESSION "^skipped: no Python 3")
endfunction()
