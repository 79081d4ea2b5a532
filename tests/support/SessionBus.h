#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace testing_support {

// A private D-Bus session bus (a dbus-daemon of its own) for one test, ended with it, and
// this process's connection to it.
class SessionBus {
public:
    SessionBus();
    ~SessionBus();
    bool started() const { return !busAddress.isEmpty(); }
    const QString& address() const { return busAddress; }
    QDBusConnection connection() const;
    // The environment with this bus as the session bus.
    QProcessEnvironment with(QProcessEnvironment environment) const;

private:
    QProcess daemon;
    QString busAddress;
    QString connectionName;
};

} // namespace testing_support
