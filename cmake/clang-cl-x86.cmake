# MSVC-mode build for the 32-bit Windows console with clang-cl, on Linux.
set(CMAKE_SYSTEM_PROCESSOR X86)
set(murvant_target i686-pc-windows-msvc)
set(murvant_wine_lib /usr/lib/i386-linux-gnu/wine/i386-windows)
set(murvant_link_extra /safeseh:no)
include(${CMAKE_CURRENT_LIST_DIR}/clang-cl.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
