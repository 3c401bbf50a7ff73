# The Windows runner of a Windows tree's end-to-end tests (mingw-w64 or
# clang-cl): the cases with run_windows.cpp, a Windows program that starts
# the binary itself, run under wine. It is built with mingw-w64 for the
# tree's architecture, as the clang-cl build has no C++ library: an
# external project builds it in windows-runner/ of this tree with Debian's
# posix-thread mingw-w64 compilers, as GoogleTest needs std::mutex, and
# GoogleTest as tests/CMakeLists.txt reaches it, every time this tree is
# built, so a changed case is never run from a stale runner. Sets windows_runner, the imported runner target, or leaves it
# empty, with a note, where those compilers are missing.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(windows_runner_toolchain ${PROJECT_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake)
  set(windows_runner_compiler x86_64-w64-mingw32-g++-posix)
else()
  set(windows_runner_toolchain ${PROJECT_SOURCE_DIR}/cmake/mingw-w64-i686.cmake)
  set(windows_runner_compiler i686-w64-mingw32-g++-posix)
endif()
find_program(MURVANT_WINDOWS_RUNNER_CXX ${windows_runner_compiler})
if(NOT MURVANT_WINDOWS_RUNNER_CXX)
  message(STATUS "No Windows runner: it needs ${windows_runner_compiler} (see BUILDING.md)")
  return()
endif()

set(windows_runner_dir ${CMAKE_CURRENT_BINARY_DIR}/windows-runner)
set(windows_runner_file ${windows_runner_dir}/tests/murvant_e2e.exe)
murvant_runner_project(murvant_windows_e2e ${windows_runner_dir} ${windows_runner_file}
  --toolchain ${windows_runner_toolchain} -DMURVANT_MINGW_THREADS=posix -DMURVANT_WINDOWS_RUNNER=ON)
set(windows_runner murvant_windows_e2e)
