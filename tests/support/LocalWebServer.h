#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>
#include <memory>

class QTcpSocket;

namespace testing_support {

// A one-folder web server on the loopback address: GET /name answers the file's bytes, or
// 404 when there is none. A name given to trickle() is sent one byte per interval; a
// name given to silence() is never answered. The secure kind speaks https with a
// certificate made for it (the engine does not check a stream's certificate).
class LocalWebServer : public QObject {
public:
    enum Kind { Plain, Secure };
    explicit LocalWebServer(const QString& folder, Kind kind = Plain);
    // "http://127.0.0.1:port/name", or "https://..." for the secure kind.
    QString url(const QString& name) const;
    bool listening() const { return server && server->isListening(); }
    void trickle(const QString& name, int intervalMs) { trickled.insert(name, intervalMs); }
    void silence(const QString& name) { silenced << name; }

    QStringList requested;

private:
    void answer(QTcpSocket* socket);
    void sendSlowly(QTcpSocket* socket, const QByteArray& bytes, int intervalMs);

    QString folder;
    Kind kind;
    QTemporaryDir keys;
    std::unique_ptr<QTcpServer> server;
    QHash<QString, int> trickled;
    QStringList silenced;
};

} // namespace testing_support
