# Cross build for x86_64 macOS with Zig (macos.cmake): compiled and linked, never run here.
set(murvant_arch x86_64)
set(murvant_zig_target x86_64-macos)
include(${CMAKE_CURRENT_LIST_DIR}/macos.cmake)
