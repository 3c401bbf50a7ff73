# cmake -DSOURCE=CHECKOUT -DVERSION=VERSION -DOUT=FOLDER [-DGIT=git] -P source-tarball.cmake
#
# The source tarball, FOLDER/murvant-VERSION-Source.tar.gz: the last
# commit of the git checkout CHECKOUT, as git archive gives it, under
# murvant-VERSION-Source/. Only what the commit tracks, 0644 or 0755 as git
# stores it, every file dated at the commit, gzipped by git with no time
# stamp: the same bytes from any clone of the commit. It is murvant's one
# source package: packaging/release ships it, and the package and
# distribution checks build from it.
cmake_minimum_required(VERSION 3.21)

foreach(var SOURCE VERSION OUT)
  if(NOT ${var})
    message(FATAL_ERROR "source-tarball.cmake: ${var} is not set")
  endif()
endforeach()
# Relative paths are from the current folder, as on any command line.
get_filename_component(SOURCE "${SOURCE}" ABSOLUTE)
get_filename_component(OUT "${OUT}" ABSOLUTE)
if(NOT GIT)
  find_program(GIT git)
  if(NOT GIT)
    message(FATAL_ERROR "The source tarball is made by git, which is not installed (Debian: git)")
  endif()
endif()

execute_process(COMMAND ${GIT} -C ${SOURCE} rev-parse --show-prefix
  RESULT_VARIABLE rc OUTPUT_VARIABLE prefix ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0 OR NOT prefix STREQUAL "")
  message(FATAL_ERROR "${SOURCE} is not the top of a git checkout, which the source tarball is made from: ${err}")
endif()

set(name murvant-${VERSION}-Source)
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${GIT} -C ${SOURCE} -c tar.umask=022 archive --format=tar.gz -9
    --prefix=${name}/ -o ${OUT}/${name}.tar.gz HEAD
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "git archive of ${SOURCE} failed: ${err}")
endif()
