#include "playback/RamReader.h"

#include "playback/SourceText.h"

#include <QFile>
#include <QFileInfo>

RamRead readLocalRamFile(const QString& path) {
    if (const std::optional<QString> problem = localFileProblem(path))
        return {{}, *problem};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, file.errorString()};
    // One byte more than allowed tells a file that is too large, without reading it all.
    const QByteArray text = file.read(kRamFileLimit + 1);
    if (file.error() != QFileDevice::NoError)
        return {{}, file.errorString()};
    if (const std::optional<QString> problem = ramTextProblem(text))
        return {{}, *problem};
    return {parseRamFile(text, QFileInfo(path).absolutePath()), {}};
}
