#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The encodings a profile file comes in: those the Windows profile functions write (the
// ANSI code page of Japanese Windows, UTF-16 with a byte order mark) and UTF-8, the narrow
// code page here.
enum class ProfileEncoding { Utf8, Utf8WithBom, Utf16Le, Utf16Be, Cp932 };

// The encoding of a file's bytes: by its byte order mark; without one, UTF-8 when the bytes
// are valid UTF-8, else CP932 (Shift-JIS).
ProfileEncoding detectProfileEncoding(const QByteArray& bytes);

// The byte order mark the encoding starts a file with (empty for Utf8 and Cp932).
QByteArray byteOrderMark(ProfileEncoding encoding);

struct DecodedText {
    QString text;
    bool exact = true; // false when some bytes were no valid text and became U+FFFD
};

// Bytes without the byte order mark, decoded; each sequence that is no valid text in that
// encoding becomes U+FFFD.
DecodedText decodeProfileText(const QByteArray& bytes, ProfileEncoding encoding);

// The text encoded: nullopt when some character has no form in that encoding that decodes
// back to the same character.
std::optional<QByteArray> encodeProfileText(const QString& text, ProfileEncoding encoding);

// Width in bytes of one code unit of the encoding (2 for UTF-16, else 1).
int profileCodeUnitSize(ProfileEncoding encoding);
