# Runs inside CPack after the staging install. For the Debian package it
# makes the tree what Debian policy asks, beyond the gzipped man pages of
# package-tree.cmake: a changelog.gz and a machine-readable copyright file,
# which is the package's license, and lintian's overrides. Its binaries are
# stripped as every package's are (CPACK_STRIP_FILES).
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")

include(${CMAKE_CURRENT_LIST_DIR}/gzip-in-place.cmake)

set(share "${root}${CPACK_PACKAGING_INSTALL_PREFIX}/share")
file(MAKE_DIRECTORY "${share}/doc/murvant" "${share}/lintian/overrides")
file(COPY "${CPACK_MURVANT_DEBIAN_DIR}/copyright" "${CPACK_MURVANT_DEBIAN_DIR}/changelog"
  DESTINATION "${share}/doc/murvant" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
gzip_in_place("${share}/doc/murvant/changelog")
configure_file("${CPACK_MURVANT_DEBIAN_DIR}/lintian-overrides" "${share}/lintian/overrides/murvant" COPYONLY)
