# The WASI platform, unknown to older CMake:
# WASI is set, and a program is a WebAssembly module, NAME.wasm.
set(WASI 1)
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
