/*
 * Picks artist, album and the first usable cover out of the engine's property maps.
 */
#include "playback/EngineTags.h"

namespace {

// Walks the whole map because a QMap lookup minds letter case. The first matching key in map order
// decides, even when its value is blank.
QString tag(const QVariantMap& metadata, const QString& key) {
    for (auto it = metadata.begin(); it != metadata.end(); ++it)
        if (it.key().compare(key, Qt::CaseInsensitive) == 0)
            return it.value().toString().trimmed();
    return {};
}

} // namespace

ClipTags clipTagsOf(const QVariantMap& metadata, const QVariantList& trackList) {
    ClipTags tags;
    tags.artist = tag(metadata, QStringLiteral("artist"));
    // RealMedia has no artist of its own: its author stands in that place.
    if (tags.artist.isEmpty())
        tags.artist = tag(metadata, QStringLiteral("author"));
    tags.album = tag(metadata, QStringLiteral("album"));
    for (const QVariant& entry : trackList) {
        const QVariantMap track = entry.toMap();
        if (track.value(QStringLiteral("type")).toString() != QStringLiteral("video") ||
            !track.value(QStringLiteral("albumart")).toBool())
            continue;
        if (track.value(QStringLiteral("external")).toBool()) {
            tags.coverFile = track.value(QStringLiteral("external-filename")).toString();
            if (tags.coverFile.isEmpty())
                continue;
        } else {
            // A failed toInt gives 0, which could pass for a real stream number, so known must be
            // checked too. The field goes back to -1 before the search moves on to the next track.
            bool known = false;
            tags.coverStream = track.value(QStringLiteral("ff-index")).toInt(&known);
            if (!known || tags.coverStream < 0) {
                tags.coverStream = -1;
                continue;
            }
        }
        // The first usable cover ends the search, so at most one of coverFile and coverStream is
        // set.
        break;
    }
    return tags;
}
