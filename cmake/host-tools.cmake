# The build host's tools for the Windows and WASI builds, found once: where
# this Debian release keeps wine, its MSVC-style headers and import
# libraries, and the LLVM tools of the clang-cl and WASI builds. Every toolchain file that needs
# one includes this file; a newer release is a change here, or a -D on the
# command line, and nowhere else.
#
# Runs before the toolchain sets CMAKE_FIND_ROOT_PATH: these are host
# paths.
include_guard(GLOBAL)

set(MURVANT_LLVM_VERSION 14 CACHE STRING "Version suffix of Debian's clang-cl, lld-link and llvm-rc")

find_program(MURVANT_WINE NAMES wine DOC "wine, which runs 32-bit Windows programs")
# Debian's wine64 is not on PATH.
find_program(MURVANT_WINE64 NAMES wine64 PATHS /usr/lib/wine DOC "wine64, which runs 64-bit Windows programs")

find_program(MURVANT_CLANG_CL NAMES clang-cl clang-cl-${MURVANT_LLVM_VERSION})
find_program(MURVANT_LLD_LINK NAMES lld-link lld-link-${MURVANT_LLVM_VERSION})
find_program(MURVANT_LLVM_RC NAMES llvm-rc llvm-rc-${MURVANT_LLVM_VERSION})
find_program(MURVANT_LLVM_STRIP NAMES llvm-strip llvm-strip-${MURVANT_LLVM_VERSION})

# libwine-dev: wine's MSVC-style C runtime and Windows headers, and its
# import libraries for each architecture (libwine-dev:i386 for x86).
find_path(MURVANT_WINE_INCLUDE NAMES msvcrt/stdio.h PATHS /usr/include/wine/wine /usr/include/wine
  DOC "wine's headers, holding msvcrt/ and windows/")
find_path(MURVANT_WINE_LIB_X86 NAMES libmsvcrt.a libkernel32.a
  PATHS /usr/lib/i386-linux-gnu/wine/i386-windows /usr/lib/wine/i386-windows NO_DEFAULT_PATH
  DOC "wine's x86 import libraries")
find_path(MURVANT_WINE_LIB_X64 NAMES libmsvcrt.a libkernel32.a
  PATHS /usr/lib/x86_64-linux-gnu/wine/x86_64-windows /usr/lib/wine/x86_64-windows NO_DEFAULT_PATH
  DOC "wine's x64 import libraries")
