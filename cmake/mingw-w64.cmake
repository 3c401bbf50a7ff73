# Shared part of the Windows toolchain files: Debian's mingw-w64 cross
# compiler for murvant_triple.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${murvant_triple}-gcc)
set(CMAKE_CXX_COMPILER ${murvant_triple}-g++)
set(CMAKE_RC_COMPILER ${murvant_triple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${murvant_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
