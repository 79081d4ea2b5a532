#include "playback/WebFetcher.h"
#include "playback/web/NetworkFetcher.h"

#include <QObject>

// The plug-in's root: hands out fetchers over Qt's network access.
class WebPlugin : public QObject, public WebFetcherFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PelmorWebFetcherFactory_iid)
    Q_INTERFACES(WebFetcherFactory)
public:
    std::unique_ptr<WebFetcher> createFetcher() override {
        return std::make_unique<NetworkFetcher>();
    }
};

#include "WebPlugin.moc"
