#include "playback/RamFetch.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {
QString seconds(int ms) {
    return QString::number((ms + 999) / 1000);
}
} // namespace

RamFetch::RamFetch(QObject* parent, int idleMs, int overallMs) : QObject(parent), idleMs(idleMs) {
    overallTimer.setSingleShot(true);
    overallTimer.setInterval(overallMs);
    connect(&overallTimer, &QTimer::timeout, this, [this] {
        tooSlow = true;
        reply->abort(); // finished follows
    });
}

RamFetch::~RamFetch() {
    cancel();
}

void RamFetch::start(const QString& url) {
    cancel();
    if (!network)
        network = new QNetworkAccessManager(this);
    QNetworkRequest request{QUrl(url)};
    request.setTransferTimeout(idleMs);
    // Redirects stay on http and https (Qt's default policy refuses https to http).
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    received.clear();
    tooLarge = tooSlow = false;
    reply = network->get(request);
    reply->setReadBufferSize(kRamFileLimit + 1);
    connect(reply, &QNetworkReply::readyRead, this, &RamFetch::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &RamFetch::onFinished);
    overallTimer.start();
}

void RamFetch::cancel() {
    overallTimer.stop();
    if (!reply)
        return;
    QNetworkReply* dropped = reply;
    reply = nullptr;
    dropped->disconnect(this);
    dropped->abort();
    dropped->deleteLater();
}

void RamFetch::onReadyRead() {
    received += reply->read(kRamFileLimit + 1 - received.size());
    if (received.size() > kRamFileLimit) {
        tooLarge = true;
        reply->abort(); // finished follows
    }
}

void RamFetch::onFinished() {
    overallTimer.stop();
    QNetworkReply* done = reply;
    reply = nullptr;
    done->deleteLater();
    const QString url = done->url().toString();
    RamRead read;
    if (tooLarge)
        read.error = ramTextProblem(received).value_or(QString());
    else if (tooSlow)
        read.error =
            QStringLiteral("%1 秒以内に読み込めませんでした").arg(seconds(overallTimer.interval()));
    else if (done->error() == QNetworkReply::OperationCanceledError)
        // Only the idle limit cancels a reply that was not dropped.
        read.error = QStringLiteral("サーバーが %1 秒間応答しません").arg(seconds(idleMs));
    else if (done->error() != QNetworkReply::NoError)
        read.error = done->errorString();
    else if (const std::optional<QString> problem = ramTextProblem(received += done->readAll()))
        read.error = *problem;
    else
        read.entries = parseRamFile(received, url);
    emit finished(read);
}
