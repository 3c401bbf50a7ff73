# Cross build for powerpc Linux with Debian's g++-powerpc-linux-gnu, linked statically,
# run under qemu-ppc-static (qemu-user-static).
set(CMAKE_SYSTEM_PROCESSOR powerpc)
set(murvant_triple powerpc-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-ppc-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
