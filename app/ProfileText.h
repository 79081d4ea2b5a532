#pragma once

#include "ProfileEncoding.h"
#include "ProfileInteger.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The text of a profile (INI) file, read and written by the rules of the Windows profile
// functions, so files made by them read the same here and keep their bytes when written
// back: "[Section]" headers, "key=value" lines, names matched case-insensitively, values
// stored unescaped. Lines end with CR, LF or CR LF; each line keeps its own line end and,
// until Pelmor changes it, its bytes. Pure: bytes in, bytes out, no file behind it.
class ProfileText {
public:
    // The longest value a read returns, in UTF-8 bytes (the API's 2048-byte buffer).
    static constexpr int readLimit = 2047;

    // The bytes of a file in any of the ProfileEncoding encodings; empty bytes are a new file
    // (UTF-8, without a byte order mark).
    explicit ProfileText(const QByteArray& contents = {});

    ProfileEncoding encoding() const { return fileEncoding; }
    // False when the bytes cannot be split into lines (UTF-16 of an odd size): such a text
    // is read as far as it goes and refuses every write. bytes() of an unmodified text are
    // always the bytes it was made from.
    bool isIntact() const { return intact; }
    bool isModified() const { return modified; }

    // The value of key in the first section called section, with surrounding blanks and one
    // pair of matching surrounding quotes removed, cut to readLimit bytes without splitting
    // a character; defaultValue without its trailing blanks when the section or key is
    // missing.
    QString readString(const QString& section, const QString& key,
                       const QString& defaultValue) const;
    // readString read by profileInteger.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    // readInteger with default 1 or 0; any value other than 0 is true.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;

    // Sets key to value: an existing key's line is replaced where it stands (and left as it
    // is when it already reads as value), a new key goes after the last non-blank line of its
    // section, a new section goes at the end. New lines take the file's first line end. A
    // value the file's encoding cannot hold turns the whole text into UTF-8 with a byte
    // order mark, as does a write after which CP932 bytes would read as UTF-8 (a file without
    // a byte order mark is recognised by whether it is valid UTF-8). False, changing nothing,
    // when the text is not intact, the line cannot be
    // stored on one line (line breaks, "=" in a key, "]" in a section), or the text would
    // have to be converted but holds bytes that are no text in its encoding.
    bool writeString(const QString& section, const QString& key, const QString& value);
    // Writes the decimal digits of value, with "-" when negative.
    bool writeInteger(const QString& section, const QString& key, int value);
    // Writes "1" or "0".
    bool writeBool(const QString& section, const QString& key, bool value);

    // The file's bytes: its byte order mark, then every line with its line end.
    QByteArray bytes() const;

private:
    struct Line {
        QByteArray raw;    // the line's bytes in the file's encoding, without its line end
        QString text;      // raw decoded
        bool exact = true; // raw is valid text, so text encodes back to it
        QString end;       // "\r\n", "\r", "\n", or empty for a last line without one
    };

    void split(const QByteArray& body);
    std::optional<qsizetype> findSection(const QString& section) const;
    qsizetype sectionEnd(qsizetype header) const;
    std::optional<qsizetype> findKey(qsizetype header, const QString& key) const;
    bool insertValue(const QString& section, const QString& key, const QString& value);
    bool readsBackTheSame() const;
    bool canHold(const QStringList& texts);
    bool convertToUtf8();
    Line newLine(const QString& text) const;

    QList<Line> lines;
    ProfileEncoding fileEncoding = ProfileEncoding::Utf8;
    QString lineEnd = "\n";
    QByteArray strayByte; // the odd last byte of a UTF-16 file, kept as it was
    bool intact = true;
    bool modified = false;
};
