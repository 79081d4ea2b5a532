#include "app/HandoverConnection.h"

#include "app/launch/HandoverBlock.h"

#include <cerrno>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Written back once every slot of textReceived has returned.
constexpr char kAcknowledgement = 1;

} // namespace

HandoverConnection::HandoverConnection(int fd, QObject* parent)
    : QObject(parent), fd_(fd), reader_(fd, QSocketNotifier::Read),
      writer_(fd, QSocketNotifier::Write) {
    writer_.setEnabled(false);
    connect(&reader_, &QSocketNotifier::activated, this, &HandoverConnection::readAvailable);
    connect(&writer_, &QSocketNotifier::activated, this, &HandoverConnection::writeAcknowledgement);
}

HandoverConnection::~HandoverConnection() {
    if (fd_ >= 0)
        ::close(fd_);
}

// Reads until the socket has nothing more; a sender that closes, or whose bytes can never be
// a block, is dropped. Once the block is in, what follows is read and ignored, so the
// sender's going away is still seen.
void HandoverConnection::readAvailable() {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (n <= 0) {
            close();
            return;
        }
        if (!handled_)
            received_.append(buffer, n);
    }
    if (handled_)
        return;
    const handover::Parsed parsed =
        handover::parseBlock(std::string_view(received_.constData(), size_t(received_.size())));
    if (parsed.status == handover::Parsed::Status::Incomplete)
        return;
    if (parsed.status == handover::Parsed::Status::Invalid) {
        close();
        return;
    }
    handled_ = true;
    received_.clear();
    emit blockReceived(QByteArray::fromStdString(parsed.text),
                       QByteArray::fromStdString(parsed.startupId));
}

void HandoverConnection::acknowledge() {
    if (!isOpen())
        return;
    reader_.setEnabled(false);
    writeAcknowledgement();
}

// A fresh socket takes one byte at once; should it not, the byte goes when it can.
void HandoverConnection::writeAcknowledgement() {
    ssize_t n;
    do {
        n = ::send(fd_, &kAcknowledgement, 1, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        writer_.setEnabled(true);
        return;
    }
    close();
}

// The descriptor goes at once, so nothing can use it any more; the object goes from the
// event loop, as this may run inside one of its notifiers.
void HandoverConnection::close() {
    reader_.setEnabled(false);
    writer_.setEnabled(false);
    ::close(fd_);
    fd_ = -1;
    deleteLater();
}
