# Cross build for s390x Linux with Debian's g++-s390x-linux-gnu, linked statically,
# run under qemu-s390x-static (qemu-user-static).
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(murvant_triple s390x-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
