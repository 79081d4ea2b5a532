# Install step: writes the desktop entry for the program under the prefix being installed to.
set(PELMOR_PROGRAM "${CMAKE_INSTALL_PREFIX}/${PELMOR_PROGRAM_DIR}/pelmor")
# These characters would need escapes inside the quotes.
if(PELMOR_PROGRAM MATCHES "[\"`$\\%]")
    message(FATAL_ERROR "A desktop entry cannot name ${PELMOR_PROGRAM}")
endif()
# The path is quoted only when it holds a character the Exec line reserves: launchers that
# read the line word by word (xdg-open on an unknown desktop) take no quotes.
if(PELMOR_PROGRAM MATCHES "[ \t\n'><~|&;*?#()]")
    set(PELMOR_EXEC_PROGRAM "\"${PELMOR_PROGRAM}\"")
else()
    set(PELMOR_EXEC_PROGRAM "${PELMOR_PROGRAM}")
endif()
configure_file("${PELMOR_ENTRY_TEMPLATE}" "${PELMOR_ENTRY}" @ONLY)
