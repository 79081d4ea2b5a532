#include "LocalWebServer.h"

#include <QFile>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace testing_support {

LocalWebServer::LocalWebServer(const QString& folder) : folder(folder) {
    server.listen(QHostAddress::LocalHost);
    connect(&server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server.nextPendingConnection())
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
    });
}

QString LocalWebServer::url(const QString& name) const {
    return QString("http://127.0.0.1:%1/%2").arg(server.serverPort()).arg(name);
}

void LocalWebServer::answer(QTcpSocket* socket) {
    const QByteArray request = socket->readAll();
    const QString name = QString::fromUtf8(request.split(' ').value(1)).mid(1);
    requested << name;
    if (silenced.contains(name))
        return;
    QFile file(folder + "/" + name);
    if (!file.open(QIODevice::ReadOnly)) {
        socket->write("HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    const QByteArray head =
        "HTTP/1.0 200 OK\r\nContent-Length: " + QByteArray::number(file.size()) + "\r\n\r\n";
    if (trickled.contains(name)) {
        socket->write(head);
        sendSlowly(socket, file.readAll(), trickled.value(name));
        return;
    }
    socket->write(head + file.readAll());
    socket->disconnectFromHost();
}

void LocalWebServer::sendSlowly(QTcpSocket* socket, const QByteArray& bytes, int intervalMs) {
    auto* timer = new QTimer(socket);
    auto sent = std::make_shared<qsizetype>(0);
    connect(timer, &QTimer::timeout, socket, [socket, timer, bytes, sent] {
        if (*sent >= bytes.size()) {
            timer->stop();
            socket->disconnectFromHost();
            return;
        }
        socket->write(bytes.mid((*sent)++, 1));
    });
    timer->start(intervalMs);
}

} // namespace testing_support
