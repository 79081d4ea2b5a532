#include "app/GothicFallback.h"

QStringList gothicFamilies(const QString& name, const FontMatch& japanese) {
    // A face without Japanese adds nothing to what the name alone falls back to.
    if (japanese.family.isEmpty() || !japanese.coversJapanese ||
        japanese.family.compare(name, Qt::CaseInsensitive) == 0)
        return {name};
    return {name, japanese.family};
}
