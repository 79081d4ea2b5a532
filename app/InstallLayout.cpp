/*
 * Works out paths from the program's folder by testing what exists on disk: the data folder, the
 * help file and the command to start. The data folder lookup also serves to recognise an installed
 * program and to find the help file.
 */
#include "app/InstallLayout.h"

#include "app/PathText.h"
#include "app/launch/ProgramLayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

QString installedDataDir(const QString& exeDir) {
    const QString folder = QDir::cleanPath(exeDir + QStringLiteral(PELMOR_DATA_FROM_PROGRAM));
    return QFileInfo(folder).isDir() ? withTrailingSeparator(folder) : QString();
}

bool isInstalledProgram(const QString& exeDir) {
    const QString player = QFile::decodeName(QByteArray::fromStdString(
        layout::installedPlayerOf(QFile::encodeName(exeDir).toStdString())));
    return !installedDataDir(exeDir).isEmpty() || QFileInfo(player).isFile();
}

QString helpFilePath(const QString& exeDir) {
    const QString name = QStringLiteral("Pelmor.chm");
    // exeDir must end with a separator, as the name is appended directly.
    const QString beside = exeDir + name;
    if (QFileInfo::exists(beside))
        return beside;
    const QString data = installedDataDir(exeDir);
    if (!data.isEmpty() && QFileInfo::exists(data + name))
        return data + name;
    return beside;
}

QString commandPath(const QString& exeDir) {
    // A file this user may not execute is passed over in favour of the running program's path.
    const QFileInfo command(exeDir + QString::fromLatin1(layout::kCommandName));
    return command.isFile() && command.isExecutable() ? command.absoluteFilePath()
                                                      : QCoreApplication::applicationFilePath();
}
