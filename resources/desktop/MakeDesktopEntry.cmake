# Install step: writes the desktop entry for the program under the prefix being installed to.
set(PELMOR_PROGRAM "${CMAKE_INSTALL_PREFIX}/${PELMOR_PROGRAM_DIR}/pelmor")
# The path is quoted, which keeps blanks; these characters would need escapes.
if(PELMOR_PROGRAM MATCHES "[\"`$\\%]")
    message(FATAL_ERROR "A desktop entry cannot name ${PELMOR_PROGRAM}")
endif()
configure_file("${PELMOR_ENTRY_TEMPLATE}" "${PELMOR_ENTRY}" @ONLY)
