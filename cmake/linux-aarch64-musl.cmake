# Cross build for aarch64 Linux, fully static against musl (MURVANT_MUSL):
# Debian's g++-aarch64-linux-gnu through musl's aarch64 driver, which
# musl-dev:arm64 installs (dpkg --add-architecture arm64). Runs on any
# aarch64 Linux, and here under qemu-aarch64-static (qemu-user-static).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(murvant_triple aarch64-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
find_program(MUSL_GCC aarch64-linux-musl-gcc)
if(NOT MUSL_GCC)
  message(FATAL_ERROR "aarch64-linux-musl-gcc not found: install musl-dev:arm64 "
    "(dpkg --add-architecture arm64 && apt-get update && apt-get install musl-dev:arm64)")
endif()
