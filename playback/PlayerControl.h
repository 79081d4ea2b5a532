#pragma once

#include "playback/ClipTags.h"
#include "playback/EngineOptions.h"
#include "playback/MediaSource.h"
#include "playback/PlayState.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

// The player control the main window drives: one clip, its picture (this widget), and the
// events the window reacts to. Times are milliseconds, sizes pixels. The position slider
// and the status bar follow it (followPlayer).
class PlayerControl : public QWidget {
    Q_OBJECT
public:
    // Error severities: below General the program closes itself.
    enum Severity {
        Panic = 0,
        Severe = 1,
        Critical = 2,
        General = 3,
        Warning = 4,
        Notice = 5,
        Informational = 6,
        Debug = 7,
    };

    explicit PlayerControl(QWidget* parent = nullptr);

    // Setting a source opens and plays it; an empty one stops.
    virtual void setSource(const MediaSource& source) = 0;
    virtual MediaSource source() const = 0;

    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual int getPlayState() const = 0;
    virtual int getPosition() const = 0;
    virtual void setPosition(int ms) = 0;
    virtual int getLength() const = 0;
    virtual bool cannotSeek() const = 0;
    // While on, a clip that reaches its end (played or wound onto it) stays open there,
    // paused on its last picture, instead of closing; switched off, a clip held there ends.
    virtual void setHoldAtEnd(bool on) = 0;
    virtual QString getTitle() const = 0;
    // The open clip's tags; what it carried when it opened, then any change the stream makes.
    virtual ClipTags getTags() const = 0;
    virtual int getClipWidth() const = 0;
    virtual int getClipHeight() const = 0;
    virtual void enterFullScreen() = 0;
    virtual void leaveFullScreen() = 0;
    // Whether the engine came up when the control was made and still runs; an engine that
    // did not come up then never becomes ready later.
    virtual bool isEngineReady() const = 0;
    virtual void showPlayerAbout(QWidget* owner) = 0;
    virtual void showPlayerPreferences(QWidget* owner) = 0;

signals:
    void clipOpened(const QString& shortClipName, const QString& url);
    void clipClosed();
    // The clip's first picture is on screen.
    void frameShown();
    void playStateChange(int newState);
    // An error, by its severity (Severity) and the text the user is shown.
    void errorMessage(int severity, const QString& text);
    // Button presses on the picture, which has no menu of its own: the window's is the one.
    void lButtonDown(int flags, int x, int y);
    void rButtonDown(int flags, int x, int y);
    // For the position slider and the status bar.
    void positionChanged(int ms);
    void lengthChanged(int ms);
    // The open clip's tags changed (a stream's next title, say).
    void tagsChanged();
    // The player's preferences dialog changed the engine; the window keeps the values in
    // Settings.
    void engineOptionsChanged(const EngineOptions& options);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// Binds a widget that shows the control's clip (the position slider, the status bar) to
// control, replacing its earlier binding in player: changed runs on every change of position,
// length or play state, once the control is gone (player is null by then), and once now.
void followPlayer(PlayerControl* control, QObject* receiver, QPointer<PlayerControl>& player,
                  const std::function<void()>& changed);
