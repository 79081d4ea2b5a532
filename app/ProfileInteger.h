#pragma once

#include <QString>

// Reads a profile value as an integer the way Delphi's TIniFile.ReadInteger does: a value
// longer than two characters starting with "0x" or "0X" is hexadecimal, as is one starting
// with "$" (after an optional sign); else decimal with an optional sign. Leading blanks are
// skipped. Hexadecimal takes up to 32 bits as the bit pattern of the result ("$FFFFFFFF" is
// -1); decimal must fit. Anything else (empty, trailing characters, no digits, overflow)
// gives defaultValue.
int profileInteger(const QString& text, int defaultValue);
