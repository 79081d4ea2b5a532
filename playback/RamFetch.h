#pragma once

#include "playback/RamReader.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// Fetches a .ram file from an http(s) URL: at most kRamFileLimit bytes (a longer answer is
// cut off, not read on), within a time limit, following no redirect to another scheme.
class RamFetch : public QObject {
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 15'000;

    explicit RamFetch(QObject* parent = nullptr);
    ~RamFetch() override;

    // Starts fetching url, dropping any fetch under way; finished follows once.
    void start(const QString& url);
    // Drops the fetch under way, if any; nothing follows.
    void cancel();

signals:
    void finished(const RamRead& read);

private:
    void onReadyRead();
    void onFinished();

    QNetworkAccessManager* network = nullptr;
    QPointer<QNetworkReply> reply;
    QByteArray received;
    bool tooLarge = false;
};
