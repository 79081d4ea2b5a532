#pragma once

#include "app/launch/InstanceClaim.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <memory>

class HandoverConnection;

// The running instance's side of the single-instance contract (instance::claim decides who
// runs): it listens on the local socket and turns each hand-over into textReceived.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    using Role = instance::Role;
    SingleInstance();           // no QApplication needed yet
    ~SingleInstance() override; // stops listening, releases the lock
    // Decides before any window exists: Primary (this process holds the lock, or there is no
    // lock to hold; then call listen() once the QApplication exists), HandedOver (the text
    // reached the running instance and it has finished handling it), Dropped (nothing to talk
    // to). startupId is the launcher's startup notification id, handed over with the text.
    // Call once.
    Role claim(const QByteArray& firstArgument, const QByteArray& startupId = {});
    // Starts taking hand-overs on the event loop; false when this process holds no lock.
    bool listen();
    // Takes no more hand-overs (the program is ending) but keeps the lock, so a second start
    // waits for it and becomes the next instance. Connections not yet acknowledged are dropped.
    void stopListening();

signals:
    // Emitted from the event loop for each hand-over, with the sender's startup notification
    // id (empty without one); the sender waits until every slot connected to it has returned
    // (so connect with Qt::DirectConnection).
    void textReceived(const QByteArray& text, const QByteArray& startupId);

private:
    struct Server;
    void acceptConnections();
    void handle(const QPointer<HandoverConnection>& connection, const QByteArray& text,
                const QByteArray& startupId);

    instance::Claim claim_;
    std::unique_ptr<Server> server_;
};
