# The man page carries the version from project() and, as its date, the
# day of the changelog's newest entry (version.cmake).
set(MURVANT_MAN_DATE ${MURVANT_RELEASE_DATE})
set(MURVANT_MAN_PAGE ${PROJECT_BINARY_DIR}/murvant.1)
configure_file(${PROJECT_SOURCE_DIR}/man/murvant.1.in ${MURVANT_MAN_PAGE} @ONLY)
