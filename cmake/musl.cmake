# Sets MURVANT_MUSL_DRIVER_FILE: musl's GCC driver settings file for the architecture that the
# C++ compiler builds for, as Debian installs it (musl-tools for the
# machine's own, musl-dev:ARCH for another, after dpkg --add-architecture
# ARCH): /usr/lib/x86_64-linux-musl for x86_64-linux-gnu,
# /usr/lib/arm-linux-musleabihf for arm-linux-gnueabihf.
string(REPLACE "-gnu" "-musl" murvant_musl_arch "${CMAKE_LIBRARY_ARCHITECTURE}")
set(MURVANT_MUSL_DRIVER_FILE /usr/lib/${murvant_musl_arch}/musl-gcc.specs CACHE FILEPATH
  "musl's GCC driver settings file for the target architecture")
if(NOT murvant_musl_arch MATCHES "-musl" OR NOT EXISTS "${MURVANT_MUSL_DRIVER_FILE}")
  message(FATAL_ERROR "No musl for ${CMAKE_CXX_COMPILER} (library folder "
    "'${CMAKE_LIBRARY_ARCHITECTURE}'): ${MURVANT_MUSL_DRIVER_FILE} is missing. Install musl-tools for "
    "this machine, or musl-dev:ARCH for another architecture, as BUILDING.md says.")
endif()
