#include "playback/FolderList.h"

#include "app/PathText.h"
#include "playback/FileNameCodec.h"

#include <QCollator>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

QStringList ParseExtList(const QString& extList) {
    QStringList extNames;
    QString rest = extList;
    while (!rest.isEmpty()) {
        const qsizetype p = rest.indexOf(';');
        if (p < 0) {
            extNames.append(rest);
            break;
        }
        extNames.append(rest.left(p));
        rest = rest.mid(p + 1);
    }
    return extNames;
}

QString listedExtension(const QString& path) {
    const qsizetype dot = path.lastIndexOf('.');
    if (dot < 0 || dot < path.lastIndexOf('/'))
        return {};
    return asciiLower(path.mid(dot));
}

bool IsListedExt(const QString& path, const QStringList& extNames) {
    return extNames.contains(listedExtension(path));
}

namespace {

// Follows symbolic links: a link to a file is listed like the file, a dangling one is not.
bool isRegularFile(int dirFd, const dirent* entry) {
    if (entry->d_type == DT_REG)
        return true;
    if (entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK)
        return false;
    struct stat info;
    return fstatat(dirFd, entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
}

} // namespace

QStringList ScanFolder(const QString& curDir, const QString& curFile, const QStringList& extNames) {
    QStringList fileList;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(encodeFileName(curDir).constData()),
                                                  closedir);
    if (!dir)
        return fileList;
    const int dirFd = dirfd(dir.get());
    while (const dirent* entry = readdir(dir.get())) {
        // Also skips "." and "..".
        if (entry->d_name[0] == '.')
            continue;
        if (!isRegularFile(dirFd, entry))
            continue;
        const QString name = decodeFileName(QByteArray(entry->d_name));
        if (IsListedExt(name, extNames) || name == curFile)
            fileList.append(name);
    }
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(fileList.begin(), fileList.end(), [&](const QString& a, const QString& b) {
        return collator.compare(a, b) < 0;
    });
    return fileList;
}

int topEntryFor(int index) {
    return index <= 1 ? 0 : index - 2;
}

FolderListPlacement placeFolderList(const QStringList& fileList, const QString& curFile,
                                    int oldListIndex) {
    const int found = int(fileList.indexOf(curFile));
    if (found < 0)
        return {oldListIndex, 0};
    return {found, topEntryFor(found)};
}

ListPicture listPictureFor(const QString& name) {
    const QString ext = listedExtension(name);
    if (ext == ".rm" || ext == ".ram" || ext == ".ra")
        return ListPicture::RealMedia;
    if (ext == ".mp3" || ext == ".m3u" || ext == ".pls" || ext == ".xpl")
        return ListPicture::Mp3;
    return ListPicture::Unknown;
}
