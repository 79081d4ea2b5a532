#include "AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool writeAll(int fd, const QByteArray& contents) {
    const char* data = contents.constData();
    qsizetype left = contents.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

namespace {

// The file a replacement writes: a link's target, else the path itself.
QFileInfo replacedFile(const QString& path) {
    const QFileInfo link(path);
    return QFileInfo(link.isSymLink() && link.exists() ? link.canonicalFilePath()
                                                       : link.absoluteFilePath());
}

// Temporary names are ".<name>.<32 random bits in base 36>.tmp".
QString temporaryName(const QString& name, quint32 random) {
    return '.' + name + '.' + QString::number(random, 36) + ".tmp";
}

bool isTemporaryName(const QString& candidate, const QString& name) {
    const QString prefix = '.' + name + '.';
    const QString suffix = QStringLiteral(".tmp");
    if (candidate.size() <= prefix.size() + suffix.size() || !candidate.startsWith(prefix) ||
        !candidate.endsWith(suffix))
        return false;
    bool ok = false;
    const qulonglong random =
        QStringView(candidate).mid(prefix.size()).chopped(suffix.size()).toULongLong(&ok, 36);
    return ok && random <= 0xFFFFFFFFull && temporaryName(name, quint32(random)) == candidate;
}

// Opens a new, unused file in folder for writing; the umask applies to its mode.
int createTemporary(const QString& folder, const QString& name, QByteArray& tempName) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const quint32 random = QRandomGenerator::global()->generate();
        tempName = QFile::encodeName(folder + '/' + temporaryName(name, random));
        const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Makes the rename itself durable; a folder that cannot be synced is no failure of the write.
void syncFolder(const QString& folder) {
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

bool replaceFileAtomically(const QString& path, const QByteArray& contents) {
    const QFileInfo target = replacedFile(path);
    const QByteArray targetName = QFile::encodeName(target.absoluteFilePath());
    struct stat old {};
    const bool existed = ::stat(targetName.constData(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode))
        return false;
    // The rename would replace it all the same: the folder's permission decides that.
    if (existed && ((old.st_mode & 0222) == 0 || ::access(targetName.constData(), W_OK) != 0))
        return false;

    QByteArray tempName;
    const int fd = createTemporary(target.absolutePath(), target.fileName(), tempName);
    if (fd < 0)
        return false;
    // Keeping the old mode is best effort: a file owned by someone else may refuse it.
    if (existed)
        ::fchmod(fd, old.st_mode & 07777);
    bool ok = writeAll(fd, contents) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(tempName.constData(), targetName.constData()) == 0;
    if (!ok) {
        ::unlink(tempName.constData());
        return false;
    }
    syncFolder(target.absolutePath());
    return true;
}

void removeLeftoverTemporaries(const QString& path) {
    const QFileInfo target = replacedFile(path);
    const QDir folder = target.absoluteDir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
        const QFileInfo leftover(folder.filePath(name));
        if (isTemporaryName(name, target.fileName()) && !leftover.isSymLink())
            QFile::remove(leftover.absoluteFilePath());
    }
}
