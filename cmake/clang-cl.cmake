# Shared part of the clang-cl toolchain files: the MSVC-mode build made on
# a Linux host with clang-cl and lld-link, against wine's MSVC-style C
# runtime headers and import libraries, all found by host-tools.cmake.
# murvant_target is the clang target triple, murvant_wine_lib wine's
# library folder for it.
#
# What is particular to wine's libraries is set here, not in the project:
#  - no /GS: they lack __security_cookie and __security_check_cookie;
#  - they carry no SafeSEH marks, so x86 links with /safeseh:no;
#  - wine's import libraries are named libNAME.a, so the link names the
#    two files, found in their folder;
#  - /NODEFAULTLIB: the static runtime that /MT names (libcmt.lib) is
#    Microsoft's; here the program imports msvcrt.dll, which every Windows
#    has, and whose import library also holds the start-up code
#    (wmainCRTStartup, which the project names as its entry).
# On clang-cl's command line a path that starts with / reads as an option,
# so paths go as values of options or after --.
set(CMAKE_SYSTEM_NAME Windows)

foreach(tool MURVANT_CLANG_CL MURVANT_LLD_LINK MURVANT_LLVM_RC MURVANT_WINE_INCLUDE murvant_wine_lib)
  if(NOT ${tool})
    message(FATAL_ERROR "The clang-cl build needs ${tool}: install clang-tools, lld, llvm and "
      "libwine-dev (see BUILDING.md), or set it with -D${tool}=...")
  endif()
endforeach()
set(CMAKE_C_COMPILER ${MURVANT_CLANG_CL})
set(CMAKE_CXX_COMPILER ${MURVANT_CLANG_CL})
set(CMAKE_C_COMPILER_TARGET ${murvant_target})
set(CMAKE_CXX_COMPILER_TARGET ${murvant_target})
set(CMAKE_LINKER ${MURVANT_LLD_LINK})
set(CMAKE_RC_COMPILER ${MURVANT_LLVM_RC})

set(murvant_wine_include ${MURVANT_WINE_INCLUDE})

set(murvant_flags "-imsvc ${murvant_wine_include}/msvcrt -imsvc ${murvant_wine_include}/windows /GS-")
set(CMAKE_C_FLAGS_INIT "${murvant_flags}")
set(CMAKE_CXX_FLAGS_INIT "${murvant_flags}")
set(CMAKE_RC_FLAGS_INIT "-I ${murvant_wine_include}/windows")
# Only the two libraries that wine's import libraries stand in for, on
# every link, CMake's own checks too. The manifest is in the resource
# file, so the linker makes none.
set(CMAKE_EXE_LINKER_FLAGS_INIT
  "/NODEFAULTLIB /LIBPATH:${murvant_wine_lib} libmsvcrt.a libkernel32.a /MANIFEST:NO ${murvant_link_extra}")
foreach(lang C CXX)
  set(CMAKE_${lang}_STANDARD_LIBRARIES "" CACHE STRING "Libraries linked by default")
endforeach()

set(CMAKE_FIND_ROOT_PATH ${murvant_wine_include})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
