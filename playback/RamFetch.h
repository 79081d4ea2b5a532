#pragma once

#include "playback/RamReader.h"

#include <QObject>
#include <QTimer>
#include <memory>

class WebFetcher;
struct WebDownload;

// Fetches a .ram file from an http(s) URL: at most kRamFileLimit bytes (a longer answer is
// cut off, not read on), following no redirect to another scheme, within two time limits:
// the server may not stay silent for idleMs, and the whole list must be in within overallMs
// (a server sending a byte now and then would hold it for ever otherwise). The network
// part is the web plug-in, loaded on the first fetch.
class RamFetch : public QObject {
    Q_OBJECT
public:
    static constexpr int kIdleLimitMs = 15'000;
    static constexpr int kOverallLimitMs = 30'000;

    explicit RamFetch(QObject* parent = nullptr, int idleMs = kIdleLimitMs,
                      int overallMs = kOverallLimitMs);
    ~RamFetch() override;

    // Starts fetching url, dropping any fetch under way; finished follows once.
    void start(const QString& url);
    // Drops the fetch under way, if any; nothing follows.
    void cancel();

signals:
    void finished(const RamRead& read);

private:
    RamRead readOf(const WebDownload& download) const;

    std::unique_ptr<WebFetcher> fetcher;
    int idleMs;
    int overallMs;
    // Without the plug-in the fetch ends at once, but still after start returned.
    QTimer missingPlugin;
};
