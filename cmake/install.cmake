# Install rules and the CMake package: find_package(murvant CONFIG) gives
# the imported executable murvant::murvant.
#
# On Windows the layout is flat, as a ZIP for the console wants it:
# murvant.exe, LICENSE.txt and the manual as murvant.txt, with CRLF lines,
# and the package in cmake/, where find_package looks in a prefix that is
# one program's folder. The ZIP is made from the same install, so an
# unpacked ZIP is a package too.
include(CMakePackageConfigHelpers)

if(WIN32)
  set(murvant_bin_dir .)
  set(murvant_cmake_dir cmake)
  configure_file(LICENSE ${PROJECT_BINARY_DIR}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${PROJECT_BINARY_DIR}/LICENSE.txt DESTINATION .)
  # The manual as a Windows text file, rendered from the man page and kept
  # in the tree, so that every build ships it, with groff or without.
  install(FILES man/murvant.txt DESTINATION .)
else()
  # The package goes under the data folder, not the library folder: murvant
  # is a program for the machine that builds, so a consumer finds it
  # whatever it builds for, cross builds under Debian's multiarch
  # lib/<triplet> included. The license is not installed: each package
  # puts it where its system keeps licenses (package-tree.cmake), as a
  # distribution's packager does from the source tree.
  set(murvant_bin_dir ${CMAKE_INSTALL_BINDIR})
  set(murvant_cmake_dir ${CMAKE_INSTALL_DATADIR}/cmake/murvant)
  install(FILES ${MURVANT_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# strip writes the current time into a PE header unless SOURCE_DATE_EPOCH
# names one; the link wrote none, and cmake --install --strip (as the ZIP)
# keeps it so when nothing else is asked, so that every install reproduces.
if(WIN32 AND CMAKE_STRIP)
  install(CODE "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})\n  set(ENV{SOURCE_DATE_EPOCH} 0)\nendif()")
endif()
install(TARGETS murvant EXPORT murvantTargets RUNTIME DESTINATION ${murvant_bin_dir})
# cmake --install --strip, and so every package (CPACK_STRIP_FILES), strips
# the tool with the CMAKE_STRIP that CMake found; an ELF binary loses the
# compiler's .comment section too, as Debian's dh_strip removes it.
if(CMAKE_STRIP AND CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${murvant_bin_dir}/$<TARGET_FILE_NAME:murvant>\"
    COMMAND_ERROR_IS_FATAL ANY)
endif()")
endif()

install(EXPORT murvantTargets NAMESPACE murvant:: DESTINATION ${murvant_cmake_dir})
configure_package_config_file(cmake/murvantConfig.cmake.in
  ${PROJECT_BINARY_DIR}/murvantConfig.cmake INSTALL_DESTINATION ${murvant_cmake_dir})
# A tool, not a library: a consumer of any word size can run it, so the
# version file does not compare pointer sizes.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/murvantConfigVersion.cmake
  COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
install(FILES ${PROJECT_BINARY_DIR}/murvantConfig.cmake ${PROJECT_BINARY_DIR}/murvantConfigVersion.cmake
  DESTINATION ${murvant_cmake_dir})
