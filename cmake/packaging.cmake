# Debian and tarball packages: cpack -G DEB, cpack -G TGZ.
set(CPACK_PACKAGE_NAME murvant)
set(CPACK_PACKAGE_VENDOR "murvant developers")
set(CPACK_PACKAGE_CONTACT "murvant developers <murvant@users.noreply.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "murvant reads each argument as a decimal integer and \
writes it as a pair of byte literals: 0x00 or 0xFF for the sign, then the low byte \
in at least two uppercase hex digits, each followed by a comma. The output is a \
byte list ready for a data table in C or assembly source. murvant is free \
software under the MIT license.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# Debian wants man pages gzipped; a plain install keeps murvant.1 as is.
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/gzip-man.cmake")

include(CPack)
