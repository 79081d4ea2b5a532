/*
 * Tries the type's own icon name first, then its generic one, so a theme lacking the specific icon
 * can still give a related one.
 */
#include "playback/FileTypeIcon.h"

#include <QMimeDatabase>

QIcon fileTypeIcon(const QString& sampleName, const QIcon& fallback) {
    const QMimeType type =
        QMimeDatabase().mimeTypeForFile(sampleName, QMimeDatabase::MatchExtension);
    for (const QString& name : {type.iconName(), type.genericIconName()}) {
        if (QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    }
    return fallback;
}
