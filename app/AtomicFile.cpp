#include "AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

// Links followed on the way to the file at most: the kernel's own limit for one path.
constexpr int kMaxLinks = 40;

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash > 0 ? path.left(slash) : QByteArray("/");
}

QByteArray nameOf(const QByteArray& path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

// The file a replacement writes: the end of path's chain of symbolic links, each target read
// relative to its link's folder, so that a link stays a link also while its target is not
// there yet; path itself when it is no link. Nullopt for a chain that never ends (a link to
// itself, a loop) or cannot be read.
std::optional<QByteArray> replacedFile(const QString& path) {
    QByteArray file = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    for (int links = 0; links <= kMaxLinks; ++links) {
        struct stat info {};
        if (::lstat(file.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            return file;
        QByteArray target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(file.constData(), target.data(), size_t(target.size()));
        if (length <= 0 || length >= target.size())
            return std::nullopt;
        target.truncate(length);
        file = target.startsWith('/') ? target : folderOf(file) + '/' + target;
    }
    return std::nullopt;
}

// Temporary names are ".<name>.<32 random bits in base 36>.tmp".
QByteArray temporaryName(const QByteArray& name, quint32 random) {
    return '.' + name + '.' + QByteArray::number(random, 36) + ".tmp";
}

bool isTemporaryName(const QByteArray& candidate, const QByteArray& name) {
    const QByteArray prefix = '.' + name + '.';
    const QByteArray suffix = ".tmp";
    if (candidate.size() <= prefix.size() + suffix.size() || !candidate.startsWith(prefix) ||
        !candidate.endsWith(suffix))
        return false;
    bool ok = false;
    const qulonglong random =
        candidate.mid(prefix.size()).chopped(suffix.size()).toULongLong(&ok, 36);
    return ok && random <= 0xFFFFFFFFull && temporaryName(name, quint32(random)) == candidate;
}

// Opens a new, unused file in folder for writing; the umask applies to its mode.
int createTemporary(const QByteArray& folder, const QByteArray& name, QByteArray& tempName) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const quint32 random = QRandomGenerator::global()->generate();
        tempName = folder + '/' + temporaryName(name, random);
        const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Makes the rename itself durable; a folder that cannot be synced is no failure of the write.
void syncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

bool replaceFileAtomically(const QString& path, const QByteArray& contents) {
    const std::optional<QByteArray> target = replacedFile(path);
    if (!target)
        return false;
    struct stat old {};
    const bool existed = ::stat(target->constData(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode))
        return false;
    // The rename would replace it all the same: the folder's permission decides that.
    if (existed && ((old.st_mode & 0222) == 0 || ::access(target->constData(), W_OK) != 0))
        return false;

    QByteArray tempName;
    const int fd = createTemporary(folderOf(*target), nameOf(*target), tempName);
    if (fd < 0)
        return false;
    // Keeping the old mode is best effort: a file owned by someone else may refuse it.
    if (existed)
        ::fchmod(fd, old.st_mode & 07777);
    bool ok = writeAll(fd, contents) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(tempName.constData(), target->constData()) == 0;
    if (!ok) {
        ::unlink(tempName.constData());
        return false;
    }
    syncFolder(folderOf(*target));
    return true;
}

void removeLeftoverTemporaries(const QString& path) {
    const std::optional<QByteArray> target = replacedFile(path);
    if (!target)
        return;
    const QByteArray folder = folderOf(*target);
    const QByteArray name = nameOf(*target);
    DIR* entries = ::opendir(folder.constData());
    if (!entries)
        return;
    std::vector<QByteArray> leftovers;
    while (const dirent* entry = ::readdir(entries)) {
        const QByteArray candidate(entry->d_name);
        const QByteArray file = folder + '/' + candidate;
        struct stat info {};
        if (isTemporaryName(candidate, name) && ::lstat(file.constData(), &info) == 0 &&
            S_ISREG(info.st_mode))
            leftovers.push_back(file);
    }
    ::closedir(entries);
    for (const QByteArray& leftover : leftovers)
        ::unlink(leftover.constData());
}
