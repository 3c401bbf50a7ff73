# Cross build for arm64 (Apple silicon) macOS with Zig (macos.cmake): compiled and linked, never run here.
set(murvant_arch arm64)
set(murvant_zig_target aarch64-macos)
include(${CMAKE_CURRENT_LIST_DIR}/macos.cmake)
