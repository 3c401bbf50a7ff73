# The packages: cpack -G DEB and -G RPM from the release build (dynamic
# against glibc); cpack -G TGZ from each static build (static, x86_64 and
# the static cross presets), which runs on any Linux of its architecture;
# and the Windows ZIPs, cpack -G ZIP from the windows and windows64
# builds. With SOURCE_DATE_EPOCH set, all are reproducible, the ZIPs in any
# time zone and under any umask too.
set(CPACK_PACKAGE_NAME murvant)
# A release's version, or a snapshot's (version.cmake).
set(CPACK_PACKAGE_VERSION ${MURVANT_PACKAGE_VERSION})
set(CPACK_PACKAGE_VENDOR "murvant developers")
set(CPACK_PACKAGE_CONTACT "murvant developers <murvant@users.noreply.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "murvant reads each argument as a decimal integer and writes it to
standard output as a pair of byte literals: 0x00 or 0xFF for the sign,
then the low byte in at least two uppercase hexadecimal digits, each
followed by a comma. A run of arguments becomes one comma-terminated
list, ready to paste into a data table in C or assembly source, or to
generate one in a build.

It takes no options and reads nothing but its arguments. Every write is
checked: a failure prints one line on standard error and gives status 1.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
if(WIN32)
  # Windows names: win32 for the 32-bit console, win64 for x64.
  math(EXPR murvant_bits "${CMAKE_SIZEOF_VOID_P} * 8")
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-win${murvant_bits}")
  set(CPACK_GENERATOR ZIP)
  # murvant.exe at the top of the ZIP, as a portable Windows tool has it:
  # unpacked into any folder, that folder is the one to put on PATH, and
  # the next version unpacked over it needs no change to PATH. Explorer's
  # "Extract All" makes the folder itself, named after the ZIP.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}")
endif()
# Every package's binaries stripped the one way every install here is,
# by cmake --install --strip's CMAKE_STRIP.
set(CPACK_STRIP_FILES ON)
# CPack escapes each setting as it writes its config files, so what is set
# here is what CPack reads, regular expressions included.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# The Debian package's own files, put in place by debian-tree.cmake; the
# folder modes of every package and the ZIPs' times, by package-tree.cmake.
set(CPACK_MURVANT_DEBIAN_DIR "${PROJECT_SOURCE_DIR}/packaging/debian")
if(NOT WIN32)
  set(CPACK_MURVANT_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
endif()
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/debian-tree.cmake" "${PROJECT_SOURCE_DIR}/cmake/package-tree.cmake")

include(${CMAKE_CURRENT_LIST_DIR}/rpm.cmake)

include(CPack)
# The one source package is source-tarball.cmake's git archive. CPack's
# would hold whatever lies in the source folder, build trees included,
# under the same name: without its config file, CMake gives CPack no
# package_source target, and the name is this one's.
file(REMOVE "${CPACK_SOURCE_OUTPUT_CONFIG_FILE}")
add_custom_target(package_source
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DVERSION=${CPACK_PACKAGE_VERSION}
    -DOUT=${CMAKE_BINARY_DIR} -P ${CMAKE_CURRENT_LIST_DIR}/source-tarball.cmake
  COMMENT "The source tarball of the last commit: ${CMAKE_BINARY_DIR}/${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-Source.tar.gz"
  VERBATIM)
