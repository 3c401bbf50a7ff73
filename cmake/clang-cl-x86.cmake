# MSVC-mode build for the 32-bit Windows console with clang-cl, on Linux.
set(CMAKE_SYSTEM_PROCESSOR X86)
set(murvant_target i686-pc-windows-msvc)
set(murvant_wine_arch i386)
set(murvant_link_extra /safeseh:no)
include(${CMAKE_CURRENT_LIST_DIR}/clang-cl.cmake)
