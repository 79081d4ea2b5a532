/*
 * Runs a dbus-daemon as a child process, reads the address it prints and keeps a named connection
 * to it until destruction.
 */
#include "SessionBus.h"

#include <QAtomicInt>

namespace testing_support {

namespace {
// Numbers the connections, whose names must differ within the process; atomic, so that buses made
// on different threads get different numbers.
QAtomicInt connections;
}

SessionBus::SessionBus() {
    daemon.start("dbus-daemon", {"--session", "--nofork", "--nopidfile", "--print-address=1"});
    if (!daemon.waitForStarted(5000))
        return;
    // Output may arrive in pieces, so this waits for a whole line and gives up after 5 seconds
    // without new data.
    while (!daemon.canReadLine() && daemon.waitForReadyRead(5000)) {
    }
    busAddress = QString::fromUtf8(daemon.readLine()).trimmed();
    connectionName = QStringLiteral("test-bus-%1").arg(connections.fetchAndAddRelaxed(1));
    QDBusConnection::connectToBus(busAddress, connectionName);
}

SessionBus::~SessionBus() {
    if (!connectionName.isEmpty())
        QDBusConnection::disconnectFromBus(connectionName);
    // The daemon gets 3 seconds to end by itself before it is killed.
    daemon.terminate();
    if (!daemon.waitForFinished(3000)) {
        daemon.kill();
        daemon.waitForFinished(2000);
    }
}

QDBusConnection SessionBus::connection() const {
    return QDBusConnection(connectionName);
}

QProcessEnvironment SessionBus::with(QProcessEnvironment environment) const {
    environment.insert("DBUS_SESSION_BUS_ADDRESS", busAddress);
    return environment;
}

} // namespace testing_support
