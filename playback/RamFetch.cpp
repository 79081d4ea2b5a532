/*
 * Downloads a .ram list through the web plug-in's fetcher and turns each way the download can end
 * into a RamRead. A start cancels the fetch before it, creates the fetcher if there is none yet
 * and keeps it for later ones. The result goes out through finished, from the fetcher's callback
 * or, without the plug-in, from a zero timer.
 */
#include "playback/RamFetch.h"

#include "playback/WebFetcher.h"
#include "playback/WebFetcherPlugin.h"

namespace {
QString seconds(int ms) {
    // Rounds up, so a limit below one second does not read as 0: 1500 gives 2, 15000 gives 15.
    return QString::number((ms + 999) / 1000);
}
} // namespace

RamFetch::RamFetch(QObject* parent, int idleMs, int overallMs)
    : QObject(parent), idleMs(idleMs), overallMs(overallMs) {
    missingPlugin.setSingleShot(true);
    missingPlugin.setInterval(0);
    connect(&missingPlugin, &QTimer::timeout, this, [this] {
        RamRead read;
        read.error = QStringLiteral("部品 %1 がないため、Web 上のリストを読み込めません")
                         .arg(webFetcherPluginName());
        emit finished(read);
    });
}

RamFetch::~RamFetch() {
    cancel();
}

void RamFetch::start(const QString& url) {
    cancel();
    if (!fetcher) {
        WebFetcherFactory* factory = webFetcherFactory();
        if (!factory) {
            missingPlugin.start();
            return;
        }
        fetcher = factory->createFetcher();
    }
    fetcher->start(url, {int(kRamFileLimit), idleMs, overallMs},
                   [this](const WebDownload& download) { emit finished(readOf(download)); });
}

void RamFetch::cancel() {
    // The missing plug-in error may still be waiting for the event loop; stopping the timer keeps
    // it from arriving after a cancel.
    missingPlugin.stop();
    if (fetcher)
        fetcher->cancel();
}

RamRead RamFetch::readOf(const WebDownload& download) const {
    RamRead read;
    switch (download.end) {
    case WebDownload::End::TooLarge:
        read.error = ramTextProblem(download.bytes).value_or(QString());
        break;
    case WebDownload::End::Overdue:
        read.error = QStringLiteral("%1 秒以内に読み込めませんでした").arg(seconds(overallMs));
        break;
    case WebDownload::End::Silent:
        read.error = QStringLiteral("サーバーが %1 秒間応答しません").arg(seconds(idleMs));
        break;
    case WebDownload::End::Failed:
        read.error = download.error;
        break;
    case WebDownload::End::Complete:
        // Entries are parsed only from a text without a problem, so an error here comes with an
        // empty list.
        if (const std::optional<QString> problem = ramTextProblem(download.bytes))
            read.error = *problem;
        else
            read.entries = parseRamFile(download.bytes, download.url);
        break;
    }
    return read;
}
