#include "SingleInstance.h"

#include "app/HandoverConnection.h"
#include "app/launch/ListeningSocket.h"

#include <QSocketNotifier>
#include <cstring>
#include <unistd.h>

// Members go in reverse order: the connections first, then the notifier, then the socket
// and its file.
struct SingleInstance::Server {
    ListeningSocket socket;
    std::unique_ptr<QSocketNotifier> notifier;
    QObject connections; // the parent of every connection
};

SingleInstance::SingleInstance() = default;

SingleInstance::~SingleInstance() {
    // Closing the server removes its socket file and drops waiting senders, who then retry
    // and may find the lock free; so the lock goes last.
    server_.reset();
    if (claim_.lockFd >= 0)
        ::close(claim_.lockFd);
}

SingleInstance::Role SingleInstance::claim(const QByteArray& firstArgument,
                                           const QByteArray& startupId) {
    claim_ = instance::claim(firstArgument.toStdString(), startupId.toStdString());
    return claim_.role;
}

bool SingleInstance::listen() {
    if (claim_.lockFd < 0)
        return false;
    if (server_)
        return true;
    auto server = std::make_unique<Server>();
    if (const int error = server->socket.listen(instance::socketPath(claim_.folder))) {
        qWarning("pelmor: cannot listen for hand-overs: %s", std::strerror(error));
        return false;
    }
    server->notifier =
        std::make_unique<QSocketNotifier>(server->socket.fd(), QSocketNotifier::Read);
    connect(server->notifier.get(), &QSocketNotifier::activated, this,
            &SingleInstance::acceptConnections);
    server_ = std::move(server);
    return true;
}

void SingleInstance::acceptConnections() {
    for (int fd; (fd = server_->socket.accept()) >= 0;) {
        if (!instance::peerIsSameUser(fd)) {
            ::close(fd);
            continue;
        }
        auto* connection = new HandoverConnection(fd, &server_->connections);
        // The text is handled later, from the event loop: a slot of textReceived may run a
        // nested loop (a question box) in which the sender can go away, which must not
        // happen while its connection is still emitting.
        connect(
            connection, &HandoverConnection::blockReceived, this,
            [this, alive = QPointer<HandoverConnection>(connection)](const QByteArray& text,
                                                                     const QByteArray& startupId) {
                handle(alive, text, startupId);
            },
            Qt::QueuedConnection);
    }
}

// Further hand-overs are served inside a nested loop of a slot; the guard keeps us off a
// connection closed meanwhile (its sender gone, or listening stopped).
void SingleInstance::handle(const QPointer<HandoverConnection>& connection, const QByteArray& text,
                            const QByteArray& startupId) {
    if (!connection || !connection->isOpen())
        return;
    emit textReceived(text, startupId);
    if (connection)
        connection->acknowledge();
}

void SingleInstance::stopListening() {
    // Dropping the server drops its connections too: their senders find nobody and retry.
    server_.reset();
}
