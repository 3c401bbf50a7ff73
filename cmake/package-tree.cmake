# Runs inside CPack after the staging install, for every package. Files
# have the modes of their install rules; folders, which CPack makes under
# the umask, get fixed ones, so a package built under umask 077 is no
# different. Debian and RPM packages get gzipped man pages, which Fedora's
# rpmbuild would make by itself and Debian's does not. A ZIP entry's time
# is a local clock time: the ZIP is made in UTC, so that with the same
# SOURCE_DATE_EPOCH every time zone gives the same bytes.

# The license, which the install leaves out, where each system keeps it:
# the RPM's in the license folder, marked %license (rpm.cmake); the
# Linux tarball's in its doc folder; the Debian package's is its copyright
# file (debian-tree.cmake). A Windows install has its own LICENSE.txt.
if(CPACK_MURVANT_LICENSE)
  set(prefix "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
  if(CPACK_GENERATOR STREQUAL "RPM")
    set(license_dir "${prefix}/share/licenses/murvant")
  elseif(NOT CPACK_GENERATOR STREQUAL "DEB")
    set(license_dir "${prefix}/share/doc/murvant")
  endif()
  if(license_dir)
    file(MAKE_DIRECTORY "${license_dir}")
    file(COPY "${CPACK_MURVANT_LICENSE}" DESTINATION "${license_dir}"
      FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
endif()

file(GLOB_RECURSE entries LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY "${entry}")
    file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
      GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
if(CPACK_GENERATOR MATCHES "^(DEB|RPM)$")
  include(${CMAKE_CURRENT_LIST_DIR}/gzip-in-place.cmake)
  # A glob's * stops at a slash, so the whole tree is listed and filtered.
  file(GLOB_RECURSE pages LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
  list(FILTER pages INCLUDE REGEX "/share/man/man1/[^/]+\\.1$")
  foreach(page IN LISTS pages)
    gzip_in_place("${page}")
  endforeach()
endif()
if(CPACK_GENERATOR STREQUAL "ZIP")
  set(ENV{TZ} "UTC0")
endif()
