#pragma once

#include <QByteArray>
#include <QString>
#include <QtPlugin>
#include <functional>
#include <memory>

// The network stack is needed only for lists from the web, so it lives in a plug-in
// (playback/web/) that the player loads on the first such list; this is what the two share.

// How a download from the web ended.
struct WebDownload {
    enum class End {
        Complete, // bytes holds the whole answer
        TooLarge, // more than the limit came: bytes holds the limit and one byte more
        Overdue,  // not all in within the overall limit
        Silent,   // the server said nothing for the idle limit
        Failed,   // error holds Qt's text
    };
    End end = End::Failed;
    QByteArray bytes;
    QString error;
    QString url; // where the answer came from, redirects followed
};

// One download at a time from an http(s) URL, following no redirect to a less safe scheme.
class WebFetcher {
public:
    struct Limits {
        int bytes;     // a longer answer is cut off, not read on
        int idleMs;    // the server may not stay silent longer
        int overallMs; // the whole answer must be in within this
    };
    using Done = std::function<void(const WebDownload&)>;

    virtual ~WebFetcher() = default;
    // Starts fetching url, dropping any download under way; done is called once, from the
    // event loop, unless the download is dropped first.
    virtual void start(const QString& url, const Limits& limits, Done done) = 0;
    // Drops the download under way, if any; done is not called for it.
    virtual void cancel() = 0;
};

// The plug-in's root object.
class WebFetcherFactory {
public:
    virtual ~WebFetcherFactory() = default;
    virtual std::unique_ptr<WebFetcher> createFetcher() = 0;
};

#define PelmorWebFetcherFactory_iid "org.pelmor.WebFetcherFactory/1"
Q_DECLARE_INTERFACE(WebFetcherFactory, PelmorWebFetcherFactory_iid)
