/*
 * Serves one folder's files over HTTP or HTTPS on a port the system picks. The constructor sets up
 * the server, and each accepted socket hands its incoming data to answer(), which logs the name
 * and then stays silent, sends a 404, sends the file at once or trickles it by timer. All of this
 * runs on signals, so the owning thread needs a running event loop.
 */
#include "LocalWebServer.h"

#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <memory>
#include <optional>

namespace testing_support {

namespace {

// A self-signed certificate for 127.0.0.1, made with openssl for this server alone.
std::optional<QSslConfiguration> serverIdentity(const QString& folder) {
    const QString keyPath = folder + "/key.pem";
    const QString certificatePath = folder + "/certificate.pem";
    QProcess openssl;
    // The -nodes option leaves the key unencrypted, so it can be loaded below without a
    // passphrase.
    openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt",
                              "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj",
                              "/CN=127.0.0.1", "-keyout", keyPath, "-out", certificatePath});
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
        return std::nullopt;
    QFile keyFile(keyPath);
    QFile certificateFile(certificatePath);
    if (!keyFile.open(QIODevice::ReadOnly) || !certificateFile.open(QIODevice::ReadOnly))
        return std::nullopt;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setPrivateKey(QSslKey(&keyFile, QSsl::Ec));
    configuration.setLocalCertificate(QSslCertificate(&certificateFile));
    // Clients are not asked for a certificate of their own.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

} // namespace

LocalWebServer::LocalWebServer(const QString& folder, Kind kind) : folder(folder), kind(kind) {
    if (kind == Secure) {
        const std::optional<QSslConfiguration> identity = serverIdentity(keys.path());
        // Without an identity the server stays null: listening() is then false and url() gives
        // port 0.
        if (!identity)
            return;
        auto secure = std::make_unique<QSslServer>();
        secure->setSslConfiguration(*identity);
        server = std::move(secure);
    } else {
        server = std::make_unique<QTcpServer>();
    }
    // A connection is ready for use once it is pending: for https, after its handshake.
    connect(server.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
        // Takes every connection waiting, as several may be pending by the time the signal is
        // handled.
        while (QTcpSocket* socket = server->nextPendingConnection())
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
    });
    server->listen(QHostAddress::LocalHost);
}

QString LocalWebServer::url(const QString& name) const {
    return QString("%1://127.0.0.1:%2/%3")
        .arg(kind == Secure ? "https" : "http")
        .arg(server ? server->serverPort() : 0)
        .arg(name);
}

void LocalWebServer::answer(QTcpSocket* socket) {
    const QByteArray request = socket->readAll();
    // The second word of the request line, less its slash: "GET /a.mp4 HTTP/1.0" gives "a.mp4".
    // value(1) yields an empty name when there is no second word.
    const QString name = QString::fromUtf8(request.split(' ').value(1)).mid(1);
    requested << name;
    // The name is already in requested, so a test can see that a silenced file was asked for; the
    // socket stays open and the client keeps waiting.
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
    // The head goes out at once with the full length, so the client knows how much is to come
    // while the body trickles.
    if (trickled.contains(name)) {
        socket->write(head);
        sendSlowly(socket, file.readAll(), trickled.value(name));
        return;
    }
    socket->write(head + file.readAll());
    socket->disconnectFromHost();
}

void LocalWebServer::sendSlowly(QTcpSocket* socket, const QByteArray& bytes, int intervalMs) {
    // As a child of the socket, the timer is deleted with it and cannot fire on a dead connection.
    auto* timer = new QTimer(socket);
    // Shared, because the timer's lambda holds its captures as constants but has to advance the
    // count.
    auto sent = std::make_shared<qsizetype>(0);
    connect(timer, &QTimer::timeout, socket, [socket, timer, bytes, sent] {
        // The close takes a tick of its own: 3 bytes at 100 ms go out at 100, 200 and 300 ms, and
        // the connection closes at 400.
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
