#pragma once

#include "desktop/ScreenKeeper.h"

#include <QDBusConnection>
#include <QObject>
#include <functional>
#include <optional>

class QDBusPendingCallWatcher;

// Keeps the screen on through the session's org.freedesktop.ScreenSaver service; where
// there is no such service (or no session bus), it suspends the X screen saver instead, as
// other players do. Lets go when it is destroyed.
class SessionScreenKeeper : public QObject, public ScreenKeeper {
    Q_OBJECT
public:
    // connectBus gives the session bus; it is asked the first time the screen is to stay on.
    explicit SessionScreenKeeper(std::function<QDBusConnection()> connectBus);
    ~SessionScreenKeeper() override;
    void keepScreenOn(bool on) override;

private:
    void inhibited(QDBusPendingCallWatcher* call);
    void unInhibit(uint cookie, bool waitForAnswer);
    QDBusConnection& sessionBus();

    std::function<QDBusConnection()> connectBus;
    std::optional<QDBusConnection> bus;
    bool wanted = false;
    bool asking = false; // an Inhibit call has not been answered yet
    std::optional<uint> cookie;
    bool xSuspended = false;
};
