#pragma once

#include "playback/RamFile.h"

#include <QList>
#include <QString>

// A .ram file as read from the disk: its entries, or why it could not be read.
struct RamRead {
    QList<RamEntry> entries;
    QString error;
};

// Reads a local .ram file: only a regular file (a pipe would block), never more than
// kRamFileLimit bytes, and only text without control characters.
RamRead readLocalRamFile(const QString& path);
