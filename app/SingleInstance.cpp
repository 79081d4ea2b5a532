#include "SingleInstance.h"

#include "app/launch/HandoverBlock.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <memory>
#include <string_view>
#include <unistd.h>

namespace {

// Written back once every slot of textReceived has returned.
constexpr char kAcknowledgement = 1;

} // namespace

struct SingleInstance::Peer {
    QByteArray received;
    bool handled = false;
};

SingleInstance::SingleInstance() = default;

SingleInstance::~SingleInstance() {
    // Closing the server removes its socket file and drops waiting senders, who then retry
    // and may find the lock free; so the lock goes last.
    delete server_;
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
        return server_->isListening();
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    const QString path =
        QFile::decodeName(QByteArray::fromStdString(instance::socketPath(claim_.folder)));
    // Only the lock holder gets here, so a socket file in the way is left from a crashed run.
    QLocalServer::removeServer(path);
    if (server_->listen(path))
        return true;
    qWarning("pelmor: cannot listen for hand-overs: %s", qPrintable(server_->errorString()));
    return false;
}

void SingleInstance::acceptConnections() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!instance::peerIsSameUser(int(socket->socketDescriptor()))) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto peer = std::make_shared<Peer>();
        connect(socket, &QLocalSocket::readyRead, socket,
                [this, socket, peer] { receive(socket, *peer); });
    }
}

// Runs inside the socket's readyRead. The text is handled later, from the event loop: a slot
// of textReceived may run a nested loop (a question box) in which the sender can go away and
// its socket be deleted, which must not happen while the socket is still emitting.
void SingleInstance::receive(QLocalSocket* socket, Peer& peer) {
    const QByteArray bytes = socket->readAll();
    if (peer.handled)
        return;
    peer.received += bytes;
    const handover::Parsed parsed = handover::parseBlock(
        std::string_view(peer.received.constData(), size_t(peer.received.size())));
    if (parsed.status == handover::Parsed::Status::Incomplete)
        return;
    if (parsed.status == handover::Parsed::Status::Invalid) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    peer.handled = true;
    peer.received.clear();
    QMetaObject::invokeMethod(
        this,
        [this, alive = QPointer<QLocalSocket>(socket),
         text = QByteArray::fromStdString(parsed.text),
         startupId = QByteArray::fromStdString(parsed.startupId)] {
            handle(alive, text, startupId);
        },
        Qt::QueuedConnection);
}

// Further hand-overs are served inside a nested loop of a slot; the pointer guard keeps us
// off a socket deleted meanwhile (its sender gone, or listening stopped).
void SingleInstance::handle(const QPointer<QLocalSocket>& socket, const QByteArray& text,
                            const QByteArray& startupId) {
    if (!socket)
        return;
    emit textReceived(text, startupId);
    if (!socket)
        return;
    socket->write(&kAcknowledgement, 1);
    socket->disconnectFromServer();
}

void SingleInstance::stopListening() {
    // Deleting the server drops its connections too: their senders find nobody and retry.
    delete server_;
    server_ = nullptr;
}
