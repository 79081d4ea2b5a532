# cmake -P: writes SOURCE (UTF-8) to TARGET in CP932, the code page readers of a Japanese
# help file decode it with; a page's declared charset follows. Fails on a character CP932
# cannot carry.
file(READ "${SOURCE}" text)
string(REPLACE "charset=UTF-8" "charset=Shift_JIS" text "${text}")
file(WRITE "${TARGET}.utf8" "${text}")
execute_process(COMMAND iconv -f UTF-8 -t CP932 "${TARGET}.utf8"
    OUTPUT_FILE "${TARGET}" RESULT_VARIABLE failed)
file(REMOVE "${TARGET}.utf8")
if(failed)
    file(REMOVE "${TARGET}")
    message(FATAL_ERROR "${SOURCE} has text that CP932 cannot carry")
endif()
