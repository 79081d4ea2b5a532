#pragma once

#include "playback/PlayerControl.h"

#include <QStringList>
#include <functional>
#include <ostream>

// A player control that plays nothing: it records what the window asked of it and lets
// a test raise the control's events with whatever values it needs.
class FakePlayer : public PlayerControl {
    Q_OBJECT
public:
    explicit FakePlayer(QWidget* parent = nullptr) : PlayerControl(parent) {}

    void setSource(const MediaSource& source) override;
    MediaSource source() const override { return currentSource; }
    void play() override;
    void pause() override;
    void stop() override;
    int getPlayState() const override { return state; }
    int getPosition() const override { return position; }
    void setPosition(int ms) override;
    int getLength() const override { return length; }
    bool cannotSeek() const override { return noSeek; }
    void setHoldAtEnd(bool on) override { holdingAtEnd = on; }
    QString getTitle() const override { return title; }
    ClipTags getTags() const override { return tags; }
    int getClipWidth() const override { return clipWidth; }
    int getClipHeight() const override { return clipHeight; }
    void enterFullScreen() override;
    void leaveFullScreen() override;
    bool isEngineReady() const override { return engineReady; }
    void showPlayerAbout(QWidget*) override { calls << "about"; }
    void showPlayerPreferences(QWidget*) override { calls << "preferences"; }

    // Raise the control's events as the engine would.
    void openClip(const QString& url, const QString& clipTitle = {}, int width = 0, int height = 0);
    void closeClip() { emit clipClosed(); }
    void changeState(int newState);
    void fail(int severity, const QString& text);

    // The play, pause and stop calls alone, in order.
    QStringList transportCalls() const;

    MediaSource currentSource;
    QList<MediaSource> sources; // every source set, in order
    QString refusal;            // when set, setSource fails with this text
    QStringList calls;          // play, pause, stop, seek:N, enterFullScreen, leaveFullScreen, ...
    int state = PlayState::Stopped;
    int position = 0;
    int length = 0;
    bool noSeek = false;
    QString title;
    ClipTags tags;
    int clipWidth = 0;
    int clipHeight = 0;
    bool engineReady = true;
    bool fullScreen = false;
    bool holdingAtEnd = false;
    // Runs after each Source is set, as the engine's answers to it would.
    std::function<void(FakePlayer&)> onSetSource;
};

// How a failing test names a source.
inline void PrintTo(const MediaSource& source, std::ostream* out) {
    *out << (source.isEmpty() ? "none"
             : source.isUrl() ? "url "
                              : "file ")
         << source.text.toStdString();
}
