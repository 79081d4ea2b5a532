#pragma once

#include "playback/ClipTags.h"
#include "playback/PlayState.h"
#include "playback/TransportPolicy.h"

#include <QObject>
#include <QString>
#include <functional>

// What the media controls show of the window: its player's clip and state, its folder list,
// its repeat and its wave volume, as they are now.
struct WindowSnapshot {
    int playState = PlayState::Stopped;
    int positionMs = 0;
    int lengthMs = 0;
    bool cannotSeek = true;
    QString currentClip; // the clip the window has open, as the engine named it; or empty
    QString title;       // the player's title of the clip, or empty
    ClipTags tags;
    int listIndex = 0;
    int items = 0;     // entries of the folder list
    bool tugi = false; // next at the last entry plays the first
    bool tmae = false; // previous at the first entry plays the last
    Repeat repeat = Repeat::Off;
    int volumePercent = 0; // the wave volume the window keeps
};

// The window as the desktop media controls reach it: its state as a snapshot, its own
// commands (each runs as its key or menu item does), and signals when what they show changes.
// The window's side implements it; the controls never see the window itself.
class MediaControlsHost : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Without a player there is nothing to control: none was made, or the window is closing.
    virtual bool hasPlayer() const = 0;
    virtual WindowSnapshot snapshot() const = 0;
    // True while the window takes no commands: a modal window or a menu is open.
    virtual bool busy() const = 0;
    // Runs commands inside the window's error guard; false when one failed (the user has
    // seen the error box).
    virtual bool guarded(const std::function<void()>& commands) = 0;

    virtual void playPause() = 0; // Space
    virtual void stop() = 0;
    virtual void next() = 0;
    virtual void previous() = 0;
    virtual void setPosition(int positionMs) = 0; // as the position slider seeks
    virtual void repeatOne() = 0;                 // F10
    virtual void repeatAll() = 0;                 // F11
    virtual void setVolume(int percent) = 0;      // as the volume slider sets it
    // As a file handed over by a second start: the repeat question, then the open handler;
    // false when nothing opened.
    virtual bool open(const QString& source) = 0;
    virtual void raise() = 0;
    virtual void quit() = 0;

signals:
    void clipOpened(const QString& url);
    void clipClosed();
    void lengthChanged(int ms);
    void tagsChanged();
    // Anything else the snapshot holds changed: the play state, the position, the folder
    // list, repeat or the wave volume.
    void changed();
    void playerGone();
};
