/*
 * Ties a profile text to a path: the bytes are read once, handed to ProfileText, and written back
 * as a whole by save. A missing and an unreadable file both start as empty text, so readable keeps
 * them apart and blocks saving the second.
 */
#include "ProfileFile.h"

#include "AtomicFile.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The file's bytes: empty when it does not exist, nullopt when it cannot be read.
std::optional<QByteArray> readContents(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return QByteArray();
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // readAll also returns the part it got before an error, so the error is asked for separately.
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return data;
}

} // namespace

ProfileFile::ProfileFile(const QString& path) : ProfileFile(path, readContents(path)) {}

ProfileFile::ProfileFile(const QString& path, const std::optional<QByteArray>& contents)
    : ProfileText(contents.value_or(QByteArray())), filePath(path), readable(contents.has_value()) {
}

bool ProfileFile::save() {
    removeLeftoverTemporaries(filePath);
    if (!readable)
        return false;
    return !isModified() || replaceFileAtomically(filePath, bytes());
}
