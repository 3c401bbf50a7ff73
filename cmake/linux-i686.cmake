# Cross build for i686 Linux with Debian's g++-i686-linux-gnu, linked statically,
# run directly: an x86_64 kernel runs 32-bit x86 programs.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(murvant_triple i686-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
