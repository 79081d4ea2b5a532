#include "SingleInstance.h"

#include "HandoverBlock.h"
#include "RuntimeFolder.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr char kLockName[] = "/PelmornoMutexDayo.lock";
constexpr char kServerName[] = "/PelmornoMutexDayo";
// Written back once every slot of textReceived has returned.
constexpr char kAcknowledgement = 1;

// A second start that finds the lock taken but nobody listening keeps trying this long: the
// running instance may still be starting up (or going down, leaving the lock to a new one).
constexpr auto kReachWindow = std::chrono::seconds(10);
constexpr auto kRetryPause = std::chrono::milliseconds(50);
// Connections that close before the acknowledgement, tolerated before giving up.
constexpr int kMaxLostConnections = 3;

bool peerIsSameUser(int fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
           length == sizeof credentials && credentials.uid == ::getuid();
}

bool sendAll(int fd, const QByteArray& bytes) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n =
            ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

enum class Delivery { Unreachable, Acknowledged, Lost };

// Plain sockets, so a second start needs no event loop and no QApplication. The wait for the
// acknowledgement has no time limit: the running instance may be asking the user first.
Delivery deliver(const QByteArray& socketPath, const QByteArray& block) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Delivery::Unreachable;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        !peerIsSameUser(fd)) {
        ::close(fd);
        return Delivery::Unreachable;
    }
    if (!sendAll(fd, block)) {
        ::close(fd);
        return Delivery::Lost;
    }
    char reply = 0;
    ssize_t n;
    do {
        n = ::recv(fd, &reply, 1, 0);
    } while (n < 0 && errno == EINTR);
    ::close(fd);
    return n == 1 && reply == kAcknowledgement ? Delivery::Acknowledged : Delivery::Lost;
}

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
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

QByteArray SingleInstance::socketPath() const {
    return folder_ + kServerName;
}

bool SingleInstance::takeLock() {
    holdsLock_ = ::flock(lockFd_, LOCK_EX | LOCK_NB) == 0;
    return holdsLock_;
}

SingleInstance::Role SingleInstance::claim(const QByteArray& firstArgument) {
    folder_ = userRuntimeFolder();
    if (folder_.isEmpty() || size_t(socketPath().size()) >= sizeof(sockaddr_un::sun_path)) {
        qWarning("pelmor: no usable private runtime folder; running without the instance lock");
        return Role::Primary;
    }
    lockFd_ = ::open(folder_ + kLockName, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd_ < 0) {
        qWarning("pelmor: cannot open the instance lock: %s", std::strerror(errno));
        return Role::Primary;
    }
    const QByteArray block = handover::encodeBlock(firstArgument);
    auto deadline = std::chrono::steady_clock::now() + kReachWindow;
    int lostConnections = 0;
    for (;;) {
        if (takeLock())
            return Role::Primary;
        if (errno != EWOULDBLOCK) {
            qWarning("pelmor: cannot take the instance lock: %s", std::strerror(errno));
            return Role::Primary;
        }
        if (block.isEmpty()) {
            qWarning("pelmor: the argument is too long to hand over");
            return Role::Dropped;
        }
        switch (deliver(socketPath(), block)) {
        case Delivery::Acknowledged:
            return Role::HandedOver;
        case Delivery::Lost:
            if (++lostConnections >= kMaxLostConnections)
                return Role::Dropped;
            deadline = std::chrono::steady_clock::now() + kReachWindow;
            break;
        case Delivery::Unreachable:
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return Role::Dropped;
        std::this_thread::sleep_for(kRetryPause);
    }
}

bool SingleInstance::listen() {
    if (!holdsLock_)
        return false;
    if (server_)
        return server_->isListening();
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    const QString path = QFile::decodeName(socketPath());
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
        if (!peerIsSameUser(int(socket->socketDescriptor()))) {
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
    const handover::Parsed parsed = handover::parseBlock(peer.received);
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
        [this, alive = QPointer<QLocalSocket>(socket), text = parsed.text] { handle(alive, text); },
        Qt::QueuedConnection);
}

// Further hand-overs are served inside a nested loop of a slot; the pointer guard keeps us
// off a socket deleted meanwhile (its sender gone, or listening stopped).
void SingleInstance::handle(const QPointer<QLocalSocket>& socket, const QByteArray& text) {
    if (!socket)
        return;
    emit textReceived(text);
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
