/*
 * Turns the text of a .ram list into entries to play. ramTextProblem judges the raw bytes.
 * parseRamFile then goes line by line: takeParameters strips RealMedia's parameters, ramTime reads
 * the times among them, and resolved completes the location against the base. Nothing here opens a
 * file or a connection, so the caller supplies both the bytes and the base. parseRamFile does not
 * call ramTextProblem, so a caller that needs those limits has to ask first, as readLocalRamFile
 * does.
 */
#include "playback/RamFile.h"

#include "playback/SourceText.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>
#include <cmath>

namespace {

const QByteArray kByteOrderMark = "\xEF\xBB\xBF";

bool isLineEnd(char c) {
    return c == '\n' || c == '\r';
}

// Parameters RealPlayer reads from a .ram line and never sends to the server.
bool isRealMediaParameter(const QString& name) {
    // Names here must stay in lower case, since the lookup lowers the name it is given.
    static const QStringList names = {
        QStringLiteral("start"),          QStringLiteral("end"),
        QStringLiteral("title"),          QStringLiteral("author"),
        QStringLiteral("copyright"),      QStringLiteral("clipinfo"),
        QStringLiteral("abstract"),       QStringLiteral("mode"),
        QStringLiteral("screensize"),     QStringLiteral("rpcontextheight"),
        QStringLiteral("rpcontextwidth"), QStringLiteral("rpcontexturl"),
        QStringLiteral("rpurl"),          QStringLiteral("rpurltarget"),
    };
    return names.contains(name.toLower());
}

QString unquoted(QString value) {
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.mid(1, value.size() - 2);
    return value;
}

// Splits "location?a=1&b=2" into the location without RealMedia's parameters and those.
RamEntry takeParameters(const QString& line) {
    RamEntry entry{line, {}, {}};
    const qsizetype question = line.indexOf('?');
    if (question < 0)
        return entry;
    // Traced: "a.rm?start=10&x=1&end=1:30" keeps only x=1, so the location becomes "a.rm?x=1",
    // with 10 as the start and 90 as the end.
    QStringList kept;
    bool found = false;
    for (const QString& part : line.mid(question + 1).split('&')) {
        const QString name = part.section('=', 0, 0).trimmed();
        if (!isRealMediaParameter(name)) {
            kept << part;
            continue;
        }
        found = true;
        // Decoded only after the split at "&", so an encoded "%26" stays inside its value. Quotes
        // come off last, so encoded ones count too.
        const QString value = unquoted(QUrl::fromPercentEncoding(part.section('=', 1).toUtf8()));
        // A repeated start or end replaces the earlier one, and a value ramTime cannot read leaves
        // the time unset.
        if (name.compare(QStringLiteral("start"), Qt::CaseInsensitive) == 0)
            entry.startSeconds = ramTime(value);
        else if (name.compare(QStringLiteral("end"), Qt::CaseInsensitive) == 0)
            entry.endSeconds = ramTime(value);
    }
    if (!found)
        return entry;
    entry.location = line.left(question);
    // When nothing is kept the "?" goes too: "a.rm?start=10" becomes "a.rm".
    if (!kept.isEmpty())
        entry.location += '?' + kept.join('&');
    return entry;
}

QString resolved(const QString& location, const QString& base) {
    if (urlScheme(location))
        return location;
    if (urlScheme(base)) { // a .ram from the network: relative to its URL
        const QUrl url = QUrl(base).resolved(QUrl(location));
        // What cannot be resolved stays as written, and is refused as a local name.
        return url.isValid() && !url.isEmpty() ? url.toString() : location;
    }
    if (QDir::isAbsolutePath(location))
        return location;
    // cleanPath folds the dots: "../b.rm" in the folder "/music/list" becomes "/music/b.rm".
    return QDir::cleanPath(QDir(base).absoluteFilePath(location));
}

} // namespace

bool isRamFile(const QString& location) {
    const std::optional<QString> scheme = urlScheme(location);
    if (!scheme)
        return location.endsWith(QStringLiteral(".ram"), Qt::CaseInsensitive);
    if (*scheme != QStringLiteral("http") && *scheme != QStringLiteral("https"))
        return false;
    return QUrl(location).path().endsWith(QStringLiteral(".ram"), Qt::CaseInsensitive);
}

std::optional<QString> ramTextProblem(const QByteArray& text) {
    if (text.size() > kRamFileLimit)
        return QStringLiteral(".ram ファイルが大きすぎます (1 MB まで)");
    for (const char c : text) {
        // Where char is signed, the bytes of UTF-8 text from 0x80 up are negative and would be
        // refused below as control characters.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && !isLineEnd(c) && c != '\t') || byte == 0x7F)
            return QStringLiteral(".ram ファイルに制御文字が含まれています");
    }
    return std::nullopt;
}

QList<RamEntry> parseRamFile(const QByteArray& text, const QString& base) {
    QByteArray data = text;
    if (data.startsWith(kByteOrderMark))
        data.remove(0, kByteOrderMark.size());
    static const QRegularExpression lineEnds(QStringLiteral("\r\n|\r|\n"));
    QList<RamEntry> entries;
    for (const QString& rawLine : QString::fromUtf8(data).split(lineEnds)) {
        const QString line = rawLine.trimmed();
        // Compared after trimming but with letter case, and the lines after it are not looked at.
        if (line == QStringLiteral("--stop--"))
            break;
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // Parameters come off before a file URL is decoded; otherwise "?start=10" would become
        // part of the path.
        RamEntry entry = takeParameters(line);
        // Under a network base a file URL keeps its scheme, by which engineSourceFor can tell it
        // and refuse it for the Network origin.
        if (urlScheme(base))
            entry.location = resolved(entry.location, base);
        else if (const std::optional<QString> path = fileUrlPath(entry.location))
            entry.location = resolved(*path, base);
        else
            entry.location = resolved(entry.location, base);
        entries << entry;
    }
    return entries;
}

std::optional<double> ramTime(const QString& text) {
    // The optional groups fill from the right: "1:02:03.5" has no days, 1 hour, 2 minutes and 3.5
    // seconds, which makes 3723.5. A group that did not match reads as 0. No part is held below
    // 60, so "1:90" is 150.
    static const QRegularExpression form(
        QStringLiteral("^\\s*(?:(?:(?:(\\d+):)?(\\d+):)?(\\d+):)?(\\d+(?:\\.\\d*)?)\\s*$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const double days = match.captured(1).toDouble();
    const double hours = match.captured(2).toDouble();
    const double minutes = match.captured(3).toDouble();
    const double seconds = match.captured(4).toDouble();
    const double total = ((days * 24 + hours) * 60 + minutes) * 60 + seconds;
    // The form sets no limit on the digits, so a very long number can overflow to infinity.
    if (!std::isfinite(total))
        return std::nullopt;
    return total;
}
