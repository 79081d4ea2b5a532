#pragma once

#include "desktop/MediaControlsRules.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

class CoverArt;
class MediaControlsHost;
class MprisPlayerAdaptor;
class QDBusObjectPath;
struct WindowSnapshot;

// The desktop's media controls: org.mpris.MediaPlayer2.pelmor on the session bus. Every
// command runs the window's own handler, as its key or menu item does; the properties
// follow the window's player and folder list. It reaches the window only through host, and
// leaves the bus when the window's player goes.
// A call the window cannot take now, or that did nothing, is answered with a D-Bus error,
// never as done. It may be made at any time after the window.
class MediaControls : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    MediaControls(MediaControlsHost& host, const QDBusConnection& bus);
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
    void setLoopStatus(const QString& loopStatus);
    void setVolume(double volume);
    void openUri(const QString& uri);
    void raise();
    void quit();

private:
    // Runs a command inside the window's error guard. While a modal window or a menu is
    // open the window takes no commands, so neither do the media controls: the caller is
    // told the player is busy.
    void run(const std::function<void()>& command);
    void applyPendingSets();
    void refuse(const QString& errorName, const QString& text) const;
    void seekTo(qint64 positionUs);
    void leaveBus();
    void refresh();
    PlayerSnapshot snapshot() const;
    // A clip has opened: Metadata is its record from now on.
    void takeClip(const QString& url, const WindowSnapshot& window);

    MediaControlsHost& host;
    QDBusConnection bus;
    QString service;
    MprisPlayerAdaptor* playerAdaptor = nullptr;
    CoverArt* coverArt = nullptr;
    ClipMetadata clip;
    bool clipOpen = false;
    PlayerProperties shown;
    std::optional<Repeat> pendingRepeat;
    std::optional<int> pendingVolume;
    QTimer pendingSets;
};
