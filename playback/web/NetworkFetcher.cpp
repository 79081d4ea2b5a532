/*
 * Downloads one answer at a time and reports its ending through a callback. start drops what is
 * under way and sends the request, onReadyRead gathers the bytes, and a download that is not
 * dropped ends in onFinished. The size and overall limits set a flag and then abort the reply;
 * onFinished reads the flags to tell these endings apart.
 */
#include "playback/web/NetworkFetcher.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

NetworkFetcher::NetworkFetcher() {
    overallTimer.setSingleShot(true);
    connect(&overallTimer, &QTimer::timeout, this, [this] {
        // Set before the abort, which emits finished at once: onFinished would otherwise take this
        // for the idle limit.
        tooSlow = true;
        reply->abort(); // finished follows
    });
}

NetworkFetcher::~NetworkFetcher() {
    cancel();
}

void NetworkFetcher::start(const QString& url, const Limits& newLimits, Done whenDone) {
    cancel();
    if (!network)
        network = new QNetworkAccessManager(this);
    limits = newLimits;
    done = std::move(whenDone);
    QNetworkRequest request{QUrl(url)};
    request.setTransferTimeout(limits.idleMs);
    // Redirects stay on http and https (Qt's default policy refuses https to http).
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    received.clear();
    tooLarge = tooSlow = false;
    reply = network->get(request);
    // One byte over the limit is enough to prove an answer too long without buffering the rest.
    reply->setReadBufferSize(limits.bytes + 1);
    connect(reply, &QNetworkReply::readyRead, this, &NetworkFetcher::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &NetworkFetcher::onFinished);
    overallTimer.start(limits.overallMs);
}

void NetworkFetcher::cancel() {
    overallTimer.stop();
    done = nullptr;
    if (!reply)
        return;
    QNetworkReply* dropped = reply;
    reply = nullptr;
    // Must come before abort, whose finished signal would otherwise run onFinished for a dropped
    // download.
    dropped->disconnect(this);
    dropped->abort();
    dropped->deleteLater();
}

void NetworkFetcher::onReadyRead() {
    // With a limit of 1000 and 900 bytes in, at most 101 more are taken.
    received += reply->read(limits.bytes + 1 - received.size());
    if (received.size() > limits.bytes) {
        tooLarge = true;
        reply->abort(); // finished follows
    }
}

void NetworkFetcher::onFinished() {
    overallTimer.stop();
    QNetworkReply* finished = reply;
    // Cleared before the callback runs, so that a start from inside it finds no old reply to
    // cancel.
    reply = nullptr;
    finished->deleteLater();
    WebDownload download;
    download.url = finished->url().toString();
    // The flags are tested before the error, because their aborts also leave
    // OperationCanceledError on the reply.
    if (tooLarge) {
        download.end = WebDownload::End::TooLarge;
    } else if (tooSlow) {
        download.end = WebDownload::End::Overdue;
    } else if (finished->error() == QNetworkReply::OperationCanceledError) {
        // Only the idle limit cancels a reply that was not dropped.
        download.end = WebDownload::End::Silent;
    } else if (finished->error() != QNetworkReply::NoError) {
        download.end = WebDownload::End::Failed;
        download.error = finished->errorString();
    } else {
        download.end = WebDownload::End::Complete;
        received += finished->readAll();
    }
    download.bytes = std::move(received);
    received.clear();
    // The callback may start the next download, which sets a callback of its own.
    const Done whenDone = std::exchange(done, nullptr);
    if (whenDone)
        whenDone(download);
}
