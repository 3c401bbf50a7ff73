# Cross build for the 32-bit Windows console with Debian's mingw-w64
# (package g++-mingw-w64-i686), tested under wine.
include(${CMAKE_CURRENT_LIST_DIR}/host-tools.cmake)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(murvant_triple i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR ${MURVANT_WINE})
