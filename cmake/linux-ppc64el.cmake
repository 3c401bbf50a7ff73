# Cross build for 64-bit little-endian POWER Linux (Debian's ppc64el) with
# Debian's g++-powerpc64le-linux-gnu, linked statically, run under
# qemu-ppc64le-static (qemu-user-static).
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(murvant_triple powerpc64le-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
