/*
 * Lists a folder through the C directory calls, which hand over names as bytes, and gives each
 * entry a type, asking the file system again only where the listing does not settle it.
 */
#include "playback/FolderEntries.h"

#include "playback/FileNameCodec.h"

#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

namespace {

FolderEntry::Type typeOf(int dirFd, const dirent* entry) {
    if (entry->d_type == DT_DIR)
        return FolderEntry::Type::Folder;
    if (entry->d_type == DT_REG)
        return FolderEntry::Type::File;
    // DT_UNKNOWN means the file system did not report a type, so it needs the same closer look as
    // a link.
    if (entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK)
        return FolderEntry::Type::Other;
    // Links count as what they point to; a dangling one is neither.
    struct stat info;
    // The name is looked up relative to the open folder, and flags of 0 make the call follow
    // links.
    if (fstatat(dirFd, entry->d_name, &info, 0) != 0)
        return FolderEntry::Type::Other;
    if (S_ISDIR(info.st_mode))
        return FolderEntry::Type::Folder;
    return S_ISREG(info.st_mode) ? FolderEntry::Type::File : FolderEntry::Type::Other;
}

} // namespace

QList<FolderEntry> readFolderEntries(const QString& folder) {
    QList<FolderEntry> entries;
    const QByteArray path = folder.isEmpty() ? QByteArray(".") : encodeFileName(folder);
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(path.constData()), closedir);
    if (!dir)
        return entries;
    // The descriptor belongs to dir and is closed with it; it must not be closed separately.
    const int dirFd = dirfd(dir.get());
    while (const dirent* entry = readdir(dir.get()))
        entries.append({decodeFileName(QByteArray(entry->d_name)), typeOf(dirFd, entry)});
    return entries;
}
