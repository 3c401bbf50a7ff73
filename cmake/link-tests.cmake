# The test programs of tests/CMakeLists.txt, compiled and linked but not
# registered: for a system that nothing here can run (the macOS presets),
# so that a fault that only its compiler or headers show still fails the
# build. GoogleTest is built from its sources with this build's toolchain:
# Debian's libgtest-dev installs them in /usr/src/googletest.
set(MURVANT_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's sources, for MURVANT_LINK_TESTS")
if(NOT EXISTS ${MURVANT_GTEST_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${MURVANT_GTEST_SOURCE_DIR} (Debian: libgtest-dev)")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${MURVANT_GTEST_SOURCE_DIR} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

set(murvant_tests ${PROJECT_SOURCE_DIR}/tests)
add_executable(murvant_unit ${murvant_tests}/unit_test.cpp)
target_link_libraries(murvant_unit PRIVATE murvant_core murvant_flags GTest::gtest_main)
find_package(Threads REQUIRED)
add_executable(murvant_exhaustive ${murvant_tests}/exhaustive_test.cpp)
target_link_libraries(murvant_exhaustive PRIVATE murvant_core murvant_flags GTest::gtest_main Threads::Threads)
add_executable(murvant_e2e ${murvant_tests}/e2e_test.cpp ${murvant_tests}/run.cpp)
target_link_libraries(murvant_e2e PRIVATE murvant_flags GTest::gtest)
add_library(murvant_run_posix OBJECT ${murvant_tests}/run.cpp)
target_compile_definitions(murvant_run_posix PRIVATE _POSIX_C_SOURCE=200809L _XOPEN_SOURCE=700)
target_link_libraries(murvant_run_posix PRIVATE murvant_flags)
