#pragma once

#include <QIcon>
#include <QString>

// The desktop's icon of a file type, found by the extension of sampleName alone (no such
// file needs to exist), so it follows the theme and the program the type belongs to;
// fallback when the theme has none.
QIcon fileTypeIcon(const QString& sampleName, const QIcon& fallback);
