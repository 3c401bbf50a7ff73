# Shared part of the toolchain files that take LLVM's tools.
#
# murvant_llvm_bin(<tool>...) sets MURVANT_LLVM_BIN to the folder of one
# LLVM release that holds every tool named, to search first: the release of
# MURVANT_LLVM_VERSION where it is set (-DMURVANT_LLVM_VERSION=19); else the
# one that this system's unversioned clang or llvm tools belong to; else the
# newest one installed. Debian keeps each release's tools in
# /usr/lib/llvm-N/bin under their plain names, whichever releases it has.
# Empty where no folder holds them all: the tools are then looked for on
# PATH alone.
function(murvant_llvm_bin)
  if(DEFINED MURVANT_LLVM_VERSION)
    set(folders /usr/lib/llvm-${MURVANT_LLVM_VERSION}/bin)
  else()
    set(folders "")
    foreach(tool clang llvm-ar ${ARGN})
      find_program(murvant_plain ${tool} NO_CACHE)
      if(murvant_plain)
        file(REAL_PATH ${murvant_plain} real)
        cmake_path(GET real PARENT_PATH folder)
        list(APPEND folders ${folder})
      endif()
      unset(murvant_plain)
    endforeach()
    file(GLOB installed LIST_DIRECTORIES true /usr/lib/llvm-*/bin)
    list(SORT installed COMPARE NATURAL ORDER DESCENDING)
    list(APPEND folders ${installed})
  endif()
  foreach(folder IN LISTS folders)
    set(all TRUE)
    foreach(tool ${ARGN})
      if(NOT EXISTS ${folder}/${tool})
        set(all FALSE)
      endif()
    endforeach()
    if(all)
      set(MURVANT_LLVM_BIN ${folder} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(MURVANT_LLVM_BIN "" PARENT_SCOPE)
endfunction()

# Stops the configure with the message given alone. After an error in a
# toolchain file CMake no longer looks for the build program or the
# compilers, and would report them missing too. They get a stand-in here,
# cmake itself (CMake asks the build program for its --version), in no
# cache entry, so the next configure looks for them afresh.
macro(murvant_toolchain_error)
  foreach(murvant_var CMAKE_MAKE_PROGRAM CMAKE_C_COMPILER CMAKE_CXX_COMPILER)
    if(NOT ${murvant_var})
      set(${murvant_var} ${CMAKE_COMMAND})
    endif()
  endforeach()
  message(FATAL_ERROR ${ARGV})
endmacro()
