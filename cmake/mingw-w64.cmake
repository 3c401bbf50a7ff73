# Shared part of the Windows toolchain files: Debian's mingw-w64 cross
# compiler for murvant_triple.
# MURVANT_MINGW_THREADS=posix takes the compilers whose C++ library has
# std::mutex and std::thread, which GoogleTest needs: the Windows test
# runner is built with them (tests/windows-runner.cmake). The default ones
# use win32 threads.
set(CMAKE_SYSTEM_NAME Windows)
set(murvant_compiler_suffix "")
if(MURVANT_MINGW_THREADS)
  set(murvant_compiler_suffix -${MURVANT_MINGW_THREADS})
endif()
set(CMAKE_C_COMPILER ${murvant_triple}-gcc${murvant_compiler_suffix})
set(CMAKE_CXX_COMPILER ${murvant_triple}-g++${murvant_compiler_suffix})
set(CMAKE_RC_COMPILER ${murvant_triple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${murvant_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
