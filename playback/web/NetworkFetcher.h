#pragma once

#include "playback/WebFetcher.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class QNetworkAccessManager;
class QNetworkReply;

// WebFetcher over Qt's network access: the request's transfer time-out is the idle limit, a
// timer of its own the overall one (a server sending a byte now and then would hold the
// download for ever otherwise).
class NetworkFetcher : public QObject, public WebFetcher {
    Q_OBJECT
public:
    NetworkFetcher();
    ~NetworkFetcher() override;

    void start(const QString& url, const Limits& limits, Done done) override;
    void cancel() override;

private:
    void onReadyRead();
    void onFinished();

    QNetworkAccessManager* network = nullptr;
    QPointer<QNetworkReply> reply;
    Limits limits{};
    Done done;
    QByteArray received;
    bool tooLarge = false;
    bool tooSlow = false;
    QTimer overallTimer;
};
