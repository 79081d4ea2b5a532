#include "view/CaptureFiles.h"

#include "app/AtomicFile.h"

#include "app/PelmorError.h"
#include "playback/FolderEntries.h"

#include <QBuffer>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool isHiddenEntry(const QString& name) {
    return name.startsWith('.') && name != QLatin1String(".") && name != QLatin1String("..");
}

PelmorError cannotCreate(const QString& path) {
    return PelmorError(QString::fromUtf8("ファイル %1 を作成できません").arg(path));
}

} // namespace

int countCaptureEntries(const QString& folder, const QString& capName) {
    // An empty folder text names no folder (the reader would take the working folder).
    if (capName.isEmpty() || folder.isEmpty())
        return 0;
    int count = 0;
    for (const FolderEntry& entry : readFolderEntries(folder)) {
        if (!isHiddenEntry(entry.name) && entry.name.contains(capName, Qt::CaseSensitive))
            ++count;
    }
    return count;
}

QString captureFileName(const QString& capName, int number) {
    return capName + QStringLiteral("%1").arg(number, 3, 10, QChar('0')) + QStringLiteral(".bmp");
}

QString captureFilePath(const QString& capStr, const QString& fileName) {
    if (capStr.isEmpty() || capStr.endsWith('/'))
        return capStr + fileName;
    return capStr + '/' + fileName;
}

QString emptyPictureText(QSize shown) {
    return QString::fromUtf8("表示サイズが %1×%2 のため、映像をキャプチャできません")
        .arg(shown.width())
        .arg(shown.height());
}

int writeCaptureFile(const QImage& image, const QString& capStr, const QString& capName,
                     int number) {
    if (image.isNull())
        throw PelmorError(emptyPictureText(image.size()));
    // Encoded in memory first, so the file is created only with its whole content at hand.
    // RGB32 makes Qt write 24 bits per pixel whatever the source format.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, "BMP"))
        throw cannotCreate(captureFilePath(capStr, captureFileName(capName, number)));

    for (int n = number;; ++n) {
        const QString path = captureFilePath(capStr, captureFileName(capName, n));
        const QByteArray nativePath = QFile::encodeName(path);
        // O_EXCL: an existing entry, even a dangling link, is never replaced.
        const int fd =
            ::open(nativePath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            throw cannotCreate(path);
        const bool written = writeAll(fd, bytes);
        if (::close(fd) != 0 || !written) {
            ::unlink(nativePath.constData());
            throw cannotCreate(path);
        }
        return n;
    }
}
