#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What the engine is given for a Source text: "file://" is stripped so the engine sees the
// plain path (no percent-decoding); any other text, an http URL included, is unchanged.
QString engineLocation(const QString& source);

// True when a location names a .ram file (any letter case), which this layer reads itself.
bool isRamFile(const QString& location);

// The entries of a .ram file: one URL per line, "#" comments and blank lines skipped, a
// "--stop--" line ends the list. "file://path" entries become plain paths; relative paths
// are resolved against ramFolder; other URLs are kept as they are.
QStringList parseRamFile(const QByteArray& text, const QString& ramFolder);
