# MSVC-mode build for the 64-bit Windows console with clang-cl, on Linux.
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(murvant_target x86_64-pc-windows-msvc)
set(murvant_wine_arch x86_64)
set(murvant_link_extra "")
include(${CMAKE_CURRENT_LIST_DIR}/clang-cl.cmake)
