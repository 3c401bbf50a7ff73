# Runs inside CPack after the staging install. For the RPM it gzips the man
# pages, as Fedora's rpmbuild does by itself and Debian's does not.
if(NOT CPACK_GENERATOR STREQUAL "RPM")
  return()
endif()
file(GLOB_RECURSE pages LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.1")
list(FILTER pages INCLUDE REGEX "/share/man/man1/[^/]+\\.1$")
foreach(page IN LISTS pages)
  # gzip -n, from a relative name: no time stamp and no build path inside.
  get_filename_component(dir "${page}" DIRECTORY)
  get_filename_component(name "${page}" NAME)
  execute_process(COMMAND gzip -9nf "${name}" WORKING_DIRECTORY "${dir}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip ${page} failed")
  endif()
endforeach()
