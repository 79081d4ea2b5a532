#pragma once

#include "desktop/MediaControlsHost.h"
#include "playback/PlayerControl.h"

#include <QPointer>

class TForm1;

// The main window's side of the desktop media controls: the one place that reads the
// window's state for them and runs its handlers for their commands.
class FormMediaControlsHost : public MediaControlsHost {
    Q_OBJECT
public:
    // Made after the window, so its signals come after the window's own handlers.
    explicit FormMediaControlsHost(TForm1& form);

    bool hasPlayer() const override { return player; }
    WindowSnapshot snapshot() const override;
    bool busy() const override;
    bool guarded(const std::function<void()>& commands) override;

    void playPause() override;
    void stop() override;
    void next() override;
    void previous() override;
    void setPosition(int positionMs) override;
    void repeatOne() override;
    void repeatAll() override;
    void setVolume(int percent) override;
    bool open(const QString& source) override;
    void raise() override;
    void quit() override;

private:
    TForm1& form;
    QPointer<PlayerControl> player;
};
