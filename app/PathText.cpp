/*
 * Brings path texts into one form for comparing and joining.
 */
#include "app/PathText.h"

QString asciiLower(const QString& text) {
    QString lowered = text;
    for (QChar& c : lowered) {
        // Letters outside ASCII stay: "ÄB" becomes "Äb".
        if (c >= QChar('A') && c <= QChar('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return lowered;
}

QString withTrailingSeparator(const QString& folder) {
    // The root "/" is returned unchanged.
    if (folder.endsWith('/'))
        return folder;
    return folder + '/';
}
