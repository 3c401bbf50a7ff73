# Cross build for 32-bit ARM Linux, hard-float (Debian's armhf), with Debian's
# g++-arm-linux-gnueabihf, linked statically, run under qemu-arm-static
# (qemu-user-static).
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(murvant_triple arm-linux-gnueabihf)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
