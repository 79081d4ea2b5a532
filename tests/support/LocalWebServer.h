#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

namespace testing_support {

// A one-folder web server on the loopback address: GET /name answers the file's bytes, or
// 404 when there is none. A name given to trickle() is sent one byte per interval; a
// name given to silence() is never answered.
class LocalWebServer : public QObject {
public:
    explicit LocalWebServer(const QString& folder);
    QString url(const QString& name) const;
    void trickle(const QString& name, int intervalMs) { trickled.insert(name, intervalMs); }
    void silence(const QString& name) { silenced << name; }

    QStringList requested;

private:
    void answer(QTcpSocket* socket);
    void sendSlowly(QTcpSocket* socket, const QByteArray& bytes, int intervalMs);

    QString folder;
    QTcpServer server;
    QHash<QString, int> trickled;
    QStringList silenced;
};

} // namespace testing_support
