#pragma once

#include "desktop/MediaControlsRules.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QPointer>

class MprisPlayerAdaptor;
class PlayerControl;
class QDBusObjectPath;
class TForm1;

// The desktop's media controls: org.mpris.MediaPlayer2.pelmor on the session bus. Every
// command runs the window's own handler, as its key or menu item does; the properties
// follow the window's player and folder list. Leaves the bus when the player goes.
// A call the window cannot take now is answered with a D-Bus error, never as done.
class MediaControls : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    MediaControls(TForm1& form, const QDBusConnection& bus);
    ~MediaControls() override;

    // The bus name taken, or empty when there is no session bus.
    const QString& serviceName() const { return service; }

    const PlayerProperties& properties() const { return shown; }
    qint64 positionUs() const;

    void playPause();
    void play();
    void pause();
    void stop();
    void next();
    void previous();
    void seek(qint64 offsetUs);
    void setPosition(const QDBusObjectPath& track, qint64 positionUs);
    void raise();
    void quit();

private:
    // Runs a command inside the window's error guard. While a modal window or a menu is
    // open the window takes no commands, so neither do the media controls: the caller is
    // told the player is busy.
    void run(const std::function<void()>& command);
    void refuse(const QString& errorName, const QString& text) const;
    void seekTo(qint64 positionUs);
    void leaveBus();
    void refresh();
    PlayerSnapshot snapshot() const;

    TForm1& form;
    QDBusConnection bus;
    QString service;
    QPointer<PlayerControl> player;
    MprisPlayerAdaptor* playerAdaptor = nullptr;
    int track = 0;
    PlayerProperties shown;
};
