#pragma once

#include "playback/TransportPolicy.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// Pure decisions of the desktop media controls (MPRIS): what the Player interface shows
// for the window's state, and where its seek, repeat, volume and open requests go. Times
// there are microseconds.

// PlaybackStatus for a play state (PlayState); transitional states keep
// the status shown before.
QString playbackStatusFor(int playState, const QString& before);

// The clip Metadata describes. It is taken whole when the clip opens; its length, tags and
// cover follow while it is open, and it stays as it was until the next clip opens, so the
// desktop never sees one clip's name with another's length.
struct ClipMetadata {
    int track = 0;   // counts the clips opened; 0 before the first
    QString url;     // as the engine names the clip: a local path or a URL
    QString title;   // the clip's own title, or empty
    QString curFile; // the name the title line shows for it
    int lengthMs = 0;
    QString artist;
    QString album;
    QString artUrl; // file:// URL of its cover picture, or empty
    bool operator==(const ClipMetadata&) const = default;
};

// The window's state the Player interface is made from.
struct PlayerSnapshot {
    int playState = 0;
    QString statusBefore = QStringLiteral("Stopped");
    int listIndex = 0;
    int items = 0;     // entries of the folder list
    bool tugi = false; // next at the last entry plays the first
    bool tmae = false; // previous at the first entry plays the last
    int lengthMs = 0;  // the player's, for seeking
    bool cannotSeek = true;
    ClipMetadata clip;
    Repeat repeat = Repeat::Off;
    int volumePercent = 0; // the wave volume the window keeps
};

struct PlayerProperties {
    QString playbackStatus;
    QString loopStatus;
    double volume = 0;
    bool canGoNext = false;
    bool canGoPrevious = false;
    bool canPlay = false;
    bool canPause = false;
    bool canSeek = false;
    QVariantMap metadata;
    bool operator==(const PlayerProperties&) const = default;
};

PlayerProperties playerProperties(const PlayerSnapshot& snapshot);

// The object path naming a clip, or the "no track" path before the first one.
QString trackId(int track);

// The properties that differ, by their D-Bus names, with their new values.
QVariantMap changedProperties(const PlayerProperties& before, const PlayerProperties& after);

// Seek by an offset: to a position (never before the start), or past the end of the clip,
// which counts as next.
struct SeekTarget {
    bool next = false;
    qint64 positionUs = 0;
    bool operator==(const SeekTarget&) const = default;
};
SeekTarget seekTarget(qint64 positionUs, qint64 offsetUs, qint64 lengthUs);

// SetPosition: only for the current clip and a position inside it.
std::optional<qint64> setPositionTarget(bool currentTrack, qint64 positionUs, qint64 lengthUs);

// LoopStatus: None, Track (repeat one) or Playlist (repeat all, the folder list).
QString loopStatusFor(Repeat repeat);
std::optional<Repeat> repeatForLoopStatus(const QString& loopStatus);

// The window's repeat commands (its F10 and F11) that take repeat from now to wanted, in
// the order they run; none when it is there already.
enum class RepeatCommand { RepeatOne, RepeatAll };
QList<RepeatCommand> repeatCommandsFor(Repeat now, Repeat wanted);

// Volume is the wave volume: 1.0 is 100 percent. A request beyond the slider's range takes
// its end; one that is no number changes nothing.
double volumeOfPercent(int percent);
std::optional<int> percentOfVolume(double volume);

// The URI schemes the player opens, and the MIME types of the files it plays.
QStringList supportedUriSchemes();
QStringList supportedMimeTypes();

// What OpenUri hands to the window's open handler: a local path for a file URI or an
// absolute path, a URL of a scheme that plays unchanged; or why it cannot be opened.
struct OpenTarget {
    QString source;
    QString refusal;
};
OpenTarget openTargetFor(const QString& uri);
