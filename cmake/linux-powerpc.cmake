# Cross build for powerpc Linux with Debian's g++-powerpc-linux-gnu, linked statically,
# run under qemu-ppc-static (qemu-user-static).
set(CMAKE_SYSTEM_PROCESSOR powerpc)
set(murvant_triple powerpc-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
