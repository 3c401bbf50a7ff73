# Cross build for 64-bit RISC-V Linux with Debian's g++-riscv64-linux-gnu,
# linked statically, run under qemu-riscv64-static (qemu-user-static).
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(murvant_triple riscv64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
