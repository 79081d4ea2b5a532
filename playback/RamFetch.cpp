#include "playback/RamFetch.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

RamFetch::RamFetch(QObject* parent) : QObject(parent) {}

RamFetch::~RamFetch() {
    cancel();
}

void RamFetch::start(const QString& url) {
    cancel();
    if (!network)
        network = new QNetworkAccessManager(this);
    QNetworkRequest request{QUrl(url)};
    request.setTransferTimeout(kTimeoutMs);
    // Redirects stay on http and https (Qt's default policy refuses https to http).
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    received.clear();
    tooLarge = false;
    reply = network->get(request);
    reply->setReadBufferSize(kRamFileLimit + 1);
    connect(reply, &QNetworkReply::readyRead, this, &RamFetch::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &RamFetch::onFinished);
}

void RamFetch::cancel() {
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
    QNetworkReply* done = reply;
    reply = nullptr;
    done->deleteLater();
    const QString url = done->url().toString();
    RamRead read;
    if (tooLarge)
        read.error = ramTextProblem(received).value_or(QString());
    else if (done->error() != QNetworkReply::NoError)
        read.error = done->errorString();
    else if (const std::optional<QString> problem = ramTextProblem(received += done->readAll()))
        read.error = *problem;
    else
        read.entries = parseRamFile(received, url);
    emit finished(read);
}
