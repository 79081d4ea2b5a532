#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>

class QLocalServer;
class QLocalSocket;

// One running instance per logon. The "mutex" is a lock file held with flock in the per-user
// runtime folder; the running instance is found through a local socket beside it that only
// the same user can reach. A second start hands its first argument over and waits until the
// running instance has handled it.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role { Primary, HandedOver, Dropped };
    SingleInstance();           // no QApplication needed yet
    ~SingleInstance() override; // stops listening, releases the lock
    // Decides before any window exists: Primary (this process holds the lock; then call
    // listen() once the QApplication exists), HandedOver (the text reached the running
    // instance and it has finished handling it), Dropped (nothing to talk to). Call once.
    Role claim(const QByteArray& firstArgument);
    // Starts taking hand-overs on the event loop; false when this process holds no lock.
    bool listen();
    // Takes no more hand-overs (the program is ending) but keeps the lock, so a second start
    // waits for it and becomes the next instance. Connections not yet acknowledged are dropped.
    void stopListening();

signals:
    // Emitted from the event loop for each hand-over; the sender waits until every slot
    // connected to it has returned (so connect with Qt::DirectConnection).
    void textReceived(const QByteArray& text);

private:
    struct Peer;
    bool takeLock();
    QByteArray socketPath() const;
    void acceptConnections();
    void receive(QLocalSocket* socket, Peer& peer);
    void handle(const QPointer<QLocalSocket>& socket, const QByteArray& text);

    QByteArray folder_;
    int lockFd_ = -1;
    bool holdsLock_ = false;
    QLocalServer* server_ = nullptr;
};
