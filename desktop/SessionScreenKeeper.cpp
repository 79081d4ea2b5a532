/*
 * Turns the latest wish into at most one hold on the screen, either a cookie from the D-Bus
 * service or an X suspension. Inhibit is asynchronous, so keepScreenOn records the wish and
 * inhibited() compares it with the answer, keeping the cookie or handing it straight back. At most
 * one of asking, cookie and xSuspended is set at a time.
 */
#include "desktop/SessionScreenKeeper.h"

#include "desktop/XScreenSaver.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {
const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString path = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString interface = QStringLiteral("org.freedesktop.ScreenSaver");
} // namespace

SessionScreenKeeper::SessionScreenKeeper(std::function<QDBusConnection()> connectBus)
    : connectBus(std::move(connectBus)) {}

SessionScreenKeeper::~SessionScreenKeeper() {
    // At exit the answer is awaited, so the message is out before the connection closes.
    if (cookie)
        unInhibit(*cookie, true);
    if (xSuspended)
        suspendXScreenSaver(false);
}

void SessionScreenKeeper::keepScreenOn(bool on) {
    wanted = on;
    if (on) {
        // One hold is enough: play, pause and play again before the answer sends a single Inhibit.
        // X also counts suspensions, so a second one would need a second release.
        if (asking || cookie || xSuspended)
            return;
        if (!sessionBus().isConnected()) {
            // On failure this stays false, so the next wish for the screen tries again.
            xSuspended = suspendXScreenSaver(true);
            return;
        }
        QDBusMessage call =
            QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Inhibit"));
        call << QStringLiteral("Pelmor") << QStringLiteral("再生中");
        asking = true;
        auto* watcher = new QDBusPendingCallWatcher(sessionBus().asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, &SessionScreenKeeper::inhibited);
        return;
    }
    // If Inhibit is still unanswered there is no cookie to return yet; inhibited() sees wanted ==
    // false and does it then.
    if (cookie) {
        unInhibit(*cookie, false);
        cookie.reset();
    }
    if (xSuspended) {
        suspendXScreenSaver(false);
        xSuspended = false;
    }
}

void SessionScreenKeeper::inhibited(QDBusPendingCallWatcher* call) {
    call->deleteLater();
    asking = false;
    const QDBusPendingReply<uint> reply = *call;
    if (reply.isError()) {
        // No screen-saver service on this session: the X server's own saver is what blanks.
        if (wanted)
            xSuspended = suspendXScreenSaver(true);
        return;
    }
    if (wanted)
        cookie = reply.value();
    else
        unInhibit(reply.value(), false); // paused or stopped while the service answered
}

void SessionScreenKeeper::unInhibit(uint cookie, bool waitForAnswer) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("UnInhibit"));
    call << cookie;
    // The wait is limited to 2000 ms, so a silent service cannot hold up the exit for longer.
    if (waitForAnswer)
        sessionBus().call(call, QDBus::Block, 2000);
    else
        sessionBus().asyncCall(call);
}

QDBusConnection& SessionScreenKeeper::sessionBus() {
    // The connection is kept even if it is not connected, so connectBus runs only once.
    if (!bus)
        bus = connectBus();
    return *bus;
}
