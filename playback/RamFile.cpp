#include "playback/RamFile.h"

#include <QDir>
#include <QRegularExpression>

namespace {
const QString fileScheme = QStringLiteral("file://");

bool hasScheme(const QString& entry) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    return scheme.match(entry).hasMatch();
}
} // namespace

QString engineLocation(const QString& source) {
    if (source.startsWith(fileScheme, Qt::CaseInsensitive))
        return source.mid(fileScheme.size());
    return source;
}

bool isRamFile(const QString& location) {
    return !hasScheme(location) && location.endsWith(QStringLiteral(".ram"), Qt::CaseInsensitive);
}

QStringList parseRamFile(const QByteArray& text, const QString& ramFolder) {
    QStringList entries;
    const QDir folder(ramFolder);
    for (const QByteArray& rawLine : text.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line == QStringLiteral("--stop--"))
            break;
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QString location = engineLocation(line);
        if (hasScheme(location) || QDir::isAbsolutePath(location))
            entries << location;
        else
            entries << QDir::cleanPath(folder.absoluteFilePath(location));
    }
    return entries;
}
