#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>

// One sender's connection to the running instance, on a non-blocking descriptor it owns:
// reads the sender's block from the event loop and, once the block is handled, writes the
// acknowledgement and closes. It closes (and deletes itself later) when the sender goes or
// breaks the protocol; isOpen() tells whether the sender is still there to acknowledge.
class HandoverConnection : public QObject {
    Q_OBJECT
public:
    HandoverConnection(int fd, QObject* parent);
    ~HandoverConnection() override;

    bool isOpen() const { return fd_ >= 0; }
    // Writes the acknowledgement, then closes. Call once, after blockReceived.
    void acknowledge();

signals:
    // The sender's whole block; emitted once, from the descriptor's notifier.
    void blockReceived(const QByteArray& text, const QByteArray& startupId);

private:
    void readAvailable();
    void writeAcknowledgement();
    void close();

    int fd_;
    QSocketNotifier reader_;
    QSocketNotifier writer_;
    QByteArray received_;
    bool handled_ = false;
};
