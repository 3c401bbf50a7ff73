# MSVC-mode build for the 32-bit Windows console with clang-cl, on Linux.
include(${CMAKE_CURRENT_LIST_DIR}/host-tools.cmake)
set(CMAKE_SYSTEM_PROCESSOR X86)
set(murvant_target i686-pc-windows-msvc)
set(murvant_wine_lib ${MURVANT_WINE_LIB_X86})
set(murvant_link_extra /safeseh:no)
include(${CMAKE_CURRENT_LIST_DIR}/clang-cl.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR ${MURVANT_WINE})
