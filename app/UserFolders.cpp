#include "app/UserFolders.h"

#include "app/InstallLayout.h"
#include "app/PathText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <unistd.h>

bool isWritableFolder(const QString& folder) {
    return !folder.isEmpty() && QFileInfo(folder).isDir() &&
           ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

bool keepsFilesBesideProgram(const QString& exeDir) {
    return !isInstalledProgram(exeDir) && isWritableFolder(exeDir);
}

QString defaultCaptureFolder(const QString& exeDir) {
    if (keepsFilesBesideProgram(exeDir))
        return exeDir;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Without a home folder there is no better place than the executable's.
    return pictures.isEmpty() ? exeDir : withTrailingSeparator(pictures);
}

void makeMissingPicturesFolder(const QString& captureFolder) {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty() || captureFolder.isEmpty() ||
        QDir::cleanPath(captureFolder) != QDir::cleanPath(pictures))
        return;
    // A folder that cannot be made shows as the capture file that cannot be created.
    QDir().mkpath(pictures);
}
