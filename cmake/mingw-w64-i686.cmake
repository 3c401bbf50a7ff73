# Cross build for the 32-bit Windows console with Debian's mingw-w64
# (package g++-mingw-w64-i686).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(murvant_triple i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
