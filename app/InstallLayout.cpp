#include "app/InstallLayout.h"

#include "app/PathText.h"

#include <QDir>
#include <QFileInfo>

QString installedDataDir(const QString& exeDir) {
    const QString folder = QDir::cleanPath(exeDir + QStringLiteral(PELMOR_DATA_FROM_PROGRAM));
    return QFileInfo(folder).isDir() ? withTrailingSeparator(folder) : QString();
}

QString helpFilePath(const QString& exeDir) {
    const QString name = QStringLiteral("Pelmor.chm");
    const QString beside = exeDir + name;
    if (QFileInfo::exists(beside))
        return beside;
    const QString data = installedDataDir(exeDir);
    if (!data.isEmpty() && QFileInfo::exists(data + name))
        return data + name;
    return beside;
}
