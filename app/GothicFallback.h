#pragma once

#include <QString>
#include <QStringList>

// The face fontconfig picks for a family name when Japanese text is asked for.
struct FontMatch {
    QString family;      // empty: fontconfig found nothing
    bool coversJapanese; // the face has what fontconfig counts as Japanese
};

// The families Qt is given for a Japanese face asked for by name: the name first, so an
// installed face of that name wins, then the Japanese face fontconfig falls back to. Without
// the second, fontconfig falls back by the process locale, and under an English or C locale
// Latin text would come from a Western face and only the Japanese from the Gothic one.
QStringList gothicFamilies(const QString& name, const FontMatch& japanese);
