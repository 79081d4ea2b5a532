#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

// Pure decisions of the desktop media controls (MPRIS): what the Player interface shows
// for the window's state, and where its seek requests go. Times there are microseconds.

// PlaybackStatus for a play state (PlayerControl::PlayState); transitional states keep
// the status shown before.
QString playbackStatusFor(int playState, const QString& before);

// The window's state the Player interface is made from.
struct PlayerSnapshot {
    int playState = 0;
    QString statusBefore = QStringLiteral("Stopped");
    int listIndex = 0;
    int items = 0;     // entries of the folder list
    bool tugi = false; // next at the last entry plays the first
    bool tmae = false; // previous at the first entry plays the last
    int track = 0;     // counts the clips opened; 0 before the first
    QString clipUrl;   // CurDir + CurFile: a local path or an http URL
    QString title;
    QString curFile;
    int lengthMs = 0;
    bool cannotSeek = true;
};

struct PlayerProperties {
    QString playbackStatus;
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
