# Cross build for aarch64 Linux with Debian's g++-aarch64-linux-gnu, linked statically,
# run under qemu-aarch64-static (qemu-user-static).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(murvant_triple aarch64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
