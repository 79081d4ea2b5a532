#include "app/UserFolders.h"

#include "app/InstallLayout.h"
#include "app/PathText.h"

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
