# Shared part of the clang-cl toolchain files: the MSVC-mode build made on
# a Linux host with clang-cl and lld-link, against wine's MSVC-style C
# runtime headers and import libraries (libwine-dev). murvant_target is
# the clang target triple, murvant_wine_arch the architecture of wine's
# library folder for it.
#
# What is particular to wine's libraries is set here, not in the project:
#  - no /GS: they lack __security_cookie and __security_check_cookie;
#  - no Control Flow Guard: they have no load configuration
#    (_load_config_used) to hold its tables (MURVANT_NO_LOAD_CONFIG);
#  - they carry no SafeSEH marks, so x86 links with /safeseh:no;
#  - wine's import libraries are named libNAME.a, so the link names the
#    two files, found in their folder;
#  - /NODEFAULTLIB: the static runtime that /MT names (libcmt.lib) is
#    Microsoft's; here the program imports msvcrt.dll, which every Windows
#    has, and whose import library also holds the start-up code
#    (wmainCRTStartup, which the project names as its entry).
# On clang-cl's command line a path that starts with / reads as an option,
# so paths go as values of options or after --.
#
# The tools of one LLVM release (cmake/llvm.cmake), found here alone and
# kept in no cache entry.
set(CMAKE_SYSTEM_NAME Windows)

include(${CMAKE_CURRENT_LIST_DIR}/llvm.cmake)
murvant_llvm_bin(clang-cl lld-link llvm-rc)
find_program(MURVANT_CLANG_CL clang-cl HINTS ${MURVANT_LLVM_BIN} NO_CACHE)
find_program(MURVANT_LLD_LINK lld-link HINTS ${MURVANT_LLVM_BIN} NO_CACHE)
find_program(MURVANT_LLVM_RC llvm-rc HINTS ${MURVANT_LLVM_BIN} NO_CACHE)
# libwine-dev: the C runtime's and Windows' headers, and the import
# libraries of each architecture (libwine-dev:i386 for x86).
find_path(MURVANT_WINE_INCLUDE NAMES msvcrt/stdio.h PATHS /usr/include/wine/wine /usr/include/wine NO_CACHE)
find_path(MURVANT_WINE_LIB NAMES libmsvcrt.a libkernel32.a
  PATHS /usr/lib/${murvant_wine_arch}-linux-gnu/wine/${murvant_wine_arch}-windows /usr/lib/wine/${murvant_wine_arch}-windows
  NO_DEFAULT_PATH NO_CACHE)
foreach(tool MURVANT_CLANG_CL MURVANT_LLD_LINK MURVANT_LLVM_RC MURVANT_WINE_INCLUDE MURVANT_WINE_LIB)
  if(NOT ${tool})
    murvant_toolchain_error("The clang-cl build needs ${tool}: install clang-tools, lld, llvm and "
      "libwine-dev of one LLVM release (see BUILDING.md), or set it with -D${tool}=..., "
      "or the release with -DMURVANT_LLVM_VERSION=...")
  endif()
endforeach()
# CMake's own test projects read this file again: they take what was found.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MURVANT_CLANG_CL MURVANT_LLD_LINK MURVANT_LLVM_RC
  MURVANT_WINE_INCLUDE MURVANT_WINE_LIB)
set(CMAKE_C_COMPILER ${MURVANT_CLANG_CL})
set(CMAKE_CXX_COMPILER ${MURVANT_CLANG_CL})
set(CMAKE_C_COMPILER_TARGET ${murvant_target})
set(CMAKE_CXX_COMPILER_TARGET ${murvant_target})
set(CMAKE_LINKER ${MURVANT_LLD_LINK})
set(CMAKE_RC_COMPILER ${MURVANT_LLVM_RC})

set(MURVANT_NO_LOAD_CONFIG ON)
set(murvant_flags "-imsvc ${MURVANT_WINE_INCLUDE}/msvcrt -imsvc ${MURVANT_WINE_INCLUDE}/windows /GS-")
set(CMAKE_C_FLAGS_INIT "${murvant_flags}")
set(CMAKE_CXX_FLAGS_INIT "${murvant_flags}")
set(CMAKE_RC_FLAGS_INIT "-I ${MURVANT_WINE_INCLUDE}/windows")
# Only the two libraries that wine's import libraries stand in for, on
# every link, CMake's own checks too. The manifest is in the resource
# file, so the linker makes none.
set(CMAKE_EXE_LINKER_FLAGS_INIT
  "/NODEFAULTLIB /LIBPATH:${MURVANT_WINE_LIB} libmsvcrt.a libkernel32.a /MANIFEST:NO ${murvant_link_extra}")
# No default libraries either: CMake's MSVC rules name kernel32.lib and
# others, which wine has as libkernel32.a; the rules file empties the list
# after the platform's rules have set it.
set(CMAKE_USER_MAKE_RULES_OVERRIDE ${CMAKE_CURRENT_LIST_DIR}/clang-cl-rules.cmake)

set(CMAKE_FIND_ROOT_PATH ${MURVANT_WINE_INCLUDE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
