#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// A profile (INI) file read and written by the rules of the Windows profile API, so files
// made by that API read the same here and keep their layout when written back: "[Section]"
// headers, "key=value" lines, names matched case-insensitively, values stored unescaped.
// The file is read once on construction; writes collect in memory until save().
class ProfileFile {
public:
    // The longest value a read returns, in UTF-8 bytes (the API's 2048-byte buffer).
    static constexpr int readLimit = 2047;

    // A missing file reads as empty. One that exists but cannot be read gives defaults,
    // and every write to it fails, so saving never replaces what could not be read.
    explicit ProfileFile(const QString& path);

    QString path() const { return filePath; }

    // The value of key in the first section called section, with surrounding blanks and one
    // pair of matching surrounding quotes removed, cut to readLimit bytes without splitting
    // a character; defaultValue when the section or key is missing.
    QString readString(const QString& section, const QString& key,
                       const QString& defaultValue) const;
    // readString read by profileInteger.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    // readInteger with default 1 or 0; any value other than 0 is true.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;

    // Sets key to value: an existing key's line is replaced where it stands, a new key goes
    // after the last non-blank line of its section, a new section goes at the end of the
    // file. Every other line stays as it was. False, changing nothing, when the file could
    // not be read or the text cannot be stored on one line (line breaks, "=" in a key, "]"
    // in a section).
    bool writeString(const QString& section, const QString& key, const QString& value);
    // Writes the decimal digits of value, with "-" when negative.
    bool writeInteger(const QString& section, const QString& key, int value);
    // Writes "1" or "0".
    bool writeBool(const QString& section, const QString& key, bool value);

    // Replaces the file atomically with the written lines (creating it if needed); does
    // nothing when nothing was written. False when the file could not be replaced; it is
    // then left as it was.
    bool save();

private:
    std::optional<qsizetype> findSection(const QString& section) const;
    qsizetype sectionEnd(qsizetype header) const;
    std::optional<qsizetype> findKey(qsizetype header, const QString& key) const;

    QString filePath;
    QList<QByteArray> lines; // without line ends
    QByteArray lineEnd = "\n";
    bool hasByteOrderMark = false;
    bool readable = true;
    bool modified = false;
};

// Reads a profile value as an integer the way Delphi's TIniFile.ReadInteger does: a value
// longer than two characters starting with "0x" or "0X" is hexadecimal, as is one starting
// with "$" (after an optional sign); else decimal with an optional sign. Leading blanks are
// skipped. Hexadecimal takes up to 32 bits as the bit pattern of the result ("$FFFFFFFF" is
// -1); decimal must fit. Anything else (empty, trailing characters, no digits, overflow)
// gives defaultValue.
int profileInteger(const QString& text, int defaultValue);
