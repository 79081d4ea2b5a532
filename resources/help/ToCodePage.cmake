# cmake -P: writes SOURCE (UTF-8) to TARGET in CP932, the code page readers of a Japanese
# help file decode it with; a page's declared charset follows. Fails on a character CP932
# cannot carry.
file(READ "${SOURCE}" text)
string(REPLACE "charset=UTF-8" "charset=Shift_JIS" text "${text}")
if(SOURCE MATCHES "\\.html$")
    # The full-text indexer reads bytes: the second byte of a CP932 character such as "、"
    # or "（" is an ASCII letter to it and would glue onto the word after it ("（RealMedia"
    # indexed as "irealmedia"). An empty comment after every Japanese character that a
    # Latin letter or digit follows ends the indexer's word there and shows nothing. A
    # UTF-8 character ends with a byte from 0x80 to 0xBF; the pages have no Japanese inside
    # their tags.
    string(ASCII 128 continuation_first)
    string(ASCII 191 continuation_last)
    string(REGEX REPLACE "([${continuation_first}-${continuation_last}])([A-Za-z0-9])"
        "\\1<!---->\\2" text "${text}")
endif()
file(WRITE "${TARGET}.utf8" "${text}")
execute_process(COMMAND iconv -f UTF-8 -t CP932 "${TARGET}.utf8"
    OUTPUT_FILE "${TARGET}" RESULT_VARIABLE failed)
file(REMOVE "${TARGET}.utf8")
if(failed)
    file(REMOVE "${TARGET}")
    message(FATAL_ERROR "${SOURCE} has text that CP932 cannot carry")
endif()
