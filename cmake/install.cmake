# Install rules and the CMake package: find_package(murvant CONFIG) gives
# the imported executable murvant::murvant.
include(CMakePackageConfigHelpers)

install(TARGETS murvant EXPORT murvantTargets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${MURVANT_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(murvant_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/murvant)
install(EXPORT murvantTargets NAMESPACE murvant:: DESTINATION ${murvant_cmake_dir})
configure_package_config_file(cmake/murvantConfig.cmake.in
  ${PROJECT_BINARY_DIR}/murvantConfig.cmake INSTALL_DESTINATION ${murvant_cmake_dir})
# A tool, not a library: a consumer of any word size can run it, so the
# version file does not compare pointer sizes.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/murvantConfigVersion.cmake
  COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
install(FILES ${PROJECT_BINARY_DIR}/murvantConfig.cmake ${PROJECT_BINARY_DIR}/murvantConfigVersion.cmake
  DESTINATION ${murvant_cmake_dir})
