#include "app/UserFolders.h"

#include "app/PathText.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <unistd.h>

bool isWritableFolder(const QString& folder) {
    return !folder.isEmpty() && QFileInfo(folder).isDir() &&
           ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

QString defaultCaptureFolder(const QString& exeDir) {
    if (isWritableFolder(exeDir))
        return exeDir;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Without a home folder there is no better place than the executable's.
    return pictures.isEmpty() ? exeDir : withTrailingSeparator(pictures);
}
