# The version and the changelog, read here and nowhere else. The base
# version is project()'s; packaging/debian/changelog's newest entry must
# be that version, and its sign-off gives the release date.
#
# Sets MURVANT_PACKAGE_VERSION, the version the packages are named after
# and the version strings of murvant.exe (src/murvant.rc.in), whose
# numbers stay project()'s;
# MURVANT_RELEASE_DATE, the newest entry's day as 2026-12-20; and writes
# MURVANT_RPM_CHANGELOG, the changelog as rpm's %changelog.
#
# A build from a release tag is PROJECT_VERSION. packaging/release names
# any other commit a snapshot, from what git says of it, given here as
# MURVANT_GIT_TAG and MURVANT_GIT_SNAPSHOT: 1.0.0~git20261220120000.0123abcd4567
# on the way to v1.0.0, 1.0.0+git... after it. dpkg and rpm both sort ~
# before the version and + after it, and the snapshot's UTC commit time
# sorts the snapshots of one version among themselves.
set(MURVANT_GIT_TAG "" CACHE STRING
  "The release tag nearest the commit built (git describe --tags --abbrev=0 --match 'v[0-9]*')")
set(MURVANT_GIT_SNAPSHOT "" CACHE STRING
  "Empty for the tagged commit itself; otherwise gitYYYYMMDDHHMMSS.HASH of the commit built")
if(NOT MURVANT_GIT_SNAPSHOT)
  if(MURVANT_GIT_TAG AND NOT MURVANT_GIT_TAG STREQUAL "v${PROJECT_VERSION}")
    message(FATAL_ERROR "The commit is tagged ${MURVANT_GIT_TAG}, but project() says ${PROJECT_VERSION}: "
      "tag it v${PROJECT_VERSION}, or change project()'s version and the changelog first")
  endif()
  set(MURVANT_PACKAGE_VERSION ${PROJECT_VERSION})
elseif(NOT MURVANT_GIT_SNAPSHOT MATCHES "^git[0-9]+\\.[0-9a-f]+$")
  message(FATAL_ERROR "MURVANT_GIT_SNAPSHOT is '${MURVANT_GIT_SNAPSHOT}', not gitYYYYMMDDHHMMSS.HASH")
elseif(MURVANT_GIT_TAG STREQUAL "v${PROJECT_VERSION}")
  set(MURVANT_PACKAGE_VERSION ${PROJECT_VERSION}+${MURVANT_GIT_SNAPSHOT})
else()
  set(MURVANT_PACKAGE_VERSION ${PROJECT_VERSION}~${MURVANT_GIT_SNAPSHOT})
endif()

# The changelog, once: the newest entry's version and date, and every
# entry for rpm (each entry's sign-off line gives the date and the name,
# its bullets the text, lines as they are wrapped there).
set(murvant_changelog ${PROJECT_SOURCE_DIR}/packaging/debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${murvant_changelog})
file(STRINGS ${murvant_changelog} murvant_lines)
set(murvant_newest "")
set(MURVANT_RELEASE_DATE "")
set(murvant_entry_version "")
set(murvant_items "")
set(murvant_rpm_changelog "")
set(murvant_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
foreach(line IN LISTS murvant_lines)
  if(line MATCHES "^murvant \\(([^)]+)\\)")
    set(murvant_entry_version ${CMAKE_MATCH_1})
    if(NOT murvant_newest)
      set(murvant_newest ${CMAKE_MATCH_1})
    endif()
  elseif(line MATCHES "^  \\* (.*)")
    string(APPEND murvant_items "- ${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^    (.*)")
    string(APPEND murvant_items "  ${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^ -- (.*>)  ([A-Z][a-z][a-z]), ([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    # The newest entry is what the package holds: a snapshot's, its version.
    if(NOT MURVANT_RELEASE_DATE)
      set(murvant_entry_version ${MURVANT_PACKAGE_VERSION})
    endif()
    string(APPEND murvant_rpm_changelog
      "* ${CMAKE_MATCH_2} ${CMAKE_MATCH_4} ${CMAKE_MATCH_3} ${CMAKE_MATCH_5} ${CMAKE_MATCH_1} - ${murvant_entry_version}-1\n"
      "${murvant_items}\n")
    set(murvant_items "")
    if(NOT MURVANT_RELEASE_DATE)
      list(FIND murvant_months ${CMAKE_MATCH_4} murvant_month)
      if(murvant_month EQUAL -1)
        message(FATAL_ERROR "No month in the changelog's sign-off line: '${line}'")
      endif()
      math(EXPR murvant_month "${murvant_month} + 101")
      math(EXPR murvant_day "${CMAKE_MATCH_3} + 100")
      string(SUBSTRING ${murvant_month} 1 2 murvant_month)
      string(SUBSTRING ${murvant_day} 1 2 murvant_day)
      set(MURVANT_RELEASE_DATE ${CMAKE_MATCH_5}-${murvant_month}-${murvant_day})
    endif()
  elseif(line MATCHES "^ -- ")
    message(FATAL_ERROR "No date in the changelog's sign-off line: '${line}'")
  endif()
endforeach()
if(NOT murvant_newest STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/debian/changelog's newest entry is version '${murvant_newest}', "
    "not project()'s ${PROJECT_VERSION}")
endif()
if(NOT MURVANT_RELEASE_DATE)
  message(FATAL_ERROR "packaging/debian/changelog has no sign-off line")
endif()
set(MURVANT_RPM_CHANGELOG ${PROJECT_BINARY_DIR}/rpm-changelog)
file(WRITE ${MURVANT_RPM_CHANGELOG} "${murvant_rpm_changelog}")
