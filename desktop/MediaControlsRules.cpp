#include "desktop/MediaControlsRules.h"

#include "playback/PlayStateRule.h"
#include "playback/PlayerControl.h"
#include "playback/TransportPolicy.h"

#include <QDBusObjectPath>
#include <QUrl>

QString playbackStatusFor(int playState, const QString& before) {
    switch (playState) {
    case PlayerControl::Playing:
        return QStringLiteral("Playing");
    case PlayerControl::Paused:
        return QStringLiteral("Paused");
    case PlayerControl::Stopped:
        return QStringLiteral("Stopped");
    default:
        return before;
    }
}

QString trackId(int track) {
    if (track <= 0)
        return QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
    return QStringLiteral("/org/pelmor/Pelmor/Track/") + QString::number(track);
}

namespace {

// Local clips are named by their path; the desktop wants a file:// URL for them.
QString clipUrlText(const QString& clipUrl) {
    if (clipUrl.startsWith(u'/'))
        return QUrl::fromLocalFile(clipUrl).toString(QUrl::FullyEncoded);
    return clipUrl;
}

QVariantMap metadataFor(const PlayerSnapshot& snapshot) {
    QVariantMap metadata;
    metadata.insert(QStringLiteral("mpris:trackid"),
                    QVariant::fromValue(QDBusObjectPath(trackId(snapshot.track))));
    if (snapshot.track <= 0 || snapshot.clipUrl.isEmpty())
        return metadata;
    metadata.insert(QStringLiteral("xesam:title"),
                    snapshot.title.isEmpty() ? snapshot.curFile : snapshot.title);
    metadata.insert(QStringLiteral("xesam:url"), clipUrlText(snapshot.clipUrl));
    if (snapshot.lengthMs > 0)
        metadata.insert(QStringLiteral("mpris:length"), qlonglong(snapshot.lengthMs) * 1000);
    return metadata;
}

} // namespace

PlayerProperties playerProperties(const PlayerSnapshot& snapshot) {
    PlayerProperties properties;
    properties.playbackStatus = playbackStatusFor(snapshot.playState, snapshot.statusBefore);
    properties.canGoNext = nextItem(snapshot.listIndex, snapshot.items, snapshot.tugi).has_value();
    properties.canGoPrevious =
        previousItem(snapshot.listIndex, snapshot.items, snapshot.tmae).has_value();
    const bool hasClip = snapshot.track > 0 && !snapshot.clipUrl.isEmpty();
    properties.canPlay = hasClip;
    properties.canPause = hasClip;
    properties.canSeek = canSeekNow(snapshot.playState, snapshot.cannotSeek, snapshot.lengthMs);
    properties.metadata = metadataFor(snapshot);
    return properties;
}

QVariantMap changedProperties(const PlayerProperties& before, const PlayerProperties& after) {
    QVariantMap changed;
    auto note = [&](const char* name, const auto& old, const auto& now) {
        if (old != now)
            changed.insert(QString::fromLatin1(name), QVariant::fromValue(now));
    };
    note("PlaybackStatus", before.playbackStatus, after.playbackStatus);
    note("CanGoNext", before.canGoNext, after.canGoNext);
    note("CanGoPrevious", before.canGoPrevious, after.canGoPrevious);
    note("CanPlay", before.canPlay, after.canPlay);
    note("CanPause", before.canPause, after.canPause);
    note("CanSeek", before.canSeek, after.canSeek);
    note("Metadata", before.metadata, after.metadata);
    return changed;
}

SeekTarget seekTarget(qint64 positionUs, qint64 offsetUs, qint64 lengthUs) {
    const qint64 target = std::max<qint64>(0, positionUs + offsetUs);
    if (lengthUs > 0 && target > lengthUs)
        return {true, 0};
    return {false, target};
}

std::optional<qint64> setPositionTarget(bool currentTrack, qint64 positionUs, qint64 lengthUs) {
    if (!currentTrack || positionUs < 0 || positionUs > lengthUs)
        return std::nullopt;
    return positionUs;
}
