# The WASI platform, for a CMake that has none of its own (a newer CMake
# has, and takes it over this one): WASI is set.
set(WASI 1)
