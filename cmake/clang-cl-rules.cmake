# Rules of the clang-cl build read after CMake's MSVC platform rules
# (CMAKE_USER_MAKE_RULES_OVERRIDE, set by clang-cl.cmake): no library is
# linked by default, as wine's import libraries are named on the link line.
set(CMAKE_C_STANDARD_LIBRARIES_INIT "")
set(CMAKE_CXX_STANDARD_LIBRARIES_INIT "")
set(CMAKE_RC_STANDARD_LIBRARIES_INIT "")
