# Cross build of a WebAssembly module for WASI (preview 1) with Debian's
# clang, wasi-libc and clang's WebAssembly runtime (libclang-rt-*-dev-wasm32).
# CMake takes clang's own tools with it, llvm-strip among them.
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
# A program is a WebAssembly module, NAME.wasm. Set per language, as no
# platform file, CMake's own or cmake/Platform/WASI.cmake, sets that one.
set(CMAKE_EXECUTABLE_SUFFIX_C .wasm)
set(CMAKE_EXECUTABLE_SUFFIX_CXX .wasm)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
# wasi-libc is a C library only; the tool needs no C++ library.
set(CMAKE_EXE_LINKER_FLAGS_INIT -nostdlib++)
