# Runs inside CPack after the staging install: gzips the man pages of a
# Debian package, as Debian policy asks.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.1")
list(FILTER pages INCLUDE REGEX "/man/man1/[^/]+\\.1$")
foreach(page IN LISTS pages)
  get_filename_component(dir "${page}" DIRECTORY)
  get_filename_component(name "${page}" NAME)
  # A relative path keeps the build directory's name out of the archive.
  execute_process(COMMAND gzip -9n "${name}" WORKING_DIRECTORY "${dir}"
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip ${page} failed")
  endif()
endforeach()
