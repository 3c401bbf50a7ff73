# The RPM: cpack -G RPM from the release build. rpmlint with
# packaging/rpmlint.toml finds nothing in it but the missing signature, and
# with SOURCE_DATE_EPOCH set it is reproducible.

# murvant-VERSION-1.ARCH.rpm, the name rpm itself gives.
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_RPM_PACKAGE_GROUP "Development/Tools")
# CPack's default is a placeholder text, not the package's description.
set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
# The man page folders, the license folder and CMake's package folder
# belong to the system (filesystem and cmake-filesystem on Fedora), not to
# murvant.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION /usr/share/man /usr/share/man/man1
  /usr/share/licenses /usr/share/cmake)
# The license, which package-tree.cmake puts in place, as a license: rpm
# installs it even with --excludedocs.
set(CPACK_RPM_USER_FILELIST "%license /usr/share/licenses/murvant/LICENSE")
# The folders murvant owns are 0755 whatever the umask of the build.
set(CPACK_RPM_DEFAULT_DIR_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Packager, and what makes the package the same on every build: the build
# time and every file's time are SOURCE_DATE_EPOCH at the latest, and the
# build host is a fixed name.
set(CPACK_RPM_SPEC_MORE_DEFINE "%define packager ${CPACK_PACKAGE_CONTACT}
%define _buildhost reproducible
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1")

# The RPM changelog, from packaging/debian/changelog (version.cmake).
set(CPACK_RPM_CHANGELOG_FILE ${MURVANT_RPM_CHANGELOG})
