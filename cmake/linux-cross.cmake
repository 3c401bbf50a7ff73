# Shared part of the Linux cross toolchain files: Debian's cross compiler
# for murvant_triple. The tool is linked statically, so an emulator needs
# no copy of the target's libraries.
# The preset names the emulator that runs the tests
# (CMAKE_CROSSCOMPILING_EMULATOR); a build given none runs no end-to-end
# case.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${murvant_triple}-gcc)
set(CMAKE_CXX_COMPILER ${murvant_triple}-g++)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Debian's cross folder, and the system's own, whose multiarch folders
# (/usr/lib/<triplet>) hold the target architecture's packages
# (libgtest-dev:ARCH) and no other's.
set(CMAKE_FIND_ROOT_PATH /usr/${murvant_triple} /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
