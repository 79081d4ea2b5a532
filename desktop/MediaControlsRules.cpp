/*
 * Turns the window's state into MPRIS property values, and MPRIS requests into decisions the
 * caller carries out. Nothing is remembered between calls: the earlier status comes in with the
 * snapshot, and changedProperties compares two results the caller keeps. Window times in
 * milliseconds become microseconds in the metadata, while the seek functions take and return
 * microseconds. A request that cannot be met yields an empty optional or a refusal text.
 */
#include "desktop/MediaControlsRules.h"

#include "dialogs/XdgAssociationFiles.h"
#include "playback/PlayState.h"
#include "playback/PlayStateRule.h"
#include "playback/SourceText.h"

#include <QDBusObjectPath>
#include <QDir>
#include <QUrl>
#include <algorithm>
#include <cmath>

QString playbackStatusFor(int playState, const QString& before) {
    switch (playState) {
    case PlayState::Playing:
        return QStringLiteral("Playing");
    case PlayState::Paused:
        return QStringLiteral("Paused");
    case PlayState::Stopped:
        return QStringLiteral("Stopped");
    default:
        return before;
    }
}

// Track 3 gives /org/pelmor/Pelmor/Track/3. MediaControls compares a SetPosition caller's path
// with this text, so a request for an earlier clip does not match.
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

QVariantMap metadataFor(const ClipMetadata& clip) {
    QVariantMap metadata;
    // The track id goes in before the early return, so even metadata without a clip carries one.
    // QDBusObjectPath makes it travel as an object path, not a string.
    metadata.insert(QStringLiteral("mpris:trackid"),
                    QVariant::fromValue(QDBusObjectPath(trackId(clip.track))));
    if (clip.track <= 0 || clip.url.isEmpty())
        return metadata;
    metadata.insert(QStringLiteral("xesam:title"),
                    clip.title.isEmpty() ? clip.curFile : clip.title);
    metadata.insert(QStringLiteral("xesam:url"), clipUrlText(clip.url));
    // Widened before multiplying: 36 minutes is 2,160,000 ms, and 2,160,000,000 µs no longer fits
    // an int.
    if (clip.lengthMs > 0)
        metadata.insert(QStringLiteral("mpris:length"), qlonglong(clip.lengthMs) * 1000);
    // MPRIS defines the artist as a list, so the single text becomes a list of one.
    if (!clip.artist.isEmpty())
        metadata.insert(QStringLiteral("xesam:artist"), QStringList{clip.artist});
    if (!clip.album.isEmpty())
        metadata.insert(QStringLiteral("xesam:album"), clip.album);
    if (!clip.artUrl.isEmpty())
        metadata.insert(QStringLiteral("mpris:artUrl"), clip.artUrl);
    return metadata;
}

} // namespace

PlayerProperties playerProperties(const PlayerSnapshot& snapshot) {
    PlayerProperties properties;
    properties.playbackStatus = playbackStatusFor(snapshot.playState, snapshot.statusBefore);
    properties.canGoNext = nextItem(snapshot.listIndex, snapshot.items, snapshot.tugi).has_value();
    properties.canGoPrevious =
        previousItem(snapshot.listIndex, snapshot.items, snapshot.tmae).has_value();
    // The same test as in metadataFor, so play and pause are offered exactly when the metadata
    // describes a clip.
    const bool hasClip = snapshot.clip.track > 0 && !snapshot.clip.url.isEmpty();
    properties.canPlay = hasClip;
    properties.canPause = hasClip;
    properties.canSeek = canSeekNow(snapshot.playState, snapshot.cannotSeek, snapshot.lengthMs);
    properties.metadata = metadataFor(snapshot.clip);
    properties.loopStatus = loopStatusFor(snapshot.repeat);
    properties.volume = volumeOfPercent(snapshot.volumePercent);
    return properties;
}

QVariantMap changedProperties(const PlayerProperties& before, const PlayerProperties& after) {
    QVariantMap changed;
    auto note = [&](const char* name, const auto& old, const auto& now) {
        if (old != now)
            changed.insert(QString::fromLatin1(name), QVariant::fromValue(now));
    };
    note("PlaybackStatus", before.playbackStatus, after.playbackStatus);
    note("LoopStatus", before.loopStatus, after.loopStatus);
    note("Volume", before.volume, after.volume);
    note("CanGoNext", before.canGoNext, after.canGoNext);
    note("CanGoPrevious", before.canGoPrevious, after.canGoPrevious);
    note("CanPlay", before.canPlay, after.canPlay);
    note("CanPause", before.canPause, after.canPause);
    note("CanSeek", before.canSeek, after.canSeek);
    // The map is sent whole when any entry differs, so a late cover resends title and length too.
    note("Metadata", before.metadata, after.metadata);
    return changed;
}

SeekTarget seekTarget(qint64 positionUs, qint64 offsetUs, qint64 lengthUs) {
    const qint64 target = std::max<qint64>(0, positionUs + offsetUs);
    // In a clip of 180 s, 175 s plus 10 s gives 185 s and means next; landing exactly on 180 s is
    // still a seek. With an unknown length of 0, no offset counts as next.
    if (lengthUs > 0 && target > lengthUs)
        return {true, 0};
    return {false, target};
}

std::optional<qint64> setPositionTarget(bool currentTrack, qint64 positionUs, qint64 lengthUs) {
    // Out-of-range positions are dropped here, not clamped as in seekTarget. Both ends are
    // allowed, so a length of 0 accepts only position 0.
    if (!currentTrack || positionUs < 0 || positionUs > lengthUs)
        return std::nullopt;
    return positionUs;
}

QString loopStatusFor(Repeat repeat) {
    switch (repeat) {
    case Repeat::One:
        return QStringLiteral("Track");
    case Repeat::All:
        return QStringLiteral("Playlist");
    case Repeat::Off:
        break;
    }
    return QStringLiteral("None");
}

std::optional<Repeat> repeatForLoopStatus(const QString& loopStatus) {
    // Searching through loopStatusFor keeps both directions in step; the match is case-sensitive.
    for (const Repeat repeat : {Repeat::Off, Repeat::One, Repeat::All})
        if (loopStatus == loopStatusFor(repeat))
            return repeat;
    return std::nullopt;
}

QList<RepeatCommand> repeatCommandsFor(Repeat now, Repeat wanted) {
    // The commands are toggles, so sending one for the mode already on would turn it off.
    if (now == wanted)
        return {};
    // Each command turns its own repeat on, or off when it is on; turning one on turns the
    // other off.
    switch (wanted) {
    case Repeat::One:
        return {RepeatCommand::RepeatOne};
    case Repeat::All:
        return {RepeatCommand::RepeatAll};
    case Repeat::Off:
        break;
    }
    // Off is wanted and now differs from it, so now is One or All, and repeating its own command
    // ends it.
    return {now == Repeat::One ? RepeatCommand::RepeatOne : RepeatCommand::RepeatAll};
}

double volumeOfPercent(int percent) {
    return percent / 100.0;
}

std::optional<int> percentOfVolume(double volume) {
    // NaN would pass through clamp, and converting it to int is undefined. Infinities are refused
    // here too, not clamped.
    if (!std::isfinite(volume))
        return std::nullopt;
    // Rounds to the nearest percent: 0.426 becomes 43.1 before floor and gives 43, while 1.7 is
    // clamped and gives 100.
    return int(std::floor(std::clamp(volume, 0.0, 1.0) * 100 + 0.5));
}

QStringList supportedUriSchemes() {
    return QStringList{QStringLiteral("file")} + streamingSchemes();
}

QStringList supportedMimeTypes() {
    // The types Pelmor is registered for that it plays: .xpl lists are registered but read
    // by nothing here.
    QStringList types;
    for (const char* extension : {".rm", ".ram", ".ra", ".mp3", ".m3u", ".pls"})
        types << mimeTypesOfExtension(QString::fromLatin1(extension));
    return types;
}

OpenTarget openTargetFor(const QString& uri) {
    const std::optional<QString> scheme = urlScheme(uri);
    QString source = uri;
    // A file URI without a usable path becomes an empty source, which the absolute-path test below
    // refuses.
    if (scheme == QStringLiteral("file"))
        source = fileUrlPath(uri).value_or(QString());
    // Nobody knows the folder the caller would take a relative name from.
    if ((!scheme || scheme == QStringLiteral("file")) && !QDir::isAbsolutePath(source))
        return {{}, QStringLiteral("絶対パスか URL を指定してください: %1").arg(uri)};
    // Absolute paths and URLs alike must pass the engine's own source rule; its refusal text is
    // handed on to the caller.
    const EngineSource gate = engineSourceFor(source);
    if (!gate.allowed())
        return {{}, QStringLiteral("開けません: %1\n%2").arg(uri, gate.refusal)};
    return {source, {}};
}
