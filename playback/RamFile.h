#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// .ram files: RealPlayer's lists of clips, one URL or path per line.

// The largest .ram file read; real ones hold a few lines.
constexpr qint64 kRamFileLimit = 1024 * 1024;

// True when a location names a .ram file (any letter case): a plain path, or an http(s)
// URL whose path ends in ".ram", which this layer fetches and reads itself.
bool isRamFile(const QString& location);

// One entry: what to play, and the part of it to play (RealMedia's start= and end=).
struct RamEntry {
    QString location;
    std::optional<double> startSeconds;
    std::optional<double> endSeconds;

    bool operator==(const RamEntry&) const = default;
};

// Why a .ram text cannot be a list of clips (too large, a zero or another control
// character in a line), or nothing when it can be read.
std::optional<QString> ramTextProblem(const QByteArray& text);

// The entries of a .ram text: a UTF-8 byte order mark, blank lines and "#" comments are
// skipped, lines end in LF, CR or CRLF, and a "--stop--" line ends the list. With a folder
// as base, "file://" entries are percent-decoded to paths and relative paths resolved
// against it; with the URL of a .ram fetched from the network, entries resolve against it.
// RealMedia's parameters after
// "?" (start, end, title, author, copyright, clipinfo, ...) are taken off the location;
// start and end, in [[[days:]hours:]minutes:]seconds[.fraction], give the part played.
QList<RamEntry> parseRamFile(const QByteArray& text, const QString& base);

// A RealMedia time, as in start= and end=, in seconds; nothing when it is not one.
std::optional<double> ramTime(const QString& text);
